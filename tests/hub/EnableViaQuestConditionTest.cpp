// An object switched on or off by quest conditions on the hub's populate notice.
#include <gtest/gtest.h>

#include "hub/EnableViaQuestCondition.hpp"
#include "stage/SessionFixture.hpp"

namespace {

// Checks that the populate notice sets the active state of either the component's own object or
// its target, according to whether its quest conditions are met. The first test builds a fresh
// holder and target for each case and calls the handler directly. The second covers an empty
// condition list, a destroyed target and delivery through the event itself. The conditions depend
// on saved boss flags, so the fixture initialises SaveManager before a test body runs.
Quests::QuestCondition BossDefeated(const char* boss)
{
    Quests::QuestCondition c;
    c.bossesDefeated = {boss};
    return c;
}

class EnableViaQuestConditionTest : public SessionTest {
protected:
    EnableViaQuestConditionTest() { SaveManager::Initialize(); }
};

TEST_F(EnableViaQuestConditionTest, ThePopulateNoticeSwitchesTheObjectOrItsTarget)
{
    struct Case {
        const char* name;
        bool defeated;
        bool dontDisable;
        bool startActive;
        bool endActive;
    };
    const Case cases[] = {
        {"met switches on", true, false, false, true},
        {"not met switches off", false, false, true, false},
        {"not met, kept once enabled", false, true, true, true},
        {"not met, off stays off", false, true, false, false},
        {"met always switches on", true, true, false, true},
    };
    for (bool useTarget : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (useTarget ? " (target)" : ""));
            // Written as 0 too, because the save outlives a case: the 1 from "met switches on"
            // would otherwise still be there for "not met switches off".
            SaveManager::SetInt("HIVE_ZIROVE_DEFEATED", c.defeated ? 1 : 0);
            engine::SceneObject& holder = world.CreateObject("holder");
            engine::SceneObject& target = world.CreateObject("target");
            auto& enabler = holder.AddComponent<EnableViaQuestCondition>();
            enabler.conditions = {BossDefeated("HIVE_ZIROVE")};
            enabler.dontDisableOnceEnabled = c.dontDisable;
            engine::SceneObject& switched = useTarget ? target : holder;
            // Without a target the component acts on the object that carries it.
            if (useTarget) enabler.targetObject = engine::Handle<engine::SceneObject>(&target);
            switched.SetActive(c.startActive);
            // A switched-off holder hears nothing; the test asks it directly as the notice would.
            enabler.OnEventInvoked();
            EXPECT_EQ(switched.ActiveSelf(), c.endActive);
            EXPECT_EQ(enabler.IsObjectActive(), c.endActive);
        }
    }
}

TEST_F(EnableViaQuestConditionTest, AnEmptyListIsMetAndAGoneTargetChangesNothing)
{
    engine::SceneObject& holder = world.CreateObject("holder");
    auto& enabler = holder.AddComponent<EnableViaQuestCondition>();
    holder.SetActive(false);
    enabler.OnEventInvoked();
    EXPECT_TRUE(holder.ActiveSelf());

    engine::SceneObject& target = world.CreateObject("target");
    enabler.targetObject = engine::Handle<engine::SceneObject>(&target);
    enabler.conditions = {BossDefeated("GENIE")};
    engine::Destroy(&target);
    // The step lets the destruction finish before the handler looks at its handle.
    StepFixed();
    enabler.OnEventInvoked();
    // The condition is not met here, so falling back from the lost target to the holder would have
    // switched the holder off.
    EXPECT_TRUE(holder.ActiveSelf());
    EXPECT_FALSE(enabler.IsObjectActive());

    // Heard while enabled: the hub's populate notice.
    engine::SceneObject& lamp = world.CreateObject("lamp");
    auto& lit = lamp.AddComponent<EnableViaQuestCondition>();
    lit.conditions = {BossDefeated("GENIE")};
    SubcribesToOverworldAndQuestEvents::OverworldPopulated().Invoke();
    EXPECT_FALSE(lamp.ActiveSelf());
}

} // namespace
