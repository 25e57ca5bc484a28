#pragma once
// Bobs a piece of the enchantress figure up and down along a curve, as breathing.
#include "engine/core/Object.hpp"
#include "foundation/anim/AnimationCurve.hpp"

class Enchantress;

class EnchantressBreath : public engine::Component {
public:
    engine::Handle<Enchantress> m_Enchantress;
    AnimationCurve m_BreathCurve;
    int m_BreathTime = 100;         // fixed steps per breath
    float m_BreathAmount = 2.0f;    // world units
    int m_StartDelay = 20;

    int ExecutionOrder() const override { return 1; }   // after the body

    float m_BreathCurveTotalTime = 0.0f;
    int m_Timer = 0;
    float m_StartY = 0.0f;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
};
