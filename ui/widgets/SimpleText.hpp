#pragma once
// Writes a string or a number into a text widget.
#include <string>

#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
class Toggle;
}

class SimpleText : public engine::Component {
public:
    engine::Handle<engine::TextLabel> textUI;

    void SetText(const std::string& text);
    // Up to seven significant digits, as a 32-bit float prints.
    void SetText(float value);
    // value x 100 rounded half to even, then "%": 0.125 gives 12%, 0.375 gives 38%.
    void SetPercent(float value);
    static std::string PercentText(float value);
    static std::string NumberText(float value);
};

// Flips a toggle widget.
class SimpleToggle : public engine::Component {
public:
    engine::Handle<engine::Toggle> toggle;
    void Toggle();
};
