#pragma once
// The corner brackets of a selection frame, jumping one unit outward and back about twice a second
// of real time.
#include "engine/core/Object.hpp"

class MenuSelectionAnimation : public engine::Component {
public:
    engine::Handle<engine::SceneObject> m_TopLeft;
    engine::Handle<engine::SceneObject> m_BottomLeft;
    engine::Handle<engine::SceneObject> m_TopRight;
    engine::Handle<engine::SceneObject> m_BottomRight;
    float m_SelectionCornerWidth = 8.0f;

    // One rendered frame of real time.
    void StepFrame(float unscaledDeltaSeconds);
    float Timer() const { return m_Timer; }

protected:
    void OnUpdate() override;

private:
    float m_Timer = 0.0f;
};

// A panel that hides itself when its close button is clicked.
class SimpleButton;
class SettingsPanel : public engine::Component {
public:
    engine::Handle<SimpleButton> m_CloseButton;

protected:
    void OnUpdate() override;
};
