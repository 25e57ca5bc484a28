#pragma once
// The display settings: the offered resolutions (with whole-number pixel scales of the game's view),
// the full-screen mode, the monitor, vertical sync and the screen scaler that either fits the view
// to the screen or shows it at a whole-number scale. Kept in the current slot of the save store.
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/DisplayService.hpp"
#include "engine/core/Object.hpp"

class VideoSettings : public engine::Component {
public:
    static constexpr std::string_view kVSyncKey = "VSYNC";
    static constexpr std::string_view kViewportScaleKey = "VIEWPORT_SCALE";
    static constexpr std::string_view kScreenscalerModeKey = "SCREENSCALER_MODE";
    static constexpr std::string_view kFullscreenModeKey = "FULLSCREEN_MODE";
    static constexpr std::string_view kResolutionWidthKey = "RESOLUTION_WIDTH";
    static constexpr std::string_view kResolutionHeightKey = "RESOLUTION_HEIGHT";

    struct RESOLUTION {
        int width = 0;
        int height = 0;
        std::string displayName;   // "(4x)" for a whole-number scale of the view; empty otherwise
        bool operator==(const RESOLUTION&) const = default;
    };
    enum class ScreenScalerMode { FIT = 0, ONE_TO_ONE = 1 };
    struct AspectRatio {
        int x = 16;
        int y = 9;
    };

    std::vector<AspectRatio> m_SupportedAspectRatios{{16, 9}};
    std::vector<RESOLUTION> m_QZ_Resolutions;
    bool vSync = false;
    ScreenScalerMode m_ScreenscalerMode = ScreenScalerMode::FIT;
    engine::FullScreenMode m_FullscreenMode = engine::FullScreenMode::EXCLUSIVE_FULLSCREEN;
    int m_FullscreenMonitor = 0;
    bool debug = true;

    void Init();
    void SetupResolutionsList();
    // The list for a display: its own size, then the offered sizes once each, kept when they have a
    // supported shape; then whole-number scales of a view of viewWidth x viewHeight; widest first.
    static std::vector<RESOLUTION> BuildResolutionList(engine::ScreenSize system, const std::vector<engine::DisplayResolution>& offered,
                                                       const std::vector<AspectRatio>& aspects, float viewWidth, float viewHeight);
    void LoadSettings();

    void SetVSync(bool on);
    static bool GetVsync();
    void ToggleVSync();
    void SetScreenscalerMode(ScreenScalerMode mode);
    void ToggleScreenscalerMode();
    float SetViewportScale(float scale);
    float ScaleViewport(float change);
    void SetFullscreenMode(engine::FullScreenMode mode);
    void SetResolution(engine::ScreenSize size);
    static engine::ScreenSize GetResolution();
    static void UpdateWindow();
    int SetFullscreenMonitor(int i);
    int SetNextMonitor();
    int SetPreviousMonitor();

    // The session's instance, or nullptr before the session starts.
    static VideoSettings* Current();

protected:
    void OnAwake() override;
    void OnDestroy() override;
};
