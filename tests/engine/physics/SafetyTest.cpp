#include <cmath>
#include <limits>

#include "PhysicsTestSupport.hpp"
#include "engine/core/Log.hpp"

namespace engine::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Three kinematic movers pass through one static trigger zone side by side.
class CallbackSafetyTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        auto& zone = StaticBox("zone", {0.0f, 0.0f}, {32.0f, 200.0f});
        zone.SetTrigger(true);
        zoneRec = &zone.GetObject().AddComponent<Recorder>();
        for (int i = 0; i < 3; ++i) {
            Rigidbody& m = DynamicBox("mover" + std::to_string(i), {-40.0f, 20.0f * i}, {8.0f, 8.0f});
            m.SetKinematic(true);
            m.SetVelocity({100.0f, 0.0f});
            movers.push_back(&m.GetObject());
            recs.push_back(&m.GetObject().AddComponent<Recorder>());
        }
    }

    Recorder* zoneRec = nullptr;
    std::vector<SceneObject*> movers;
    std::vector<Recorder*> recs;
};

TEST_F(CallbackSafetyTest, DestroyingAnObjectFromItsOwnCallbackIsSafe)
{
    recs[0]->react = [this](const Notice& n) {
        if (n.kind == "TriggerEnter") Destroy(movers[0]);
    };
    // The zone destroys the second mover the step after it entered, from the zone's own callback.
    zoneRec->react = [this](const Notice& n) {
        if (n.kind == "TriggerStay" && n.other == "mover1") Destroy(movers[1]);
    };
    StepFixed(60);
    EXPECT_EQ(world.Find("mover0"), nullptr);
    EXPECT_EQ(world.Find("mover1"), nullptr);
    EXPECT_EQ(zoneRec->Count("TriggerEnter"), 3);
    // Each destroyed mover left with an exit; the third passed all the way.
    EXPECT_EQ(zoneRec->Count("TriggerExit"), 3);
    EXPECT_EQ(recs[2]->Count("TriggerExit"), 1);
}

TEST_F(CallbackSafetyTest, DisablingInsideACallbackSendsExitsAtOnce)
{
    // The first mover deactivates itself on entering; the zone turns the second one's collider off.
    recs[0]->react = [this](const Notice& n) {
        if (n.kind == "TriggerEnter") movers[0]->SetActive(false);
    };
    zoneRec->react = [this](const Notice& n) {
        if (n.kind == "TriggerEnter" && n.other == "mover1") movers[1]->GetComponent<Collider>()->SetEnabled(false);
    };
    StepFixed(17);   // the movers enter at step 5
    EXPECT_EQ(zoneRec->Count("TriggerEnter"), 3);
    EXPECT_EQ(zoneRec->Count("TriggerExit"), 2);
    const Notice* exit = zoneRec->First("TriggerExit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->step, zoneRec->First("TriggerEnter")->step);
    // No stay after an exit: only the third mover is still inside.
    for (const Notice& n : zoneRec->log) {
        if (n.kind == "TriggerStay") {
            EXPECT_EQ(n.other, "mover2");
        }
    }
    // Turning it back on (still inside) enters again.
    movers[1]->GetComponent<Collider>()->SetEnabled(true);
    StepFixed(1);
    EXPECT_EQ(zoneRec->Count("TriggerEnter"), 4);
}

TEST_F(CallbackSafetyTest, DestroyingTheOtherSideOfAContactMidDispatchIsSafe)
{
    // The zone kills every mover on entry: many pairs go away while notices for them are queued.
    zoneRec->react = [this](const Notice& n) {
        if (n.kind != "TriggerEnter") return;
        if (SceneObject* o = world.Find(n.other)) Destroy(o);
        for (SceneObject* m : movers) {
            if (m->Name() != n.other && world.Find(m->Name())) m->SetActive(false);
        }
    };
    StepFixed(30);
    EXPECT_GE(zoneRec->Count("TriggerEnter"), 1);
    EXPECT_EQ(zoneRec->Count("TriggerEnter"), zoneRec->Count("TriggerExit"));
}

TEST_F(PhysicsTest, BadInputIsRefusedWithALogLineNamingTheObject)
{
    LogCapture log;
    auto& box = StaticBox("crate", {0.0f, 0.0f}, {16.0f, 16.0f});
    box.SetSize({0.0f, 16.0f});
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "'crate'"));
    EXPECT_EQ(box.Size(), Vec2(16.0f, 16.0f));
    box.SetSize({kNaN, 1.0f});
    box.SetOffset({kNaN, 0.0f});
    EXPECT_EQ(physics().OverlapPoint({0.0f, 0.0f}), &box);

    auto& ball = world.CreateObject("ball");
    auto& circle = ball.AddComponent<CircleCollider>();
    circle.SetRadius(-1.0f);
    circle.SetRadius(kNaN);
    auto& rb = ball.AddComponent<Rigidbody>();
    log.Clear();
    rb.SetVelocity({kNaN, 0.0f});
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "'ball'"));
    rb.SetGravityScale(kNaN);
    rb.SetAngularVelocity(kNaN);
    rb.SetMass(0.0f);
    rb.MovePosition({0.0f, kNaN});
    rb.AddForce({kNaN, kNaN});
    StepFixed(3);
    EXPECT_TRUE(std::isfinite(ball.Position2D().x));
    EXPECT_TRUE(std::isfinite(ball.Position2D().y));

    // Queries with nonsense find nothing and say so.
    log.Clear();
    EXPECT_FALSE(physics().RayCast({0.0f, 0.0f}, {0.0f, 0.0f}, 10.0f).has_value());
    EXPECT_TRUE(physics().OverlapCircleAll({kNaN, 0.0f}, 3.0f).empty());
    EXPECT_TRUE(physics().OverlapBoxAll({0.0f, 0.0f}, {-1.0f, 2.0f}, 0.0f).empty());
    EXPECT_GE(log.CountAtLeast(LogLevel::WARNING), 3);

    // An object scaled to nothing drops out of the world quietly and comes back when it grows.
    box.GetObject().SetLocalScale(Vec2{0.0f, 0.0f});
    StepFixed(1);
    EXPECT_FALSE(box.IsInWorld());
    box.GetObject().SetLocalScale(Vec2{2.0f, 1.0f});
    StepFixed(1);
    EXPECT_TRUE(box.IsInWorld());
    EXPECT_NEAR(box.Bounds().width, 32.0f, 1e-3f);
}

TEST_F(PhysicsTest, AddingABodyLaterAndRemovingItKeepsCollidersInTheWorld)
{
    auto& box = StaticBox("crate", {0.0f, 50.0f}, {8.0f, 8.0f});
    StaticBox("ground", {0.0f, -8.0f}, {64.0f, 16.0f});
    EXPECT_EQ(box.AttachedRigidbody(), nullptr);
    auto& rb = box.GetObject().AddComponent<Rigidbody>();
    rb.SetGravityScale(30.0f);
    EXPECT_EQ(box.AttachedRigidbody(), &rb);
    StepFixed(60);
    EXPECT_NEAR(box.GetObject().Position2D().y, 4.0f, 0.5f);
    Destroy(&rb);
    StepFixed(1);
    EXPECT_EQ(box.AttachedRigidbody(), nullptr);
    EXPECT_EQ(physics().OverlapPoint(box.GetObject().Position2D()), &box);
}

} // namespace
} // namespace engine::test

namespace engine::test {
namespace {

TEST_F(PhysicsTest, RemovingOrRetypingAColliderEndsItsContacts)
{
    auto& ground = StaticBox("ground", {0.0f, -8.0f}, {64.0f, 16.0f});
    auto& groundRec = ground.GetObject().AddComponent<Recorder>();
    Rigidbody& crate = DynamicBox("crate", {0.0f, 10.0f}, {8.0f, 8.0f}, 30.0f);
    StepFixed(40);
    ASSERT_EQ(groundRec.Count("CollisionEnter"), 1);

    // A collider turned into a trigger stops colliding and starts triggering.
    crate.GetObject().GetComponent<BoxCollider>()->SetTrigger(true);
    StepFixed(1);
    EXPECT_EQ(groundRec.Count("CollisionExit"), 1);
    StepFixed(3);   // resting bodies keep a skin's width apart; sinking in takes a few steps
    EXPECT_EQ(groundRec.Count("TriggerEnter"), 1);
    crate.GetObject().GetComponent<BoxCollider>()->SetTrigger(false);
    crate.SetPosition({0.0f, 4.0f});
    StepFixed(5);
    EXPECT_EQ(groundRec.Count("TriggerExit"), 1);
    EXPECT_EQ(groundRec.Count("CollisionEnter"), 2);

    // Destroying the crate's collider ends the contact at the end of the frame; the crate falls.
    Destroy(crate.GetObject().GetComponent<BoxCollider>());
    StepFixed(1);
    EXPECT_EQ(groundRec.Count("CollisionExit"), 2);
    const float y = crate.GetObject().Position2D().y;
    StepFixed(10);
    EXPECT_LT(crate.GetObject().Position2D().y, y - 5.0f);

    // A new collider added at run time lands the next body.
    Rigidbody& other = DynamicBox("other", {20.0f, 10.0f}, {8.0f, 8.0f}, 30.0f);
    auto& extra = other.GetObject().AddComponent<CircleCollider>();
    extra.SetRadius(3.0f);
    extra.SetOffset({0.0f, -8.0f});
    StepFixed(40);
    EXPECT_NEAR(other.GetObject().Position2D().y, 11.0f, 0.5f);   // the circle, 3 below the box, stands on the ground
}

TEST_F(PhysicsTest, ObjectsPlacedAtNaNAndFarChildCollidersDoNotCrash)
{
    LogCapture log;
    Rigidbody& body = DynamicBox("lost", {0.0f, 0.0f}, {8.0f, 8.0f});
    body.GetObject().SetPosition(Vec2{std::numeric_limits<float>::quiet_NaN(), 0.0f});
    auto& plain = StaticBox("plain", {0.0f, 0.0f}, {8.0f, 8.0f});
    plain.GetObject().SetPosition(Vec2{0.0f, std::numeric_limits<float>::infinity()});
    StepFixed(5);
    EXPECT_EQ(log.Count("object 'lost' has a position"), 1);
    EXPECT_EQ(log.Count("'plain'"), 1);
    EXPECT_FALSE(plain.IsInWorld());
    // Said once, not every step.
    const int lines = static_cast<int>(log.Lines().size());
    StepFixed(5);
    EXPECT_EQ(static_cast<int>(log.Lines().size()), lines);

    // A tiny circle far from its body's origin: the inertia stays valid.
    SceneObject& big = world.CreateObject("far body");
    auto& rb = big.AddComponent<Rigidbody>();
    SceneObject& child = big.CreateChild("far child");
    child.SetLocalPosition(Vec2{90000.0f, 0.0f});
    child.AddComponent<CircleCollider>().SetRadius(0.05f);
    rb.SetAngularVelocity(90.0f);
    StepFixed(3);
    EXPECT_TRUE(std::isfinite(big.Rotation()));
}

} // namespace
} // namespace engine::test

namespace engine::test {

TEST_F(PhysicsTest, CollidersAddedTogetherEachJoinTheBodyAboveThem)
{
    SceneObject& carried = world.CreateObject("carried");
    Rigidbody& carrier = carried.AddComponent<Rigidbody>();
    SceneObject& loose = world.CreateObject("loose");
    struct Case {
        const char* name;
        SceneObject* parent;
        bool ownBody;
    };
    // Added in one batch, interleaved, so that the body found above one parent is not handed on.
    const Case cases[] = {
        {"first child", &carried, false}, {"child with its own body", &carried, true}, {"next child", &carried, false},
        {"loose child", &loose, false},   {"child again", &carried, false},
    };
    std::vector<BoxCollider*> boxes;
    std::vector<Rigidbody*> expected;
    for (const Case& c : cases) {
        SceneObject& o = c.parent->CreateChild(c.name);
        Rigidbody* own = c.ownBody ? &o.AddComponent<Rigidbody>() : nullptr;
        boxes.push_back(&o.AddComponent<BoxCollider>());
        boxes.back()->SetSize({8.0f, 8.0f});
        expected.push_back(own ? own : c.parent == &carried ? &carrier : nullptr);
    }
    physics().SyncTransforms();
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(boxes[i]->IsInWorld());
        EXPECT_EQ(boxes[i]->AttachedRigidbody(), expected[i]);
    }
}

} // namespace engine::test
