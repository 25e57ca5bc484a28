#pragma once
// A dagger of the smelt works' dagger threat: it crosses the view horizontally on a sine wave whose
// centre line slowly sinks, and is gone once it has left the view.
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

class Animated;
class Destructible;

class SineDagger : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Sinedagger";
    static constexpr float kWaveStep = 0.04f;      // radians per step
    static constexpr float kAmplitude = 40.0f;
    static constexpr float kSinkPerStep = 0.25f;
    static constexpr float kLeaveMargin = 35.0f;   // past the view's half width
    static constexpr float kResetOffscreenMargin = 10.0f;

    static constexpr std::string_view kBreakSound = "sine_dagger_break";
    static constexpr float kKnockBack = 6.0f;

    Animated* m_Anim = nullptr;
    Destructible* m_Destructible = nullptr;
    // Its broken pieces; the first is thrown when it breaks.
    std::vector<engine::Handle<engine::SceneObject>> m_Debris;
    float m_SinTimer = 0.0f;
    float m_HeightRef = 0.0f;
    float m_HeightLast = 0.0f;
    bool m_MovingLeft = false;   // it came in from the left, so it moves right
    float speed = 2.0f;
    bool m_Activated = true;

    static void RegisterTemplate();

    // left: it came in from the left side of the view.
    void Init(bool left);
    bool IsOnScreen(float margin) const;
    // Struck: the blade flies off (away from a hero who hit it from the side, knocking the hero back)
    // and the dagger is gone.
    void Break();
    void OnReset();
    void OnDeactivate() { m_Activated = false; }
    void OnReactivate() { m_Activated = true; }

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
};
