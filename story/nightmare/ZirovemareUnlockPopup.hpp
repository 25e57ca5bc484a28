#pragma once
// The stamp inside the message that announces an unlocked nightmare level: half a second in the
// stamp comes down (its impact shakes the message), and from 1.4 s the message can be closed with the
// select button or, on touch controls, its own button.
#include <functional>

#include "engine/core/Object.hpp"

class Animated;
class GenericMessagePopup;
class Shake;

class ZirovemareUnlockPopup : public engine::Component {
public:
    static constexpr double kStampSeconds = 0.5;
    static constexpr double kCloseSeconds = 1.4;
    static constexpr int kStampImpactFrame = 5;

    // Authored.
    engine::Handle<engine::SceneObject> m_NavInfo;
    engine::Handle<engine::SceneObject> m_TouchButton;
    engine::Handle<engine::SceneObject> m_Stamp;   // the child "stamp", with its "stamp" animation
    Shake* m_PopupShake = nullptr;                  // the enclosing message's
    GenericMessagePopup* m_Popup = nullptr;

    // What a frame reads of the player (tests put their own in).
    std::function<bool()> touchControls;
    std::function<bool()> selectPressed;
    std::function<bool()> touchButtonPressed;

    double Timer() const { return m_Timer; }
    bool HasTriggeredStamp() const { return m_HasTriggeredStamp; }
    bool CanClose() const { return m_Timer >= kCloseSeconds; }
    // One rendered frame of unscaled time.
    void Frame(double unscaledSeconds);
    // The stamp's impact frame.
    void StampImpact();
    int Impacts() const { return m_Impacts; }

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    double m_Timer = 0.0;
    bool m_HasTriggeredStamp = false;
    int m_Impacts = 0;
};

namespace ZirovemareUnlockPopupInstall {
// Puts the stamp and its component into the message box's unlock panel as the canvas builds it.
void InstallLinks();
} // namespace ZirovemareUnlockPopupInstall
