#pragma once
// The touch players' choice between swipe gestures and on-screen buttons, stored under "controls"
// (0 swipes, 1 buttons). It opens over a menu whose input it holds until Continue; a controller
// plugged in hands over to the pause menu's options tab.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "player/input/PlayerInput.hpp"

namespace engine {
class TextLabel;
class UiImage;
}
class Animated;
class OptionsMenu;
class SimpleButton;

class MobileControlsPopup : public engine::Component {
public:
    static constexpr std::string_view kControlsKey = "controls";
    static constexpr std::string_view kConfirmSound = "ui_menu_confirm";
    static constexpr float kDarkAlpha = 0.43f;
    static constexpr float kOkayPressedDrop = 2.0f;
    static constexpr engine::Color kChosenTitle{251.0f / 255.0f, 74.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    static constexpr engine::Color kGrey{76.0f / 255.0f, 76.0f / 255.0f, 76.0f / 255.0f, 1.0f};
    static constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

    // Makes the pop-up (inactive) under the canvas root.
    static MobileControlsPopup& Build(engine::SceneObject& parent);

    engine::Handle<engine::UiImage> m_DarkBackground;
    engine::Handle<SimpleButton> m_SelectSwipeButton;
    engine::Handle<SimpleButton> m_SelectButtonsButton;
    engine::Handle<SimpleButton> m_ContinueButton;
    engine::Handle<SimpleButton> m_OpenEditLayout;
    engine::Handle<SimpleButton> m_CloseEditLayout;
    engine::Handle<engine::TextLabel> m_MobileSwipe;
    engine::Handle<engine::TextLabel> m_MobileButtons;
    std::vector<engine::Handle<engine::TextLabel>> m_SwipeTexts;
    std::vector<engine::Handle<engine::TextLabel>> m_ButtonTexts;
    engine::Handle<Animated> m_SwipeAnim;
    engine::Handle<Animated> m_ButtonAnim;
    engine::Handle<engine::SceneObject> m_EditLayoutPanel;
    std::vector<engine::Handle<engine::SceneObject>> m_SwipeObjects;
    std::vector<engine::Handle<engine::SceneObject>> m_ButtonsObjects;
    engine::Handle<engine::SceneObject> m_OkayObj;
    engine::Handle<OptionsMenu> m_PreviousMenu;
    // Opens the options tab when a controller takes over; unset: the canvas's pause menu.
    std::function<void()> m_OpenOptions;

    // Shows the pop-up over a menu, which takes no input until Continue.
    void Open(OptionsMenu* previousMenu);
    void Close();
    void SetMobileControls(PlayerInput::CONTROL_TYPE controlType);
    void DisplayMobileControlOption();
    // The settings panel's two setters: with true, the scheme, "controls" and a save.
    static void SetMobileControls1(bool active);
    static void SetMobileControls2(bool active);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void ShowSide(bool buttons);
    void PlayConfirm();
    float m_OkayY = 0.0f;
    bool m_OkayLowered = false;
};
