#pragma once
// A scroll view moved by holding "up" or "down": the scrollbar's value moves at a speed that
// covers the content's rows at 500 units per second.
#include "engine/core/Object.hpp"

namespace engine {
class Scrollbar;
} // namespace engine

class Scrollview : public engine::Component {
public:
    engine::Handle<engine::Scrollbar> m_Scrollbar;
    engine::Handle<engine::SceneObject> m_Content;
    float m_ScrollSpeed = 0.0f;   // not read: the speed is fixed

    void StepFrame(bool upHeld, bool downHeld, float unscaledDeltaSeconds);

protected:
    void OnEnable() override;
    void OnUpdate() override;
};
