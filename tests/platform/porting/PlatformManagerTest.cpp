/*
 * Boots the porting library in a headless world from settings JSON and checks what comes to life.
 * A case points the library at a settings text, runs the three boot moments through Boot(), steps
 * frames, then reads the library's statics, the scene objects and the captured log. Those statics
 * outlive a single world, so the fixture puts them back around a case, and the cases without a
 * fixture that read settings call ResetPorting themselves. The remaining cases drive a routine,
 * the activity lists and the version text directly, with no boot.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "PortingFixture.hpp"
#include "engine/app/DisplayService.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"

namespace {
using namespace Tessmark::Porting;
using Platform::PlatformManager;
using porting_test::PortingTest;

// Builds one element of the "platforms" array. Nothing is escaped, so the platform name must be
// plain text. The scale limits are fixed at 0.5 and 0.9, which the dynamic resolution case below
// checks. Entry("PS5", 60, true) gives platform "PS5", targetFPS 60 and dynamicResolution true.
std::string Entry(const std::string& platform, int fps, bool dynamicRes)
{
    return "{\"platform\": \"" + platform + "\", \"targetFPS\": " + std::to_string(fps) +
           ", \"dynamicResolution\": " + (dynamicRes ? "true" : "false") + ", \"minMaxDynamicRes\": [0.5, 0.9]}";
}

class PlatformManagerTest : public PortingTest {
protected:
    // True while no boot step has left a trace: no manager object in the scene, no back end, and
    // none of the four other managers made. It asks them through IsCreated() instead of going
    // through Instance().
    bool NothingMade()
    {
        return !PlatformManager::Instance && !world.Find(Platform::ManagerObjectName()) && !UserProfiles::UserProfilesManager::IsCreated() &&
               !SaveData::SaveDataManager::IsCreated() && !Achievements::AchievementsManager::IsCreated() && !Input::InputManager::IsCreated() &&
               !PlatformManager::CurrentPlatformImpl();
    }
};

TEST_F(PlatformManagerTest, SettingsWithoutThisPlatformOrUnreadableLeaveTheLibraryInertWithOneLine)
{
    struct Case {
        const char* what;
        std::string text;   // empty: no file at all
        // Expected number of "porting: settings" entries in the log during boot and one frame.
        int lines;
    };
    // A readable list that does not name the running platform is a normal setup and stays silent.
    // Settings that cannot be used, including a list with an unknown platform name, cost exactly
    // one entry.
    const std::vector<Case> cases{
        {"another platform only", "{\"platforms\": [" + Entry(OtherPlatform(), 60, true) + "]}", 0},
        {"an empty platform list", "{\"platforms\": []}", 0},
        {"no platform list", "{\"dirName\": \"x\"}", 1},
        {"broken JSON", "{\"platforms\": [", 1},
        {"an unknown platform name", "{\"platforms\": [" + Entry("Dreamcast", 60, true) + "]}", 1},
        {"a missing file", "", 1},
    };
    for (const Case& c : cases) {
        // The cases share one test body, so the fixture's reset is run by hand; otherwise statics
        // and the settings override of the previous case would leak into this one.
        SetUp();
        if (c.text.empty()) {
            // Points at a file that is never written. Leaving the override out would not do,
            // because the library would then find the shipped settings.
            engine::Resources::SetOverride("PortingRuntimeSettings", Dir() / "absent.json");
        } else {
            UseSettings(c.text);
        }
        // Opened anew in each pass, so the counts start at zero and cover only this case's boot
        // and frame.
        engine::LogCapture log;
        Boot();
        RunFrame(1.0 / 60.0);
        EXPECT_TRUE(NothingMade()) << c.what;
        EXPECT_EQ(log.Count("porting: settings"), c.lines) << c.what;
        // Even broken or missing settings must stay below ERROR, since the library being off is no
        // failure of the program.
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0) << c.what;
    }
}

// Records the back end's moments; throws from one of them.
struct RecordingPlatform : PlatformManager::PlatformBase {
    // Borrowed from the test. It has to be set before the implementation is handed over and must
    // outlive the manager's object, whose destruction still records two moments.
    std::vector<std::string>* calls = nullptr;
    std::string throwIn;
    // Records first and throws afterwards, so a moment that fails still shows up in the list and
    // the test can tell "called and threw" from "never called".
    void Note(const char* what)
    {
        calls->push_back(what);
        if (throwIn == what) throw std::runtime_error("console call failed");
    }
    void BeforeSplashScreen() override { Note("BeforeSplashScreen"); }
    void BeforeFirstSceneLoaded() override { Note("BeforeFirstSceneLoaded"); }
    void OnCreated() override { Note("OnCreated"); }
    void AfterFirstSceneLoaded() override { Note("AfterFirstSceneLoaded"); }
    void OnEnabled() override { Note("OnEnabled"); }
    void OnStarted() override { Note("OnStarted"); }
    void OnFixedStep() override { Note("OnFixedStep"); }
    void OnFrame() override { Note("OnFrame"); }
    void OnLateFrame() override { Note("OnLateFrame"); }
    void OnDisabled() override { Note("OnDisabled"); }
    void OnDestroyed() override { Note("OnDestroyed"); }
};

// Follows one back end through its whole life: boot, first frame and destruction.
TEST_F(PlatformManagerTest, BootMakesTheManagersAndTheObjectAndForwardsEveryMomentInOrder)
{
    UseSettings("{\"platforms\": [" + Entry(ThisPlatform(), 60, false) + "]}");
    std::vector<std::string> calls;
    auto impl = std::make_unique<RecordingPlatform>();
    // Set while the test still holds the object; after the move below, the manager owns it.
    impl->calls = &calls;
    impl->throwIn = "OnEnabled";   // dropped: the managers and later moments still run
    PlatformManager::SetPlatformImplementation(std::move(impl));
    engine::LogCapture log;
    // Standard output is captured around the boot alone, so that anything printed there fails the
    // check that follows.
    testing::internal::CaptureStdout();
    Boot();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "") << "each singleton is made once";
    ASSERT_NE(PlatformManager::Instance, nullptr);
    engine::SceneObject* obj = world.Find("(Singleton) Tessmark.Porting.Platform.PlatformManager");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(&PlatformManager::Instance->GetObject(), obj);
    EXPECT_EQ(obj->GetScene(), &world.PersistentScene()) << "it survives scene loads";
    EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "(Singleton) Tessmark.Porting.Platform.PlatformManager"));
    EXPECT_TRUE(UserProfiles::UserProfilesManager::Instance().IsReady());
    EXPECT_NE(SaveData::SaveDataManager::Instance().CurrentPlatformImpl(), nullptr);
    EXPECT_NE(Achievements::AchievementsManager::Instance().CurrentAchievementsImpl(), nullptr);
    EXPECT_NE(Input::InputManager::Instance().CurrentInputImpl(), nullptr);
    EXPECT_TRUE(Input::GamePadHelper::IsCreated());
    // The object is created and enabled between the first two boot moments. OnEnabled is listed
    // although it threw, and the two moments after it prove that the exception did not stop the
    // boot.
    EXPECT_EQ(calls, (std::vector<std::string>{"BeforeSplashScreen", "OnCreated", "OnEnabled", "BeforeFirstSceneLoaded",
                                               "AfterFirstSceneLoaded"}));
    // Emptied so that the next list holds this one step only. OnStarted belongs to the first step,
    // not to the boot, and comes ahead of the fixed step.
    calls.clear();
    StepFixed(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"OnStarted", "OnFixedStep", "OnFrame", "OnLateFrame"}));
    EXPECT_NE(obj->FindChild("Haptic"), nullptr) << "the input manager's child made at start";
    calls.clear();
    // Destruction happens inside the call, so the two closing moments and the cleared Instance can
    // be checked without another frame.
    engine::DestroyImmediate(obj);
    EXPECT_EQ(calls, (std::vector<std::string>{"OnDisabled", "OnDestroyed"}));
    EXPECT_EQ(PlatformManager::Instance, nullptr);
    // The exception thrown in OnEnabled is covered too: it leaves no entry at ERROR or above.
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
}

// Only the first entry matching the running platform counts. In the first case the entry for
// another platform (20) is passed over, 45 with dynamic resolution applies and the later 30 is
// ignored; the second case swaps the two, so 30 without it applies.
TEST_F(PlatformManagerTest, TheFirstEntryForThisPlatformAppliesAndAsksForDynamicResolutionOrNot)
{
    struct Case {
        std::string entries;
        int fps;
        bool dynamicRes;
    };
    for (const Case& c : {Case{Entry(OtherPlatform(), 20, true) + "," + Entry(ThisPlatform(), 45, true) + "," + Entry(ThisPlatform(), 30, false), 45, true},
                          Case{Entry(ThisPlatform(), 30, false) + "," + Entry(ThisPlatform(), 45, true), 30, false}}) {
        // The manager of the previous pass has to go before the statics are reset, because its
        // closing moments still reach the other managers. TearDown does the same for the last
        // pass.
        if (auto* pm = PlatformManager::Instance) engine::DestroyImmediate(&pm->GetObject());
        SetUp();
        UseSettings("{\"platforms\": [" + c.entries + "]}");
        Boot();
        // Five steps, one more than VSyncWorkaround_C needs to finish in the routine's own case
        // below.
        for (int i = 0; i < 5; ++i) StepFixed(1);
        EXPECT_EQ(engine::Time::TargetFrameRate(), c.fps);
        EXPECT_EQ(engine::Time::VSyncCount(), 1);
        ASSERT_NE(PlatformManager::Instance, nullptr);
        auto* dr = PlatformManager::Instance->GetObject().GetComponent<DynamicResolution>();
        EXPECT_EQ(dr != nullptr, c.dynamicRes);
        // The shared pointer must agree with the component on the object, which also means null
        // when the entry did not ask for dynamic resolution.
        EXPECT_EQ(PlatformManager::dynamicResInstance, dr);
        if (c.dynamicRes) {
            EXPECT_EQ(DynamicResolution::GetTargetFramerate(), c.fps);
            EXPECT_FLOAT_EQ(DynamicResolution::MinScaleFactor, 0.5f);
            EXPECT_FLOAT_EQ(DynamicResolution::MaxScaleFactor, 0.9f);
            EXPECT_FALSE(DynamicResolution::IsEnabled()) << "headless timings have no frequency";
        }
    }
}

// Remembers each resolution asked for.
struct RecordingDisplay : engine::HeadlessDisplay {
    std::vector<engine::FullScreenMode> modes;
    void SetResolution(engine::ScreenSize size, engine::FullScreenMode mode) override
    {
        // Noted, then passed on, so the headless display still acts on the request. The length of
        // the list serves as the number of requests.
        modes.push_back(mode);
        HeadlessDisplay::SetResolution(size, mode);
    }
};

// Pins the routine's timing frame by frame, with the expected state after each step in a table.
TEST_F(PlatformManagerTest, VsyncRoutineTakesFourFrames)
{
    RecordingDisplay display;
    engine::Display::Install(&display);
    // Starts from a value the routine never sets in the table, so both the change to 0 and the one
    // to 1 are visible.
    engine::Time::SetVSyncCount(3);
    engine::SceneObject& runner = world.CreateObject("runner");
    // An empty component whose only job is to host the routine.
    struct Runner : engine::Component {};
    auto& r = runner.AddComponent<Runner>();
    const engine::RoutineHandle h = r.StartRoutine(PlatformManager::VSyncWorkaround_C(50));
    struct Step {
        int vsync;
        size_t resolutions;
        bool running;
    };
    // Row 0 is read before any step, so the routine has already run up to its first wait and
    // turned vsync off. Step 1 sets vsync to 1, step 2 asks for the resolution, step 3 changes
    // nothing seen here, and after step 4 the routine has ended.
    const std::vector<Step> want{{0, 0, true}, {1, 0, true}, {1, 1, true}, {1, 1, true}, {1, 1, false}};
    for (size_t frame = 0; frame < want.size(); ++frame) {
        if (frame > 0) StepFixed(1);
        EXPECT_EQ(engine::Time::VSyncCount(), want[frame].vsync) << "frame " << frame;
        EXPECT_EQ(display.modes.size(), want[frame].resolutions) << "frame " << frame;
        EXPECT_EQ(r.IsRunning(h), want[frame].running) << "frame " << frame;
    }
    EXPECT_EQ(display.modes.front(), engine::FullScreenMode::EXCLUSIVE_FULLSCREEN);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 50);
    // The display lives on this stack frame, so it must be uninstalled before the function
    // returns. The checks above are all EXPECT, which do not leave the function early.
    engine::Display::Install(nullptr);
}

// The newcomer loses its whole scene object, not just the component, while Instance keeps pointing
// at the manager made by the boot.
TEST_F(PlatformManagerTest, ASecondManagerPlacedInASceneLosesItsObject)
{
    UseSettings("{\"platforms\": [" + Entry(ThisPlatform(), 60, false) + "]}");
    Boot();
    PlatformManager* first = PlatformManager::Instance;
    engine::SceneObject& extra = world.CreateObject("placed manager");
    extra.AddComponent<PlatformManager>();
    StepFixed(1);
    EXPECT_EQ(PlatformManager::Instance, first);
    EXPECT_EQ(world.Find("placed manager"), nullptr);
    EXPECT_NE(world.Find(Platform::ManagerObjectName()), nullptr);
}

TEST(PortingActivitiesTest, TasksSubtasksAndFilledLists)
{
    using Platform::ActivityState;
    Platform::Task t;
    t.task = {"dig", ActivityState::available};
    // The subtask list is optional; this creates it empty before the ids are added. The task named
    // bare further down never gets one and so reports no subtasks.
    t.subtasks.emplace();
    for (const char* id : {"a", "b", "c"}) t.subtasks->push_back({id, {id, ActivityState::available}});
    EXPECT_TRUE(t.HasSubTasks());
    EXPECT_TRUE(t.UpateTaskState(ActivityState::available));
    EXPECT_EQ((*t.subtasks)[0].second.activityState, ActivityState::available) << "only completion reaches the subtasks";
    EXPECT_TRUE(t.UpateTaskState(ActivityState::completed));
    for (const auto& [id, node] : *t.subtasks) EXPECT_EQ(node.activityState, ActivityState::completed) << id;
    // An unknown id returns false and leaves the states of the known subtasks as they were.
    EXPECT_FALSE(t.TryUpdateSubtaskState("zz", ActivityState::none));
    for (const auto& [id, node] : *t.subtasks) EXPECT_EQ(node.activityState, ActivityState::completed) << id;
    EXPECT_TRUE(t.TryUpdateSubtaskState("b", ActivityState::nonAvailable));
    t.Clear();
    EXPECT_EQ(t.task.activityState, ActivityState::none);
    for (const auto& [id, node] : *t.subtasks) EXPECT_EQ(node.activityState, ActivityState::none) << id;
    Platform::Task bare;
    EXPECT_FALSE(bare.HasSubTasks());
    EXPECT_FALSE(bare.TryUpdateSubtaskState("a", ActivityState::completed));

    Platform::ActivityDefinition def("run", 4);
    Platform::Task one;
    one.task = {"stage1", ActivityState::available};
    one.subtasks.emplace();
    one.subtasks->push_back({"a", {"a", ActivityState::available}});
    one.subtasks->push_back({"b", {"b", ActivityState::completed}});
    def.tasks.push_back({"stage1", one});
    // Left in the list on purpose: filling has to replace old contents, not add to them.
    def.availableActivities = {"stale"};
    def.FillAvailable();
    // The subtask's id comes before its task's id. "b" is missing because it is already completed.
    EXPECT_EQ(def.availableActivities, (std::vector<std::string>{"a", "stage1"}));
    def.FillCompleted();
    EXPECT_EQ(def.completedActivities, (std::vector<std::string>{"b"}));
    // Completing the task completes "a" as well, so the next fill lists both subtasks and then the
    // task.
    def.UpdateState("stage1", ActivityState::completed);
    def.FillCompleted();
    EXPECT_EQ(def.completedActivities, (std::vector<std::string>{"a", "b", "stage1"}));
    def.UpdateState("nobody", ActivityState::none);   // no such task: nothing
    // By now the task and its subtasks are all completed, so no id qualifies for this list.
    def.FillUnavailable();
    EXPECT_TRUE(def.nonAvailableActivities.empty());
}

TEST(PortingVersionTest, PrintsItsThreePartsAndTheShippedSettingsCarryIt)
{
    EXPECT_EQ((Platform::PortVersion{2, 0, 11}).ToString(), "2.0.11");
    EXPECT_EQ((Platform::PortVersion{1, 2, 3}).ToString(), "1.2.3");
    // Clears any override left by another case, so that Instance() below reads the shipped file.
    porting_test::ResetPorting();
    Platform::PortingRuntimeSettings_SO* shipped = Platform::PortingRuntimeSettings_SO::Instance();
    ASSERT_NE(shipped, nullptr) << "data/porting/PortingRuntimeSettings.json";
    EXPECT_EQ(shipped->portVersion.ToString(), "2.0.11");
    EXPECT_FALSE(shipped->dirName.empty());
    for (const Platform::PlatformSettings& p : shipped->platforms)
        EXPECT_NE(p.platform, engine::Platform::Running()) << "the shipped settings must leave the library off here";
    EXPECT_FALSE(PlatformManager::CheckRuntimePlatform());
    porting_test::ResetPorting();
}

TEST(PortingVersionTest, TheTestSettingsFileListsThisPlatform)
{
    porting_test::ResetPorting();
    // The test data lies beside the source data folder, hence the step up to the parent path
    // first.
    engine::Resources::SetOverride("PortingRuntimeSettings", engine::Paths::SourceDataPath().parent_path() / "tests/data/porting_this_platform.json");
    EXPECT_TRUE(PlatformManager::CheckRuntimePlatform());
    // Drops the override again, so later cases do not run with this platform switched on.
    porting_test::ResetPorting();
}
} // namespace
