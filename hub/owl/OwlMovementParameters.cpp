/*
 * Reads one flight character from authored data and refuses values the owl could not fly with.
 * Both refusals log the entry's name and return none, so a caller has to check the result before
 * using it.
 */
#include "hub/owl/OwlMovementParameters.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

std::optional<OwlMovementParameters> OwlMovementParameters::FromValue(const engine::Value& v, const std::string& name)
{
    OwlMovementParameters p;
    if (!v.IsObject()) {
        engine::Log::Error("owl movement \"" + name + "\" is missing; the owl is left out");
        return std::nullopt;
    }
    // Each field hands its own default over as the fallback, so an entry needs to name only what
    // it changes.
    p.m_SpeedFromStationary = v["speedFromStationary"].AsFloat(p.m_SpeedFromStationary);
    p.m_TurnMinSpeed = v["turnMinSpeed"].AsFloat(p.m_TurnMinSpeed);
    p.m_MinSpeed = v["minSpeed"].AsFloat(p.m_MinSpeed);
    p.m_MaxSpeed = v["maxSpeed"].AsFloat(p.m_MaxSpeed);
    p.m_Accel = v["accel"].AsFloat(p.m_Accel);
    p.m_Decel = v["decel"].AsFloat(p.m_Decel);
    p.m_TurnDecel = v["turnDecel"].AsFloat(p.m_TurnDecel);
    p.m_Turn = v["turn"].AsFloat(p.m_Turn);
    p.m_DecelThreshold = v["decelThreshold"].AsFloat(p.m_DecelThreshold);
    p.m_TurnTime = v["turnTime"].AsInt(p.m_TurnTime);
    p.m_BendDist = v["bendDist"].AsFloat(p.m_BendDist);
    // Speeds change by factors, and a speed of zero would stay zero however often it is
    // multiplied.
    const bool flies = p.m_SpeedFromStationary > 0.0f && p.m_TurnMinSpeed > 0.0f && p.m_MinSpeed > 0.0f &&
                       p.m_MaxSpeed > 0.0f && p.m_TurnTime > 0;
    if (!flies) {
        engine::Log::Error("owl movement \"" + name + "\" has a zero or negative speed or turn time; the owl is left out");
        return std::nullopt;
    }
    return p;
}
