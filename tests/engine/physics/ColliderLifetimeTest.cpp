// Colliders that leave the world before they were ever built, and objects destroyed around them.
#include <functional>

#include "PhysicsTestSupport.hpp"

namespace engine::test {
namespace {

// Runs a piece of game code once, from its own update or fixed update.
class Script : public Component {
public:
    // Both slots are optional and start empty. Lambdas put here capture the test's locals by
    // reference, so those locals must outlive the step that runs them.
    std::function<void()> update;
    std::function<void()> fixedUpdate;

protected:
    void OnUpdate() override { RunOnce(update); }
    void OnFixedUpdate() override { RunOnce(fixedUpdate); }

private:
    // Empties the slot before calling, so a function that sets the slot again keeps its new value
    // for the next update, and a second call meanwhile finds nothing to run.
    static void RunOnce(std::function<void()>& fn)
    {
        if (!fn) return;
        auto f = std::move(fn);
        // A moved-from std::function holds an unspecified value, so only this assignment makes the
        // !fn check above reliable.
        fn = nullptr;
        f();
    }
};

// Notes whether its start ran before each notice it heard.
class StartWatcher : public Recorder {
public:
    bool started = false;
    // Counts enters and stays only; an exit heard before the start would not show here.
    int noticesBeforeStart = 0;

protected:
    void OnStart() override { started = true; }
    void OnTriggerEnter(Collider& o) override
    {
        // Adds 1 while OnStart has not run and 0 afterwards. The call to the base class keeps
        // Count and log working for this override.
        noticesBeforeStart += !started;
        Recorder::OnTriggerEnter(o);
    }
    void OnTriggerStay(Collider& o) override
    {
        noticesBeforeStart += !started;
        Recorder::OnTriggerStay(o);
    }
};

// The gem is created, given its components and met by the zone within a single step, so its start
// has to fit between the spawning fixed update and the notices of that same step.
TEST_F(PhysicsTest, ObjectSpawnedInAFixedUpdateStartsBeforeItsFirstNotice)
{
    StaticBox("zone", {0.0f, 0.0f}, {32.0f, 32.0f}).SetTrigger(true);
    StartWatcher* watcher = nullptr;
    auto& script = world.CreateObject("spawner").AddComponent<Script>();
    script.fixedUpdate = [&] {
        SceneObject& gem = world.CreateObject("gem");
        gem.AddComponent<CircleCollider>().SetRadius(4.0f);
        gem.AddComponent<Rigidbody>().SetKinematic(true);
        watcher = &gem.AddComponent<StartWatcher>();
    };
    StepFixed(1);
    // Stops here if the script did not run, since the checks below dereference the pointer.
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->Count("TriggerEnter"), 1);
    EXPECT_TRUE(watcher->started);
    EXPECT_EQ(watcher->noticesBeforeStart, 0);
}

// The late component must miss the enter that created it, yet hear the stay of the next step.
// Without gravity the gem remains in the zone, so that second notice is certain to be a stay.
TEST_F(PhysicsTest, ComponentAddedByANoticeHearsTheNextOne)
{
    StaticBox("zone", {0.0f, 0.0f}, {32.0f, 32.0f}).SetTrigger(true);
    Rigidbody& gem = DynamicBox("gem", {0.0f, 0.0f}, {4.0f, 4.0f}, 0.0f);
    auto& first = gem.GetObject().AddComponent<Recorder>();
    StartWatcher* late = nullptr;
    first.react = [&](const Notice& n) {
        if (n.kind == "TriggerEnter") late = &gem.GetObject().AddComponent<StartWatcher>();
    };
    StepFixed(1);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(first.Count("TriggerEnter"), 1);
    EXPECT_TRUE(late->log.empty());
    StepFixed(1);
    ASSERT_EQ(late->log.size(), 1u);
    EXPECT_EQ(late->log[0].kind, "TriggerStay");
    EXPECT_EQ(late->noticesBeforeStart, 0);
}

// Counts the notices it hears in a count that outlives it.
class Tally : public Component {
public:
    // Must be set before the first notice, as it is dereferenced unchecked. It points to a local
    // of the test because the component dies with its object, while the count is read afterwards.
    int* heard = nullptr;

protected:
    void OnTriggerEnter(Collider&) override { ++*heard; }
    void OnTriggerStay(Collider&) override { ++*heard; }
};

TEST_F(PhysicsTest, ObjectDeletedAtOnceByItsOwnNoticeHearsNoMore)
{
    auto& zone = StaticBox("zone", {0.0f, 0.0f}, {32.0f, 32.0f});
    zone.SetTrigger(true);
    auto& zoneRec = zone.GetObject().AddComponent<Recorder>();
    Rigidbody& gem = DynamicBox("gem", {0.0f, 0.0f}, {4.0f, 4.0f}, 0.0f);
    SceneObject* gemObject = &gem.GetObject();
    int heardAfter = 0;
    gemObject->AddComponent<Recorder>().react = [&](const Notice& n) {
        // This destroys the Recorder that owns the running lambda, so nothing after the call may
        // read a capture or the notice.
        if (n.kind == "TriggerEnter") DestroyImmediate(gemObject);
    };
    // Added after the Recorder: the expected count of 0 also depends on the Recorder hearing the
    // enter first, for a Tally told before it would already have counted 1.
    gemObject->AddComponent<Tally>().heard = &heardAfter;
    StepFixed(3);
    EXPECT_EQ(world.Find("gem"), nullptr);
    EXPECT_EQ(heardAfter, 0);
    EXPECT_EQ(zoneRec.Count("TriggerStay"), 0);
}

TEST_F(PhysicsTest, ColliderSpawnedAndDestroyedInOneFrameLeavesNoTrace)
{
    StaticBox("ground", {0.0f, -8.0f}, {64.0f, 16.0f});
    auto& script = world.CreateObject("spawner").AddComponent<Script>();
    // Runs in the frame's update. Destroy only marks the object, so the collider still exists for
    // the rest of the frame and could be picked up by a later build.
    script.update = [this] {
        SceneObject& shot = world.CreateObject("shot");
        shot.AddComponent<BoxCollider>().SetSize({4.0f, 4.0f});
        Destroy(&shot);
    };
    StepFixed(1);   // spawned and destroyed at the end of this frame
    StepFixed(2);   // the next steps build nothing of it
    // The one collider left is the ground.
    EXPECT_EQ(physics().Stats().colliders, 1);
    EXPECT_EQ(physics().OverlapPointAll({0.0f, 30.0f}).size(), 0u);
}

// Instantiated, then deactivated before the next step (what a pool does with a fresh object).
class InactiveBeforeBuildTest : public PhysicsTest {
protected:
    // No step runs in here, so the shelf is switched off before the physics has built its
    // collider. It hangs under level so that a test can destroy it through its root as well.
    void SetUp() override
    {
        PhysicsTest::SetUp();
        level = &world.CreateObject("level");
        SceneObject& shelf = world.CreateObject("shelf", level);
        shelf.SetPosition(Vec2{0.0f, 0.0f});
        shelf.AddComponent<BoxCollider>().SetSize({32.0f, 8.0f});
        shelfCollider = shelf.GetComponent<BoxCollider>();
        shelf.SetActive(false);
        crate = &DynamicBox("crate", {0.0f, 20.0f}, {8.0f, 8.0f}, 30.0f);
        crateRec = &crate->GetObject().AddComponent<Recorder>();
    }

    SceneObject* level = nullptr;
    BoxCollider* shelfCollider = nullptr;
    Rigidbody* crate = nullptr;
    Recorder* crateRec = nullptr;
};

TEST_F(InactiveBeforeBuildTest, IsNotInTheWorld)
{
    EXPECT_FALSE(shelfCollider->IsInWorld());
    EXPECT_EQ(physics().OverlapPoint({0.0f, 0.0f}), nullptr);
    EXPECT_FALSE(shelfCollider->OverlapPoint({0.0f, 0.0f}));
    StepFixed(40);
    // The crate falls through where the shelf would be, without touching it.
    EXPECT_LT(crate->GetObject().Position2D().y, -20.0f);
    EXPECT_EQ(crateRec->Count("CollisionEnter"), 0);
    // Only the crate counts; an inactive collider is not in the total.
    EXPECT_EQ(physics().Stats().colliders, 1);
    // Taken out of the pool, it holds the next crate up.
    shelfCollider->GetObject().SetActive(true);
    Rigidbody& second = DynamicBox("second", {0.0f, 20.0f}, {8.0f, 8.0f}, 30.0f);
    StepFixed(40);
    // The shelf is 8 high around y = 0, so its top is at 4; half of the 8 high crate on top of
    // that puts its centre at 8.
    EXPECT_NEAR(second.GetObject().Position2D().y, 8.0f, 0.5f);
}

TEST_F(InactiveBeforeBuildTest, DestroyingItItsRootOrTheWorldEnds)
{
    // Each of these used to spin for ever re-attaching the collider to its dying root.
    Destroy(&shelfCollider->GetObject());
    StepFixed(1);
    EXPECT_EQ(world.Find("shelf"), nullptr);

    SceneObject& again = world.CreateObject("shelf again", level);
    again.AddComponent<BoxCollider>().SetSize({32.0f, 8.0f});
    again.SetActive(false);
    Destroy(level);
    StepFixed(1);
    EXPECT_EQ(world.Find("level"), nullptr);
    // The crate from SetUp is the one that remains; both shelves are gone.
    EXPECT_EQ(physics().Stats().colliders, 1);

    // Left inactive and unbuilt on purpose: the fixture's teardown destroys it with the world, and
    // the test passes by coming to an end.
    SceneObject& last = world.CreateObject("last");
    last.AddComponent<BoxCollider>().SetSize({32.0f, 8.0f});
    last.SetActive(false);
}

TEST_F(PhysicsTest, ColliderDisabledBeforeItsFirstStepStaysOut)
{
    auto& box = StaticBox("lid", {0.0f, 0.0f}, {32.0f, 8.0f});
    box.SetEnabled(false);
    EXPECT_FALSE(box.IsInWorld());
    EXPECT_EQ(physics().OverlapPoint({0.0f, 0.0f}), nullptr);
    Rigidbody& crate = DynamicBox("crate", {0.0f, 20.0f}, {8.0f, 8.0f}, 30.0f);
    StepFixed(40);
    EXPECT_LT(crate.GetObject().Position2D().y, -20.0f);
    box.SetEnabled(true);
    // No step lies between enabling and asking, so the lid must answer at once. The crate is
    // already below y = -20 and cannot be the collider found.
    EXPECT_EQ(physics().OverlapPoint({0.0f, 0.0f}), &box);
}

} // namespace
} // namespace engine::test
