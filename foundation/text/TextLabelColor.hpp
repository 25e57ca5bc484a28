#pragma once
// Colours a label from bindings: to a given colour, or to its own authored one.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}

class TextLabelColor : public engine::Component {
public:
    engine::Color color = engine::Color::White();
    engine::Handle<engine::TextLabel> text;

    void SetColor(engine::Color c);
    void SetColor();

protected:
    void OnAwake() override;

private:
    engine::TextLabel* Label();
};
