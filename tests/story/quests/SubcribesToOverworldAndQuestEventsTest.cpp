// The quest-event subscriber hears the notices its flags choose while it is enabled, and only then.
#include <gtest/gtest.h>

#include "story/quests/SubcribesToOverworldAndQuestEvents.hpp"
#include "tests/story/quests/QuestTestSupport.hpp"

namespace {

class CountingSubscriber : public SubcribesToOverworldAndQuestEvents {
public:
    int calls = 0;
    void OnEventInvoked() override { ++calls; }
};

using SubscriberTest = questtest::QuestTest;

TEST_F(SubscriberTest, FlagsChooseTheNoticesWhileEnabled)
{
    using S = SubcribesToOverworldAndQuestEvents;
    // Flags can be combined with OR. The four counts are the calls each step adds, not running
    // totals.
    struct Case {
        int32_t flags;
        int onEnable, hub, guild, quests;
    };
    const Case cases[] = {
        {S::ON_OVERWORLD_POPULATE, 0, 1, 0, 0},
        {S::ON_ANY_QUEST_STATE_CHANGED, 0, 0, 0, 1},
        {S::ON_GUILD_POPULATE | S::ON_ENABLE, 1, 0, 1, 0},
        {S::ON_OVERWORLD_POPULATE | S::ON_GUILD_POPULATE | S::ON_ANY_QUEST_STATE_CHANGED, 0, 1, 1, 1},
    };
    // The quests column expects one call from UpdateAllQuests, so the catalogue is cut down to a
    // single quest.
    UseQuests(R"([{"id": "PINBALL"}])");
    for (const Case& c : cases) {
        engine::SceneObject& object = world.CreateObject("subscriber");
        // The object is inactive while the component is added, so the flags are in place before it
        // is first enabled. The ON_ENABLE row depends on this order.
        object.SetActive(false);
        CountingSubscriber& subscriber = object.AddComponent<CountingSubscriber>();
        subscriber.updateBehaviour = c.flags;
        object.SetActive(true);
        EXPECT_EQ(subscriber.calls, c.onEnable) << c.flags;
        int expected = c.onEnable;
        S::OverworldPopulated().Invoke();
        // The total grows inside the comparison. For the guild and enable row it runs 1 after
        // enabling, 1 after the hub, 2 after the guild and 2 after the quests.
        EXPECT_EQ(subscriber.calls, expected += c.hub) << c.flags;
        S::GuildPopulated().Invoke();
        EXPECT_EQ(subscriber.calls, expected += c.guild) << c.flags;
        Quests::Quest::UpdateAllQuests();
        EXPECT_EQ(subscriber.calls, expected += c.quests) << c.flags;
        object.SetActive(false);
        S::OverworldPopulated().Invoke();
        S::GuildPopulated().Invoke();
        Quests::Quest::UpdateAllQuests();
        EXPECT_EQ(subscriber.calls, expected) << "disabled, it hears nothing: " << c.flags;
        engine::Destroy(&object);
    }
}

} // namespace
