#pragma once
// Pulses an object by scaling x and y in opposite phase with a decaying strength.
#include "engine/core/Object.hpp"

class Throb : public engine::Component {
public:
    void StartThrob(float strengthX, float strengthY, float frequency, float decreaseFactor, bool startWithX);
    void StopThrob();
    void Pause() { m_Paused = true; }
    void Unpause() { m_Paused = false; }
    bool IsThrobbing() const { return m_UpdateThrob; }

protected:
    void OnFixedUpdate() override;

private:
    bool m_UpdateThrob = false;
    float m_Timer = 0.0f;         // seconds since StartThrob
    float m_StrengthX = 0.0f;
    float m_StrengthY = 0.0f;
    float m_Frequency = 0.0f;     // radians per second
    float m_DecreaseFactor = 0.0f;
    float m_OffsetX = 0.0f;
    float m_OffsetY = 0.0f;
    bool m_Paused = false;
};
