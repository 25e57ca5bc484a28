/*
 * Tests the video settings and the options page that drives them, without a real screen or menu.
 * VideoSettings is checked through three outputs: what the fake display was asked to apply, what
 * the save store holds, and the static CameraController::viewportScale. The page tests add a fake
 * view that records texts, rows and sounds and supplies button presses. A press is set as a flag,
 * and RunFrame then lets the page react to it. Since the viewport scale is shared by the whole
 * process, the fixture puts it back to 1 around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/FakeDisplay.hpp"
#include "foundation/camera/CameraController.hpp"
#include "save/VideoOptions.hpp"
#include "save/VideoSettings.hpp"
#include "SaveTestSupport.hpp"

namespace {
using VideoRes = VideoSettings::RESOLUTION;

// Stands in for the page's widgets: setters store what the page sent, and the public fields let a
// test read it or prepare input.
class VideoSettingsFakeView : public IVideoOptionsView {
public:
    void SetVSyncText(const std::string& t) override { vsync = t; }
    void SetMonitorText(const std::string& t) override { monitor = t; }
    void SetFullscreenText(const std::string& t) override { fullscreen = t; }
    int ResolutionRowCount() const override { return static_cast<int>(rows.size()); }
    // Adds to three vectors together, so one row index finds the text, the action and the
    // highlight. Keeping the action lets a test choose a row by calling applies[0]().
    void AddResolutionRow(const std::string& text, std::function<void()> apply) override
    {
        rows.push_back(text);
        applies.push_back(std::move(apply));
        white.push_back(false);
    }
    void SetResolutionRowWhite(int row, bool w) override { white[static_cast<size_t>(row)] = w; }
    void SetScalerInstructions(const std::string& t) override { instructions = t; }
    void LockPageInput(bool l) override { locked = l; }
    bool IsScalerPanelShown() const override { return panelShown; }
    void SetScalerPanelShown(bool s) override { panelShown = s; }
    void SetOneToOneHiddenElementsShown(bool s) override { fitElementsShown = s; }
    void SetScalerTexts(const std::string& m, const std::string& p) override
    {
        modeText = m;
        percent = p;
    }
    void RefitScaler() override { ++refits; }
    // Reading a press clears it, so one flag set by a test acts once, however many frames follow.
    // The other three buttons work the same way.
    bool SelectPressed() override { return std::exchange(select, false); }
    bool BackPressed() override { return std::exchange(back, false); }
    bool UpPressed() override { return std::exchange(up, false); }
    bool DownPressed() override { return std::exchange(down, false); }
    void PlaySound(std::string_view key) override { sounds.emplace_back(key); }

    std::string vsync, monitor, fullscreen, instructions, modeText, percent;
    std::vector<std::string> rows;
    std::vector<std::function<void()>> applies;
    std::vector<bool> white;
    std::vector<std::string> sounds;
    // fitElementsShown starts true so that a later false proves the page hid those elements.
    bool locked = false, panelShown = false, fitElementsShown = true;
    bool select = false, back = false, up = false, down = false;
    int refits = 0;
};

class VideoSettingsTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        // The store is loaded before the component exists, because the settings read and write
        // their values through it.
        SaveManager::Initialize();
        CameraController::viewportScale = 1.0f;
        settings = &world.CreateObject("Game Session").AddComponent<VideoSettings>();
    }
    void TearDown() override { CameraController::viewportScale = 1.0f; }
    engine::test::FakeDisplay display;
    // Belongs to the world's "Game Session" object; the fixture just borrows it.
    VideoSettings* settings = nullptr;
};
} // namespace

TEST_F(VideoSettingsTest, ResolutionListKeepsSupportedShapesAndAddsWholeScales)
{
    std::vector<engine::DisplayResolution> offered;
    // Each size is offered at two refresh rates, yet the list must hold it once. 1280 x 1024 is
    // 5:4 and drops out, as the one supported ratio is 16:9.
    for (auto [w, h] : {std::pair{1280, 720}, {1280, 1024}, {1600, 900}, {1920, 1080}}) {
        offered.push_back({w, h, 60});
        offered.push_back({w, h, 144});
    }
    // The last two numbers are the size of the view, from which whole multiples are added. 1920 /
    // 464 is about 4.1, so 4x is the largest that fits: 1856 x 1044. 3x gives 1392 x 783 and 2x
    // gives 928 x 522; the single size is left out. Multiples and offered sizes are merged from
    // widest to narrowest.
    const std::vector<VideoRes> list = VideoSettings::BuildResolutionList({1920, 1080}, offered, {{16, 9}}, 464.0f, 261.0f);
    const std::vector<VideoRes> expected = {{1920, 1080, ""}, {1856, 1044, "(4x)"}, {1600, 900, ""},
                                            {1392, 783, "(3x)"}, {1280, 720, ""},   {928, 522, "(2x)"}};
    EXPECT_EQ(list, expected);
    // The display's own shape always counts, even when no supported ratio matches it.
    const std::vector<VideoRes> wide = VideoSettings::BuildResolutionList({2560, 1080}, {{1280, 720, 60}}, {{16, 9}}, 0.0f, 0.0f);
    // 2560 x 1080 is in the list although the display did not offer it as a mode. A view size of
    // zero adds no multiples.
    EXPECT_EQ(wide, (std::vector<VideoRes>{{2560, 1080, ""}, {1280, 720, ""}}));
}

TEST_F(VideoSettingsTest, FreshSlotAndStoredValues)
{
    settings->Init();
    EXPECT_EQ(engine::Time::VSyncCount(), 1);
    EXPECT_FLOAT_EQ(CameraController::viewportScale, 1.0f);
    EXPECT_EQ(settings->m_ScreenscalerMode, VideoSettings::ScreenScalerMode::FIT);
    EXPECT_EQ(settings->m_FullscreenMode, engine::FullScreenMode::EXCLUSIVE_FULLSCREEN);
    EXPECT_TRUE(display.applied.empty());   // noted, not applied
    // The default of -1 tells a missing key from a stored one, which matters most for the scaler
    // mode, whose stored value is 0.
    EXPECT_EQ(SaveManager::GetInt(VideoSettings::kVSyncKey, -1), 1);
    EXPECT_EQ(SaveManager::GetInt(VideoSettings::kScreenscalerModeKey, -1), 0);

    struct Case {
        int scaler;
        int fullscreen;
        VideoSettings::ScreenScalerMode mode;
        engine::FullScreenMode screen;
        int storedScaler;
    };
    // The order of the cases matters. The first sets MAXIMIZED_WINDOW with the valid value 2; the
    // next two store 9 and -1, which are out of range, and expect that mode to be still in place.
    // The scaler value is normalised instead: 7 is taken as ONE_TO_ONE and written back as 1.
    for (const Case c : {Case{7, 2, VideoSettings::ScreenScalerMode::ONE_TO_ONE, engine::FullScreenMode::MAXIMIZED_WINDOW, 1},
                         Case{0, 9, VideoSettings::ScreenScalerMode::FIT, engine::FullScreenMode::MAXIMIZED_WINDOW, 0},
                         Case{1, -1, VideoSettings::ScreenScalerMode::ONE_TO_ONE, engine::FullScreenMode::MAXIMIZED_WINDOW, 1}}) {
        SCOPED_TRACE(c.scaler);
        SaveManager::SetInt(VideoSettings::kScreenscalerModeKey, c.scaler);
        SaveManager::SetInt(VideoSettings::kFullscreenModeKey, c.fullscreen);
        settings->LoadSettings();
        EXPECT_EQ(settings->m_ScreenscalerMode, c.mode);
        EXPECT_EQ(settings->m_FullscreenMode, c.screen);   // out of range: left as it was
        EXPECT_EQ(SaveManager::GetInt(VideoSettings::kScreenscalerModeKey), c.storedScaler);
    }
}

TEST_F(VideoSettingsTest, ResolutionsAreAppliedInTheModeAndStored)
{
    display.current = {1280, 720};
    engine::LogCapture log;
    // Before any size is stored the mode re-applies the screen's own size, never 0 x 0.
    settings->SetFullscreenMode(engine::FullScreenMode::WINDOWED);
    // Stops the test here if nothing was applied, since the next lines index the first entry.
    ASSERT_EQ(display.applied.size(), 1u);
    EXPECT_EQ(display.applied[0].size, (engine::ScreenSize{1280, 720}));
    EXPECT_EQ(display.applied[0].mode, engine::FullScreenMode::WINDOWED);
    settings->SetResolution({1600, 900});
    EXPECT_TRUE(log.Contains("res: (1600, 900)"));
    EXPECT_TRUE(log.Contains("Screen: (1600, 900)"));
    EXPECT_EQ(SaveManager::GetInt(VideoSettings::kResolutionWidthKey), 1600);
    settings->SetFullscreenMode(engine::FullScreenMode::FULLSCREEN_WINDOW);
    // A change of mode alone keeps the size set last, 1600 x 900.
    EXPECT_EQ(display.applied.back().size, (engine::ScreenSize{1600, 900}));
    EXPECT_EQ(display.applied.back().mode, engine::FullScreenMode::FULLSCREEN_WINDOW);
    EXPECT_EQ(SaveManager::GetInt(VideoSettings::kFullscreenModeKey), 1);
}

TEST_F(VideoSettingsTest, ViewportScaleIsKeptInRangeAndStoredInPercent)
{
    struct Case {
        float asked;
        float result;
        int stored;
    };
    // The scale is held between 0.8 and 1.0, so 0.5 becomes 0.8 and 1.2 becomes 1.0. The value in
    // use keeps its precision while the stored one is a whole percentage: 87.5 is stored as 88 and
    // 90.5 as 90, which matches rounding halves to the even number.
    for (const Case c : {Case{0.5f, 0.8f, 80}, Case{1.2f, 1.0f, 100}, Case{0.875f, 0.875f, 88}, Case{0.905f, 0.905f, 90}}) {
        SCOPED_TRACE(c.asked);
        EXPECT_FLOAT_EQ(settings->SetViewportScale(c.asked), c.result);
        EXPECT_EQ(SaveManager::GetInt(VideoSettings::kViewportScaleKey), c.stored);
    }
}

namespace {
// Adds the options page and its fake view on top of the settings fixture. Its tests open the page
// themselves, by activating its object, when they need it open.
class VideoOptionsTest : public VideoSettingsTest {
protected:
    void SetUp() override
    {
        VideoSettingsTest::SetUp();
        settings->Init();
        engine::SceneObject& page = world.CreateObject("Video page");
        // The page is switched off before the component is added, so that its first opening
        // happens later, with the view and the settings already connected.
        page.SetActive(false);
        options = &page.AddComponent<VideoOptions>();
        options->SetView(&view);
        options->m_Settings = settings;
    }
    // The view goes before the world does: the page must not reach it while it closes.
    void TearDown() override
    {
        options->SetView(nullptr);
        VideoSettingsTest::TearDown();
    }
    // The page holds a pointer to this member, which is why TearDown disconnects it first.
    VideoSettingsFakeView view;
    VideoOptions* options = nullptr;
};
} // namespace

TEST_F(VideoOptionsTest, FullScreenRowAlternatesBetweenWindowAndWindowed)
{
    std::vector<engine::FullScreenMode> seen;
    for (int i = 0; i < 3; ++i) {
        options->FullscreenModeCycle(1);
        seen.push_back(settings->m_FullscreenMode);
    }
    // Init leaves the mode at EXCLUSIVE_FULLSCREEN. The first step goes from there to
    // FULLSCREEN_WINDOW, and the row then swaps between the two others without returning to the
    // exclusive mode.
    EXPECT_EQ(seen, (std::vector<engine::FullScreenMode>{engine::FullScreenMode::FULLSCREEN_WINDOW, engine::FullScreenMode::WINDOWED,
                                                          engine::FullScreenMode::FULLSCREEN_WINDOW}));
    EXPECT_EQ(view.sounds.size(), 3u);
}

TEST_F(VideoOptionsTest, MonitorRowsStepBothWays)
{
    struct Case {
        int displays;
        int from;
        bool next;
        int to;
    };
    // Both directions wrap around: with three displays, previous from 0 gives 2 and next from 2
    // gives 0. With two displays either direction reaches the other one.
    for (const Case c : {Case{2, 0, false, 1}, Case{2, 1, false, 0}, Case{2, 1, true, 0}, Case{3, 0, false, 2}, Case{3, 2, true, 0},
                         Case{3, 1, false, 0}}) {
        SCOPED_TRACE(std::to_string(c.displays) + " displays from " + std::to_string(c.from));
        display.displays = c.displays;
        settings->m_FullscreenMonitor = c.from;
        if (c.next) options->FullScreenMonitorNext();
        else options->FullScreenMonitorPrevious();
        EXPECT_EQ(settings->m_FullscreenMonitor, c.to);
        EXPECT_EQ(display.activated.back(), c.to);
        // Monitors are counted from 0 inside and from 1 on the page, so index 2 is shown as "3".
        // Index 0 has a text of its own.
        EXPECT_EQ(view.monitor, c.to == 0 ? VideoOptions::GetFullScreenMonitorText(0) : std::to_string(c.to + 1));
    }
}

TEST_F(VideoOptionsTest, FirstOpeningBuildsRowsOnceAndMarksTheScreenSize)
{
    // The list has to be in place before the page is activated, because the rows are made from it
    // on the first opening.
    settings->m_QZ_Resolutions = {{1920, 1080, ""}, {1856, 1044, "(4x)"}, {1280, 720, ""}};
    display.current = {1280, 720};
    options->GetObject().SetActive(true);
    EXPECT_EQ(view.rows, (std::vector<std::string>{"1920 x 1080", "1856 x 1044 (4x)", "1280 x 720"}));
    // The third row is white because its size equals the display's current 1280 x 720.
    EXPECT_EQ(view.white, (std::vector<bool>{false, false, true}));
    options->GetObject().SetActive(false);
    options->GetObject().SetActive(true);
    // Closing and reopening must not append the same three rows again.
    EXPECT_EQ(view.rows.size(), 3u);
    // Choosing the first row changes the display and also moves the highlight from the third row
    // to the first.
    view.applies[0]();
    EXPECT_EQ(display.current, (engine::ScreenSize{1920, 1080}));
    EXPECT_EQ(view.white, (std::vector<bool>{true, false, false}));
    // The text form takes width and height separated by a comma, and accepts a size that is not
    // among the rows.
    EXPECT_TRUE(options->SetResolution(std::string_view("1600,900")));
    EXPECT_EQ(display.current, (engine::ScreenSize{1600, 900}));
    engine::LogCapture log;
    EXPECT_FALSE(options->SetResolution(std::string_view("wide")));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"wide\" is not a resolution"));
}

TEST_F(VideoOptionsTest, ScalerPanelSwitchesModesAndStepsTheFitScale)
{
    // The factor is the smaller of the two whole ratios: 1920 / 480 and 1080 / 270 both give 4. A
    // view 2000 wide does not fit even once, and the result is then held at 1.
    EXPECT_EQ(VideoOptions::OneToOneFactor(480.0f, 270.0f, {1920, 1080}), 4);
    EXPECT_EQ(VideoOptions::OneToOneFactor(2000.0f, 270.0f, {1920, 1080}), 1);
    display.current = {1920, 1080};
    options->GetObject().SetActive(true);
    options->ToggleScreenscaler(true);
    EXPECT_TRUE(view.locked);
    // The lock takes effect within the call, while the panel is checked after a frame has run.
    RunFrame(0.02);
    EXPECT_TRUE(view.panelShown);
    // "up" at the top stays at 1.0 but still plays and saves.
    view.up = true;
    RunFrame(0.02);
    EXPECT_FLOAT_EQ(CameraController::viewportScale, 1.0f);
    EXPECT_EQ(view.sounds.back(), VideoOptions::kMoveSound);
    view.down = true;
    RunFrame(0.02);
    // One press lowers the scale by 0.01, from 1.0 to 0.99, and the text follows as a percentage.
    EXPECT_FLOAT_EQ(CameraController::viewportScale, 0.99f);
    EXPECT_EQ(view.percent, "99%");
    // Back switches to 1:1: the largest whole factor of the view, the fit scale kept for later.
    view.back = true;
    RunFrame(0.02);
    EXPECT_EQ(settings->m_ScreenscalerMode, VideoSettings::ScreenScalerMode::ONE_TO_ONE);
    EXPECT_EQ(SaveManager::GetInt(VideoSettings::kScreenscalerModeKey), 1);
    EXPECT_FALSE(view.fitElementsShown);
    EXPECT_NE(view.modeText.find("1:1"), std::string::npos);
    // GetWidthHeight takes height over width and gives half extents, hence the doubling below.
    const auto [halfW, halfH] = CameraController::GetWidthHeight(1080.0f / 1920.0f);
    const int factor = VideoOptions::OneToOneFactor(2 * halfW, 2 * halfH, {1920, 1080});
    // The scale is the share of the screen width that the enlarged view covers. A view 464 wide at
    // factor 4, for example, covers 1856 of 1920, about 0.967. The result keeps to the same 0.8 to
    // 1.0 range as the fit scale.
    EXPECT_FLOAT_EQ(CameraController::viewportScale, std::clamp(2 * halfW * factor / 1920.0f, 0.8f, 1.0f));
    view.back = true;
    RunFrame(0.02);
    EXPECT_FLOAT_EQ(CameraController::viewportScale, 0.99f);   // the fit scale comes back
    // Select is what closes the panel, since Back switches the mode here. Sound and unlocking come
    // in the frame of the press.
    view.select = true;
    RunFrame(0.02);
    EXPECT_EQ(view.sounds.back(), VideoOptions::kBackSound);
    EXPECT_FALSE(view.locked);
    // The panel itself is checked one frame later than the unlocking.
    RunFrame(0.02);
    EXPECT_FALSE(view.panelShown);
}
