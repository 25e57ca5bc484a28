// Triggers on moving bodies: kept out of Box2D's broad phase, met and queried all the same.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestSupport.hpp"

namespace engine::test {
namespace {

// Counts the log entries that match both kind and name exactly. A stay is logged anew in each
// step, so for stays the result is a number of steps.
int Meetings(const Recorder& rec, const std::string& kind, const std::string& other)
{
    int n = 0;
    for (const Notice& x : rec.log) n += x.kind == kind && x.other == other;
    return n;
}

// Gives the step of the earliest matching entry, as the log is read from its front. 0 means there
// was none, which lets a caller that compares with "greater than 0" catch a missing notice too.
uint64_t FirstStep(const Recorder& rec, const std::string& kind, const std::string& other)
{
    for (const Notice& x : rec.log) {
        if (x.kind == kind && x.other == other) return x.step;
    }
    return 0;
}

// Keeps the order and any duplicates of the list and puts a space after each name, the last one
// included. M1 and S give "M1 S ", so expected strings need that final space.
std::string Names(const std::vector<Collider*>& cs)
{
    std::string s;
    for (Collider* c : cs) s += c->Name() + " ";
    return s;
}

std::string Names(const std::vector<RayHit>& hs)
{
    std::string s;
    for (const RayHit& h : hs) s += h.collider->Name() + " ";
    return s;
}

// A kinematic box moving at a steady speed (units a second).
Rigidbody& Mover(World& world, const std::string& name, Vec2 pos, Vec2 size, Vec2 velocity, bool trigger)
{
    SceneObject& o = world.CreateObject(name);
    o.SetPosition(pos);
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    auto& rb = o.AddComponent<Rigidbody>();
    // A kinematic body is moved by its velocity alone, neither gravity nor contacts change it, so
    // it holds its course until a test sets another. An empty velocity leaves it waiting in place.
    rb.SetType(BodyType::KINEMATIC);
    rb.SetVelocity(velocity);
    return rb;
}

// A trigger blade sweeps along a floor, 2 units a step, past a plain static box, a crate asleep
// on the floor, a solid body crossing its path from above and another trigger coming the other way.
TEST_F(PhysicsTest, MovingTriggerMeetsStaticRestingMovingBodiesAndOtherTriggersOnce)
{
    // The three variants must give the same notices, so the checks below do not look at which one
    // is running.
    struct Case {
        const char* what;
        BodyType type;
        bool onChild;   // the trigger on a child of the body, as a held blade is
    };
    const Case kCases[] = {
        {"kinematic body", BodyType::KINEMATIC, false},
        {"dynamic body without gravity", BodyType::DYNAMIC, false},
        {"trigger on a child of the body", BodyType::KINEMATIC, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so no body, log or sleeping state carries over from the one
        // before.
        HeadlessWorld env;
        World& w = env.GetWorld();
        auto make = [&](const std::string& name, Vec2 pos, Vec2 size) -> SceneObject& {
            SceneObject& o = w.CreateObject(name);
            o.SetPosition(pos);
            o.AddComponent<BoxCollider>().SetSize(size);
            return o;
        };
        // The floor's top is at y = 0. The blade is 6 high around y = 4, so its lower edge passes
        // at y = 1 and the floor is rightly not among the things it meets.
        make("floor", {0.0f, -8.0f}, {600.0f, 16.0f});
        SceneObject& wall = make("wall", {-20.0f, 4.0f}, {4.0f, 8.0f});
        SceneObject& crateObject = make("crate", {20.0f, 2.0f}, {4.0f, 4.0f});
        Rigidbody& crate = crateObject.AddComponent<Rigidbody>();

        // The object with the collider is called "blade" in both arrangements, because the other
        // side's notices are matched against the collider's own name.
        SceneObject& holder = w.CreateObject(c.onChild ? "blade holder" : "blade");
        holder.SetPosition(Vec2{-60.0f, 4.0f});
        SceneObject& bladeObject = c.onChild ? holder.CreateChild("blade") : holder;
        auto& blade = bladeObject.AddComponent<BoxCollider>();
        blade.SetSize({6.0f, 6.0f});
        blade.SetTrigger(true);
        Rigidbody& bladeBody = holder.AddComponent<Rigidbody>();
        bladeBody.SetType(c.type);
        // Keeps the dynamic variant at y = 4; without it the blade would fall onto its way instead
        // of sweeping along it.
        bladeBody.SetGravityScale(0.0f);
        Rigidbody& runner = Mover(w, "runner", {60.0f, 124.0f}, {4.0f, 4.0f}, {}, false);
        Rigidbody& gust = Mover(w, "gust", {200.0f, 4.0f}, {4.0f, 4.0f}, {}, true);

        std::vector<Recorder*> recs;
        // The order matters: entry 0 is the blade's side and entry i + 1 belongs to kOthers[i]
        // below. The recorder sits on the holder, so in the child case the body's object must hear
        // what its child's trigger meets.
        for (SceneObject* o : {&holder, &wall, &crateObject, &runner.GetObject(), &gust.GetObject()}) {
            recs.push_back(&o->AddComponent<Recorder>());
        }
        // Long enough for the crate and the blade to fall asleep. The logs are cleared afterwards
        // so that only the sweep is counted.
        env.StepFixed(60);
        ASSERT_FALSE(crate.IsAwake());
        ASSERT_FALSE(bladeBody.IsAwake());   // a resting blade, woken by its throw
        for (Recorder* r : recs) r->log.clear();

        // At 2 units a step the blade's centre is at -60 + 2n. It reaches the wall at x = -25
        // (step 18), the crate at 15 (step 38), the runner at 55 (step 58), and the gust, closing
        // at 4 a step, at step 64. Runner and blade are both at (60, 4) in step 60.
        bladeBody.SetVelocity({100.0f, 0.0f});
        runner.SetVelocity({0.0f, -100.0f});
        gust.SetVelocity({-100.0f, 0.0f});
        env.StepFixed(45);
        // After 45 steps the blade's centre is at x = 30 and its rear edge at 27, past the crate's
        // right side at 22, so the whole meeting is over when this is checked.
        EXPECT_FALSE(crate.IsAwake());   // met while asleep, never woken by a trigger
        env.StepFixed(45);

        const Recorder& bladeRec = *recs[0];
        const char* kOthers[] = {"wall", "crate", "runner", "gust"};
        // Starts at 0, the value FirstStep gives for no notice, so a missing first enter fails the
        // order check as well.
        uint64_t lastEnter = 0;
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(kOthers[i]);
            EXPECT_EQ(Meetings(bladeRec, "TriggerEnter", kOthers[i]), 1);
            EXPECT_EQ(Meetings(bladeRec, "TriggerExit", kOthers[i]), 1);
            EXPECT_GT(Meetings(bladeRec, "TriggerStay", kOthers[i]), 0);
            // Both sides hear it.
            EXPECT_EQ(Meetings(*recs[i + 1], "TriggerEnter", "blade"), 1);
            EXPECT_EQ(Meetings(*recs[i + 1], "TriggerExit", "blade"), 1);
            // Met in the order they stand along its way.
            const uint64_t enter = FirstStep(bladeRec, "TriggerEnter", kOthers[i]);
            EXPECT_GT(enter, lastEnter);
            lastEnter = enter;
        }
        // A trigger reports trigger notices only, even where it passes through solid shapes.
        EXPECT_EQ(bladeRec.Count("CollisionEnter"), 0);
    }
}

// The shapes stand in a row on the x axis; the two triggers move before every query.
//   M1 trigger circle r 6 on a kinematic body, thrown from x -100 to 0;
//   S  static box 4 at (6,0), overlapping M1's right side;
//   M2 trigger box 2 at (-3,0) on a dynamic body without gravity, inside M1's left side.
class MovingTriggerQueryTest : public PhysicsTest {
protected:
    // Builds everything at the starting places first, then moves the triggers by simulation, so
    // the queries meet shapes whose stored places had to be updated. The creation order M1, S, M2
    // is the age order the overlap tests expect.
    void SetUp() override
    {
        PhysicsTest::SetUp();
        SceneObject& m1 = world.CreateObject("M1");
        m1.SetPosition(Vec2{-100.0f, 0.0f});
        auto& circle = m1.AddComponent<CircleCollider>();
        circle.SetRadius(6.0f);
        circle.SetTrigger(true);
        first = &m1.AddComponent<Rigidbody>();
        first->SetType(BodyType::KINEMATIC);
        StaticBox("S", {6.0f, 0.0f}, {4.0f, 4.0f});
        second = &DynamicBox("M2", {-3.0f, 60.0f}, {2.0f, 2.0f}, 0.0f);
        second->GetObject().GetComponent<BoxCollider>()->SetTrigger(true);
        StepFixed(1);
        // Each far beyond the margin Box2D's tree keeps around a box.
        first->SetVelocity({500.0f, 0.0f});
        second->SetVelocity({0.0f, -300.0f});
        // Ten steps of 0.02 s: M1 goes 10 units a step from x = -100 to 0, M2 goes 6 a step from y
        // = 60 to 0.
        StepFixed(10);
        first->SetVelocity({});
        second->SetVelocity({});
        StepFixed(1);
    }

    Rigidbody* first = nullptr;
    Rigidbody* second = nullptr;
};

TEST_F(MovingTriggerQueryTest, OverlapsFindMovedTriggersInAgeOrder)
{
    Physics& p = physics();
    // The expected lists below hold only for these exact places, so a wrong throw ends the test
    // here rather than in a row of puzzling mismatches.
    ASSERT_NEAR(first->Position().x, 0.0f, 1e-3f);
    ASSERT_NEAR(second->Position().y, 0.0f, 1e-3f);
    // The default filter lets triggers through; solidOnly drops them, which leaves S as the only
    // possible answer.
    const QueryFilter all{};
    const QueryFilter solidOnly = QueryFilter::Solid(LayerMask::Everything());
    Collider& s = *world.Find("S")->GetComponent<Collider>();
    Collider& m1 = *first->GetObject().GetComponent<Collider>();
    struct Case {
        const char* what;
        std::vector<Collider*> got;
        const char* expected;
    };
    // All queries run while this array is built, before any check. Results come by age and not by
    // distance: M1 spans x -6 to 6, S 4 to 8 and M2 -4 to -2, so the point (5, 0) gives M1 and S.
    // A collider does not list itself among its own overlaps, and M2 lies too far left to touch S.
    const Case kCases[] = {
        {"circle over all three", p.OverlapCircleAll({0.0f, 0.0f}, 10.0f, all), "M1 S M2 "},
        {"circle, no triggers", p.OverlapCircleAll({0.0f, 0.0f}, 10.0f, solidOnly), "S "},
        {"circle where M1 was thrown from", p.OverlapCircleAll({-100.0f, 0.0f}, 10.0f, all), ""},
        {"circle where M2 started", p.OverlapCircleAll({-3.0f, 60.0f}, 3.0f, all), ""},
        {"box over all three", p.OverlapBoxAll({0.0f, 0.0f}, {20.0f, 20.0f}, 0.0f, all), "M1 S M2 "},
        {"area over M2 alone", p.OverlapAreaAll({-3.5f, -0.5f}, {-2.5f, 0.5f}, all), "M1 M2 "},
        {"point in M1 and M2", p.OverlapPointAll({-3.0f, 0.0f}, all), "M1 M2 "},
        {"point in M1 and S", p.OverlapPointAll({5.0f, 0.0f}, all), "M1 S "},
        {"point in M1, no triggers", p.OverlapPointAll({-3.0f, 0.0f}, solidOnly), ""},
        {"S's own overlaps", s.Overlap(all), "M1 "},
        {"M1's own overlaps", m1.Overlap(all), "S M2 "},
        {"M1's own overlaps, no triggers", m1.Overlap(solidOnly), "S "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(c.got), c.expected);
    }
    // Where several colliders hold the point, the single query gives the first of the list, here
    // M1 before M2.
    EXPECT_EQ(p.OverlapPoint({-3.0f, 0.0f}, all), &m1);
    EXPECT_TRUE(p.IsTouching(m1, s));
    EXPECT_TRUE(s.IsTouchingLayers());
}

TEST_F(MovingTriggerQueryTest, RaysAndCastsMeetMovedTriggersNearestFirst)
{
    Physics& p = physics();
    const QueryFilter all{};
    const QueryFilter solidOnly = QueryFilter::Solid(LayerMask::Everything());
    struct Case {
        const char* what;
        std::vector<RayHit> got;
        const char* expected;
    };
    // Here the order is by distance along the cast. A ray from x = -50 meets M1 at -6, M2 at -4
    // and S at 4, although S is older than M2. A cast that starts inside a shape still reports it,
    // and first. The point (-3, 3) is 4.24 from M1's centre, within its radius of 6, but above M2,
    // whose top is at y = 1.
    const Case kCases[] = {
        {"ray along the row", p.RayCastAll({-50.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, all), "M1 M2 S "},
        {"ray along the row, no triggers", p.RayCastAll({-50.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, solidOnly), "S "},
        {"ray from inside M1", p.RayCastAll({0.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, all), "M1 S "},
        {"ray where M1 was thrown from", p.RayCastAll({-120.0f, 0.0f}, {1.0f, 0.0f}, 40.0f, all), ""},
        {"line along the row", p.LineCastAll({-50.0f, 0.0f}, {50.0f, 0.0f}, all), "M1 M2 S "},
        {"line of no length in M1", p.LineCastAll({-3.0f, 3.0f}, {-3.0f, 3.0f}, all), "M1 "},
        {"circle cast along the row", p.CircleCastAll({-50.0f, 0.0f}, 1.0f, {1.0f, 0.0f}, 100.0f, all), "M1 M2 S "},
        {"box cast down through M2", p.BoxCastAll({-3.0f, 40.0f}, {1.0f, 1.0f}, 0.0f, {0.0f, -1.0f}, 80.0f, all), "M1 M2 "},
        {"box cast, no triggers", p.BoxCastAll({-3.0f, 40.0f}, {1.0f, 1.0f}, 0.0f, {0.0f, -1.0f}, 80.0f, solidOnly), ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(c.got), c.expected);
    }
    auto hit = p.RayCast({-50.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, all);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->Name(), "M1");
    // The left edge of M1: centre 0 less radius 6.
    EXPECT_NEAR(hit->point.x, -6.0f, 1e-3f);
    EXPECT_TRUE(hit->IsTrigger());
    auto down = p.RayCast({-3.0f, 40.0f}, {0.0f, -1.0f}, 80.0f, all);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->collider->Name(), "M1");   // its circle's top is above M2's box
    // With triggers filtered out, the nearest answer is the solid box behind them, not a miss
    // because a trigger came first.
    auto solid = p.LineCast({-50.0f, 0.0f}, {50.0f, 0.0f}, solidOnly);
    ASSERT_TRUE(solid.has_value());
    EXPECT_EQ(solid->collider->Name(), "S");
    auto cast = p.CircleCast({-50.0f, 0.0f}, 1.0f, {1.0f, 0.0f}, 100.0f, all);
    ASSERT_TRUE(cast.has_value());
    EXPECT_EQ(cast->collider->Name(), "M1");
    // The cast circle of radius 1 touches M1's radius of 6 when the centres are 7 apart, at x =
    // -7, which is 43 from the start at -50.
    EXPECT_NEAR(cast->distance, 43.0f, 0.2f);   // less the circles' skin
}

// Every answer about a trigger, hit points and normals too, read the same whether its body moves
// or stands still (static triggers stay in Box2D's broad phase, moving ones are in our tree).
TEST(MovingTriggerParityTest, QueriesAnswerAsForTheSameTriggersStandingStill)
{
    // Builds the same scene in a world of its own for the given body type and returns every answer
    // as text, so two body types can be compared line by line.
    auto answers = [](BodyType type) {
        HeadlessWorld env;
        World& w = env.GetWorld();
        Physics& p = Physics::Of(w);
        auto trigger = [&](const std::string& name, Vec2 at, bool circle) -> Rigidbody& {
            SceneObject& o = w.CreateObject(name);
            // Bodies that can move start 200 to the left and 90 up, and are thrown to the place
            // where the static ones stand from the beginning.
            o.SetPosition(type == BodyType::STATIC ? at : at + Vec2{-200.0f, 90.0f});
            Collider* c = nullptr;
            if (circle) {
                auto& cc = o.AddComponent<CircleCollider>();
                cc.SetRadius(6.0f);
                c = &cc;
            } else {
                auto& box = o.AddComponent<BoxCollider>();
                box.SetSize({2.0f, 3.0f});
                c = &box;
            }
            c->SetTrigger(true);
            auto& rb = o.AddComponent<Rigidbody>();
            rb.SetType(type);
            rb.SetGravityScale(0.0f);
            return rb;
        };
        // M1, M2 and S are created in the same order for every body type, since overlap results
        // are listed by age.
        Rigidbody& m1 = trigger("M1", {0.0f, 0.0f}, true);
        Rigidbody& m2 = trigger("M2", {-3.0f, 0.5f}, false);
        SceneObject& s = w.CreateObject("S");
        s.SetPosition(Vec2{6.0f, 0.0f});
        s.AddComponent<BoxCollider>().SetSize({4.0f, 4.0f});
        env.StepFixed(1);
        if (type != BodyType::STATIC) {
            // Thrown into place: 20 steps at 10 units right and 4.5 down each.
            for (Rigidbody* rb : {&m1, &m2}) rb->SetVelocity({500.0f, -225.0f});
            // 20 steps of (10, -4.5) add up to (200, -90), which cancels the starting offset
            // exactly.
            env.StepFixed(20);
            for (Rigidbody* rb : {&m1, &m2}) rb->SetVelocity({});
        }
        std::vector<std::string> out;
        char line[160];
        // Writes one line for each hit and none for a miss, so a lost or extra hit shifts the
        // total number of lines.
        auto hits = [&](const char* what, const std::vector<RayHit>& hs) {
            for (const RayHit& h : hs) {
                // Three decimals hide the tiny rounding drift that the throw leaves in the
                // positions. The buffer is reused for each hit; push_back copies the text out of
                // it, and snprintf cuts a line that is too long instead of writing past the end.
                std::snprintf(line, sizeof line, "%s %s d%.3f p%.3f,%.3f n%.3f,%.3f c%.3f,%.3f", what,
                              h.collider->Name().c_str(), h.distance, h.point.x, h.point.y, h.normal.x, h.normal.y,
                              h.centroid.x, h.centroid.y);
                out.push_back(line);
            }
        };
        // Adds exactly one line even if nothing was found, unlike hits.
        auto colliders = [&](const char* what, const std::vector<Collider*>& cs) {
            out.push_back(std::string(what) + " " + Names(cs));
        };
        const QueryFilter all{};
        hits("ray", p.RayCastAll({-50.0f, 0.3f}, {1.0f, 0.0f}, 100.0f, all));
        hits("ray down", p.RayCastAll({-2.5f, 40.0f}, {0.0f, -1.0f}, 80.0f, all));
        hits("ray slant", p.RayCastAll({-20.0f, -20.0f}, {1.0f, 1.0f}, 60.0f, all));
        // The single forms return an optional; a miss adds no line and shows up in the count of
        // lines.
        if (auto h = p.RayCast({-20.0f, -20.0f}, {1.0f, 1.2f}, 60.0f, all)) hits("first ray", {*h});
        if (auto h = p.LineCast({30.0f, 1.0f}, {-30.0f, 1.0f}, all)) hits("first line", {*h});
        // Starts at M2's centre, which is inside M1 too, so this compares what is reported for a
        // ray that begins within both shapes.
        hits("ray inside", p.RayCastAll({-3.0f, 0.5f}, {0.0f, 1.0f}, 20.0f, all));
        hits("circle cast", p.CircleCastAll({-50.0f, 1.0f}, 1.5f, {1.0f, 0.0f}, 100.0f, all));
        hits("box cast", p.BoxCastAll({-2.0f, 40.0f}, {1.0f, 2.0f}, 30.0f, {0.0f, -1.0f}, 80.0f, all));
        hits("box cast inside", p.BoxCastAll({-3.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, {1.0f, 0.0f}, 10.0f, all));
        colliders("circle", p.OverlapCircleAll({-1.0f, 1.0f}, 5.0f, all));
        colliders("box", p.OverlapBoxAll({2.0f, 0.0f}, {3.0f, 9.0f}, 45.0f, all));
        colliders("point", p.OverlapPointAll({-2.5f, 1.5f}, all));
        colliders("S overlaps", s.GetComponent<Collider>()->Overlap(all));
        colliders("M2 overlaps", m2.GetObject().GetComponent<Collider>()->Overlap(all));
        return out;
    };
    const std::vector<std::string> still = answers(BodyType::STATIC);
    // Two empty lists would also be equal. The overlap queries give 5 lines at most, so passing
    // this needs hits from the rays and casts as well.
    ASSERT_GT(still.size(), 20u);
    for (BodyType type : {BodyType::KINEMATIC, BodyType::DYNAMIC}) {
        SCOPED_TRACE(type == BodyType::KINEMATIC ? "kinematic" : "dynamic");
        const std::vector<std::string> moving = answers(type);
        // Must hold before the loop below, which indexes both lists by the length of the first.
        ASSERT_EQ(moving.size(), still.size());
        for (size_t i = 0; i < still.size(); ++i) EXPECT_EQ(moving[i], still[i]);
    }
}

TEST_F(MovingTriggerQueryTest, QueriesFollowATriggerMovedFromCodeSwitchedOffOrRetyped)
{
    Physics& p = physics();
    const QueryFilter all{};
    // Moved through its object, not by velocity. No step runs before the queries, so
    // SyncTransforms alone has to carry the new place to the physics.
    first->GetObject().SetPosition(Vec2{200.0f, 0.0f});
    p.SyncTransforms();
    EXPECT_EQ(Names(p.OverlapCircleAll({0.0f, 0.0f}, 10.0f, all)), "S M2 ");
    EXPECT_EQ(Names(p.OverlapCircleAll({200.0f, 0.0f}, 1.0f, all)), "M1 ");
    EXPECT_EQ(Names(p.RayCastAll({150.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, all)), "M1 ");

    // Switching simulation off must take the trigger out of overlaps and rays at once, and
    // switching it on must bring it back where it was, again without a step.
    first->SetSimulated(false);
    EXPECT_EQ(Names(p.OverlapCircleAll({200.0f, 0.0f}, 1.0f, all)), "");
    EXPECT_EQ(Names(p.RayCastAll({150.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, all)), "");
    first->SetSimulated(true);
    EXPECT_EQ(Names(p.OverlapCircleAll({200.0f, 0.0f}, 1.0f, all)), "M1 ");
    EXPECT_EQ(Names(p.RayCastAll({150.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, all)), "M1 ");

    // Static and moving again: found in both, where it is.
    first->SetType(BodyType::STATIC);
    // M1 now reaches from x = -9 to 3, so the point (-3, 0) lies in it and in M2. Finding each
    // name once shows that the change of type left no second entry behind.
    first->GetObject().SetPosition(Vec2{-3.0f, 0.0f});
    p.SyncTransforms();
    EXPECT_EQ(Names(p.OverlapPointAll({-3.0f, 0.0f}, all)), "M1 M2 ");
    first->SetType(BodyType::DYNAMIC);
    // Without this the now dynamic body would start to fall in the step further down.
    first->SetGravityScale(0.0f);
    first->GetObject().SetPosition(Vec2{0.0f, -50.0f});
    p.SyncTransforms();
    EXPECT_EQ(Names(p.OverlapPointAll({-3.0f, 0.0f}, all)), "M2 ");
    EXPECT_EQ(Names(p.OverlapPointAll({0.0f, -50.0f}, all)), "M1 ");

    // Gone with its object: nothing is left in the tree to answer.
    Destroy(&second->GetObject());
    StepFixed(1);
    // M2 is destroyed and M1 waits at y = -50, out of reach of both queries, which leaves S.
    EXPECT_EQ(Names(p.OverlapCircleAll({0.0f, 0.0f}, 10.0f, all)), "S ");
    EXPECT_EQ(Names(p.RayCastAll({-50.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, all)), "S ");
}

// A pickup's reach (a trigger on a child of a dynamic body) in a static zone: it falls asleep
// there, wakes, is switched off and on, and its collider and object are switched off and on.
TEST_F(PhysicsTest, MovingTriggerNoticesFollowSleepWakeAndSwitching)
{
    // The zone spans y 0 to 20 above the floor. The reach has radius 6 around the pickup, so at
    // the start its lowest point is at y = 24: it begins outside and enters during the fall.
    StaticBox("floor", {0.0f, -8.0f}, {400.0f, 16.0f});
    auto& zone = StaticBox("zone", {0.0f, 10.0f}, {60.0f, 20.0f});
    zone.SetTrigger(true);
    Rigidbody& pickup = DynamicBox("pickup", {0.0f, 30.0f}, {4.0f, 4.0f}, 30.0f);
    SceneObject& reach = pickup.GetObject().CreateChild("reach");
    auto& circle = reach.AddComponent<CircleCollider>();
    circle.SetTrigger(true);
    circle.SetRadius(6.0f);
    auto& rec = zone.GetObject().AddComponent<Recorder>();
    StepFixed(80);
    ASSERT_FALSE(pickup.IsAwake());
    EXPECT_EQ(Meetings(rec, "TriggerEnter", "reach"), 1);
    EXPECT_EQ(Meetings(rec, "TriggerExit", "reach"), 0);
    // The solid pickup is in the zone as well and causes notices of its own, which is why the
    // counts here ask for "reach" by name.
    int stays = Meetings(rec, "TriggerStay", "reach");
    StepFixed(5);
    EXPECT_EQ(Meetings(rec, "TriggerStay", "reach"), stays + 5);   // asleep, still inside

    pickup.WakeUp();
    StepFixed(2);
    // Waking must not look like leaving and coming back, so the counts of enters and exits stay as
    // they were.
    EXPECT_EQ(Meetings(rec, "TriggerEnter", "reach"), 1);
    EXPECT_EQ(Meetings(rec, "TriggerExit", "reach"), 0);

    struct Switch {
        const char* what;
        std::function<void(bool)> set;
    };
    // Four ways to take the same trigger out of the world: through its body (two of them), through
    // the collider, and through the child object. Each must give one exit when switched off and
    // one new enter when switched on.
    const Switch kSwitches[] = {
        {"body simulated", [&](bool on) { pickup.SetSimulated(on); }},
        {"body enabled", [&](bool on) { pickup.SetEnabled(on); }},
        {"collider enabled", [&](bool on) { circle.SetEnabled(on); }},
        {"object active", [&](bool on) { reach.SetActive(on); }},
    };
    // The number of enters so far, starting with the one from the fall. Exits are one behind until
    // the trigger is switched off; four rounds bring it to 5.
    int meetings = 1;
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(s.what);
        s.set(false);
        StepFixed(2);
        EXPECT_EQ(Meetings(rec, "TriggerExit", "reach"), meetings);
        // The pickup rests at y = 2 with its top at 4, while the reach goes up to 8. The point at
        // y = 7 therefore tests the reach without ever finding the pickup.
        EXPECT_EQ(Names(physics().OverlapPointAll({0.0f, 7.0f})), "zone ");
        s.set(true);
        StepFixed(2);
        ++meetings;
        EXPECT_EQ(Meetings(rec, "TriggerEnter", "reach"), meetings);
        EXPECT_EQ(Names(physics().OverlapPointAll({0.0f, 7.0f})), "zone reach ");
    }

    // Lifted out of the zone, it leaves; falling back in, it meets it again.
    pickup.GetObject().SetPosition(Vec2{0.0f, 60.0f});
    // At y = 60 the reach's lowest point is 54, far above the zone's top at 20. The four switches
    // gave 4 exits and this is the fifth, equal to meetings.
    StepFixed(1);
    EXPECT_EQ(Meetings(rec, "TriggerExit", "reach"), meetings);
    StepFixed(60);
    EXPECT_EQ(Meetings(rec, "TriggerEnter", "reach"), meetings + 1);
}

// Box2D's broad phase holds solid shapes and static triggers only, whatever a moving trigger's
// body goes through; the shapes' pairs it would find are the solver's.
TEST_F(PhysicsTest, MovingTriggersStayOutOfTheBroadPhase)
{
    StaticBox("floor", {0.0f, -8.0f}, {400.0f, 16.0f});
    Rigidbody& crate = DynamicBox("crate", {0.0f, 2.0f}, {4.0f, 4.0f});
    Rigidbody& blade = Mover(world, "blade", {0.0f, 2.0f}, {6.0f, 6.0f}, {50.0f, 0.0f}, true);
    // Has no body of its own, so it belongs to the blade's and must follow every change made to
    // that body.
    SceneObject& edge = blade.GetObject().CreateChild("edge");
    auto& edgeCircle = edge.AddComponent<CircleCollider>();
    edgeCircle.SetRadius(2.0f);
    edgeCircle.SetTrigger(true);
    StepFixed(2);
    const int solid = physics().Stats().broadPhaseProxies;
    EXPECT_EQ(solid, 2);   // the floor and the crate

    // Each pair takes the shapes out and puts them back, and each return is a chance for a trigger
    // to be added to the broad phase by mistake. The count is read after the following steps.
    blade.SetSimulated(false);
    blade.SetSimulated(true);
    blade.SetEnabled(false);
    blade.SetEnabled(true);
    blade.GetObject().SetActive(false);
    blade.GetObject().SetActive(true);
    edgeCircle.SetRadius(3.0f);
    edgeCircle.SetTrigger(false);   // now solid: it joins the broad phase
    StepFixed(2);
    // Only the edge joins; the blade's box is still a moving trigger and stays out.
    EXPECT_EQ(physics().Stats().broadPhaseProxies, solid + 1);
    edgeCircle.SetTrigger(true);
    StepFixed(2);
    EXPECT_EQ(physics().Stats().broadPhaseProxies, solid);
    blade.SetType(BodyType::STATIC);   // static triggers are found by world queries there
    // Box and edge are both static triggers now, hence 2 more. The count is read without a step,
    // so the change of type must move the shapes over immediately, and back again for the dynamic
    // type below.
    EXPECT_EQ(physics().Stats().broadPhaseProxies, solid + 2);
    blade.SetType(BodyType::DYNAMIC);
    EXPECT_EQ(physics().Stats().broadPhaseProxies, solid);
    crate.SetType(BodyType::KINEMATIC);
    // The crate is solid, so its place in the broad phase does not depend on its body type.
    EXPECT_EQ(physics().Stats().broadPhaseProxies, solid);
}

} // namespace
} // namespace engine::test
