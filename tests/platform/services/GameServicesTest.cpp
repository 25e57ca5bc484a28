// The local sign-in, the achievements screen behind it, the LEADER feat of the daily and weekly
// notices, the achievements file the feats reach, and the small platform components.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/UrlOpener.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/input/ControllerMap.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/services/LocalAchievements.hpp"
#include "platform/services/ServicesInstall.hpp"
#include "platform/services/SwitchJoyConHelper.hpp"
#include "story/feats/FeatLinks.hpp"
#include "story/feats/FeatsManager.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/UiInstall.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {

// Runs the services component, the feats and the achievements file in a headless world and checks
// their outcome through logs, files and scene objects. A test puts its answers into static hooks,
// creates the component, runs frames for whatever finishes later, then looks at the result.
// GameServices finishes its sign-in on a frame, so a request made earlier is held until then. The
// hooks, the feats and the stage number are static and outlive a test's world, which is why
// fixtures and tests put them back. The last fixture builds the real pause menu, where the
// achievements end up when no platform screen is set.
class GameServicesTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        GameServices::SetAchievementsScreen([this] { ++screensOpened; });
    }
    // The screen hook captures this fixture, so it has to be cleared before the fixture goes.
    // Destroying the component at once makes the next Ensure create a new one with its own
    // sign-in, as Ensure hands back a living instance.
    void TearDown() override
    {
        GameServices::SetAchievementsScreen(nullptr);
        GameServices::SetSignInService(nullptr);
        if (GameServices* services = GameServices::Instance()) engine::DestroyImmediate(&services->GetObject());
    }
    GameServices& Start() { return GameServices::Ensure(world.ActiveScene()); }

    int screensOpened = 0;
};

TEST_F(GameServicesTest, TheLocalUserSignsInOnTheNextFrame)
{
    struct Case {
        const char* label;
        bool accepted;
        const char* line;
    };
    const Case cases[] = {
        {"the local user", true, "Authentication successful"},
        {"a refused sign-in", false, "Authentication failed"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        // Set before the component exists, so its first frame cannot meet the previous case's
        // answer. The lambda refers to c, which lives in the cases array and outlasts the pass.
        GameServices::SetSignInService([&c] { return c.accepted; });
        GameServices& services = Start();
        EXPECT_FALSE(services.IsSignedIn()) << c.label;
        EXPECT_FALSE(log.Contains("Authentication")) << c.label << ": the outcome comes on a later frame";
        RunFrame(0.02);
        EXPECT_EQ(services.IsSignedIn(), c.accepted) << c.label;
        // The capture is new in each pass, so a count of 1 means this component logged its outcome
        // exactly once.
        EXPECT_EQ(log.Count(c.line), 1) << c.label;
        // Immediate destruction clears Instance() without a frame; otherwise the next pass would
        // get this component back, already past its sign-in.
        engine::DestroyImmediate(&services.GetObject());
        EXPECT_EQ(GameServices::Instance(), nullptr) << c.label;
    }
}

TEST_F(GameServicesTest, AchievementsScreenWaitsForTheSignInAndStaysShutWhenRefused)
{
    struct Case {
        const char* label;
        bool accepted;
        int screens;
    };
    const Case cases[] = {{"signed in", true, 1}, {"refused", false, 0}};
    for (const Case& c : cases) {
        // The counter belongs to the fixture and the hook only adds to it, so each case starts
        // again from zero.
        screensOpened = 0;
        GameServices::SetSignInService([&c] { return c.accepted; });
        GameServices& services = Start();
        // Before the first sign-in ends: the request waits for it.
        GameServices::ShowAchievementsUI();
        EXPECT_EQ(screensOpened, 0) << c.label;
        RunFrame(0.02);
        EXPECT_EQ(screensOpened, c.screens) << c.label;
        // The second frame shows that the held request is used up: 1 stays 1 after a sign-in, and
        // a refusal does not open the screen late.
        RunFrame(0.02);
        EXPECT_EQ(screensOpened, c.screens) << c.label << ": opened once";
        engine::DestroyImmediate(&services.GetObject());
    }
}

TEST_F(GameServicesTest, SignedInTheOptionsMenusRowOpensTheScreenAtOnce)
{
    ServicesInstall::InstallLinks();
    Start();
    RunFrame(0.02);
    // ASSERT, because the next line calls the hook and an empty one has to stop the test here.
    ASSERT_TRUE(OptionsMenu::s_ShowAchievements);
    OptionsMenu::s_ShowAchievements();
    // No frame runs after the call: with the sign-in already done, the screen opens inside it.
    EXPECT_EQ(screensOpened, 1);
}

TEST_F(GameServicesTest, ALaterScenesCopyDestroysItselfAndTheFirstStays)
{
    GameServices& first = Start();
    engine::SceneObject& later = world.ActiveScene().CreateObject("Game services again");
    // Added directly, because Ensure would return the first component and no duplicate would
    // arise.
    later.AddComponent<GameServices>();
    RunFrame(0.02);
    EXPECT_EQ(GameServices::Instance(), &first);
    EXPECT_EQ(world.Find("Game services again"), nullptr);
    EXPECT_EQ(&GameServices::Ensure(world.ActiveScene()), &first);
}

TEST_F(GameServicesTest, DailyAndWeeklyNoticesAwardLeaderOnce)
{
    ServicesInstall::InstallLinks();
    // Feats are shared static state: reset here so LEADER starts locked, and again at the end so
    // later tests don't find it unlocked.
    FeatsManager::ResetAllFeats();
    engine::LogCapture log;
    FeatsManager& feats = FeatsManager::Instance();
    ASSERT_TRUE(feats.IsFeatLocked(FeatsManager::FEAT_ID::LEADER));
    GameServices::AddScoreToDailyLeaderboard(7, 120);
    GameServices::AddScoreToWeeklyLeaderboard(340);
    // The feat is already unlocked by the first notice; this third one must still log its score of
    // 90 but not unlock again.
    GameServices::AddScoreToDailyLeaderboard(8, 90);
    EXPECT_FALSE(feats.IsFeatLocked(FeatsManager::FEAT_ID::LEADER));
    EXPECT_TRUE(LocalAchievements::Get().IsUnlocked("LEADER"));
    EXPECT_EQ(log.Count("feat unlocked: LEADER"), 1) << "unlocked once, whatever follows";
    EXPECT_TRUE(log.Contains("Daily Run Score: 120"));
    EXPECT_TRUE(log.Contains("Weekly Run Score: 340"));
    EXPECT_TRUE(log.Contains("Daily Run Score: 90"));
    FeatsManager::ResetAllFeats();
}

TEST_F(GameServicesTest, BoardIdsNameTheSevenDays)
{
    const auto& ids = GameServices::LeaderboardIds();
    for (size_t i = 0; i < ids.size(); ++i) {
        // Days count from 1 while the index counts from 0: ids[0] must end in ".daily_day1" and
        // ids[1] in ".daily_day2".
        const std::string tail = ".daily_day" + std::to_string(i + 1);
        // Sizes are unsigned, so a shorter id would wrap the subtraction below and make substr
        // throw. The strict comparison also demands some text before the tail.
        ASSERT_GT(ids[i].size(), tail.size());
        EXPECT_EQ(ids[i].substr(ids[i].size() - tail.size()), tail);
        // What precedes the 11-character tail must match the first id, so the ids differ in their
        // day number alone.
        EXPECT_EQ(ids[i].substr(0, ids[0].size() - std::string(".daily_day1").size()),
                  ids[0].substr(0, ids[0].size() - std::string(".daily_day1").size()));
    }
}

class AchievementsFileTest : public savetest::SaveTest {
protected:
    void SetUp() override { InitializeCurrent(); }
    // A missing file and unparsable text both come back as a default Value, so callers test
    // IsObject() instead of handling two kinds of failure.
    static engine::Value ReadFile(const std::filesystem::path& file)
    {
        const std::optional<std::string> text = engine::Files::ReadText(file);
        if (!text) return {};
        return engine::Value::Parse(*text).value_or(engine::Value{});
    }
};

TEST_F(AchievementsFileTest, FeatReportsReachTheFileBesideTheSave)
{
    ServicesInstall::InstallLinks();
    FeatsManager::ResetAllFeats();
    const std::filesystem::path file = SaveManager::GetUserSavePath() / "achievements.json";
    FeatsManager::Instance().UnlockFeat(FeatsManager::FEAT_ID::DAPPER, false);
    FeatLinks::Get().platformProgress("com.game.eggs", 40.0);
    // Read with no frame or save call in between: both reports must have reached the disk by the
    // time they return.
    engine::Value doc = ReadFile(file);
    ASSERT_TRUE(doc.IsObject()) << file;
    ASSERT_EQ(doc["unlocked"].Size(), 1u);
    EXPECT_EQ(doc["unlocked"][0].AsString(), "DAPPER");
    EXPECT_DOUBLE_EQ(doc["progress"]["com.game.eggs"].AsDouble(), 40.0);

    // A new program run reads what the last one wrote.
    LocalAchievements::ResetFor(file);
    EXPECT_TRUE(LocalAchievements::Get().IsUnlocked("DAPPER"));
    EXPECT_DOUBLE_EQ(LocalAchievements::Get().Progress("com.game.eggs"), 40.0);
    FeatsManager::ResetAllFeats();
}

TEST_F(AchievementsFileTest, BadFilesAreKeptAsideAndBadReportsRefused)
{
    const std::filesystem::path file = SaveManager::GetUserSavePath() / "achievements.json";
    // Three ways to be unusable: JSON cut short, valid JSON whose root is an array rather than an
    // object, and bytes that are no JSON at all.
    const std::vector<std::string> broken = {"{\"unlocked\": [", "[1, 2]", "\x01\x02"};
    for (const std::string& text : broken) {
        engine::Files::EnsureDirectory(file.parent_path());
        ASSERT_TRUE(engine::Files::WriteAtomic(file, text));
        std::filesystem::path bad = file;
        // += appends to the file name, giving achievements.json.bad in the same directory; /=
        // would make a path below the file.
        bad += ".bad";
        // Removes the copy left by the previous pass, so the check below can only be met by this
        // one. Nothing happens when there is none.
        std::filesystem::remove(bad);
        engine::LogCapture log;
        LocalAchievements achievements(file);
        EXPECT_TRUE(achievements.Unlocked().empty()) << text;
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "achievements.json")) << text;
        EXPECT_EQ(engine::Files::ReadText(bad).value_or(""), text) << "the broken file is kept aside";
        achievements.Unlock("PETS");
        EXPECT_TRUE(ReadFile(file).IsObject()) << "a fresh table is written";
    }
    // Reopens the file that the last pass left with PETS in it. The capture starts after loading,
    // so it counts the refused reports alone.
    LocalAchievements achievements(file);
    engine::LogCapture log;
    achievements.Unlock("");
    EXPECT_FALSE(achievements.ReportProgress("", 10.0));
    EXPECT_FALSE(achievements.ReportProgress("id", -1.0));
    // One error for each refusal: the empty feat name, the empty progress id and the negative
    // progress.
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 3);
    // The one entry is PETS, read back from disk; the empty name was not added.
    EXPECT_EQ(achievements.Unlocked().size(), 1u);
}

TEST(OpenURLSystemTest, HandsTheUrlToTheOpener)
{
    std::vector<std::string> opened;
    engine::UrlOpener::SetOpener([&opened](std::string_view url) {
        // Copied into a string, since the view need not outlive the call.
        opened.emplace_back(url);
        return true;
    });
    engine::test::HeadlessWorld env;
    OpenURLSystem& button = env.GetWorld().ActiveScene().CreateObject("Link").AddComponent<OpenURLSystem>();
    button.OpenURL("https://example.org/a b");
    // The opener refers to the local vector, so it must be gone before the test returns.
    engine::UrlOpener::SetOpener(nullptr);
    // The space arrives as it was given, without escaping.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/a b"});
}

TEST(SwitchJoyConHelperTest, ToggleSwitchesEveryMapOfItsPlayerAndASecondHelperGoes)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    engine::InputSystem& input = world.AddSystem<engine::InputSystem>();
    engine::InputPlayer* player = input.GetPlayer(0);
    ASSERT_NE(player, nullptr);
    SwitchJoyConHelper& helper = world.ActiveScene().CreateObject("Joy-Con").AddComponent<SwitchJoyConHelper>();
    world.ActiveScene().CreateObject("Joy-Con 2").AddComponent<SwitchJoyConHelper>();
    env.RunFrame(0.02);
    EXPECT_EQ(SwitchJoyConHelper::Instance(), &helper);
    // The second helper removes just its component; its object stays, unlike a duplicate
    // GameServices, which takes its object along.
    EXPECT_EQ(world.Find("Joy-Con 2")->GetComponent<SwitchJoyConHelper>(), nullptr);
    ASSERT_EQ(helper.m_Player, player);
    engine::LogCapture log;
    // Off comes first so that the second pass has a real change to make, whatever state the maps
    // began in.
    for (bool on : {false, true}) {
        helper.ToggleAllInput(on);
        for (engine::ControllerMap* map : player->Maps()) EXPECT_EQ(map->Enabled(), on);
    }
    EXPECT_TRUE(log.Contains("TOGGLE ALL INPUT:False"));
    EXPECT_TRUE(log.Contains("TOGGLE ALL INPUT:True"));
}

} // namespace

namespace {

class AchievementsScreenTest : public savetest::SaveTest {
protected:
    // The links go in before the canvas is built, and the closing frame lets the new components
    // start before a test touches the menu.
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        world.CreateObject("Main Camera").AddComponent<CameraController>();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        UiInstall::InstallLinks();
        canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        RunFrame(1.0 / 60.0);
    }
    void TearDown() override
    {
        if (GameServices* services = GameServices::Instance()) engine::DestroyImmediate(&services->GetObject());
        // The size override is static and would otherwise carry over into later tests.
        engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
    }
    StageController* stage = nullptr;
    UICanvas* canvas = nullptr;
};

// Without a platform screen the achievements are the feats screen of the pause menu: over the open
// pause menu at once, and a running game pauses first and shows the menu on the feats.
TEST_F(AchievementsScreenTest, TheFeatsScreenOpensOverThePauseMenu)
{
    // In a run: the title over the hub keeps the pause menu shut.
    const int stageBefore = StageController::Stage;
    StageController::Stage = 1;
    GameServices::Ensure(world.ActiveScene());
    // This frame completes the sign-in, so the requests below act at once instead of being held.
    RunFrame(1.0 / 60.0);
    PauseMenu* menu = canvas->m_PauseMenuMenu.Get();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->m_FeatsMenu.Get(), nullptr);
    for (bool pausedFirst : {true, false}) {
        if (pausedFirst) stage->PauseGame(false);
        for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60.0);
        // Checks the starting point of each round: menu open in the first, shut in the second. The
        // second also proves that the first round's menu has closed again.
        ASSERT_EQ(menu->GetObject().ActiveInHierarchy(), pausedFirst) << pausedFirst;
        EXPECT_FALSE(menu->m_FeatsMenu->GetObject().ActiveInHierarchy()) << pausedFirst;
        GameServices::ShowAchievementsUI();
        for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60.0);
        // In the second round nothing else pauses the stage, so the request itself must have done
        // it.
        EXPECT_TRUE(stage->IsPaused()) << pausedFirst;
        EXPECT_TRUE(menu->m_FeatsMenu->GetObject().ActiveInHierarchy()) << pausedFirst;
        // The feats close before the game resumes, so the next round starts with them hidden, as
        // it checks.
        menu->CloseFeats();
        stage->UnpauseGame();
        // 40 frames at 1/60 s give the menu about 0.67 s to close before the next round.
        for (int i = 0; i < 40; ++i) RunFrame(1.0 / 60.0);
    }
    StageController::Stage = stageBefore;
}

} // namespace
