#include <functional>
#include <cmath>

#include "PhysicsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/PlatformEffector.hpp"

namespace engine::test {
namespace {

constexpr float kDt = 0.02f;

TEST_F(PhysicsTest, GravityScale120LandsAtTheStepTheFormulaPredicts)
{
    // Ground top at y = 0; the falling box's bottom starts 94 units above it.
    StaticBox("ground", {0.0f, -8.0f}, {64.0f, 16.0f});
    Rigidbody& body = DynamicBox("hero", {0.0f, 94.0f + 8.0f}, {16.0f, 16.0f}, 120.0f);
    auto& rec = body.GetObject().AddComponent<Recorder>();

    // Semi-implicit Euler: after n steps the body has fallen g dt² n (n + 1) / 2.
    const double g = 9.81 * 120.0;
    int predicted = 0;
    for (int n = 1; n < 100 && predicted == 0; ++n) {
        if (g * kDt * kDt * n * (n + 1) / 2.0 >= 94.0) predicted = n;
    }
    ASSERT_EQ(predicted, 20);

    StepFixed(predicted - 1);
    EXPECT_EQ(rec.Count("CollisionEnter"), 0);
    EXPECT_NEAR(body.Velocity().y, -g * kDt * (predicted - 1), 0.05);
    EXPECT_NEAR(body.GetObject().Position2D().y, 102.0 - g * kDt * kDt * (predicted - 1) * predicted / 2.0, 0.01);

    StepFixed(1);
    ASSERT_EQ(rec.Count("CollisionEnter"), 1);
    EXPECT_EQ(rec.First("CollisionEnter")->step, static_cast<uint64_t>(predicted));
    StepFixed(30);
    EXPECT_NEAR(body.GetObject().Position2D().y, 8.0f, 0.5f);
    EXPECT_EQ(rec.Count("CollisionExit"), 0);
    EXPECT_GT(rec.Count("CollisionStay"), 25);
    // Once it has settled and gone to sleep, stay still comes every step.
    StepFixed(60);
    EXPECT_FALSE(body.IsAwake());
    const int stays = rec.Count("CollisionStay");
    StepFixed(10);
    EXPECT_EQ(rec.Count("CollisionStay"), stays + 10);
}

TEST_F(PhysicsTest, TriggerEnterStayExitCountsOverAScriptedPass)
{
    auto& zone = StaticBox("zone", {0.0f, 0.0f}, {32.0f, 32.0f});
    zone.SetTrigger(true);
    auto& zoneRec = zone.GetObject().AddComponent<Recorder>();

    // A kinematic mover 8 wide at x = -61 + 2n after n steps: it overlaps for n = 21..40.
    Rigidbody& mover = DynamicBox("mover", {-61.0f, 0.0f}, {8.0f, 8.0f});
    mover.SetKinematic(true);
    mover.SetVelocity({100.0f, 0.0f});
    auto& moverRec = mover.GetObject().AddComponent<Recorder>();

    StepFixed(60);
    for (Recorder* r : {&zoneRec, &moverRec}) {
        EXPECT_EQ(r->Count("TriggerEnter"), 1);
        EXPECT_EQ(r->Count("TriggerStay"), 19);
        EXPECT_EQ(r->Count("TriggerExit"), 1);
        EXPECT_EQ(r->Count("CollisionEnter"), 0);
        ASSERT_NE(r->First("TriggerEnter"), nullptr);
        EXPECT_EQ(r->First("TriggerEnter")->step, 21u);
        EXPECT_EQ(r->First("TriggerExit")->step, 41u);
    }
    EXPECT_EQ(zoneRec.First("TriggerEnter")->other, "mover");
    EXPECT_EQ(moverRec.First("TriggerEnter")->other, "zone");
    EXPECT_NEAR(mover.GetObject().Position2D().x, -61.0f + 120.0f, 1e-3f);
}

TEST_F(PhysicsTest, CollisionNoticesNameTheOwnColliderThatTouched)
{
    StaticBox("ground", {0.0f, -8.0f}, {200.0f, 16.0f});
    SceneObject& hero = world.CreateObject("hero");
    hero.SetPosition(Vec2{0.0f, 40.0f});
    auto& rb = hero.AddComponent<Rigidbody>();
    rb.SetGravityScale(50.0f);
    rb.SetFreezeRotation(true);
    auto& head = hero.AddComponent<CircleCollider>();
    head.SetRadius(6.0f);
    head.SetOffset({0.0f, 10.0f});
    SceneObject& feetObj = hero.CreateChild("feet");
    feetObj.SetLocalPosition(Vec2{0.0f, -6.0f});
    auto& feet = feetObj.AddComponent<BoxCollider>();
    feet.SetSize({10.0f, 4.0f});
    auto& heroRec = hero.AddComponent<Recorder>();
    auto& feetRec = feetObj.AddComponent<Recorder>();
    auto& groundRec = world.Find("ground")->AddComponent<Recorder>();

    StepFixed(80);
    const Notice* enter = heroRec.First("CollisionEnter");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->ownCollider, &feet);
    EXPECT_EQ(enter->other, "ground");
    EXPECT_GE(enter->contacts, 1);
    EXPECT_NEAR(enter->normal.x, 0.0f, 1e-4f);
    EXPECT_NEAR(enter->normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(enter->point.y, 0.0f, 0.5f);
    // The child with the collider hears it too; the ground sees the normal the other way.
    ASSERT_NE(feetRec.First("CollisionEnter"), nullptr);
    const Notice* g = groundRec.First("CollisionEnter");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->otherCollider, &feet);
    EXPECT_NEAR(g->normal.y, -1.0f, 1e-4f);
    // Feet rest on the ground: the child collider moved with the body.
    EXPECT_NEAR(feetObj.Position2D().y, 2.0f, 0.5f);
    EXPECT_EQ(heroRec.Count("CollisionExit"), 0);
    // A moving, turning body does not rebuild its child colliders every step.
    rb.SetKinematic(true);
    rb.SetFreezeRotation(false);
    rb.SetRotation(33.0f);
    StepFixed(1);
    const uint64_t rebuilds = physics().Stats().fixtureRebuilds;
    rb.SetVelocity({40.0f, 13.0f});
    rb.SetAngularVelocity(47.0f);
    StepFixed(20);
    EXPECT_EQ(physics().Stats().fixtureRebuilds, rebuilds);
    EXPECT_NEAR(hero.Rotation(), 33.0f + 47.0f * 0.4f, 0.01f);
}

TEST_F(PhysicsTest, LayerMatrixKeepsTwoLayersApart)
{
    const int player = Layers::NameToLayer("Player");
    const int enemy = Layers::NameToLayer("enemy");
    const int invincible = Layers::NameToLayer("Invincible");
    ASSERT_GE(player, 0);
    ASSERT_GE(enemy, 0);
    EXPECT_EQ(Layers::NameToLayer("no such layer"), -1);
    EXPECT_FALSE(Layers::Collides(invincible, enemy));
    EXPECT_TRUE(Layers::Collides(player, enemy));
    EXPECT_TRUE(Layers::Collides(invincible, Layers::NameToLayer("Spike"))) << "spikes stay solid underfoot";
    {
        LogCapture log;
        LayerMask m = Layers::GetMask({"Player", "enemy", "no such layer"});
        EXPECT_EQ(m.value, (1u << player) | (1u << enemy));
        EXPECT_TRUE(log.Contains(LogLevel::WARNING, "no such layer"));
    }

    struct Case { int fallerLayer; bool apart; };
    const Case kCases[] = {{player, false}, {invincible, true}};
    Layers::SetCollides(player, Layers::NameToLayer("Spike"), false);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fallerLayer);
        auto& floor = StaticBox("enemy floor", {0.0f, -8.0f}, {64.0f, 16.0f}, enemy);
        Rigidbody& faller = DynamicBox("faller", {0.0f, 20.0f}, {8.0f, 8.0f}, 20.0f, c.fallerLayer);
        auto& rec = faller.GetObject().AddComponent<Recorder>();
        StepFixed(60);
        if (c.apart) {
            EXPECT_LT(faller.GetObject().Position2D().y, -30.0f);
            EXPECT_EQ(rec.Count("CollisionEnter"), 0);
        } else {
            EXPECT_NEAR(faller.GetObject().Position2D().y, 4.0f, 0.5f);
            EXPECT_EQ(rec.Count("CollisionEnter"), 1);
        }
        DestroyImmediate(&floor.GetObject());
        DestroyImmediate(&faller.GetObject());
    }

    // Switching the layer of a resting body at run time lets it drop.
    StaticBox("enemy floor", {0.0f, -8.0f}, {64.0f, 16.0f}, enemy);
    Rigidbody& faller = DynamicBox("faller", {0.0f, 20.0f}, {8.0f, 8.0f}, 20.0f, player);
    StepFixed(60);
    EXPECT_NEAR(faller.GetObject().Position2D().y, 4.0f, 0.5f);
    faller.GetObject().SetLayer(invincible);
    StepFixed(30);
    EXPECT_LT(faller.GetObject().Position2D().y, -10.0f);
}

TEST_F(PhysicsTest, OneWayPlatformLetsABodyUpThroughAndHoldsItFromAbove)
{
    auto& plat = StaticBox("platform", {0.0f, 0.0f}, {48.0f, 8.0f});
    plat.SetUsedByEffector(true);
    plat.GetObject().AddComponent<PlatformEffector>();
    EXPECT_TRUE(plat.HasOneWayEffector());

    Rigidbody& body = DynamicBox("jumper", {0.0f, -30.0f}, {8.0f, 8.0f}, 0.0f);
    body.SetFreezeRotation(true);
    body.SetVelocity({0.0f, 300.0f});
    StepFixed(12);   // 72 units up: through the platform
    EXPECT_GT(body.GetObject().Position2D().y, 20.0f);
    EXPECT_GT(body.Velocity().y, 299.0f);

    body.SetGravityScale(60.0f);
    body.SetVelocity({0.0f, 0.0f});
    StepFixed(60);
    EXPECT_NEAR(body.GetObject().Position2D().y, 8.0f, 0.5f);   // resting on the top at y = 4

    // The same platform without the effector blocks from below.
    plat.SetUsedByEffector(false);
    Rigidbody& second = DynamicBox("blocked", {20.0f, -30.0f}, {8.0f, 8.0f}, 0.0f);
    second.SetVelocity({0.0f, 300.0f});
    StepFixed(12);
    EXPECT_LT(second.GetObject().Position2D().y, -7.0f);
}

TEST_F(PhysicsTest, KinematicMoversAndBodySettings)
{
    // MovePosition reaches its target in one step and leaves the velocity alone.
    SceneObject& lift = world.CreateObject("lift");
    lift.AddComponent<BoxCollider>().SetSize({16.0f, 16.0f});
    auto& rb = lift.AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    rb.MovePosition({10.0f, 5.0f});
    StepFixed(1);
    EXPECT_NEAR(lift.Position2D().x, 10.0f, 1e-4f);
    EXPECT_NEAR(lift.Position2D().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rb.Velocity().x, 0.0f, 1e-4f);
    // Kinematic bodies ignore gravity but move by their velocity; switching keeps it.
    rb.SetVelocity({50.0f, 0.0f});
    StepFixed(5);
    EXPECT_NEAR(lift.Position2D().x, 15.0f, 1e-3f);
    rb.SetKinematic(false);
    EXPECT_NEAR(rb.Velocity().x, 50.0f, 1e-3f);

    // Frozen x: gravity pulls it down, sideways speed is dropped.
    Rigidbody& frozen = DynamicBox("frozen", {100.0f, 100.0f}, {8.0f, 8.0f}, 10.0f);
    frozen.SetConstraints(RigidbodyConstraints::FREEZE_POSITION_X | RigidbodyConstraints::FREEZE_ROTATION);
    frozen.SetVelocity({80.0f, 0.0f});
    StepFixed(10);
    EXPECT_NEAR(frozen.GetObject().Position2D().x, 100.0f, 1e-4f);
    EXPECT_LT(frozen.GetObject().Position2D().y, 99.0f);

    // Moving the object from code moves the body at the next step.
    frozen.GetObject().SetPosition(Vec2{200.0f, 0.0f});
    frozen.SetGravityScale(0.0f);
    frozen.SetVelocity({0.0f, 0.0f});
    StepFixed(1);
    EXPECT_NEAR(frozen.Position().x, 200.0f, 1e-3f);
    EXPECT_EQ(physics().OverlapPoint({200.0f, 0.0f}), frozen.GetObject().GetComponent<BoxCollider>());

    // A body that is not simulated is out of queries and contacts.
    frozen.SetSimulated(false);
    EXPECT_EQ(physics().OverlapPoint({200.0f, 0.0f}), nullptr);
    frozen.SetSimulated(true);
    EXPECT_NE(physics().OverlapPoint({200.0f, 0.0f}), nullptr);

    // Gravity as the world reads it.
    EXPECT_FLOAT_EQ(physics().Gravity().y, -9.81f);
}

TEST_F(PhysicsTest, BouncyMaterialBounces)
{
    StaticBox("ground", {0.0f, -8.0f}, {64.0f, 16.0f});
    Rigidbody& ball = DynamicBox("ball", {0.0f, 40.0f}, {8.0f, 8.0f}, 50.0f);
    ball.SetFreezeRotation(true);
    auto bouncy = std::make_shared<PhysicsMaterial>(PhysicsMaterial{0.0f, 1.0f});
    ball.GetObject().GetComponent<BoxCollider>()->SetSharedMaterial(bouncy);
    bool wentUp = false;
    for (int i = 0; i < 60 && !wentUp; ++i) {
        StepFixed(1);
        wentUp = ball.Velocity().y > 100.0f;
    }
    EXPECT_TRUE(wentUp);
}

std::vector<float> RunPile(PhysicsTest& t, World& world, HeadlessWorld& env, std::vector<std::string>& notices)
{
    (void)t;
    auto& ground = world.CreateObject("ground");
    ground.SetPosition(Vec2{0.0f, -8.0f});
    ground.AddComponent<BoxCollider>().SetSize({400.0f, 16.0f});
    std::vector<Rigidbody*> bodies;
    std::vector<Recorder*> recs;
    for (int i = 0; i < 30; ++i) {
        auto& o = world.CreateObject("box" + std::to_string(i));
        o.SetPosition(Vec2{static_cast<float>((i % 6) * 9 - 25) + 0.3f * i, 20.0f + 10.0f * (i / 6)});
        o.SetRotation(3.0f * i);
        o.AddComponent<BoxCollider>().SetSize({8.0f, 8.0f});
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetGravityScale(40.0f);
        auto& rec = o.AddComponent<Recorder>();
        rec.react = [&notices, name = o.Name()](const Notice& n) {
            notices.push_back(name + " " + n.kind + " " + n.other + " " + std::to_string(n.step));
        };
        bodies.push_back(&rb);
        recs.push_back(&rec);
    }
    env.StepFixed(150);
    for (Recorder* r : recs) r->react = nullptr;   // the log outlives this run's world
    std::vector<float> out;
    for (Rigidbody* rb : bodies) {
        out.push_back(rb->GetObject().Position2D().x);
        out.push_back(rb->GetObject().Position2D().y);
        out.push_back(rb->GetObject().Rotation());
    }
    return out;
}

TEST_F(PhysicsTest, SameInputsGiveTheSameRun)
{
    std::vector<std::string> first, second;
    std::vector<float> a = RunPile(*this, world, env, first);
    HeadlessWorld other;
    std::vector<float> b = RunPile(*this, other.GetWorld(), other, second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first.empty());
}

TEST_F(PhysicsTest, CollidersAreReadBackOnlyWhenSomethingMoved)
{
    auto& ledge = StaticBox("ledge", {100.0f, 0.0f}, {16.0f, 16.0f});
    StaticBox("ground", {0.0f, -8.0f}, {64.0f, 16.0f});
    Rigidbody& crate = DynamicBox("crate", {0.0f, 10.0f}, {8.0f, 8.0f}, 30.0f);
    SceneObject& lamp = world.CreateObject("lamp");
    lamp.SetPosition(Vec2{-100.0f, 0.0f});
    lamp.AddComponent<CircleCollider>().SetRadius(4.0f);
    StepFixed(120);
    ASSERT_FALSE(crate.IsAwake());

    // At rest, with only physics moving objects, no collider is compared with its object.
    const uint64_t checks = physics().Stats().colliderChecks;
    StepFixed(10);
    EXPECT_EQ(physics().Stats().colliderChecks, checks);

    // Each kind of change made by code is still seen at the next step.
    ledge.GetObject().SetPosition(Vec2{100.0f, 40.0f});
    StepFixed(1);
    EXPECT_EQ(physics().OverlapPoint({100.0f, 40.0f}), &ledge);
    lamp.SetLocalScale(Vec2{4.0f, 4.0f});
    StepFixed(1);
    EXPECT_EQ(physics().OverlapPoint({-88.0f, 0.0f}), lamp.GetComponent<Collider>());
    ledge.GetObject().SetParent(&lamp);
    ledge.GetObject().SetLayer(Layers::NameToLayer("Water"));
    StepFixed(1);
    EXPECT_EQ(physics().OverlapPoint({100.0f, 40.0f}, QueryFilter{LayerMask::Of(Layers::NameToLayer("Water")), true}),
              &ledge);
    lamp.SetPosition(Vec2{-100.0f, 100.0f});   // the ledge, now its child, goes along
    StepFixed(1);
    EXPECT_EQ(physics().OverlapPoint({100.0f, 140.0f}), &ledge);
    EXPECT_GT(physics().Stats().colliderChecks, checks);
}

// A step compares only the colliders whose objects were moved since the last one, among many that
// were not; every way a collider's place can change is still seen, however often it repeats and
// whether or not anything read the moved transform in between.
TEST_F(PhysicsTest, AStepComparesOnlyTheCollidersThatMoved)
{
    SceneObject& room = world.CreateObject("room");
    for (int i = 0; i < 200; ++i) {
        SceneObject& cell = room.CreateChild("cell " + std::to_string(i));
        cell.SetLocalPosition(Vec2{16.0f * (i % 20), -16.0f * (i / 20) - 200.0f});
        cell.AddComponent<BoxCollider>().SetSize({16.0f, 16.0f});
    }
    SceneObject& rig = world.CreateObject("rig");
    SceneObject& arm = rig.CreateChild("arm");
    SceneObject& hand = arm.CreateChild("hand");
    hand.SetLocalPosition(Vec2{10.0f, 0.0f});   // dirty, never read, before its collider comes
    BoxCollider& grip = hand.AddComponent<BoxCollider>();
    grip.SetSize({4.0f, 4.0f});
    BoxCollider& lone = StaticBox("lone", {500.0f, 0.0f}, {8.0f, 8.0f});
    StepFixed(2);
    ASSERT_EQ(physics().OverlapPoint({10.0f, 0.0f}), &grip);

    struct Move {
        const char* what;
        std::function<void()> apply;
        Vec2 probe;
        Collider* expected;
        uint64_t mostChecks;   // compared in that step, at most
    };
    const Move moves[] = {
        {"the root of a chain moves", [&] { rig.SetPosition(Vec2{0.0f, 50.0f}); }, {10.0f, 50.0f}, &grip, 1},
        {"again, nothing read in between", [&] { rig.SetPosition(Vec2{0.0f, 80.0f}); }, {10.0f, 80.0f}, &grip, 1},
        {"a middle link turns", [&] { arm.SetLocalRotation(90.0f); }, {0.0f, 90.0f}, &grip, 1},
        {"a link is scaled", [&] { arm.SetLocalScale(Vec2{2.0f, 2.0f}); }, {0.0f, 100.0f}, &grip, 1},
        {"the collider's own object moves", [&] { lone.GetObject().SetPosition(Vec2{500.0f, 30.0f}); },
         {500.0f, 30.0f}, &lone, 1},
        {"it is reparented", [&] { lone.GetObject().SetParent(&hand, true); }, {500.0f, 30.0f}, &lone, 1},
        {"its new parent chain moves", [&] { rig.SetPosition(Vec2{0.0f, 0.0f}); }, {500.0f, -50.0f}, &lone, 2},
        {"a room of cells moves together", [&] { room.SetPosition(Vec2{0.0f, 100.0f}); }, {0.0f, -100.0f}, nullptr, 200},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        const uint64_t before = physics().Stats().colliderChecks;
        m.apply();
        StepFixed(1);
        EXPECT_LE(physics().Stats().colliderChecks - before, m.mostChecks);
        if (m.expected) EXPECT_EQ(physics().OverlapPoint(m.probe), m.expected);
        else EXPECT_NE(physics().OverlapPoint(m.probe), nullptr);
    }
    // A layer change marks no transform: that step compares them all and sees it.
    lone.GetObject().SetLayer(Layers::NameToLayer("Water"));
    StepFixed(1);
    EXPECT_EQ(physics().OverlapPoint({500.0f, -50.0f}, QueryFilter{LayerMask::Of(Layers::NameToLayer("Water")), true}),
              &lone);
    // A collider switched off while moved, then on again, is placed where its object now is.
    grip.SetEnabled(false);
    rig.SetPosition(Vec2{0.0f, 300.0f});
    StepFixed(1);
    grip.SetEnabled(true);
    StepFixed(1);
    EXPECT_EQ(physics().OverlapPoint({0.0f, 320.0f}), &grip);
}

TEST_F(PhysicsTest, ChildColliderMovedOnItsBodyKeepsItsFixturesAndContacts)
{
    auto& ground = StaticBox("ground", {0.0f, -8.0f}, {200.0f, 16.0f});
    auto& groundRec = ground.GetObject().AddComponent<Recorder>();
    Rigidbody& cart = DynamicBox("cart", {0.0f, 20.0f}, {16.0f, 4.0f}, 30.0f);
    SceneObject& wheel = cart.GetObject().CreateChild("wheel");
    wheel.SetLocalPosition(Vec2{0.0f, -6.0f});
    wheel.AddComponent<CircleCollider>().SetRadius(4.0f);
    StepFixed(60);
    ASSERT_EQ(groundRec.Count("CollisionEnter"), 1);
    const uint64_t rebuilds = physics().Stats().fixtureRebuilds;

    // A wheel sliding along under its cart (an animated hitbox does the same).
    for (int i = 1; i <= 10; ++i) {
        wheel.SetLocalPosition(Vec2{0.5f * static_cast<float>(i), -6.0f});
        StepFixed(1);
    }
    EXPECT_EQ(physics().Stats().fixtureRebuilds, rebuilds);
    EXPECT_EQ(groundRec.Count("CollisionExit"), 0);
    EXPECT_EQ(groundRec.Count("CollisionEnter"), 1);
    const Vec2 hub = wheel.Position2D();
    EXPECT_EQ(physics().OverlapPoint(hub + Vec2{3.5f, 0.0f}), wheel.GetComponent<Collider>());
    EXPECT_EQ(physics().OverlapPoint(hub - Vec2{4.5f, 0.0f}), nullptr);
    // Its body's centre of mass went along with it: the cart tips towards the wheel's side.
    EXPECT_NE(cart.GetObject().Rotation(), 0.0f);
}

TEST_F(PhysicsTest, SleepingBodyStillMeetsTriggersMadeMovedOrChangedAroundIt)
{
    StaticBox("ground", {0.0f, -8.0f}, {200.0f, 16.0f});
    Rigidbody& crate = DynamicBox("crate", {0.0f, 10.0f}, {8.0f, 8.0f}, 30.0f);
    auto& rec = crate.GetObject().AddComponent<Recorder>();
    auto& glow = StaticBox("glow", {60.0f, 4.0f}, {12.0f, 12.0f});
    glow.SetTrigger(true);
    StepFixed(120);
    ASSERT_FALSE(crate.IsAwake());
    EXPECT_EQ(rec.Count("TriggerEnter"), 0);

    glow.GetObject().SetPosition(Vec2{0.0f, 4.0f});   // moved onto the sleeping crate
    StepFixed(2);
    EXPECT_EQ(rec.Count("TriggerEnter"), 1);
    const int stays = rec.Count("TriggerStay");
    StepFixed(3);
    EXPECT_EQ(rec.Count("TriggerStay"), stays + 3);
    const int water = Layers::NameToLayer("Water");
    Layers::SetCollides(0, water, false);
    StepFixed(1);
    glow.GetObject().SetLayer(water);
    StepFixed(1);
    EXPECT_EQ(rec.Count("TriggerExit"), 1);
    Layers::SetCollides(0, water, true);
    StepFixed(1);
    EXPECT_EQ(rec.Count("TriggerEnter"), 2);
    glow.SetSize({2.0f, 2.0f});
    glow.SetOffset({20.0f, 0.0f});   // shrunk and shifted off the crate
    StepFixed(1);
    EXPECT_EQ(rec.Count("TriggerExit"), 2);
    auto& mist = StaticBox("mist", {2.0f, 4.0f}, {6.0f, 6.0f});   // made around it
    mist.SetTrigger(true);
    StepFixed(1);
    EXPECT_EQ(rec.Count("TriggerEnter"), 3);
    Destroy(&mist.GetObject());
    StepFixed(1);
    EXPECT_EQ(rec.Count("TriggerExit"), 3);
    // A trigger on a static body of its own, moved from code onto the crate.
    auto& beacon = StaticBox("beacon", {-60.0f, 4.0f}, {6.0f, 6.0f});
    beacon.SetTrigger(true);
    beacon.GetObject().AddComponent<Rigidbody>().SetType(BodyType::STATIC);
    StepFixed(1);
    beacon.GetObject().SetPosition(Vec2{0.0f, 4.0f});
    StepFixed(1);
    EXPECT_EQ(rec.Count("TriggerEnter"), 4);
    EXPECT_FALSE(crate.IsAwake());
}

} // namespace
} // namespace engine::test

namespace engine::test {
namespace {

// A pickup asleep on the floor with a trigger circle on a child, as pickups lie in a level: the
// bodies that come and go around its trigger while it sleeps all meet it.
TEST_F(PhysicsTest, SleepingBodysTriggerMeetsWhatMovesWakesRestsOrIsSwitchedAroundIt)
{
    StaticBox("floor", {0.0f, -8.0f}, {400.0f, 16.0f});
    Rigidbody& pickup = DynamicBox("pickup", {0.0f, 2.0f}, {4.0f, 4.0f});
    SceneObject& reach = pickup.GetObject().CreateChild("reach");
    auto& circle = reach.AddComponent<CircleCollider>();
    circle.SetTrigger(true);
    circle.SetRadius(12.0f);
    auto& rec = pickup.GetObject().AddComponent<Recorder>();
    auto meetings = [&](const std::string& kind, const std::string& other) {
        int n = 0;
        for (const Notice& x : rec.log) n += x.kind == kind && x.other == other;
        return n;
    };
    StepFixed(60);
    ASSERT_FALSE(pickup.IsAwake());
    rec.log.clear();

    // A kinematic mover passing above the box, through the circle.
    Rigidbody& mover = DynamicBox("mover", {-40.0f, 12.0f}, {4.0f, 4.0f});
    mover.SetType(BodyType::KINEMATIC);
    mover.SetVelocity({400.0f, 0.0f});   // 8 units a step
    StepFixed(12);
    EXPECT_EQ(meetings("TriggerEnter", "mover"), 1);
    EXPECT_EQ(meetings("TriggerExit", "mover"), 1);
    EXPECT_FALSE(pickup.IsAwake());

    // A moving trigger passing by meets it too.
    Rigidbody& spark = DynamicBox("spark", {-40.0f, 30.0f}, {4.0f, 4.0f});
    spark.SetType(BodyType::KINEMATIC);
    spark.GetObject().GetComponent<BoxCollider>()->SetTrigger(true);
    spark.GetObject().SetPosition(Vec2{-40.0f, 12.0f});
    spark.SetVelocity({400.0f, 0.0f});
    StepFixed(12);
    EXPECT_EQ(meetings("TriggerEnter", "spark"), 1);
    EXPECT_EQ(meetings("TriggerExit", "spark"), 1);

    // A crate dropped beside it comes to rest inside the circle: it stays met while both sleep.
    Rigidbody& crate = DynamicBox("crate", {9.0f, 20.0f}, {4.0f, 4.0f});
    StepFixed(150);
    ASSERT_FALSE(crate.IsAwake());
    ASSERT_FALSE(pickup.IsAwake());
    EXPECT_EQ(meetings("TriggerEnter", "crate"), 1);
    int stays = meetings("TriggerStay", "crate");
    StepFixed(5);
    EXPECT_EQ(meetings("TriggerStay", "crate"), stays + 5);
    // Switched off and on again.
    crate.SetSimulated(false);
    StepFixed(2);
    EXPECT_EQ(meetings("TriggerExit", "crate"), 1);
    crate.SetSimulated(true);
    StepFixed(2);
    EXPECT_EQ(meetings("TriggerEnter", "crate"), 2);
    // Woken and thrown out of reach.
    crate.SetVelocity({0.0f, 600.0f});
    StepFixed(4);
    EXPECT_EQ(meetings("TriggerExit", "crate"), 2);

    // A plain static box moved from code onto it and away again.
    BoxCollider& post = StaticBox("post", {100.0f, 20.0f}, {4.0f, 4.0f});
    post.GetObject().AddComponent<Rigidbody>().SetType(BodyType::STATIC);
    StepFixed(2);
    post.GetObject().SetPosition(Vec2{-6.0f, 10.0f});
    StepFixed(2);
    EXPECT_EQ(meetings("TriggerEnter", "post"), 1);
    post.GetObject().SetPosition(Vec2{100.0f, 20.0f});
    StepFixed(2);
    EXPECT_EQ(meetings("TriggerExit", "post"), 1);
    EXPECT_FALSE(pickup.IsAwake());
}

} // namespace
} // namespace engine::test
