#pragma once
// A pooled spark that flies off with friction while its "sparkle" animation plays. Callers take it
// from the pool and call Init at once.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;

class Spark : public engine::Component {
public:
    static constexpr std::string_view kSparkle = "sparkle";

    void Init(engine::Vec2 dir);
    // Also sets the animation's frame rate until the spark is put away.
    void Init(engine::Vec2 dir, float speed, float frameRate);

    Animated* m_Anim = nullptr;
    float m_speed = 5.0f;
    float m_Friction = 0.98f;
    engine::Vec2 m_Velocity{};
    float m_DefaultFrameRate = 30.0f;

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;
    void OnDisable() override;
};
