/*
 * Runs stage creation with a recording item sink and checks that the stage reports its start and
 * its generation exactly once each. The sink is plugged in through StageItemsHooks, the stage
 * number goes into both the session record and StageController, and RunStageCreation plus one
 * frame produces the calls. Hooks and run state are process-wide, so the fixture resets them on
 * both sides of the test and the loop resets them between stages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "stage/RunStateReset.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageItemsHooks.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "TestPaths.hpp"

namespace {

const std::filesystem::path kHooksRooms =
    testpaths::FromProgram(BM_STAGE_TEST_DIR).parent_path() / "levelgen" / "stage_rooms";

// Keeps the calls in arrival order as plain strings. The leaderboard flag is folded into the text,
// so "generated lb" never counts as "generated".
class RecordingItems : public IStageItems {
public:
    std::vector<std::string> calls;
    void OnStageStart() override { calls.push_back("start"); }
    void OnStageGenerated(bool leaderboardRun) override { calls.push_back(leaderboardRun ? "generated lb" : "generated"); }
};

void ResetHooksAndRunState()
{
    ResetRunState();
    StageItemsHooks::Set(nullptr);
}

class StageItemsHooksTest : public engine::test::WorldTest {
protected:
    StageItemsHooksTest() { ResetHooksAndRunState(); }
    ~StageItemsHooksTest() override { ResetHooksAndRunState(); }
};

TEST_F(StageItemsHooksTest, EveryStageStartAndGenerationCallsItemsOnce)
{
    SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    for (int stage : {0, 1}) {
        SCOPED_TRACE(stage);
        RecordingItems items;
        // The hook holds a pointer to a local of this iteration, so it has to be cleared before
        // the loop body ends.
        StageItemsHooks::Set(&items);
        LevelContentData::Instance = LevelContentData::ProcessData(kHooksRooms);
        LevelGenerator::CreateFlaggedContentDictionary();
        StageLinks::Session& session = StageLinks::SessionRecord();
        session.runSeed = 7;
        session.theme = ThemeId::MUSHROOM;
        session.stage = stage;
        StageController::Theme = ThemeId::MUSHROOM;
        StageController::Stage = stage;
        engine::SceneObject& object = world.CreateObject("Stage Controller");
        StageController& controller = object.AddComponent<StageController>();
        controller.m_LevelContext.m_LevelsFolder = kHooksRooms;
        controller.RunStageCreation();
        RunFrame(0.02);
        // Exactly two entries, with one "start" and one "generated" among them, leaves no room for
        // a repeated call or a leaderboard one.
        ASSERT_EQ(items.calls.size(), 2u);
        EXPECT_EQ(std::count(items.calls.begin(), items.calls.end(), "start"), 1);
        EXPECT_EQ(std::count(items.calls.begin(), items.calls.end(), "generated"), 1) << "no leaderboard run";
        StageItemsHooks::Set(nullptr);
        engine::Destroy(&object);
        RunFrame(0.02);
        ResetHooksAndRunState();
        // Set again after the reset so that stage 1 begins with the same saved flag as stage 0.
        SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    }
}

} // namespace
