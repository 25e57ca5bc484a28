#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SessionFixture.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/SessionServices.hpp"
#include "foundation/links/LinkLedger.hpp"

using Session = GameSessionController;

namespace {

// The hero's jump and bop counts as the stage end reads and clears them.
class CountingHero : public ISessionHero {
public:
    int JumpCount(engine::SceneObject&) const override { return jumps; }
    int BopCount(engine::SceneObject&) const override { return bops; }
    // Clears both counts together, so a test can tell from either one that the stage end has
    // consumed them.
    void ResetJumpAndBopCounts(engine::SceneObject&) override { jumps = bops = 0; }
    int jumps = 0;
    int bops = 0;
};

class StageFeatsTest : public SessionTest {
protected:
    StageFeatsTest()
    {
        StageFlowLinks::Reset();
        SaveManager::Initialize();
        RunHistory::Load();
        StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
        // Ids go into a set, so tests compare which feats were awarded, not how often or in what
        // order.
        hooks.unlockFeat = [this](const std::string& id) { feats.insert(id); };
        hooks.featTarget = [](const std::string& id) -> std::optional<int> {
            // Only the swing feat has a target here. It is the most swings allowed: 20 still earns
            // the feat and 21 does not.
            if (id == "LIMITEDSWING") return 20;
            return std::nullopt;
        };
        // These hooks read and write the fixture's fields at the time of the call, so a test can
        // change a field between two calls without installing the hook again.
        hooks.heroFindsAllSecrets = [this] { return findsAllSecrets; };
        hooks.clearHeroFindsAllSecrets = [this] { findsAllSecrets = false; };
        hooks.heroThemeCogs = [this] { return themeCogs; };
        hooks.setHeroThemeCogs = [this](int cogs) { themeCogs = cogs; };
        hooks.reportMoveMaster = [this](const std::string& id, int value) { moveMaster[id] = value; };
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        SessionServices::SetHero(&hero);
        Session::player1 = &world.CreateObject("hero");
    }
    ~StageFeatsTest() override
    {
        Session::player1.Reset();
        // The hero is a member of this fixture, so the session must let go of it before the
        // fixture is gone.
        SessionServices::SetHero(nullptr);
        // Has to come before the run reset below, which would otherwise call hooks that refer to
        // locals of the finished test.
        StageFlowLinks::Reset();
        StageController::ResetGameFromStart(false, false, true, false, false);
        Session::NextStageInfo.reset();
        Session::DeveloperMode = false;
    }

    StageController* stage = nullptr;
    CountingHero hero;
    std::set<std::string> feats;
    bool findsAllSecrets = true;
    int themeCogs = 0;
    std::map<std::string, int> moveMaster;
};

TEST_F(StageFeatsTest, AFinishedStageAwardsItsFeats)
{
    struct Case {
        const char* what;
        int stageNumber;
        bool completingTheme;
        int cogsBefore;
        int cogsInStage;
        int secretsLeft;
        int swings;
        int gems;
        int damage;
        int foodHealth;
        std::set<std::string> feats;
        int cogsAfter;
    };
    // The cog feat needs exactly nine at the end of a theme: 6 + 3 earns it, 6 + 2 and 7 + 3 do
    // not, and the tally then returns to 0. Within a theme the stage's cogs are only added, as in
    // 2 + 3 = 5. The hub leaves the tally at 4 and drops its own 5.
    const Case cases[] = {
        {"a clean stage in the theme", 1, false, 2, 3, 0, 20, 0, 0, 0, {"LIMITEDSWING", "NOCOLLECTGEMS", "NODAMAGE"}, 5},
        {"too many swings, gems and a hit", 2, false, 0, 0, 0, 21, 4, 1, 0, {}, 0},
        {"all nine cogs end the theme", 3, true, 6, 3, 0, 50, 1, 1, 0, {"ALLCOGS", "NOFOOD", "FINDSECRETS"}, 0},
        {"eight cogs, food eaten, a secret left", 3, true, 6, 2, 1, 50, 1, 1, 2, {}, 0},
        {"ten cogs are not all nine", 3, true, 7, 3, 0, 50, 1, 1, 0, {"NOFOOD", "FINDSECRETS"}, 0},
        {"the hub awards nothing", 0, true, 4, 5, 0, 0, 0, 0, 0, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        feats.clear();
        moveMaster.clear();
        // Set again for each case, since the stage end can clear it through its hook.
        findsAllSecrets = true;
        themeCogs = c.cogsBefore;
        RunHistory::Load();
        // The food value is stored per theme, so it has to go into the data of the theme that is
        // current when the feats are awarded.
        RunHistory::Current()->GetThemeData(static_cast<int>(StageController::Theme))
            .SetInt(RunHistory::INT::ID::HEALTH_GAINED_FROM_FOOD, c.foodHealth);
        StageController::Stage = c.stageNumber;
        stage->m_TotalGearsCollectedInStage = c.cogsInStage;
        stage->TotalSecretsLeft = c.secretsLeft;
        stage->TotalVazoviSwings = c.swings;
        stage->m_GemsCollectedInStage = c.gems;
        stage->m_DamageTakenInStage = c.damage;
        hero.jumps = 7;
        hero.bops = 3;
        stage->UnlockFeatsOnStageComplete(c.completingTheme);
        EXPECT_EQ(feats, c.feats);
        EXPECT_EQ(themeCogs, c.cogsAfter);
        if (c.stageNumber >= 1) {
            // Jumps and bops differ, 7 and 3, so swapped values would show: the jumps go to
            // GLIDE_CLOUD and the bops to BOOMERANG_VAZOVI.
            EXPECT_EQ(moveMaster, (std::map<std::string, int>{{"BOOMERANG_VAZOVI", 3}, {"GLIDE_CLOUD", 7}}));
        }
        // The move-master values are per stage.
        EXPECT_EQ(hero.jumps, 0);
        // Checked for the hub as well: the counts are cleared even where nothing is awarded.
        EXPECT_EQ(hero.bops, 0);
    }
}

TEST_F(StageFeatsTest, ARelicWellOrATutorialStageSkipsThePlayFeats)
{
    struct Case {
        const char* what;
        WellType well;
        bool tutorialSecond;
    };
    const Case cases[] = {{"relic well", WellType::RELICS, false}, {"bonus well", WellType::BONUS, false},
                          {"tutorial chunk", WellType::NORMAL, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        feats.clear();
        StageController::Stage = 1;
        stage->m_LevelGenerator->m_WellParameters = std::make_shared<WellParameters>();
        // The type of the well that led into the current stage decides here, not that of a well
        // ahead.
        stage->m_LevelGenerator->m_WellParameters->wellType = c.well;
        Level& first = MakeLevel({0.0f, 0.0f});
        Level& second = MakeLevel({0.0f, -400.0f});
        // A tutorial flag on the second level alone is enough to skip the feats.
        second.m_IsTutorialChunk = c.tutorialSecond;
        stage->levels = {&first, &second};
        stage->UnlockFeatsOnStageComplete(false);
        EXPECT_TRUE(feats.empty());
        // The next case makes its own levels, so the list must not keep these.
        stage->levels.clear();
    }
}

// The steps form one sequence and depend on each other through the session's flyby index. Three
// drill worlds are followed by the run reset, which sets the index back to 0, and only then can
// the credits chain start at its own first entry.
TEST_F(StageFeatsTest, TheFlybyChainVisitsEachWorldThenResetsTheRun)
{
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    hooks.drillFlybyCount = [] { return 3; };
    // The credits chain takes both theme and stage from this list, so WATER starts on stage 2.
    hooks.creditsFlybyEntries = [] {
        return std::vector<std::pair<ThemeId, int>>{{ThemeId::WATER, 2}, {ThemeId::HIVE, 1}};
    };
    std::vector<bool> endings;
    hooks.flybyEndingFollows = [&](bool preCredits) { endings.push_back(preCredits); };
    struct Step {
        bool drill;
        ThemeId theme;
        int stage;   // -1: the chain ends with the run reset
    };
    const Step steps[] = {{true, ThemeId::DK_CASTLE, 1}, {true, ThemeId::MAGIC_LANDFILL, 1}, {true, ThemeId::HIVE, 1},
                          {true, ThemeId::MUSHROOM, -1}, {false, ThemeId::WATER, 2}, {false, ThemeId::HIVE, 1},
                          {false, ThemeId::MUSHROOM, -1}};
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        // Every flyby level is a new scene, so a new stage end each time.
        stage->movingToNextStage = false;
        StageController::Stage = 2;
        stage->MoveToNextWorldForFlyby(s.drill);
        ASSERT_TRUE(Session::NextStageInfo.has_value());
        if (s.stage < 0) {
            // Stage 0 is the hub. Both quick-load flags have to be off, or the next load would
            // still count as a flyby.
            EXPECT_EQ(Session::NextStageInfo->stage, 0);
            EXPECT_EQ(Session::FLYBY_LEVEL_INDEX, 0);
            EXPECT_FALSE(Session::RIDUR_FLYBY_QUICK_LOAD());
            EXPECT_FALSE(Session::CREDITS_FLYBY_QUICK_LOAD);
            ASSERT_FALSE(endings.empty());
            EXPECT_EQ(endings.back(), s.drill);
            continue;
        }
        EXPECT_EQ(Session::NextStageInfo->theme, s.theme);
        EXPECT_EQ(Session::NextStageInfo->stage, s.stage);
        EXPECT_EQ(Session::RIDUR_FLYBY_QUICK_LOAD(), s.drill);
        EXPECT_EQ(Session::CREDITS_FLYBY_QUICK_LOAD, !s.drill);
    }
    // The ending is announced once per chain, not on every step, and its argument tells the drill
    // chain from the credits chain.
    EXPECT_EQ(endings, (std::vector<bool>{true, false}));
}

TEST_F(StageFeatsTest, TheRunResetAwardsTheLastWorldsFeats)
{
    struct Case {
        ThemeId theme;
        bool awarded;
    };
    // The reset counts as completing the theme only in these two worlds. In HIVE the same nine
    // cogs earn nothing.
    const Case cases[] = {{ThemeId::DK_CASTLE, true}, {ThemeId::CHRYSTAL_CORE, true}, {ThemeId::HIVE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.theme));
        feats.clear();
        StageController::Theme = c.theme;
        // Theme, stage and cogs are set for each case, because the reset before has returned the
        // run to the hub.
        StageController::Stage = 3;
        stage->m_TotalGearsCollectedInStage = 9;
        themeCogs = 0;
        StageController::ResetGameFromStart(false, false, false, false, false);
        EXPECT_EQ(feats.count("ALLCOGS"), c.awarded ? 1u : 0u);
    }
}

TEST_F(StageFeatsTest, ScreenshotNamesCarryTheTimeAndTheStoreSize)
{
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so these fields mean 5 January 2026.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 3;
    t.tm_sec = 0;
    const std::string stamp = StageController::ScreenshotTimeStamp(t);
    // The numbers are not padded and the date has no separators: 2026, 1 and 5 run together as
    // 202615, followed by the time as 9_3_0.
    EXPECT_EQ(stamp, "202615_9_3_0");
    struct Case {
        size_t row;
        const char* file;
    };
    const Case cases[] = {{0, "202615_9_3_0_screenshot_1_5120x2880.png"},
                          {5, "202615_9_3_0_iPad Pro 12.9_2732x2048.png"},
                          {10, "202615_9_3_0_Steam_1920x1080.png"}};
    for (const Case& c : cases) {
        EXPECT_EQ(StageController::ScreenshotFileName(stamp, StageController::kScreenshotSizes[c.row]), c.file);
    }
    for (const auto& size : StageController::kScreenshotSizes) {
        // The picture is made at a smaller size and scaled up, so each side has to divide by the
        // scale without a remainder.
        EXPECT_EQ(size.w % size.scale, 0) << size.name;
        EXPECT_EQ(size.h % size.scale, 0) << size.name;
    }
}

// The stamp has a resolution of one second and the plain screenshot is always "game.png": a later
// picture takes the next free name instead of overwriting the last.
TEST_F(StageFeatsTest, ScreenshotsNeverOverwriteEarlierOnes)
{
    struct Case {
        std::vector<std::string> existing;
        const char* file;
        const char* expected;
    };
    // The number goes before the extension and starts at 2. With game.png, game_2.png and
    // game_3.png present, the next free name is game_4.png.
    const std::vector<Case> cases = {
        {{}, "game.png", "game.png"},
        {{"game.png"}, "game.png", "game_2.png"},
        {{"game.png", "game_2.png", "game_3.png"}, "game.png", "game_4.png"},
        {{"202615_9_3_0_Steam_1920x1080.png"}, "202615_9_3_0_Steam_1920x1080.png", "202615_9_3_0_Steam_1920x1080_2.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::filesystem::path folder = env.UserDir() / "screenshot names";
        // Emptied for each case, so only the files listed in it can take a name.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const std::string& name : c.existing) std::ofstream(folder / name) << "picture";
        EXPECT_EQ(StageController::UniqueScreenshotPath(folder, c.file), folder / c.expected);
    }
}

TEST_F(StageFeatsTest, ScreenshotsNeedTheDeveloperSwitchAndRestoreTheHud)
{
    // One setting is off and the other on, so writing a fixed value to both at the end would not
    // pass as restoring them.
    SaveManager::SetInt("DEBUG_HIDE_HUD", 0);
    SaveManager::SetInt("DEBUG_IOS_UI", 1);
    int applied = 0;
    StageFlowLinks::LevelHooks().applyHudSettings = [&] { ++applied; };
    Session::DeveloperMode = false;
    EXPECT_FALSE(stage->TakeScreenshot(false));
    RunFrame(0.02);
    // The refusal must also leave nothing scheduled, so a frame is run before looking.
    EXPECT_EQ(applied, 0);
    Session::DeveloperMode = true;
    EXPECT_TRUE(stage->TakeScreenshot(false));
    // Three modes, a second of real time each, then the settings come back.
    for (int i = 0; i < 400; ++i) RunFrame(1.0 / 60.0);
    // One call for each of the three modes and one for putting the settings back. The 400 frames
    // cover about 6.7 seconds, more than the three the modes take.
    EXPECT_EQ(applied, 4);
    EXPECT_EQ(SaveManager::GetInt("DEBUG_HIDE_HUD"), 0);
    EXPECT_EQ(SaveManager::GetInt("DEBUG_IOS_UI"), 1);
    // Each mode's folder exists under the user dir.
    for (const char* folder : {"HUD", "NO_HUD", "IOS_HUD"}) {
        EXPECT_TRUE(std::filesystem::is_directory(env.UserDir() / "screenshots" / folder)) << folder;
    }
}

TEST_F(StageFeatsTest, TheConvenienceKeysSwapTheCoatsRelicAndTheFollowItems)
{
    engine::InputConfig config;
    // Leaves the simulated presses below as the input, so real devices cannot disturb the counts.
    config.listenToSdl = false;
    engine::InputSystem& input = world.AddSystem<engine::InputSystem>(config);
    struct Case {
        const char* what;
        bool tab;
        const char* action;   // nullptr: none
        bool coat;
        bool paused;
        bool console;
        int relicSwaps;
        int itemSwaps;
    };
    // Swapping the relic needs the coat and a running game, while ZL swaps the follow items even
    // when paused. A shown console blocks both.
    const Case cases[] = {
        {"Tab with the coat", true, nullptr, true, false, false, 1, 0},
        {"ZR with the coat", false, "ZR", true, false, false, 1, 0},
        {"Tab without the coat", true, nullptr, false, false, false, 0, 0},
        {"Tab while paused", true, nullptr, true, true, false, 0, 0},
        {"ZL", false, "ZL", false, false, false, 0, 1},
        {"ZL while paused", false, "ZL", false, true, false, 0, 1},
        {"the console is shown", true, "ZL", true, false, true, 0, 0},
    };
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.what);
        int relicSwaps = 0;
        int itemSwaps = 0;
        // Captures the table entry by reference, so each case installs hooks that answer with its
        // own values.
        hooks.heroWearsConjurersCoat = [&c] { return c.coat; };
        hooks.swapConjurersCoatRelic = [&] { ++relicSwaps; };
        hooks.swapFollowItemPositions = [&] { ++itemSwaps; };
        hooks.consoleShown = [&c] { return c.console; };
        stage->m_IsPaused = c.paused;
        if (c.tab) input.PressKey(engine::KeyCode::TAB);
        if (c.action) input.PressAction("Player0", c.action);
        RunFrame(0.02);
        if (c.tab) input.ReleaseKey(engine::KeyCode::TAB);
        if (c.action) input.ReleaseAction("Player0", c.action);
        // The frame after the release lets the next case's press count as a new one, and shows
        // that letting go does not swap a second time.
        RunFrame(0.02);
        EXPECT_EQ(relicSwaps, c.relicSwaps);
        EXPECT_EQ(itemSwaps, c.itemSwaps);
    }
    stage->m_IsPaused = false;
}

} // namespace
