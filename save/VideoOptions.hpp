#pragma once
// The video page: resolution rows, the full-screen mode, monitor and vertical-sync rows, and the
// screen-scaler panel (fit with an adjustable viewport scale, or a whole-number scale shown as 1:1).
// Its widgets and the presses it reads are reached through IVideoOptionsView.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/app/DisplayService.hpp"
#include "engine/core/Object.hpp"
#include "save/VideoSettings.hpp"

class IVideoOptionsView {
public:
    virtual ~IVideoOptionsView() = default;
    virtual void SetVSyncText(const std::string& text) = 0;
    virtual void SetMonitorText(const std::string& text) = 0;
    virtual void SetFullscreenText(const std::string& text) = 0;
    // The screen-scaler row's value: the scaler mode in use.
    virtual void SetScalerModeText(const std::string& /*text*/) {}
    // Resolution rows built so far; a new row runs apply when chosen.
    virtual int ResolutionRowCount() const = 0;
    virtual void AddResolutionRow(const std::string& text, std::function<void()> apply) = 0;
    virtual void SetResolutionRowWhite(int row, bool white) = 0;   // else grey 0.2
    virtual void SetScalerInstructions(const std::string& text) = 0;
    virtual void LockPageInput(bool locked) = 0;
    virtual bool IsScalerPanelShown() const = 0;
    virtual void SetScalerPanelShown(bool shown) = 0;
    virtual void SetOneToOneHiddenElementsShown(bool shown) = 0;
    virtual void SetScalerTexts(const std::string& mode, const std::string& percent) = 0;
    // The mode text's box refitted and the corner markers placed again.
    virtual void RefitScaler() = 0;
    // Presses of this frame.
    virtual bool SelectPressed() = 0;
    virtual bool BackPressed() = 0;
    virtual bool UpPressed() = 0;
    virtual bool DownPressed() = 0;
    virtual void PlaySound(std::string_view key) = 0;
};

class VideoOptions : public engine::Component {
public:
    static constexpr std::string_view kMoveSound = "ui_menu_cursor_move";
    static constexpr std::string_view kBackSound = "ui_menu_back";
    static constexpr std::array<std::string_view, 4> modeText{"UI_FULLSCREEN", "UI_FULLSCREEN", "UI_MAXIMIZED_WINDOW", "UI_WINDOWED"};
    static constexpr float kScaleStep = 0.01f;

    void SetView(IVideoOptionsView* view) { m_View = view; }
    // The settings it changes; the session's when unset.
    engine::Handle<VideoSettings> m_Settings;
    bool m_ScreenscalerActive = false;
    float m_ScreenscaleFit = 1.0f;

    void Setup();
    void ToggleScreenscaler(bool active);
    void FullscreenModeCycle(int direction);
    void FullScreenMonitorNext();
    void FullScreenMonitorPrevious();
    void VSyncToggle();
    void SetResolution(engine::ScreenSize size);
    // "width,height"; false (logged) when it does not parse.
    bool SetResolution(std::string_view text);
    void SwitchMode();
    void UpdateScreenscalerUI();
    void ResetTextColors();
    // The scaler row's value text ("Fit" or "1:1") for the mode in use.
    std::string ScalerModeText();
    static std::string GetFullScreenMonitorText(int index);
    // The largest whole-number factor from 1 to 99 at which a view of viewW x viewH fits the screen.
    static int OneToOneFactor(float viewW, float viewH, engine::ScreenSize screen);

protected:
    void OnEnable() override { Setup(); }
    void OnDisable() override { ToggleScreenscaler(false); }
    void OnUpdate() override;

private:
    VideoSettings* Settings();
    void ApplyRow(int row, engine::ScreenSize size);

    IVideoOptionsView* m_View = nullptr;
};
