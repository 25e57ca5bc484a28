#pragma once
// The step control of an options slider: raises or lowers it by a step with a change sound.
#include <string>

#include "engine/core/Object.hpp"

namespace engine {
class Slider;
}

class SliderController : public engine::Component {
public:
    engine::Handle<engine::Slider> m_Slider;   // the object's own slider when not set
    float m_Step = 0.1f;
    bool m_PlaySoundOnDecreaseToZero = true;   // cleared: the step that lands on zero is silent
    std::string m_ChangeSound = "ui_menu_cursor_move";

    // Raises the value by the step, capped at 1; plays the change sound when the value changed.
    void Increase();
    void Decrease();

private:
    engine::Slider* GetSlider();
    void Change(float delta);
};
