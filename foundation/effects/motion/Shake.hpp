#pragma once
// Wobbles an object around its resting local position on an ellipse whose radii shrink tick by tick.
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class Shake : public engine::Component {
public:
    // Ignored while a shake runs or while the object is inactive; a running shake is never replaced.
    void StartShake(float x, float y, bool constant, float speed, float decreaseFactor = 0.87f);
    void StopShake();
    void StopShakeNoResetPos();
    void ResetStartPos();
    void Pause() { m_Paused = true; }
    void Unpause() { m_Paused = false; }

    float GetRadius() const { return m_XShake; }
    void SetRadius(float radius) { m_XShake = radius; m_YShake = radius; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    void SetInitialValueOverride(float initial);

    bool Constant() const { return m_Constant; }
    float XShake() const { return m_XShake; }
    void SetXShake(float v) { m_XShake = v; }
    float YShake() const { return m_YShake; }
    void SetYShake(float v) { m_YShake = v; }
    bool AllowAutoStoppingWhenConstant() const { return m_AllowAutoStoppingWhenConstant; }
    void SetAllowAutoStoppingWhenConstant(bool v) { m_AllowAutoStoppingWhenConstant = v; }
    bool IsShaking() const { return m_Shaking; }
    bool IsPaused() const { return m_Paused; }
    engine::Vec3 StartPos() const { return m_StartPos; }
    // Editor setting: tick once per fixed step (true) or every 0.015 s of real time (false).
    void SetScaledTime(bool scaled) { m_ScaledTime = scaled; }

protected:
    void OnDisable() override;

private:
    engine::Routine ShakeRoutine();
    void EndShake(bool restore);

    // Tuning
    bool m_Constant = false;
    float m_Speed = 0.0f;
    float m_DecreaseFactor = 0.87f;
    bool m_ScaledTime = false;
    bool m_AllowAutoStoppingWhenConstant = true;

    // State
    engine::Vec3 m_StartPos;
    bool m_Shaking = false;
    bool m_Paused = false;
    float m_InitialValueOverride = 0.0f;
    bool m_OverridingInitialValue = false;
    float m_XShake = 0.0f;
    float m_YShake = 0.0f;
    engine::RoutineHandle m_Routine;
};
