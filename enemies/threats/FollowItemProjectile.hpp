#pragma once
// A cursed follow item's projectile: it swings out in an arc away from the hero, then homes in
// ever more lazily, carried along by the hero's own movement, and is gone after 200 steps. The
// templates that carry it belong to the follow items.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class FollowItemProjectile : public engine::Component {
public:
    static constexpr int kArcSteps = 39;
    static constexpr int kFastTurnSteps = 9;
    static constexpr float kFastTurn = 0.06f;
    static constexpr float kSlowTurn = 0.05f;
    static constexpr float kHomingFollow = 11.0f;
    static constexpr int kSlowingFrom = 90;
    static constexpr float kMaxFollow = 30.0f;
    static constexpr float kArcCarry = 1.5f;
    static constexpr float kHomingCarry = 3.0f;
    static constexpr int kGoneAt = 200;

    void Step() { OnFixedUpdate(); }

    float m_Speed = 5.0f;
    engine::Vec3 m_Direction{0.0f, -1.0f, 0.0f};
    int m_Timer = 0;
    float angleChange = 0.0f;   // unused
    float m_ClockewiseMult = 1.0f;
    engine::Vec3 m_PlayerLastPos;
    float followFactor = kHomingFollow;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
};
