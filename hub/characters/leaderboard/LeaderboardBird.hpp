#pragma once
// The leaderboard character's bird: once it flies it shakes off its feathers and follows its flight
// curve away from where it started; nothing here removes it.
#include <vector>

#include "engine/core/Object.hpp"
#include "foundation/anim/AnimationCurve.hpp"

class Animated;

class LeaderboardBird : public engine::Component {
public:
    static constexpr float kFeatherSpeedX = 40.0f;
    static constexpr float kFeatherMinSpeedY = 30.0f;
    static constexpr float kFeatherMaxSpeedY = 100.0f;

    AnimationCurve m_FlyCurve;
    std::vector<engine::Handle<engine::SceneObject>> m_BirdFeathers;
    engine::Handle<Animated> m_Anim;
    float m_FlyDuration = 2.5f;
    float m_FlyScale = 170.0f;
    float m_FlyTimer = 0.0f;
    engine::Vec3 m_StartPos{};

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
};
