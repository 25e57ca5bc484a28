#pragma once
// A hanging sign's swing: about three degrees each way at rest; a hit swings it up to about
// nineteen degrees, away from the hitter, dying out over sixty steps.
#include "engine/core/Object.hpp"

class SignSwing : public engine::Component {
public:
    static constexpr float kRestAngle = 3.0f;
    static constexpr float kPeriod = 15.0f;
    static constexpr float kBoostSteps = 60.0f;
    static constexpr float kBoostDivisor = 11.0f;
    static constexpr float kBoostSpeedDivisor = 15.0f;

    void OnHit(bool fromRight);
    void UpdateTimer();
    void UpdateAngle();
    // Where the swinging ring hangs (the sign's lowest point), in world x.
    float RingX() const;

    float m_Timer = 0.0f;
    float m_Angle = 0.0f;
    int m_SpeedIncreaseTimer = 0;
    float currentWay = 1.0f;
    float m_RingDrop = 24.0f;   // how far below the pivot the ring hangs

protected:
    void OnFixedUpdate() override;
};
