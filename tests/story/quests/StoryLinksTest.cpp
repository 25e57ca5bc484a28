// The story's answers through the links earlier folders call: quests by name, feats by name, the
// compendium's sightings, and the save's progress state.
#include <gtest/gtest.h>

#include "enemies/framework/EnemyEncounters.hpp"
#include "engine/core/Log.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "gear/armour/ArmourPickerLink.hpp"
#include "items/genie/GenieLinks.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "stage/flow/TunnelLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "story/StoryWiring.hpp"
#include "story/compendium/UnlockingSystem.hpp"
#include "story/feats/FeatsManager.hpp"
#include "tests/story/quests/QuestTestSupport.hpp"
#include "ui/pause/MissionsMenu.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace {

// Runs against the real story wiring instead of the links' defaults. The base set-up comes first
// because it prepares the save and the services; the ledger is then reset before the story
// installs its links.
class StoryLinksTest : public questtest::QuestTest {
protected:
    void SetUp() override
    {
        QuestTest::SetUp();
        LinkLedger::Reset();
        StoryWiring::Install();
        Quests::QuestCatalogue::Unload();   // the shipped catalogue
    }
};

TEST_F(StoryLinksTest, QuestQuestionsByNameReadTheSave)
{
    // One row is a set of saved keys and the answers expected from the links. A saved stage is a
    // position in the quest's list of stages, while the links answer with the stage's number: for
    // SUPER_SKELETON a saved 2 reads as stage 20, and a saved 5 as the completion number.
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, int>> saved;
        // The path is open at a saved 1 only: it is still closed when nothing is saved, and closed
        // again at 2, its completed position.
        bool genie, dovoviPastStart, skeletonComplete, pathOpen;
        std::optional<int> skeletonStage;
    };
    const std::vector<Case> cases = {
        {"fresh", {}, false, false, false, false, std::nullopt},
        {"genie fact", {{"QUEST_THE_TALE_OF_VEDUZEV_FACTS_0", 1}}, true, false, false, false, std::nullopt},
        {"dovovi at 0", {{"QUEST_DOVOVI_MINIGAME_STAGE", 0}}, false, false, false, false, std::nullopt},
        {"dovovi at 10", {{"QUEST_DOVOVI_MINIGAME_STAGE", 1}}, false, true, false, false, std::nullopt},
        {"skeleton at 20", {{"QUEST_SUPER_SKELETON_STAGE", 2}}, false, false, false, false, 20},
        {"skeleton done", {{"QUEST_SUPER_SKELETON_STAGE", 5}}, false, false, true, false, Quests::Quest::kCompleteStageNumber},
        {"path open", {{"QUEST_PATH_OF_THE_DEAD_STAGE", 1}}, false, false, false, true, std::nullopt},
        {"path done", {{"QUEST_PATH_OF_THE_DEAD_STAGE", 2}}, false, false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Clears the keys of the row before. Otherwise the genie fact of the second row would
        // still be set in the third, which expects the genie to be locked.
        savetest::ResetAll();
        InitializeCurrent();
        for (const auto& [key, value] : c.saved) SaveManager::SetInt(key, value);
        EXPECT_EQ(GeneratorLinks::StoryLink().isGenieUnlocked(), c.genie) << c.label;
        EXPECT_EQ(GeneratorLinks::StoryLink().isDovoviMinigamePastStart(), c.dovoviPastStart) << c.label;
        EXPECT_EQ(GeneratorLinks::StoryLink().isQuestComplete("SUPER_SKELETON"), c.skeletonComplete) << c.label;
        EXPECT_EQ(SideRoomLinks::StoryLink().questStage("SUPER_SKELETON"), c.skeletonStage) << c.label;
        EXPECT_EQ(TunnelLinks::Get().pathOfTheDeadOpen(), c.pathOpen) << c.label;
        // This link answers with a plain int, so a quest without a stage comes out as -1 where the
        // side rooms' link gives an empty optional.
        EXPECT_EQ(GenieLinks::Get().questStage("SUPER_SKELETON"), c.skeletonStage.value_or(-1)) << c.label;
    }
    // Writes by name: the genie's fact, the maze's completion.
    GenieLinks::Get().setFact("THE_TALE_OF_VEDUZEV", "ENCOUNTERED_GENIE_IN_RUN");
    // Written through the genie's link and read through the side rooms' one, which shows that both
    // reach the same quest facts.
    EXPECT_TRUE(SideRoomLinks::StoryLink().questHasFact("THE_TALE_OF_VEDUZEV", "ENCOUNTERED_GENIE_IN_RUN"));
    // Starts the quest at its first position, so the 2 read below shows that completing by name
    // goes straight to the end without stopping at 1.
    SaveManager::SetInt("QUEST_PATH_OF_THE_DEAD_STAGE", 0);
    MazeLinksAccess::Links().completeQuest("PATH_OF_THE_DEAD");
    EXPECT_EQ(SaveManager::GetInt("QUEST_PATH_OF_THE_DEAD_STAGE"), 2);
    // A completed quest still counts as started. This link takes the quest's ID as an int, not its
    // name.
    EXPECT_TRUE(InfoBubbleLinks::Get().questStarted(static_cast<int>(Quests::QuestId::PATH_OF_THE_DEAD)));

    // Unknown names and facts are logged and answer none.
    engine::LogCapture log;
    EXPECT_FALSE(GeneratorLinks::StoryLink().isQuestComplete("NOT_A_QUEST"));
    // The quest itself exists here and only the fact is missing, so this takes a different path,
    // with its own message, from the unknown quest above.
    EXPECT_FALSE(SideRoomLinks::StoryLink().questHasFact("PATH_OF_THE_DEAD", "NOPE"));
    EXPECT_TRUE(log.Contains("no quest 'NOT_A_QUEST'"));
    EXPECT_TRUE(log.Contains("The quest PATH_OF_THE_DEAD doesn't have a fact with name NOPE."));
}

TEST_F(StoryLinksTest, AnEnemyReportAndAFoodReachTheSave)
{
    // The list belongs to a shared instance that outlives a single test, so sightings from earlier
    // tests are dropped first.
    UnlockingSystem::Instance().ClearSeenEnemyList();
    EnemyEncounters::PlayerSawEnemy("SHROOMGOON");
    // Sightings are saved as bits of numbered ints: this enemy is bit 12 of the first one, so the
    // saved value is 4096.
    EXPECT_EQ(SaveManager::GetInt("seen enemies 0"), 1 << 12);
    EXPECT_TRUE(UnlockingSystem::Instance().SeenEnemyListContains("SHROOMGOON"));
    ArmourPickerLink::Get().playerSawFood("FOOD_SPECIAL_TEARS");
    EXPECT_EQ(SaveManager::GetInt("seen foods 0"), 1 << 6);
    SessionServices::Story().PlayerSawSign("food_good");
    EXPECT_EQ(SaveManager::GetInt("seen signs 0"), 1);
    // The total counts enemies alone; the food and the sign seen above do not add to it.
    EXPECT_EQ(ProgressRecordsLink::TotalSeenEnemies(), 1);
}

TEST_F(StoryLinksTest, StageFeatHooksAndTheProgressState)
{
    StageFlowLinks::Hooks& stage = StageFlowLinks::LevelHooks();
    EXPECT_EQ(stage.featTarget("WEEDING"), 3);
    EXPECT_EQ(stage.featTarget("NOT_A_FEAT"), std::nullopt);
    stage.unlockFeat("NODAMAGE");
    EXPECT_FALSE(FeatsManager::Instance().IsFeatLocked(FeatsManager::FEAT_ID::NODAMAGE));
    // The unlock is kept as one bit of the "FEATS" value, so the shared manager and the save have
    // to agree.
    EXPECT_TRUE(SaveManager::GetBitValue("FEATS", 22));
    EXPECT_TRUE(SaveContext::Progress().HasFeatsManager());
    SaveContext::Progress().IncrementFeatValue("OOLOGY", 2);
    EXPECT_EQ(SaveManager::GetInt("OOLOGY"), 2);
    SaveContext::Progress().UnlockMemento(45, false, true);
    // Mementos are packed 32 to an int: 45 = 32 + 13, so number 45 is bit 13 of the second int,
    // the one with suffix 1.
    EXPECT_EQ(SaveManager::GetInt("mementos unlocked 1"), 1 << 13);

    // Secrets are tracked per theme; cogs as the stage sets them.
    StageController::Theme = ThemeId::MUSHROOM;
    SessionServices::Story().ResetRunParams();
    EXPECT_TRUE(stage.heroFindsAllSecrets());
    stage.clearHeroFindsAllSecrets();
    EXPECT_FALSE(stage.heroFindsAllSecrets());
    StageController::Theme = ThemeId::SMELT_WORKS;
    // Clearing the flag under MUSHROOM has left this theme's flag as the reset set it.
    EXPECT_TRUE(stage.heroFindsAllSecrets());
    stage.setHeroThemeCogs(4);
    EXPECT_EQ(stage.heroThemeCogs(), 4);
    SessionServices::Story().ResetRunParams();
    EXPECT_EQ(stage.heroThemeCogs(), 0);
    // The theme is static and QuestTest's tear-down does not put it back, so the test does.
    StageController::Theme = ThemeId::MUSHROOM;

    // The gem decay holds while any hold does.
    bool held = false;
    StoryWiring::AddGemDecayHold([&held] { return held; });
    EXPECT_FALSE(stage.gemDecayHeld());
    held = true;
    EXPECT_TRUE(stage.gemDecayHeld());
    held = false;
}

TEST_F(StoryLinksTest, MissionsTabReadsTheCatalogue)
{
    SaveManager::SetInt("QUEST_SUPER_SKELETON_STAGE", 1);
    // QuestSource() hands back a callable; the second pair of brackets runs it to build the list.
    const std::vector<MissionQuest> quests = MissionsMenu::QuestSource()();
    ASSERT_EQ(quests.size(), Quests::QuestCatalogue::Quests().size());
    // The name can be matched by its term because the fixture's translate returns terms unchanged.
    const auto skeleton = std::find_if(quests.begin(), quests.end(), [](const MissionQuest& q) { return q.name == "UI_SUPER_SKELETON_NAME"; });
    ASSERT_NE(skeleton, quests.end());
    EXPECT_TRUE(skeleton->showInObjectivesTab);
    EXPECT_EQ(skeleton->description, "UI_SUPER_SKELETON_STAGE_10");
    // Position 1 of the 5 that lead to completion: 1 / 5 = 0.2. The same position gives stage 10
    // in the description above.
    EXPECT_FLOAT_EQ(skeleton->progress, 0.2f);
    EXPECT_EQ(skeleton->questGiver, static_cast<int>(CharacterCatalogue::CHARACTER_ID::SUPER_SKELETON));
    // The list holds the whole catalogue, so the flag is what keeps quests that have not started
    // out of the tab.
    EXPECT_EQ(std::count_if(quests.begin(), quests.end(), [](const MissionQuest& q) { return q.showInObjectivesTab; }), 1);
}

} // namespace
