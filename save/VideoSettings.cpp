/*
 * Applies the display options to the engine and mirrors them into keys of the save store. Init
 * builds the resolution list and then loads the stored values; later changes come through the
 * setters. A new window size goes through SetResolution, which hands the display both the size and
 * the current full-screen mode and then lets the camera refit, and SetFullscreenMode relies on it
 * for the same reason. The instance in use is published through a file-level pointer from OnAwake
 * until OnDestroy.
 */
#include "save/VideoSettings.hpp"

#include "save/SettingsMenuLinks.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "foundation/camera/CameraController.hpp"
#include "save/SaveManager.hpp"

namespace {
constexpr float kAspectTolerance = 0.01f;
constexpr float kMinViewport = 0.8f;
constexpr float kMaxViewport = 1.0f;

VideoSettings* s_CurrentVideoSettings = nullptr;

int VideoPercent(float scale) { return static_cast<int>(std::nearbyint(scale * 100.0f)); }   // halves to even
} // namespace

VideoSettings* VideoSettings::Current() { return s_CurrentVideoSettings; }

void VideoSettings::OnAwake() { s_CurrentVideoSettings = this; }

void VideoSettings::OnDestroy()
{
    // Clears the pointer only while it is still this object's, so an old instance destroyed after
    // a new one awoke does not unpublish the new one.
    if (s_CurrentVideoSettings == this) s_CurrentVideoSettings = nullptr;
}

void VideoSettings::Init()
{
    SetupResolutionsList();
    LoadSettings();
}

std::vector<VideoSettings::RESOLUTION> VideoSettings::BuildResolutionList(engine::ScreenSize system,
                                                                          const std::vector<engine::DisplayResolution>& offered,
                                                                          const std::vector<AspectRatio>& aspects, float viewWidth,
                                                                          float viewHeight)
{
    // The display's own size goes in first, because candidates.front() supplies its shape below.
    std::vector<RESOLUTION> candidates{{system.width, system.height, {}}};
    for (const engine::DisplayResolution& r : offered) {
        const bool seen = std::any_of(candidates.begin(), candidates.end(),
                                      [&](const RESOLUTION& c) { return c.width == r.width && c.height == r.height; });
        if (!seen) candidates.push_back({r.width, r.height, {}});
    }
    std::vector<AspectRatio> shapes = aspects;
    // Adding the display's own shape keeps its native size in the list: 2560 x 1080 would
    // otherwise fail a list holding just 16:9.
    shapes.push_back({candidates.front().width, candidates.front().height});

    std::vector<RESOLUTION> out;
    // Goes backwards, and as the sort at the end is stable, this order decides between entries of
    // equal width.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        if (it->height <= 0) continue;
        const float ratio = static_cast<float>(it->width) / static_cast<float>(it->height);
        const bool fits = std::any_of(shapes.begin(), shapes.end(), [&](const AspectRatio& a) {
            // With 16:9 at 1.7778, a size of 1366 x 768 (1.7786) is kept and 1680 x 1050 (1.6) is
            // dropped. A shape with zero y is skipped to avoid dividing by it.
            return a.y != 0 && std::fabs(ratio - static_cast<float>(a.x) / static_cast<float>(a.y)) < kAspectTolerance;
        });
        if (fits) out.push_back(*it);
    }
    // A view without width must not enter the loop, whose condition would then stay true.
    if (viewWidth > 0.0f) {
        // A 480 x 270 view on a 1920 wide display adds 960 x 540 "(2x)" and 1440 x 810 "(3x)"; the
        // factor 4 reaches the full width and ends the loop.
        for (int f = 2; static_cast<float>(f) * viewWidth < static_cast<float>(system.width); ++f) {
            out.push_back({static_cast<int>(static_cast<float>(f) * viewWidth), static_cast<int>(static_cast<float>(f) * viewHeight),
                           "(" + std::to_string(f) + "x)"});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const RESOLUTION& a, const RESOLUTION& b) { return a.width > b.width; });
    return out;
}

void VideoSettings::SetupResolutionsList()
{
    const engine::IDisplayService& display = engine::Display::Current();
    const engine::ScreenSize system = display.SystemSize();
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    if (system.width > 0) {
        const auto [halfW, halfH] = CameraController::GetWidthHeight(static_cast<float>(system.height) / static_cast<float>(system.width));
        viewWidth = halfW * 2.0f;
        viewHeight = halfH * 2.0f;
    }
    m_QZ_Resolutions = BuildResolutionList(system, display.Resolutions(), m_SupportedAspectRatios, viewWidth, viewHeight);
}

void VideoSettings::LoadSettings()
{
    // A store without this key counts as vertical sync on, and SetVSync writes that value back.
    SetVSync(SaveManager::GetInt(kVSyncKey, 1) == 1);
    CameraController::viewportScale = static_cast<float>(SaveManager::GetInt(kViewportScaleKey, 100)) / 100.0f;
    // A stored value other than zero selects 1:1.
    SetScreenscalerMode(SaveManager::GetInt(kScreenscalerModeKey, 0) != 0 ? ScreenScalerMode::ONE_TO_ONE : ScreenScalerMode::FIT);
    const int mode = SaveManager::GetInt(kFullscreenModeKey, 0);
    // The range is checked before the cast because VideoOptions uses the mode as an index into a
    // table of four texts. A value outside it leaves the member as it was.
    if (mode >= 0 && mode <= 3) {
        m_FullscreenMode = static_cast<engine::FullScreenMode>(mode);
    } else {
        engine::Log::Warning("VideoSettings: the stored full-screen mode " + std::to_string(mode) + " is not one of 0 to 3; ignored");
    }
}

void VideoSettings::SetVSync(bool on)
{
    engine::Time::SetVSyncCount(on ? 1 : 0);
    SaveManager::SetInt(kVSyncKey, on ? 1 : 0);
}

bool VideoSettings::GetVsync() { return engine::Time::VSyncCount() > 0; }

void VideoSettings::ToggleVSync() { engine::Time::SetVSyncCount(GetVsync() ? 0 : 1); }

void VideoSettings::SetScreenscalerMode(ScreenScalerMode mode)
{
    m_ScreenscalerMode = mode;
    if (mode == ScreenScalerMode::FIT || mode == ScreenScalerMode::ONE_TO_ONE)
        SaveManager::SetInt(kScreenscalerModeKey, mode == ScreenScalerMode::ONE_TO_ONE ? 1 : 0);
}

void VideoSettings::ToggleScreenscalerMode()
{
    SetScreenscalerMode(m_ScreenscalerMode == ScreenScalerMode::FIT ? ScreenScalerMode::ONE_TO_ONE : ScreenScalerMode::FIT);
}

float VideoSettings::SetViewportScale(float scale)
{
    float result = 0.0f;
    if (CameraController* camera = CameraController::Instance()) {
        // A live camera decides the final scale; without one it is held between 0.8 and 1.0 here.
        // What is stored and returned is the applied value, so without a camera a request for 1.05
        // is saved as 100.
        result = camera->SetViewportScale(scale);
    } else {
        CameraController::viewportScale = std::clamp(scale, kMinViewport, kMaxViewport);
        result = CameraController::viewportScale;
    }
    SaveManager::SetInt(kViewportScaleKey, VideoPercent(result));
    return result;
}

float VideoSettings::ScaleViewport(float change) { return SetViewportScale(CameraController::viewportScale + change); }

void VideoSettings::SetFullscreenMode(engine::FullScreenMode mode)
{
    // Must be set before SetResolution below, which passes this member to the display.
    m_FullscreenMode = mode;
    SaveManager::SetInt(kFullscreenModeKey, static_cast<int>(mode));
    engine::ScreenSize size{SaveManager::GetInt(kResolutionWidthKey, 0), SaveManager::GetInt(kResolutionHeightKey, 0)};
    // Before any size was stored there is none to re-apply: the screen keeps its own.
    if (size.width <= 0 || size.height <= 0) size = GetResolution();
    SetResolution(size);
    // A mode change can bring the system cursor back over a controller player's game.
    if (const auto& cursor = SettingsMenuLinks::Get().applyCursorVisibility) cursor();
}

void VideoSettings::SetResolution(engine::ScreenSize size)
{
    engine::Log::Info("res: " + engine::ToString(size));
    engine::Display::Current().SetResolution(size, m_FullscreenMode);
    // The camera is told after the display call, so that it refits to the new size.
    UpdateWindow();
    engine::Log::Info("Screen: " + engine::ToString(GetResolution()));
    SaveManager::SetInt(kResolutionWidthKey, size.width);
    SaveManager::SetInt(kResolutionHeightKey, size.height);
}

engine::ScreenSize VideoSettings::GetResolution() { return engine::Display::Current().CurrentSize(); }

void VideoSettings::UpdateWindow()
{
    if (CameraController* camera = CameraController::Instance()) camera->OnResizedGame();
}

int VideoSettings::SetFullscreenMonitor(int i)
{
    m_FullscreenMonitor = i;
    engine::Display::Current().ActivateDisplay(i);
    UpdateWindow();
    return i;
}

int VideoSettings::SetNextMonitor()
{
    // At least one display is assumed, so a reported count of zero still leaves index 0. With two
    // displays, going on from index 1 wraps to 0.
    const int count = std::max(1, engine::Display::Current().DisplayCount());
    return SetFullscreenMonitor(m_FullscreenMonitor + 1 >= count ? 0 : m_FullscreenMonitor + 1);
}

int VideoSettings::SetPreviousMonitor()
{
    const int count = std::max(1, engine::Display::Current().DisplayCount());
    // Going back from index 0 wraps to the last display.
    return SetFullscreenMonitor(m_FullscreenMonitor - 1 < 0 ? count - 1 : m_FullscreenMonitor - 1);
}
