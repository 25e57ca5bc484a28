/*
 * Checks the rules the game session applies around a run: where its seed comes from, which mode is
 * active, how gems are banked and when finished runs are filed. Session state is mostly static, so
 * the tests write the fields that a rule reads, call one function and compare the results. Tests
 * that loop over several starts reset that state for each row, as a seed or flag left by one row
 * would decide the next. The clock is replaced wherever a date matters, which keeps the expected
 * numbers fixed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "foundation/links/CanvasLink.hpp"
#include "foundation/links/SessionLink.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "SessionFixture.hpp"

using Session = GameSessionController;
using LEADERBOARD_STATE = Session::LEADERBOARD_STATE;
using LEADERBOARD_CHALLENGE = Session::LEADERBOARD_CHALLENGE;
using GAME_MODE = Session::GAME_MODE;
using FLAG = RunHistory::FLAG;

namespace {

// Sets the date alone; hour, minute and second keep the defaults of UtcTime.
Session::UtcTime Date(int year, int month, int day)
{
    Session::UtcTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    return t;
}

// The session only needs a canvas to be present in these tests, so the answers can be empty.
class FakeCanvas : public IGameCanvas {
public:
    engine::UiImage* IrisOutImage() const override { return nullptr; }
    engine::Vec2 ReferenceResolution() const override { return {}; }
};

// DestroyTunnel only counts its calls and leaves the object alive, so a test can tell the request
// from the object's real end.
class FakeSessionTunnel : public ITunnelLoop {
public:
    bool inNewStage = false;
    int destroyCalls = 0;
    bool HeroIsInNewStage() const override { return inNewStage; }
    void DestroyTunnel() override { ++destroyCalls; }
};

} // namespace

TEST_F(SessionTest, InitSessionTwiceCountsOneSession)
{
    Session::InitSession();
    Session::InitSession();
    EXPECT_EQ(SaveManager::GetInt(Session::kNumSessionsKey), 1);
    EXPECT_TRUE(Session::HasInitSession);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(SaveManager::GetInt(Session::kHideHudKey, -1), 0);
    // The retroactive memento and quest checks wait for the next scene's objects.
    EXPECT_TRUE(SessionLink::HasCreateObjectsCallback());
    // The screen transition reaches the session's completion handler.
    StageController::BuildAllAtOnce = false;
    SessionLink::OnTransitionComplete();
    EXPECT_TRUE(StageController::BuildAllAtOnce);
}

// The save data sees the stage through the session: the run's gems held, and the lifetime
// statistics counted into the stage's own counters.
TEST_F(SessionTest, TheSaveDataReadsTheRunsGemsAndCountsIntoTheStage)
{
    Session::InitSession();
    ISessionState& session = SaveContext::Session();
    StageController::totalGold = 340;
    EXPECT_EQ(session.GemsHeldInRun(), 340);
    session.AddGemsCollectedInStage(5);   // no stage: nothing to count into
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    session.AddGemsCollectedInStage(12);
    session.AddGemsCollectedInStage(3);
    session.AddDamageTakenInStage(2);
    // 12 + 3 = 15: the 5 sent before the stage existed is dropped, not added later.
    EXPECT_EQ(stage.m_GemsCollectedInStage, 15);
    EXPECT_EQ(stage.m_DamageTakenInStage, 2);
    StageController::totalGold = 0;
}

TEST_F(SessionTest, ResetSeedDrawsOnlyWhereARunBegins)
{
    // RandomSeed is the number drawn for a run and Seed the one in use. A debug seed replaces Seed
    // only, so the last row still expects a new draw while Seed becomes 77.
    struct Case {
        const char* what;
        int stage;
        int stageCountInRun;
        int debugSeed;
        bool previousUsedDigAgain;
        bool expectDraw;
        int expectSeed;   // -1: the drawn random seed
    };
    const Case cases[] = {
        {"overworld redraws", 0, 0, 0, false, true, -1},
        {"a later run stage keeps the run's seed", 2, 2, 0, false, false, 4242},
        {"first stage of a plain run keeps it", 1, 1, 0, false, false, 4242},
        {"dig-again restart redraws", 1, 1, 0, true, true, -1},
        {"debug seed wins", 2, 2, 77, false, false, 77},
        {"debug seed wins on the overworld too", 0, 0, 77, false, true, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramRun();
        // The flags go on the current run, and starting a new one must then succeed, so that the
        // flagged run becomes the previous one that ResetSeed asks about.
        if (c.previousUsedDigAgain) {
            SaveManager::Initialize();
            RunHistory::Load();
            RunHistory::Current()->AddFlag(FLAG::RUN_HAS_STARTED);
            RunHistory::Current()->AddFlag(FLAG::USED_DIG_AGAIN_TO_RESTART);
            ASSERT_TRUE(RunHistory::TryStartNewRunHistory());
        }
        StageController::Stage = c.stage;
        Session::StageCountInRun = c.stageCountInRun;
        Session::DebugSeed = c.debugSeed;
        // 4242 marks the seed as not drawn. The generator's state is fixed on the next line, so a
        // draw gives the same number each time and the comparison with 4242 is repeatable.
        Session::RandomSeed = 4242;
        engine::Random::InitState(9);
        Session::ResetSeed();
        EXPECT_EQ(Session::RandomSeed != 4242, c.expectDraw);
        EXPECT_NE(Session::RandomSeed, 0);
        EXPECT_EQ(Session::Seed, c.expectSeed < 0 ? Session::RandomSeed : c.expectSeed);
    }
}

TEST_F(SessionTest, LeaderboardRunsTakeTheirSeedFromTheUtcDate)
{
    struct Case {
        const char* what;
        Session::UtcTime date;
        int challenge;
        int expectSeed;
    };
    // A daily seed is the date written as one number. A weekly one is the year followed by two
    // digits for the week, which fits day of year / 7 + 1 in whole numbers: day 1 gives 1, day 7
    // gives 2, and 6 March is day 65, so 65 / 7 + 1 = 10. Weeks therefore turn over on day 7, not
    // day 8.
    const Case cases[] = {
        {"daily, 5 March", Date(2026, 3, 5), 0, 20260305},
        {"daily, 31 December", Date(2025, 12, 31), 0, 20251231},
        {"weekly, 1 January", Date(2026, 1, 1), 1, 202601},
        {"weekly, day 65", Date(2026, 3, 6), 1, 202610},
        {"weekly, day 7", Date(2026, 1, 7), 1, 202602},
        {"unknown challenge leaves the seed", Date(2026, 3, 5), 7, 555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramRun();
        Session::SetUtcClock([d = c.date] { return d; });
        // 555 is there to be overwritten. The unknown challenge must leave it, and must not fall
        // back to the debug seed either.
        Session::Seed = 555;
        Session::DebugSeed = 9;   // a leaderboard run ignores it
        Session::SetLeaderboardState(LEADERBOARD_STATE::PLAYING_RUN);
        Session::LeaderboardChallenge = static_cast<LEADERBOARD_CHALLENGE>(c.challenge);
        StageController::Stage = 1;
        Session::ResetSeed();
        EXPECT_EQ(Session::Seed, c.expectSeed);
    }
}

TEST_F(SessionTest, UtcClockGivesTheWeekdayAndTheTimeLeftToday)
{
    Session::UtcTime t = Date(2026, 12, 27);   // a Sunday
    t.hour = 23;
    t.minute = 30;
    t.second = 5;
    Session::SetUtcClock([t] { return t; });
    EXPECT_EQ(Session::GetDailyRunDay(), 0);
    // The time left is counted to 23:59:59, not to midnight: 59 - 30 = 29 minutes and 59 - 5 = 54
    // seconds.
    EXPECT_EQ(Session::GetHoursUntilNextDay(), std::make_tuple(0, 29, 54));
    Session::SetUtcClock([] { return Date(2027, 1, 2); });   // a Saturday
    EXPECT_EQ(Session::GetDailyRunDay(), 6);
}

TEST_F(SessionTest, SeedWithAddedCodeCodesThemeAndStage)
{
    struct Case {
        ThemeId theme;
        int stage;
        int seed;
        int expect;
    };
    // The part added to the seed is 80, -10 and 180 in these rows. Stage 0 of the first theme
    // takes 10 away, so the coded seed can be lower than the plain one.
    const Case cases[] = {{ThemeId::WATER, 3, 100, 180}, {ThemeId::MUSHROOM, 0, 100, 90}, {ThemeId::CHRYSTAL_CORE, 1, 0, 180}};
    for (const Case& c : cases) {
        StageController::Theme = c.theme;
        StageController::Stage = c.stage;
        Session::Seed = c.seed;
        EXPECT_EQ(Session::GetSeedWithAddedCode(), c.expect);
    }
}

TEST_F(SessionTest, OnlyAPlayedBootSeedsTheGeneratorFromTheClock)
{
    using Mode = Session::BootMode;
    struct Case {
        const char* what;
        Mode mode;
        bool fromClock;
    };
    const Case cases[] = {
        {"a windowed boot", Mode{}, true},
        {"a given seed", Mode{.seedGiven = true}, false},
        {"headless", Mode{.headless = true}, false},
        {"an input script", Mode{.inputScript = true}, false},
        {"a screenshot", Mode{.screenshot = true}, false},
        {"a generated stage", Mode{.generate = true}, false},
    };
    const auto launch = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 57);
    engine::Random::ResetToDefault();
    // The first seed of an untouched generator, which every boot that is not seeded from the clock
    // has to repeat.
    const int fixedFirstSeed = Session::GenerateRandomSeed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> firstSeeds;
        // Two boots a single nanosecond apart must already give different first seeds, so the time
        // may not be rounded to seconds or milliseconds before use.
        for (auto at : {launch, launch + std::chrono::nanoseconds(1), launch + std::chrono::seconds(5)}) {
            engine::Random::ResetToDefault();   // a new process
            EXPECT_EQ(Session::SeedGeneratorAtBoot(c.mode, at), c.fromClock);
            firstSeeds.push_back(Session::GenerateRandomSeed());
        }
        if (c.fromClock) {
            EXPECT_NE(firstSeeds[0], fixedFirstSeed);
            EXPECT_NE(firstSeeds[0], firstSeeds[1]);
            EXPECT_NE(firstSeeds[1], firstSeeds[2]);
        } else {
            EXPECT_EQ(firstSeeds, std::vector<int>(3, fixedFirstSeed));
        }
    }
}

TEST_F(SessionTest, GeneratedSeedsAreNeverZero)
{
    // Fixed states make a failure repeatable. This samples fifty of them and does not prove the
    // rule for every state.
    for (int s = 0; s < 50; ++s) {
        engine::Random::InitState(s);
        EXPECT_NE(Session::GenerateRandomSeed(), 0);
    }
}

TEST_F(SessionTest, LeaderboardStateSetsTheModeWithoutTheCanvasFlag)
{
    FakeCanvas canvas;
    CanvasLink::Install(&canvas);
    int flagCalls = 0;
    Session::SetLeftSideFlag = [&](GAME_MODE) { ++flagCalls; };
    struct Case {
        LEADERBOARD_STATE state;
        int difficulty;
        GAME_MODE expect;
        bool active;
    };
    // A scheduled or running leaderboard run sets its own mode whatever the difficulty, as the row
    // with 3 shows. In the other two states the mode follows the difficulty: 0 gives NORMAL and 1
    // gives ZIROVEMARE.
    const Case cases[] = {
        {LEADERBOARD_STATE::RUN_SCHEDULED, 0, GAME_MODE::LEADERBOARD_RUN, true},
        {LEADERBOARD_STATE::PLAYING_RUN, 3, GAME_MODE::LEADERBOARD_RUN, true},
        {LEADERBOARD_STATE::NO_RUN_SCHEDULED, 0, GAME_MODE::NORMAL, false},
        {LEADERBOARD_STATE::HAS_COMPLETED_RUN, 1, GAME_MODE::ZIROVEMARE, false},
    };
    for (const Case& c : cases) {
        DifficultySettings::SetDifficultyLevel(c.difficulty);
        Session::SetLeaderboardState(c.state);
        EXPECT_EQ(Session::GameMode(), c.expect);
        EXPECT_EQ(Session::LeaderboardActive(), c.active);
    }
    // Four changes of the leaderboard state changed the mode without calling the flag; a direct
    // SetGameMode does call it while a canvas is installed.
    EXPECT_EQ(flagCalls, 0);
    Session::SetGameMode(GAME_MODE::ZIROVEMARE);
    EXPECT_EQ(flagCalls, 1);
    // The canvas is a local, so it has to be uninstalled before the test returns.
    CanvasLink::Uninstall(&canvas);
    Session::SetGameMode(GAME_MODE::NORMAL);   // no canvas: no flag
    EXPECT_EQ(flagCalls, 1);
}

TEST_F(SessionTest, GuildSavedObjectIndexIsThePositionInTheSortedCodes)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    for (int i = 0; i < 5; ++i) {
        stage.levels.push_back(&MakeLevel({0.0f, 0.0f}, "Level guild(" + std::to_string(i) + ")"));
    }
    // The guild levels are known by their place in the stage's list, here 3 and 4, so five levels
    // are needed for both to exist.
    const Level* guild = stage.levels[3];
    const Level* secondGuild = stage.levels[4];
    struct Case {
        const Level* level;
        int xT, yT;
        int expect;
    };
    // The level is part of the code: tile 14,7 is entry 3 in the first guild and unknown, -1, in
    // the second. A null level is treated as the first guild. The index rises with yT and then xT,
    // and since it is a position in a sorted list, a new code in the middle would shift all the
    // later ones.
    const Case cases[] = {
        {secondGuild, 10, 13, 6}, {guild, 14, 7, 3}, {nullptr, 14, 7, 3},   {guild, 35, 4, 0},
        {guild, 48, 4, 2},        {secondGuild, 22, 13, 7}, {secondGuild, 23, 9, 4}, {secondGuild, 7, 10, 5},
        {secondGuild, 14, 7, -1}, {guild, 10, 13, -1}, {guild, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xT) + "," + std::to_string(c.yT));
        EXPECT_EQ(Session::GetGuildSavedObjectIndex(c.level, c.xT, c.yT), c.expect);
    }
}

TEST_F(SessionTest, TunnelRegistrationFollowsTheTunnelObject)
{
    EXPECT_FALSE(Session::TunnelLoopIsPresent());
    // With no tunnel registered the player counts as being in the new stage; once there is one,
    // the tunnel's own answer is used.
    EXPECT_TRUE(Session::PlayerIsInNewStage());
    FakeSessionTunnel tunnel;
    engine::SceneObject& object = world.CreateObject("tunnel");
    Session::SetTunnelLoop(tunnel, object);
    EXPECT_TRUE(Session::TunnelLoopIsPresent());
    EXPECT_TRUE(SessionLink::TunnelLoopIsPresent());
    EXPECT_FALSE(Session::PlayerIsInNewStage());
    tunnel.inNewStage = true;
    EXPECT_TRUE(Session::PlayerIsInNewStage());
    Session::DestroyTunnelLoop();
    EXPECT_EQ(tunnel.destroyCalls, 1);
    engine::Destroy(&object);
    // Destroy is carried out during a frame. The session then reports the tunnel as gone before it
    // has been told, because it looks at the object; OnTunnelLoopDestroyed is what must clear the
    // link.
    RunFrame(0.02);
    EXPECT_FALSE(Session::TunnelLoopIsPresent());   // a destroyed object counts as gone
    Session::OnTunnelLoopDestroyed();
    EXPECT_FALSE(SessionLink::TunnelLoopIsPresent());
}

TEST_F(SessionTest, BankedGemsAddUpAndSaveOnlyWhenAsked)
{
    SaveManager::Initialize();
    int hudCalls = 0;
    Session::UpdateTotalGoldCounter = [&] { ++hudCalls; };
    Session::UpdateBankedGems(30, false, false);
    // Negative amounts are taken off the total. The save holds the whole sum, 30 - 5 = 25,
    // although the first call asked for no saving, and the HUD is told once, by this call.
    Session::UpdateBankedGems(-5, true, true);
    EXPECT_EQ(StageController::totalGold, 25);
    EXPECT_EQ(SaveManager::GetInt(Session::kTotalGoldKey), 25);
    EXPECT_EQ(hudCalls, 1);
}

TEST_F(SessionTest, AMissingAssetCatalogueInitialisesAnEmptyOne)
{
    engine::SceneObject& object = world.CreateObject("Game Session");
    // The component starts its work when its object becomes active. Adding it to an inactive
    // object leaves time to set the catalogue's path first.
    object.SetActive(false);
    Session& session = object.AddComponent<Session>();
    session.m_AssetCatalogueAddressable = "catalogues/no_such_catalogue.json";
    engine::LogCapture log;
    object.SetActive(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "catalogues/no_such_catalogue.json"));
    ASSERT_NE(AssetCatalogue::Instance(), nullptr);
    EXPECT_TRUE(AssetCatalogue::Instance()->m_ItemCost.ItemRatings.empty());
    // The loading coroutine must be cleared after a failure as well, or the load would still look
    // as if it were running.
    EXPECT_FALSE(Session::LoadAssetCatalogueCoroutine);
}

TEST_F(SessionTest, ASecondSessionComponentRemovesItself)
{
    engine::SceneObject& first = world.CreateObject("first");
    Session& a = first.AddComponent<Session>();
    engine::SceneObject& second = world.CreateObject("second");
    second.AddComponent<Session>();
    RunFrame(0.02);
    // The first component stays the instance, and the second neither takes its place nor counts
    // another session.
    EXPECT_EQ(Session::Instance, &a);
    EXPECT_EQ(world.Find("second"), nullptr);
    EXPECT_EQ(SaveManager::GetInt(Session::kNumSessionsKey), 1);
}

// A simulation loops run after run without the run reset: back at the first stage of the first theme it files
// the finished run's chunks itself, and only then.
TEST_F(SessionTest, ASimulationBackAtTheFirstStageFilesTheFinishedRunsChunks)
{
    engine::SceneObject& object = world.CreateObject("Game Session");
    object.SetActive(false);
    Session& session = object.AddComponent<Session>();
    session.m_AssetCatalogueAddressable = "catalogues/no_such_catalogue.json";
    {
        // Swallows the error that the missing catalogue logs, which is expected here.
        engine::LogCapture quiet;
        object.SetActive(true);
    }
    AssetCatalogue* catalogue = AssetCatalogue::Instance();
    ASSERT_NE(catalogue, nullptr);
    bool collecting = true;
    // Reads the local through a reference so that each row can switch it. The link is static, so
    // it has to be reset before the test ends.
    GeneratorLinks::RunStatisticsLink().isActive = [&collecting] { return collecting; };

    struct Case {
        const char* name;
        bool simulation;
        bool collecting;
        ThemeId theme;
        int stage;
        int countBefore;   // stages already counted in the run
        bool files;
    };
    // The first row files; each later one changes a single condition, which shows that all of them
    // are needed. With a count of 0 there is no finished run to file.
    const Case cases[] = {
        {"a later simulated run's first stage", true, true, ThemeId::MUSHROOM, 1, 3, true},
        {"the simulation's very first stage", true, true, ThemeId::MUSHROOM, 1, 0, false},
        {"a later stage", true, true, ThemeId::MUSHROOM, 2, 3, false},
        {"another theme's first stage", true, true, ThemeId::SMELT_WORKS, 1, 3, false},
        {"collection switched off", true, false, ThemeId::MUSHROOM, 1, 3, false},
        {"a played run", false, true, ThemeId::MUSHROOM, 1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One empty entry stands for the run in progress. Filing adds another, so a size of 2
        // means the run was filed and 1 that it was not.
        catalogue->RecentlyUsedChunks.assign(1, {});
        Session::DataCollectSettings.runningSimulation = c.simulation;
        collecting = c.collecting;
        StageController::Theme = c.theme;
        StageController::Stage = c.stage;
        Session::StageCountInRun = c.countBefore;
        LevelGenerator::NextWellParameters.reset();
        Session::InitStage();
        EXPECT_EQ(catalogue->RecentlyUsedChunks.size(), c.files ? 2u : 1u);
    }
    GeneratorLinks::Reset();
}
