#pragma once
// The on-screen buttons of the touch scheme (left, right, jump, action, relic and the small up and
// down context buttons), with layout and size presets saved per save slot. The canvas holds the
// live panel, which the input service reads, and a preview copy for the settings menu.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "player/input/PlayerInput.hpp"

class SimpleButton;
class VirtualButtonsSettingsMenu;

class VirtualButtonsPanel : public engine::Component {
public:
    static constexpr std::string_view kLayoutKey = "VIRTUAL_BUTTONS_LAYOUT";
    static constexpr std::string_view kSizeKey = "VIRTUAL_BUTTONS_SIZE";
    static constexpr int kDefaultLayout = 0;
    static constexpr int kDefaultSize = 2;
    static constexpr float kDimmedAlpha = 0.3f;
    static constexpr std::string_view kFile = "ui/virtual_buttons.json";

    // One button the presets move: its rectangle (child 0 is its shadow) and one entry per preset.
    struct ButtonPreset {
        engine::Handle<engine::SceneObject> rect;
        std::vector<engine::Vec2> posPresets;
        std::vector<engine::Vec2> sizePresets;
        std::vector<std::string> spritePresets;
        std::vector<std::string> spriteShadowPresets;
    };

    // Builds a panel under the parent from data/ui/virtual_buttons.json: child 0 the direction
    // buttons, child 1 the action buttons.
    static VirtualButtonsPanel& Build(engine::SceneObject& parent, std::string_view name);

    // Reads both presets of the save slot (clamped to the presets there are) and applies them.
    void InitSettings();
    int SetPosPreset(int i);
    int SetSizePreset(int i);
    int PrevPosPreset();
    int PrevSizePreset();
    int NextPosPreset();
    int NextSizePreset();
    int PosPresetCount() const;
    int SizePresetCount() const;
    int CurrentPosPreset() const { return currentPosPreset; }
    int CurrentSizePreset() const { return currentSizePreset; }

    // Shows the small up and down buttons; a hidden one lets go of its held direction.
    void SetVerticalButtons(bool up, bool down);
    // Dims every main button but the highlighted one; none leaves them as they are.
    void SetHighlightedButton(SimpleButton* button);
    void ResetHighlighted();

    // The buttons as the input service polls them.
    VirtualButtonsInput& Input() { return m_Input; }
    // Told after every preset change (the menu refreshes its texts).
    VirtualButtonsSettingsMenu* m_SettingsMenu = nullptr;

    engine::Handle<engine::SceneObject> m_DirectionButtons;
    engine::Handle<engine::SceneObject> m_ActionButtons;
    SimpleButton* m_SmallUpDirectionButton = nullptr;
    SimpleButton* m_SmallDownDirectionButton = nullptr;
    SimpleButton* m_LeftButton = nullptr;
    SimpleButton* m_RightButton = nullptr;
    SimpleButton* m_JumpButton = nullptr;
    SimpleButton* m_ActionButton = nullptr;
    SimpleButton* m_RelicButton = nullptr;
    SimpleButton* m_HighlightedButton_last = nullptr;
    SimpleButton* m_HighlightedButton = nullptr;
    std::vector<ButtonPreset> m_ButtonPresets;

    ~VirtualButtonsPanel() override;

protected:
    void OnFixedUpdate() override;

private:
    void UpdatePosPreset();
    void UpdateSizePreset();
    void Dim(SimpleButton* button, bool dimmed);
    int ReadSavedPreset(std::string_view key, int defaultValue) const;

    int currentPosPreset = kDefaultLayout;
    int currentSizePreset = kDefaultSize;
    VirtualButtonsInput m_Input;
    std::vector<std::unique_ptr<IVirtualButton>> m_Adapters;
};
