#pragma once
// A piece of hub scenery that jitters as it sinks out of sight (the tower of dusk, the falling trees):
// it speeds up to its top speed and hides once it has sunk its whole distance.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Shake;

class FallJiddering : public engine::Component {
public:
    void StartFalling();
    void Reset();
    void SetPaused(bool isPaused) { m_Paused = isPaused; }
    bool IsFalling() const { return m_FallTimer > 0; }
    float CurrentSpeed() const { return m_CurrentSpeed; }

    // Tuning.
    float m_FallDistance = 150.0f;
    float m_FallingSpeed = 0.5f;    // the top speed, units per step
    float m_Acceleration = 0.01f;   // per step

    // Links: the jitter sits on the picture under the falling object, so it follows the fall.
    Shake* m_Shake = nullptr;

protected:
    void OnFixedUpdate() override;

private:
    // Taken at the first fall or reset: the scenery is laid out after it is built.
    void TakeStart();

    float m_StartY = 0.0f;
    engine::Vec3 m_Start;
    bool m_HasStart = false;
    int m_FallTimer = 0;
    bool m_Paused = false;
    float m_CurrentSpeed = 0.0f;
};
