/*
 * Follows an object's Reset component from its start to its destruction, with a fake level and
 * stage keeping the lists it joins. On start it registers with the level above it, or with the
 * stage when there is none; a level reset then puts the object back and passes the call on to its
 * event and its reset targets. Destroying either side must leave no dead entry behind. The last
 * test covers a request counter that stays on while requests overlap.
 */
#include "FakeStage.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/util/OverlappingRequest.hpp"
#include "foundation/util/Reset.hpp"

using engine::Vec3;
using stage_test::FakeLevel;
using stage_test::FakeStage;

namespace {
// Writes down each call in order, with the delay, so a test can compare the whole sequence.
class FakeEnemy : public engine::Component, public IResetTarget {
public:
    void ResetFromLevel() override { calls.push_back("reset"); }
    void DeactivateFromLevel() override { calls.push_back("deactivate"); }
    void ReactivateFromLevel(int delay) override { calls.push_back("reactivate " + std::to_string(delay)); }
    std::vector<std::string> calls;
};

class ResetTest : public engine::test::WorldTest {
protected:
    FakeStage stage;
    engine::SceneObject& levelObject = world.CreateObject("level");
    FakeLevel& level = levelObject.AddComponent<FakeLevel>();
};
} // namespace

TEST_F(ResetTest, ObjectInALevelReturnsToItsStartOnLevelReset)
{
    levelObject.SetPosition(Vec3{100, 0, 0});
    // The extra parent makes the search for the level climb more than one step.
    engine::SceneObject& group = levelObject.CreateChild("group");
    engine::SceneObject& obj = group.CreateChild("mole");
    obj.SetPosition(Vec3{120, -40, 1});
    Reset& reset = obj.AddComponent<Reset>();
    FakeEnemy& enemy = obj.AddComponent<FakeEnemy>();
    std::vector<std::string> order;
    // The event writes to the enemy's list as well, which puts both kinds of call in one sequence.
    reset.m_ResetEvent.Add([&] { order.push_back("event"); enemy.calls.push_back("event"); });

    // Before its start nothing moves.
    obj.SetPosition(Vec3{0, 0, 0});
    reset.DoReset();
    EXPECT_EQ(obj.Position(), Vec3(0, 0, 0));
    EXPECT_TRUE(enemy.calls.empty());

    // The start position is taken when the component starts, so the object must be back here
    // before the step.
    obj.SetPosition(Vec3{120, -40, 1});
    StepFixed(1);
    EXPECT_TRUE(reset.HasCalledStart());
    EXPECT_EQ(reset.GetLevel(), &level);
    EXPECT_EQ(level.resetObjects, std::vector<engine::SceneObject*>{&obj});
    EXPECT_TRUE(stage.continuous.empty());

    obj.SetPosition(Vec3{300, 7, 1});
    level.ResetLevel();
    EXPECT_EQ(obj.Position(), Vec3(120, -40, 1));
    EXPECT_EQ(enemy.calls, (std::vector<std::string>{"event", "reset"}));   // event list first, then the enemy

    reset.OnDeactivate();
    reset.OnReactivate(20);
    EXPECT_EQ(enemy.calls.back(), "reactivate 20");
    // Index 2 follows the "event" and "reset" entries of the level reset.
    EXPECT_EQ(enemy.calls[2], "deactivate");

    reset.m_ResetPosition = false;
    obj.SetPosition(Vec3{5, 5, 1});
    level.ResetLevel();
    EXPECT_EQ(obj.Position(), Vec3(5, 5, 1));

    // Destruction has to take the object off the level's list; the step lets it finish.
    engine::Destroy(&obj);
    StepFixed(1);
    EXPECT_TRUE(level.resetObjects.empty());
}

TEST_F(ResetTest, ObjectUnderNoLevelJoinsTheStagesContinuousList)
{
    // The fixture's level exists but is no parent of this object, so it must not be chosen.
    engine::SceneObject& obj = world.CreateObject("lava tide");
    obj.AddComponent<Reset>();
    StepFixed(1);
    EXPECT_EQ(stage.continuous, std::vector<engine::SceneObject*>{&obj});
    EXPECT_TRUE(level.resetObjects.empty());
    engine::Destroy(&obj);
    StepFixed(1);
    EXPECT_TRUE(stage.continuous.empty());
}

TEST_F(ResetTest, LevelDestroyedFirstIsNotTouchedLater)
{
    engine::SceneObject& obj = levelObject.CreateChild("crate");
    obj.AddComponent<Reset>();
    StepFixed(1);
    ASSERT_EQ(level.resetObjects.size(), 1u);
    // Detached first, otherwise the crate would be destroyed along with its level.
    obj.SetParent(nullptr);
    engine::Destroy(&levelObject);
    StepFixed(1);
    Reset* reset = obj.GetComponent<Reset>();
    EXPECT_EQ(reset->GetLevel(), nullptr);
    engine::Destroy(&obj);
    StepFixed(1);   // no use of the dead level (ASan would tell)
}

TEST(OverlappingRequestTest, OnWhileAnyRequestIsOpenAndNeverBelowZero)
{
    OverlappingRequest r;
    r.Request();
    r.Request();
    r.Unrequest();
    EXPECT_TRUE(r.IsRequested());
    r.Unrequest();
    EXPECT_FALSE(r.IsRequested());
    // One release too many is held at 0. Were it to reach -1, the next request would only bring it
    // back to 0 and read as off.
    r.Unrequest();
    EXPECT_EQ(r.Value(), 0);
    r.Request();
    EXPECT_TRUE(r.IsRequested());
}
