#pragma once
// A controller demo for the console's detachable controllers: each button's picture lights while
// its action is held on player 0, the four stick axes show their values, two buttons rumble, and
// the save store is asked to save once, 300 frames in.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "player/input/Vibration.hpp"

namespace engine {
class InputPlayer;
class SpriteRenderer;
class TextLabel;
} // namespace engine

class SwitchBasicsDemo : public engine::Component {
public:
    static constexpr std::array<std::string_view, 25> kControls = {
        "L", "ZL", "LSL", "LSR", "minus", "up", "right", "down", "left", "capture", "stickLeftHoriz", "stickLeftVert",
        "stickLeftClick", "R", "ZR", "RSL", "RSR", "plus", "X", "Y", "B", "A", "stickRightHoriz", "stickRightVert",
        "stickRightClick"};
    static constexpr std::array<std::string_view, 4> kAxes = {"stickLeftHoriz", "stickLeftVert", "stickRightHoriz",
                                                              "stickRightVert"};

    struct JoyConPrompts {
        // The scene's pictures by control name; a name left out has none.
        std::map<std::string, engine::Handle<engine::SpriteRenderer>, std::less<>> renderers;
        std::array<engine::Handle<engine::TextLabel>, 4> axisTexts;   // leftHoriz, leftVert, rightHoriz, rightVert
        std::map<std::string, engine::Handle<engine::SpriteRenderer>, std::less<>> spriteLookup;
        engine::InputPlayer* playerInput = nullptr;

        // The lookup of the present pictures, all switched off.
        void Init();
        void Refresh();
    };

    std::string loadedText;   // kept for the scene data; nothing reads it
    JoyConPrompts joyConPrompts;
    Vibration::VibrationObject m_VibrationObject;
    int saveCountDown = 300;

    // One frame: the save countdown, then the prompts.
    void Step();
    // 2: a short strong pulse through the vibration object; 1: a longer soft one; others nothing.
    // True when it rumbled.
    bool OnClickRumble(int n);
    int SavesRequested() const { return m_SavesRequested; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    int m_SavesRequested = 0;
};
