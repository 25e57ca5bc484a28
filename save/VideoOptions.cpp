/*
 * Connects the widgets of the video page to VideoSettings: a handler changes the settings and then
 * writes the resulting text back to the view. Setup fills the page when the component is enabled.
 * The scaler panel is a small state machine in OnUpdate, driven by m_ScreenscalerActive, which
 * ToggleScreenscaler sets; while it is open, presses either close it, switch the scaler mode or
 * step the viewport scale. Both the view and the settings can be missing, so the methods check for
 * them before use.
 */
#include "save/VideoOptions.hpp"

#include <charconv>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/camera/CameraController.hpp"
#include "save/SaveManager.hpp"

namespace {
constexpr std::string_view kEnabledTerm = "UI_ENABLED";
constexpr std::string_view kDisabledTerm = "UI_DISABLED";
constexpr std::string_view kMainTerm = "UI_MAIN";
constexpr std::string_view kScalerTextTerm = "UI_SCREENSCALER_TEXT";
constexpr std::string_view kFitTerm = "UI_FIT";
constexpr std::string_view kModeTerm = "UI_MODE";
constexpr int kMaxOneToOneFactor = 99;

std::string VideoTerm(std::string_view term) { return engine::Localization::Translate(term); }

std::string VideoPercentText(float scale) { return std::to_string(static_cast<int>(std::nearbyint(scale * 100.0f))) + "%"; }

std::string RowText(const VideoSettings::RESOLUTION& r)
{
    std::string text = std::to_string(r.width) + " x " + std::to_string(r.height);
    if (!r.displayName.empty()) text += " " + r.displayName;
    return text;
}

// The camera's view (twice its half extents) for the screen now.
std::pair<float, float> VideoViewSize()
{
    // A live camera with a known width answers first. Otherwise the view is worked out from the
    // screen's height over width, and a screen without width gives an empty view instead of a
    // division by zero.
    if (const CameraController* camera = CameraController::Instance(); camera && camera->WIDTH > 0.0f)
        return {2.0f * camera->WIDTH, 2.0f * camera->HEIGHT};
    const engine::ScreenSize screen = VideoSettings::GetResolution();
    if (screen.width <= 0) return {0.0f, 0.0f};
    const auto [w, h] = CameraController::GetWidthHeight(static_cast<float>(screen.height) / static_cast<float>(screen.width));
    return {2.0f * w, 2.0f * h};
}
} // namespace

VideoSettings* VideoOptions::Settings()
{
    // An assigned m_Settings wins over the session's instance. The result can still be null, so
    // callers must test it.
    if (m_Settings) return m_Settings.Get();
    return VideoSettings::Current();
}

// Display indexes count from zero but are shown from one: index 0 reads as the main monitor and
// index 1 as "2".
std::string VideoOptions::GetFullScreenMonitorText(int index) { return index == 0 ? VideoTerm(kMainTerm) : std::to_string(index + 1); }

int VideoOptions::OneToOneFactor(float viewW, float viewH, engine::ScreenSize screen)
{
    // Keeps the last factor that fits in both directions. A 480 x 270 view on a 1600 x 900 screen
    // gives 3, because 4 would need 1920 x 1080. The start value makes 1 the answer even when the
    // view is larger than the screen.
    int factor = 1;
    for (int a = 1; a <= kMaxOneToOneFactor; ++a) {
        if (viewW * static_cast<float>(a) <= static_cast<float>(screen.width) && viewH * static_cast<float>(a) <= static_cast<float>(screen.height))
            factor = a;
    }
    return factor;
}

void VideoOptions::Setup()
{
    VideoSettings* settings = Settings();
    if (!m_View || !settings) return;
    m_View->SetVSyncText(VideoTerm(VideoSettings::GetVsync() ? kEnabledTerm : kDisabledTerm));
    m_View->SetMonitorText(GetFullScreenMonitorText(settings->m_FullscreenMonitor));
    // The page shows how the window really is (a run may start windowed whatever was stored); cycling
    // goes on from there.
    settings->m_FullscreenMode = engine::Display::Current().CurrentMode();
    m_View->SetFullscreenText(VideoTerm(modeText[static_cast<size_t>(settings->m_FullscreenMode)]));
    m_View->SetScalerModeText(ScalerModeText());
    // Rows are built only while the view has none, so enabling the page again does not add them
    // twice.
    if (m_View->ResolutionRowCount() == 0) {
        const engine::ScreenSize screen = VideoSettings::GetResolution();
        for (size_t i = 0; i < settings->m_QZ_Resolutions.size(); ++i) {
            const VideoSettings::RESOLUTION r = settings->m_QZ_Resolutions[i];
            const int row = static_cast<int>(i);
            // The view keeps this callback and may run it later, so it holds a handle that is
            // tested on use instead of a bare this pointer.
            const engine::Handle<VideoOptions> self(this);
            m_View->AddResolutionRow(RowText(r), [self, row, r] {
                if (VideoOptions* o = self.Get()) o->ApplyRow(row, {r.width, r.height});
            });
            const engine::ScreenSize size{r.width, r.height};
            engine::Log::Info("setting: " + std::to_string(row + 1) + " to res: " + engine::ToString(size) + " / " + engine::ToString(screen));
            if (size == screen) {
                // Has to run before the row is whitened, because SetResolution greys the rows
                // built so far. If two rows share the screen's size, the later one therefore ends
                // up as the white one.
                SetResolution(size);
                m_View->SetResolutionRowWhite(row, true);
            } else {
                m_View->SetResolutionRowWhite(row, false);
            }
        }
    }
    m_View->SetScalerInstructions(VideoTerm(kScalerTextTerm));
}

void VideoOptions::ResetTextColors()
{
    if (!m_View) return;
    for (int i = 0; i < m_View->ResolutionRowCount(); ++i) m_View->SetResolutionRowWhite(i, false);
}

void VideoOptions::SetResolution(engine::ScreenSize size)
{
    ResetTextColors();
    if (VideoSettings* settings = Settings()) settings->SetResolution(size);
}

bool VideoOptions::SetResolution(std::string_view text)
{
    const size_t comma = text.find(',');
    int w = 0;
    int h = 0;
    // The test for a comma comes first because the pointers after it are computed from its
    // position. from_chars skips no spaces, so "1280,720" parses while "1280, 720" is refused.
    const bool parsed = comma != std::string_view::npos &&
                        std::from_chars(text.data(), text.data() + comma, w).ec == std::errc{} &&
                        std::from_chars(text.data() + comma + 1, text.data() + text.size(), h).ec == std::errc{};
    if (!parsed || w <= 0 || h <= 0) {
        engine::Log::Error("VideoOptions: \"" + std::string(text) + "\" is not a resolution (width,height); nothing changed");
        return false;
    }
    SetResolution(engine::ScreenSize{w, h});
    SaveManager::Save();
    return true;
}

void VideoOptions::ApplyRow(int row, engine::ScreenSize size)
{
    SetResolution(size);
    ResetTextColors();
    // Whitening comes last, since SetResolution has just greyed the rows.
    if (m_View) m_View->SetResolutionRowWhite(row, true);
}

void VideoOptions::FullscreenModeCycle(int /*direction*/)
{
    VideoSettings* settings = Settings();
    if (!settings) return;
    if (m_View) m_View->PlaySound(kMoveSound);
    int position = static_cast<int>(settings->m_FullscreenMode);
    // Steps through the four mode values and stops only at the full-screen window or the plain
    // window, so repeated presses alternate between these two whatever mode came first. The wrap
    // at 4 also keeps position a valid index into modeText.
    do {
        position = (position + 1) % 4;
    } while (position != static_cast<int>(engine::FullScreenMode::FULLSCREEN_WINDOW) &&
             position != static_cast<int>(engine::FullScreenMode::WINDOWED));
    settings->SetFullscreenMode(static_cast<engine::FullScreenMode>(position));
    SaveManager::Save();
    if (m_View) m_View->SetFullscreenText(VideoTerm(modeText[static_cast<size_t>(position)]));
}

void VideoOptions::FullScreenMonitorNext()
{
    VideoSettings* settings = Settings();
    if (!settings) return;
    if (m_View) m_View->PlaySound(kMoveSound);
    const int index = settings->SetNextMonitor();
    if (m_View) m_View->SetMonitorText(GetFullScreenMonitorText(index));
}

void VideoOptions::FullScreenMonitorPrevious()
{
    VideoSettings* settings = Settings();
    if (!settings) return;
    if (m_View) m_View->PlaySound(kMoveSound);
    const int index = settings->SetPreviousMonitor();
    if (m_View) m_View->SetMonitorText(GetFullScreenMonitorText(index));
}

void VideoOptions::VSyncToggle()
{
    VideoSettings* settings = Settings();
    if (!settings) return;
    if (m_View) m_View->PlaySound(kMoveSound);
    settings->SetVSync(!VideoSettings::GetVsync());
    // The text is read back from the engine, so the row shows the state in force and not merely
    // the one asked for.
    if (m_View) m_View->SetVSyncText(VideoTerm(VideoSettings::GetVsync() ? kEnabledTerm : kDisabledTerm));
}

void VideoOptions::ToggleScreenscaler(bool active)
{
    // Sets the flag and the input lock; showing or hiding the panel is left to OnUpdate. OnDisable
    // calls this with false, so a page closed with the panel open does not leave its input locked.
    m_ScreenscalerActive = active;
    if (!m_View) return;
    m_View->LockPageInput(active);
    if (m_View->IsScalerPanelShown()) UpdateScreenscalerUI();
    if (active) m_View->RefitScaler();
}

void VideoOptions::OnUpdate()
{
    if (!m_View) return;
    if (!m_ScreenscalerActive) {
        if (m_View->IsScalerPanelShown()) m_View->SetScalerPanelShown(false);
        return;
    }
    // The update that opens the panel returns before reading presses, so the press that opened it
    // is not also taken as the one that closes it.
    if (!m_View->IsScalerPanelShown()) {
        m_View->SetScalerPanelShown(true);
        UpdateScreenscalerUI();
        return;
    }
    if (m_View->SelectPressed()) {
        m_View->PlaySound(kBackSound);
        ToggleScreenscaler(false);
        return;
    }
    if (m_View->BackPressed()) {
        m_View->PlaySound(kMoveSound);
        SwitchMode();
        SaveManager::Save();
        return;
    }
    VideoSettings* settings = Settings();
    // Up and down have an effect only in fit mode; at 1:1 the scale follows from the whole-number
    // factor.
    if (!settings || settings->m_ScreenscalerMode != VideoSettings::ScreenScalerMode::FIT) return;
    float change = 0.0f;
    if (m_View->UpPressed()) change = kScaleStep;
    else if (m_View->DownPressed()) change = -kScaleStep;
    else return;
    m_View->PlaySound(kMoveSound);
    // Keeps the scale that was really applied, after its limits, so that SwitchMode can restore it
    // later.
    m_ScreenscaleFit = settings->ScaleViewport(change);
    UpdateScreenscalerUI();
    SaveManager::Save();
}

void VideoOptions::SwitchMode()
{
    VideoSettings* settings = Settings();
    if (!settings) return;
    settings->ToggleScreenscalerMode();
    const bool fit = settings->m_ScreenscalerMode == VideoSettings::ScreenScalerMode::FIT;
    engine::Log::Info(std::string("switch: ") + (fit ? "FIT" : "ONE_TO_ONE"));
    if (fit) {
        settings->SetViewportScale(m_ScreenscaleFit);
    } else {
        const auto [w, h] = VideoViewSize();
        const engine::ScreenSize screen = VideoSettings::GetResolution();
        const int factor = OneToOneFactor(w, h, screen);
        // The fit scale must be remembered before the call below overwrites it; the fit branch
        // above puts it back on the next switch.
        m_ScreenscaleFit = CameraController::viewportScale;
        // The scale is the share of the screen's width that the enlarged view covers: 480 wide at
        // factor 3 on a 1600 wide screen is 1440 / 1600 = 0.9.
        if (screen.width > 0) settings->SetViewportScale(w * static_cast<float>(factor) / static_cast<float>(screen.width));
    }
    UpdateScreenscalerUI();
    if (m_View) m_View->SetScalerModeText(ScalerModeText());
}

std::string VideoOptions::ScalerModeText()
{
    VideoSettings* settings = Settings();
    // Without settings the row reads as fit, which is also the default mode of VideoSettings.
    const bool fit = !settings || settings->m_ScreenscalerMode == VideoSettings::ScreenScalerMode::FIT;
    return fit ? VideoTerm(kFitTerm) : std::string("1:1");
}

void VideoOptions::UpdateScreenscalerUI()
{
    VideoSettings* settings = Settings();
    if (!m_View || !settings) return;
    // For Arabic the bracketed value is placed before the word for the mode and the closing colon
    // is left out.
    const bool arabic = engine::Localization::CurrentLanguage() == "Arabic";
    if (settings->m_ScreenscalerMode == VideoSettings::ScreenScalerMode::FIT) {
        m_View->SetOneToOneHiddenElementsShown(true);
        const std::string fit = "(<color=#FB4A04>" + VideoTerm(kFitTerm) + "</color>)";
        m_View->SetScalerTexts(arabic ? fit + VideoTerm(kModeTerm) : VideoTerm(kModeTerm) + fit + ":",
                               VideoPercentText(CameraController::viewportScale));
    } else {
        m_View->SetOneToOneHiddenElementsShown(false);
        const std::string one = "(<color=#FFEB66>1:1</color>)";
        m_View->SetScalerTexts(arabic ? one + VideoTerm(kModeTerm) : VideoTerm(kModeTerm) + one + ":",
                               VideoPercentText(CameraController::viewportScale));
    }
    // The texts have just changed length, so the box and corner markers are fitted after them.
    m_View->RefitScaler();
}
