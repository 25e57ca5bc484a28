// The shipped quest catalogue and what a broken one leaves: logged by name, empty or partial,
// the first of two entries with one ID kept, the save untouched.
#include <gtest/gtest.h>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "items/ItemTable.hpp"
#include "tests/story/quests/QuestTestSupport.hpp"

namespace {

using Quests::QuestCatalogue;
using Quests::QuestId;

using QuestCatalogueTest = questtest::QuestTest;

TEST_F(QuestCatalogueTest, ShippedCatalogueHoldsEveryQuestOnceWithTheRetroactiveStages)
{
    engine::LogCapture log;
    // Makes the next query read the shipped file again while the capture is listening; with the
    // catalogue already loaded, its warnings would have gone unseen.
    QuestCatalogue::Unload();
    const std::vector<Quests::Quest> quests = QuestCatalogue::GetAllQuests();
    EXPECT_FALSE(log.Contains(engine::LogLevel::WARNING, "quest catalogue")) << "the shipped file reads cleanly";
    EXPECT_FALSE(log.Contains(engine::LogLevel::ERROR, "quest catalogue"));
    for (QuestId id : Quests::AllQuestIds()) {
        // NONE stands for no quest and has no entry, which is also why the count below is one less
        // than the number of IDs.
        if (id == QuestId::NONE) continue;
        EXPECT_NE(QuestCatalogue::Find(id), nullptr) << Quests::QuestIdName(id);
    }
    // Together with the lookups above, an equal count rules out both a repeated entry and an extra
    // one: each ID was found, and there is no room for more.
    EXPECT_EQ(quests.size(), Quests::AllQuestIds().size() - 1);
    EXPECT_TRUE(QuestCatalogue::GetQuest(QuestId::ENCHANTRESS_QUEST).HasStage(10));
    EXPECT_TRUE(QuestCatalogue::GetQuest(QuestId::ARMORER_RESCUE).HasStage(10));
    // The facts the level generator and the genie name.
    EXPECT_GE(QuestCatalogue::GetQuest(QuestId::THE_TALE_OF_VEDUZEV).FactToIndex("UNLOCKED_GENIE"), 0);
    // An index of 0 or more means the quest lists the fact, so a fact renamed only in the
    // catalogue fails here.
    EXPECT_GE(QuestCatalogue::GetQuest(QuestId::THE_TALE_OF_VEDUZEV).FactToIndex("ENCOUNTERED_GENIE_IN_RUN"), 0);
    EXPECT_GE(QuestCatalogue::GetQuest(QuestId::PATH_OF_THE_DEAD).FactToIndex("UNLEASHED_SUPER_SKELETON"), 0);
    EXPECT_GE(QuestCatalogue::GetQuest(QuestId::DOVOVI_MINIGAME).FactToIndex("COMPLETED_IN_CHRYSTAL_CORE"), 0);
    for (int n : {0, 10, 20, 30}) EXPECT_TRUE(QuestCatalogue::GetQuest(QuestId::SUPER_SKELETON).HasStage(n)) << n;
}

// A reward naming an item the table lacks gives nothing when the quest completes: every shipped
// reward's buffs and relics are items, and the hosts' reward IDs are there.
TEST_F(QuestCatalogueTest, ShippedRewardsNameItemsTheTableKnows)
{
    QuestCatalogue::Unload();
    const ItemTable table = ItemTable::LoadShipped();
    // With an empty table each reward below would be reported as unknown, so the test stops here
    // with the real cause.
    ASSERT_FALSE(table.items.empty());
    // Compares whole IDs exactly, so a difference in letter case counts as unknown.
    auto known = [&](const std::string& id) {
        for (const UpgradeItem& item : table.items)
            if (item.m_ID == id) return true;
        return false;
    };
    for (const Quests::Quest& quest : QuestCatalogue::GetAllQuests()) {
        for (const Quests::Quest::QuestReward& reward : quest.rewards) {
            for (const std::string& id : reward.buffs) EXPECT_TRUE(known(id)) << quest.IdName() << " " << id;
            for (const std::string& id : reward.relics) EXPECT_TRUE(known(id)) << quest.IdName() << " " << id;
        }
    }
    struct Case {
        QuestId quest;
        const char* rewardID;
    };
    // These two quests must each hold a reward with a fixed ID; its position among the quest's
    // rewards does not matter.
    for (const Case& c : {Case{QuestId::HARDER_PIXIES, "BUFF"}, Case{QuestId::HARDER_VOLLEYBALL, "RELIC"}}) {
        const Quests::Quest& quest = QuestCatalogue::GetQuest(c.quest);
        bool found = false;
        for (const Quests::Quest::QuestReward& reward : quest.rewards) found = found || reward.rewardID == c.rewardID;
        EXPECT_TRUE(found) << quest.IdName() << " " << c.rewardID;
    }
}

TEST_F(QuestCatalogueTest, BrokenInputIsLoggedByNameAndLeavesTheSaveAlone)
{
    // A known stage is stored before any broken input is read, and the last check of the test
    // looks for it again.
    SaveManager::SetInt("QUEST_GUILD_ENTRY_STAGE", 1);
    struct Case {
        const char* label;
        std::string text;
        // How many quests survive. A bad entry costs only itself, so the unknown ID leaves the
        // valid quest beside it, while malformed text leaves none.
        size_t quests;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"malformed", "{\"quests\": [", 0, "quest catalogue 'case.json' is malformed"},
        {"no list", "{\"version\": 1}", 0, "quest catalogue 'case.json' is malformed (no quest list)"},
        {"unknown id", R"({"quests": [{"id": "NOT_A_QUEST"}, {"id": "PINBALL"}]})", 1, "names unknown quest 'NOT_A_QUEST'"},
        {"duplicate", R"({"quests": [{"id": "PINBALL", "facts": ["FIRST"]}, {"id": "PINBALL", "facts": ["SECOND"]}]})", 1,
         "quest PINBALL is listed twice; the first is kept"},
        {"unknown condition quest", R"({"quests": [{"id": "PINBALL", "prerequisites": [{"questID": "NOPE"}]}]})", 1,
         "names unknown quest 'NOPE'; the condition is never met"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a message logged by an earlier case cannot satisfy this
        // one.
        engine::LogCapture log;
        std::vector<Quests::Quest> quests = QuestCatalogue::Parse(c.text, "case.json");
        EXPECT_EQ(quests.size(), c.quests) << c.label;
        EXPECT_TRUE(log.Contains(c.logged)) << c.label;
        if (std::string(c.label) == "duplicate") {
            // The count alone could not tell which duplicate was kept; the fact list can.
            EXPECT_EQ(quests[0].facts, std::vector<std::string>{"FIRST"});
        }
        if (std::string(c.label) == "unknown condition quest") {
            // The quest stays in the list with its unreadable condition counted as unmet. If the
            // condition were dropped instead, nothing would hold the quest back and Start could
            // succeed.
            QuestCatalogue::SetQuests(quests);
            EXPECT_FALSE(QuestCatalogue::GetQuest(QuestId::PINBALL).Start()) << "never met";
        }
    }
    engine::LogCapture log;
    EXPECT_TRUE(QuestCatalogue::LoadFile(engine::Paths::DataPath() / "story/missing.json").empty());
    EXPECT_TRUE(log.Contains("story/missing.json' cannot be read"));
    // With an empty catalogue, asking for a quest by ID throws, while updating all quests simply
    // has nothing to do.
    QuestCatalogue::SetQuests({});
    EXPECT_THROW(QuestCatalogue::GetQuest(QuestId::GUILD_ENTRY), Quests::QuestError);
    Quests::Quest::UpdateAllQuests();
    // The default of -99 differs from the stored 1, so a key that was removed shows up as clearly
    // as one that was overwritten.
    EXPECT_EQ(SaveManager::GetInt("QUEST_GUILD_ENTRY_STAGE", -99), 1);
}

} // namespace
