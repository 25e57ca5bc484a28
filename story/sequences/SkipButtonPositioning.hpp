#pragma once
// Places a skip control: in its corner, or above the dialogue box.
#include "engine/core/Object.hpp"

namespace engine {
class RectTransform;
}
class SimpleButton;

class SkipButtonPositioning : public engine::Component {
public:
    static constexpr float kAboveBoxXFromEdge = 188.0f;
    static constexpr float kAboveBoxY = 78.0f;
    static constexpr float kCornerX = -53.0f;
    static constexpr float kCornerY = 19.5f;

    engine::Handle<SimpleButton> button;
    engine::Handle<engine::RectTransform> rect;

    SimpleButton* Button() const { return button.Get(); }
    // (-WIDTH - 188, 78) of the camera's view above the dialogue box, else (-53, 19.5).
    void UpdatePosition(bool aboveDialogueBox);
};
