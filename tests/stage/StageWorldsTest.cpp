/*
 * Checks what a StageController does around its levels: the worlds it records as completed or
 * reached, the threats it sets up, the boss camera lock, the start of a run, the effect flags and
 * the level context. Tests that generate a stage parse a room folder into
 * LevelContentData::Instance, point the stage's context at the same folder, fill in the session
 * record and then call RunStageCreation. Save data, session record, content and controller statics
 * outlive a test, so the fixture's destructor resets them.
 */
#include <gtest/gtest.h>

#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "engine/core/Log.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/links/IContinuousThreat.hpp"
#include "stage/StageController.hpp"
#include "save/Accessibility.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"
#include "TestPaths.hpp"

namespace {

using THEME_ID = StageController::THEME_ID;

class StageWorldsTest : public engine::test::WorldTest {
protected:
    StageWorldsTest()
    {
        // Starts from empty save data, since the completed and reached worlds are stored there as
        // bits and would otherwise carry over between tests.
        SaveManager::ResetForTests();
        SaveManager::Initialize();
    }
    ~StageWorldsTest() override
    {
        SaveManager::ResetForTests();
        StageController::Stage = 0;
        StageController::Theme = THEME_ID::MUSHROOM;
        LevelGenerator::ResetStatics();
        LevelContentData::Instance.reset();
        StageLinks::Reset();
    }
    // As a member initialiser this runs before the constructor's body, so the component is added
    // before SaveManager is reset and initialised. The world belongs to the base class and already
    // exists by then.
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
};

// A threat manager that records the levels it was set up for.
class FakeThreat : public engine::Component, public ContinuousThreat {
public:
    // Keeps one entry per call, so the tests can tell a single set-up from a repeated one. The
    // pointers are compared while the stage's levels are still alive.
    void InitThreatInLevel(Level& level) override { initialisedIn.push_back(&level); }
    bool ShouldBeInactiveInAmbush(Level&) override { return false; }
    std::vector<Level*> initialisedIn;
};

} // namespace

// The result is not a count of worlds: mushroom and water together give tier 3 and level 3, the
// same as water alone. Two worlds can share a tier and still differ in level, as mushroom (2, 1)
// and smelt works (2, 2) do.
TEST_F(StageWorldsTest, HighestTierFollowsTheLastCompletedWorld)
{
    struct Case {
        std::vector<THEME_ID> completed;
        int tier;
        int highestLevel;
    };
    const Case cases[] = {
        {{}, 1, 0},
        {{THEME_ID::MUSHROOM}, 2, 1},
        {{THEME_ID::SMELT_WORKS}, 2, 2},
        {{THEME_ID::WATER}, 3, 3},
        {{THEME_ID::HIVE}, 3, 4},
        {{THEME_ID::MAGIC_LANDFILL}, 4, 5},
        {{THEME_ID::DK_CASTLE}, 5, 6},
        {{THEME_ID::MUSHROOM, THEME_ID::WATER}, 3, 3},
        {{THEME_ID::CHRYSTAL_CORE}, 1, 0},   // not consulted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed.size() ? ThemeIdName(c.completed.back()) : "none");
        // The cases share one save, so each theme's bit is cleared first; a world completed in an
        // earlier row would otherwise raise the tier of a later one.
        for (int t = 0; t < kThemeCount; ++t) SaveManager::SetBitValue(StageController::kWorldsCompletedKey, t, false);
        for (THEME_ID theme : c.completed) stage.CompleteWorld(theme);
        for (THEME_ID theme : c.completed) EXPECT_TRUE(StageController::IsWorldComplete(theme));
        EXPECT_EQ(stage.HighestTierReached(), c.tier);
        EXPECT_EQ(stage.HighestLevelReached(), c.highestLevel);
    }
}

TEST_F(StageWorldsTest, ReachingAWorldSetsItsBitOnce)
{
    EXPECT_FALSE(stage.HasWorldBeenreachedForSmuggler(THEME_ID::HIVE));
    stage.ReachWorldForSmuggler(THEME_ID::HIVE);
    // The second call must leave the bit set; a toggle would clear it again here.
    stage.ReachWorldForSmuggler(THEME_ID::HIVE);
    EXPECT_TRUE(stage.HasWorldBeenreachedForSmuggler(THEME_ID::HIVE));
    EXPECT_TRUE(SaveManager::GetBitValue(StageController::kWorldsReachedKey, static_cast<int>(THEME_ID::HIVE)));
    EXPECT_FALSE(stage.HasWorldBeenreachedForSmuggler(THEME_ID::WATER));
    // Reached and completed worlds are kept under separate keys, so reaching a world does not
    // complete it.
    EXPECT_FALSE(StageController::IsWorldComplete(THEME_ID::HIVE));
}

TEST_F(StageWorldsTest, GeneratedStageSetsUpOnlyTheThreatsThatStartWithIt)
{
    FakeThreat& onStart = stage.GetObject().AddComponent<FakeThreat>();
    onStart.SetActivateOnStartChunk(true);
    FakeThreat& later = stage.GetObject().AddComponent<FakeThreat>();
    const auto rooms = testpaths::FromProgram(BM_STAGE_TEST_DIR).parent_path() / "levelgen" / "stage_rooms";
    LevelContentData::Instance = LevelContentData::ProcessData(rooms);
    // Comes after the content is installed; LevelGenerator's statics are reset again in the
    // fixture's destructor.
    LevelGenerator::CreateFlaggedContentDictionary();
    stage.m_LevelContext.m_LevelsFolder = rooms;
    StageLinks::SessionRecord().theme = THEME_ID::MUSHROOM;
    StageLinks::SessionRecord().stage = 2;
    StageController::Stage = 2;
    stage.RunStageCreation();
    ASSERT_FALSE(stage.levels.empty());
    // Both threats are known to the stage; the start flag decides which of them is set up, and
    // that one is set up a single time, in the first level.
    EXPECT_EQ(stage.m_ContinuousThreats.size(), 2u);
    EXPECT_EQ(onStart.initialisedIn, std::vector<Level*>{stage.levels.front()});
    EXPECT_TRUE(later.initialisedIn.empty());
}

TEST_F(StageWorldsTest, BossRoomLockLeavesTheViewAboveTheLowerMargin)
{
    Level& level = world.CreateObject("boss").AddComponent<Level>();
    level.m_Height = 30;
    level.DECAL_DOWN = 4.0f;
    stage.LockCameraForBoss(level);
    EXPECT_TRUE(level.m_CameraStopsUp);
    // The level is 30 * 16 = 480 units high. Twice the view's height and the lower margin of 4
    // come off that: a view height of 100 would give 480 - 200 - 4 = 276.
    EXPECT_FLOAT_EQ(level.DECAL_UP, 30 * 16.0f - StageLinks::View().height * 2.0f - 4.0f);
}

TEST_F(StageWorldsTest, StageStartMarksTheRunAndTheWorldAndLogsNegativeHealth)
{
    RunHistory::ResetForTests();
    // Current() gives a run to mark only after loading, and the stage start writes its flag into
    // that run.
    RunHistory::Load();
    ASSERT_NE(RunHistory::Current(), nullptr);
    const auto rooms = testpaths::FromProgram(BM_STAGE_TEST_DIR).parent_path() / "levelgen" / "stage_rooms";
    LevelContentData::Instance = LevelContentData::ProcessData(rooms);
    stage.m_LevelContext.m_LevelsFolder = rooms;
    StageLinks::SessionRecord().theme = THEME_ID::WATER;
    StageLinks::SessionRecord().stage = 1;
    StageLinks::SessionRecord().stageCountInRun = 1;
    const int32_t health = StageController::health;
    StageController::health = -2;
    engine::LogCapture log;
    stage.RunStageCreation();
    // Put back before the checks, so the negative value does not stay in the static for later
    // tests.
    StageController::health = health;
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "Health is negative: -2"));
    EXPECT_TRUE(RunHistory::Current()->HasFlag(RunHistory::FLAG::RUN_HAS_STARTED));
    EXPECT_TRUE(stage.HasWorldBeenreachedForSmuggler(THEME_ID::WATER));
    // The test never sets the static theme itself; the stage start takes it over from the session
    // record.
    EXPECT_EQ(StageController::Theme, THEME_ID::WATER);
    EXPECT_EQ(stage.m_CurrentLevel, stage.levels.front());
    RunHistory::ResetForTests();
}

// The hero's bar as the stage start changes it.
class StageWorldsBarHero : public ISessionHero {
public:
    // Calls are kept as text in the order they arrive, so one comparison covers which calls were
    // made, their values and their order.
    std::vector<std::string> calls;
    void SetPermPips(int total) override { calls.push_back("set " + std::to_string(total)); }
    void AddFilledPermPips(int number) override { calls.push_back("add " + std::to_string(number)); }
};

// A new run's bar starts from the stored health, then takes the assist's extra pips, filled;
// the editor's runs and later stages leave the bar alone.
TEST_F(StageWorldsTest, ANewRunsBarStartsFromTheHealthAndTheAssistsExtraPips)
{
    struct Case {
        const char* name;
        bool gameReset;
        bool editorMode;
        int health;
        int extraPips;
        std::vector<std::string> calls;
    };
    // Two points of health make one pip, so 8 gives "set 4" and 10 gives "set 5". Without assist
    // the add call still comes, with 0, while the editor's run does not make it at all.
    const Case cases[] = {
        {"a new run with two extra pips", true, false, 8, 2, {"set 4", "add 2"}},
        {"a new run without assist", true, false, 10, 0, {"set 5", "add 0"}},
        {"the editor's run takes no extra pips", true, true, 8, 2, {"set 4"}},
        {"a later stage keeps the bar", false, false, 8, 2, {}},
    };
    const auto rooms = testpaths::FromProgram(BM_STAGE_TEST_DIR).parent_path() / "levelgen" / "stage_rooms";
    LevelContentData::Instance = LevelContentData::ProcessData(rooms);
    stage.m_LevelContext.m_LevelsFolder = rooms;
    const int32_t health = StageController::health;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageWorldsBarHero hero;
        SessionServices::SetHero(&hero);
        GameSessionController::EditorMode = c.editorMode;
        Accessibility::extraPips = c.extraPips;
        StageController::health = c.health;
        StageLinks::SessionRecord().theme = THEME_ID::MUSHROOM;
        StageLinks::SessionRecord().stage = 1;
        StageLinks::SessionRecord().gameReset = c.gameReset;
        stage.RunStageCreation();
        EXPECT_EQ(hero.calls, c.calls);
        EXPECT_FALSE(StageLinks::SessionRecord().gameReset) << "the reset is spent by the stage start";
        // The hero is a local of this iteration and has to be withdrawn before it goes out of
        // scope.
        SessionServices::SetHero(nullptr);
        // The same stage serves each case, so its list is emptied by hand. Destroy is deferred,
        // and the frame run below carries it out before the next stage is generated.
        for (Level* level : stage.levels) engine::Destroy(&level->GetObject());
        stage.levels.clear();
        RunFrame(0.02);
    }
    StageController::health = health;
    GameSessionController::EditorMode = false;
    Accessibility::extraPips = 0;
}

TEST_F(StageWorldsTest, StageEffectFlagsActOnEveryWriteOrOnlyOnChange)
{
    std::vector<std::string> calls;
    // The name is captured as a pointer, which holds because the callers pass string literals; the
    // list is captured by reference and filled by the three hooks.
    auto record = [&](const char* name) {
        return [&calls, name](StageController&, bool on) { calls.push_back(std::string(name) + (on ? "+" : "-")); };
    };
    StageLinks::StageHooks().flameJump = record("flame");
    StageLinks::StageHooks().bombVortex = record("vortex");
    StageLinks::StageHooks().poisonStage = record("poison");
    // The flame hook runs on each write, so two writes of false give two calls. Vortex and poison
    // report changes only: vortex off, on, on gives one call, and poison on, on, off gives two.
    stage.SetIsFlameJumpActive(false);
    stage.SetIsFlameJumpActive(false);
    stage.SetIsBombVortexActive(false);   // already off: nothing
    stage.SetIsBombVortexActive(true);
    stage.SetIsBombVortexActive(true);
    stage.SetIsPoisonStage(true);
    stage.SetIsPoisonStage(true);
    stage.SetIsPoisonStage(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"flame-", "flame-", "vortex+", "poison+", "poison-"}));
    EXPECT_TRUE(stage.IsBombVortexActive());
    EXPECT_FALSE(stage.IsPoisonStage());
}

TEST_F(StageWorldsTest, AStageEnteredSidewaysSetsUpEveryThreatInItsFirstLevel)
{
    // The start flag is left untouched. In a stage entered the usual way such a threat is not set
    // up, so its set-up here comes from the sideways entrance.
    FakeThreat& threat = stage.GetObject().AddComponent<FakeThreat>();
    const auto rooms = testpaths::FromProgram(BM_STAGE_TEST_DIR).parent_path() / "levelgen" / "stage_rooms";
    // A start room entered from the left: the shared side room stands in for it.
    const std::filesystem::path root = env.UserDir() / "rooms";
    std::filesystem::create_directories(root);
    std::filesystem::copy_file(rooms / "mushroom_mines" / "mushroom_secrets" / "secrets_1.xml", root / "lvl_start_stage.xml");
    LevelContentData::Instance = LevelContentData::ProcessData(root);
    stage.m_LevelContext.m_LevelsFolder = root;
    StageLinks::SessionRecord().theme = THEME_ID::MUSHROOM;
    StageLinks::SessionRecord().stage = 2;
    stage.RunStageCreation();
    ASSERT_EQ(stage.levels.size(), 1u);
    EXPECT_EQ(threat.initialisedIn, std::vector<Level*>{stage.levels.front()});
}

TEST(StageContextTest, TheStageIsItsLevelsContextUnlessOneWasInstalledFirst)
{
    engine::test::HeadlessWorld env;
    // Starts with no context installed, so the stage made below is free to install its own.
    Level::SetContext(nullptr);
    {
        StageController& stage = env.GetWorld().CreateObject("Stage Controller").AddComponent<StageController>();
        EXPECT_EQ(&Level::Context(), &stage.m_LevelContext);
        StageController::Theme = THEME_ID::HIVE;
        // The context reads the static theme at the time of the call, so a later change shows
        // through without installing it again.
        EXPECT_EQ(Level::Context().Theme(), THEME_ID::HIVE);
        StageController::Theme = THEME_ID::MUSHROOM;
        engine::Destroy(&stage.GetObject());
        // Destroy takes effect during the frame, and the stage withdraws its context then.
        env.RunFrame(0.02);
        EXPECT_FALSE(Level::HasContext());
    }
    DefaultLevelContext tool;
    Level::SetContext(&tool);
    StageController& stage = env.GetWorld().CreateObject("Stage Controller").AddComponent<StageController>();
    EXPECT_EQ(&Level::Context(), &tool);
    engine::Destroy(&stage.GetObject());
    env.RunFrame(0.02);
    // The stage neither replaced the context it found nor took it down when it went.
    EXPECT_EQ(&Level::Context(), &tool);
    // The context is a local, so the pointer is cleared before it goes out of scope.
    Level::SetContext(nullptr);
}
