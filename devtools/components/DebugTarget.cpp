/*
 * Moves its object along one leg after another in fixed time steps. OnStart takes the object's own
 * position as the last target, SetTarget derives the next end from it, and PositionUpdate calls
 * SetTarget again once a leg's time is up.
 */
#include "devtools/components/DebugTarget.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageQuery.hpp"

// With the centre and camera at 160 and a width of 200, a last x of 100 leads to 160 + 120 = 280.
// A target exactly on the centre line goes left.
engine::Vec3 DebugTarget::NextTarget(engine::Vec3 lastTarget, float levelCentreX, float cameraX, float viewWidth)
{
    const float x = lastTarget.x < levelCentreX ? cameraX + viewWidth * 0.6f : cameraX - viewWidth * 0.6f;
    return engine::Vec3{x, lastTarget.y - 64.0f, 0.0f};
}

void DebugTarget::SetTarget()
{
    float centre = 0.0f;
    if (const Level* level = StageQuery::CurrentLevel()) {
        centre = level->LevelPosition().x + static_cast<float>(level->WidthTiles() * 16) * 0.5f;
    }
    const CameraController* camera = StageQuery::Camera();
    const float cameraX = camera ? camera->GetObject().Position().x : 0.0f;
    const float width = camera ? camera->WIDTH : 0.0f;
    m_TargetPos = NextTarget(m_TargetPos, centre, cameraX, width);
    m_StartPos = GetObject().Position();
    m_EndPos = m_TargetPos;
    m_Time = 0.0f;
}

void DebugTarget::PositionUpdate(float stepSeconds)
{
    m_Time += stepSeconds;
    // A duration of zero or less counts as a finished leg, which avoids the division.
    const float t = m_Duration > 0.0f ? m_Time / m_Duration : 1.0f;
    const float k = std::clamp(m_Curve.Evaluate(t), 0.0f, 1.0f);
    m_NextPos = m_StartPos + (m_EndPos - m_StartPos) * k;
    if (t >= 1.0f) SetTarget();
    GetObject().SetPosition(m_NextPos);
}

void DebugTarget::OnStart()
{
    m_TargetPos = GetObject().Position();
    SetTarget();
}

void DebugTarget::OnFixedUpdate()
{
    PositionUpdate(static_cast<float>(engine::Time::FixedDeltaTime()));
}
