#pragma once
// One flight character of the owl: how fast it sets off, turns, speeds up and slows down, and how far
// its paths bend. Each scene that moves the owl picks one; the values are authored in the owl's data.
#include <optional>
#include <string>

namespace engine {
class Value;
}

struct OwlMovementParameters {
    float m_SpeedFromStationary = 80.0f;   // units per second
    float m_TurnMinSpeed = 80.0f;
    float m_MinSpeed = 40.0f;
    float m_MaxSpeed = 117.5f;
    float m_Accel = 1.015f;                // speed factor per step
    float m_Decel = 0.967f;
    float m_TurnDecel = 0.97f;
    float m_Turn = 0.035f;                 // share of the angle turned per step
    float m_DecelThreshold = 0.764f;       // share of the path after which it slows down
    int m_TurnTime = 75;                   // steps
    float m_BendDist = 48.0f;

    // An authored entry over the defaults. A zero or negative speed or turn time cannot fly: logged by
    // the entry's name, and none.
    static std::optional<OwlMovementParameters> FromValue(const engine::Value& v, const std::string& name);
};
