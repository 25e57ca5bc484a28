/*
 * Computes a volley in stages: the hero's position is clamped to an aim box, pivots are turned
 * toward it, two aim lines give a meeting point, and MoveData plans each bolt's speed so that
 * arrivals coincide. Flight then evaluates that plan from elapsed time. The free functions keep no
 * state.
 */
#include "enemies/air/crossbows/CrossbowVolley.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/util/Extensions.hpp"

namespace CrossbowVolley {

namespace {
// fmod keeps the sign of its input, so -45 needs the added turn to become 315.
float PositiveDegrees(float degrees)
{
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d;
}
}  // namespace

// With anchorY 0 the centre is at 43, so y is held to 27..59 and x to within 55 of the camera.
engine::Vec2 AimPoint(engine::Vec2 hero, float cameraX, float anchorY)
{
    const float centreY = anchorY + kAimCentreAbove;
    return {std::clamp(hero.x, cameraX - kAimHalfX, cameraX + kAimHalfX),
            std::clamp(hero.y, centreY - kAimHalfY, centreY + kAimHalfY)};
}

float PivotRotationToward(engine::Vec2 from, engine::Vec2 aim)
{
    return -kArtOffsetDegrees - Extensions::AngleToPositiveY(aim - from);
}

engine::Vec2 AimDirection(float pivotZDegrees)
{
    // Degrees clockwise from +y.
    const float b = Extensions::ZRotationToAngleToY(PositiveDegrees(pivotZDegrees) + kArtOffsetDegrees);
    const float rad = b * engine::math::kDeg2Rad;
    return {std::sin(rad), std::cos(rad)};
}

engine::Vec2 OverlapPoint(engine::Vec2 pivot0, float pivot0ZDegrees, engine::Vec2 pivot1, float pivot1ZDegrees)
{
    engine::Vec2 d0 = AimDirection(pivot0ZDegrees);
    const engine::Vec2 d1 = AimDirection(pivot1ZDegrees);
    float cross = d0.x * d1.y - d0.y * d1.x;
    // Parallel aims: the first line's slope goes up by 0.01, so they meet far along.
    if (std::fabs(cross) < 1e-6f && std::fabs(d0.x) > 1e-6f) {
        d0.y += 0.01f * d0.x;
        cross = d0.x * d1.y - d0.y * d1.x;
    }
    // Two upright aims never meet: halfway between the pivots.
    if (std::fabs(cross) < 1e-9f) return (pivot0 + pivot1) * 0.5f;
    const engine::Vec2 gap = pivot1 - pivot0;
    // Solves for the signed distance along d0; a negative value puts the crossing behind pivot0.
    // Pivots (0,0) and (100,0) aiming inward at 45 degrees give 70.7 and the point (50,50).
    const float along0 = (gap.x * d1.y - gap.y * d1.x) / cross;
    return pivot0 + d0 * along0;
}

MovementData MoveData(const std::array<engine::Vec2, 4>& boltStarts, int self, engine::Vec2 overlapPoint)
{
    float nearest = std::numeric_limits<float>::max();
    for (const engine::Vec2& start : boltStarts) nearest = std::min(nearest, engine::Vec2::Distance(start, overlapPoint));

    MovementData data;
    data.overlapPoint = {overlapPoint.x, overlapPoint.y, 0.0f};
    data.v = kFinalSpeed;
    data.s = engine::Vec2::Distance(boltStarts[static_cast<std::size_t>(std::clamp(self, 0, 3))], overlapPoint);
    data.t = nearest / kFinalSpeed;
    if (data.t <= 0.0f) {
        data.t = 0.0f;
        data.u = kFinalSpeed;
        data.a = 0.0f;
        return data;
    }
    // With the nearest bolt at 450, t is 0.5. A bolt at 600 starts at 2400 - 900 = 1500 with a =
    // -1200, so it ends at 900.
    data.u = std::max(2.0f * data.s / data.t - kFinalSpeed, kFinalSpeed);
    data.a = (data.s - data.t * data.u) * 2.0f / (data.t * data.t);
    return data;
}

void Flight::Shoot(engine::Vec2 direction, const MovementData& plan)
{
    const float len = direction.Length();
    m_Direction = len < 0.00001f ? engine::Vec2{} : direction / len;
    m_Plan = plan;
    m_Target = {plan.overlapPoint.x, plan.overlapPoint.y};
    m_DistanceTravelled = 0.0f;
    m_ElapsedSeconds = 0.0f;
    UpdateVelocity();
}

void Flight::Advance(float stepSeconds)
{
    m_ElapsedSeconds += stepSeconds;
    UpdateVelocity();
}

// Recomputed from the total time, not accumulated, so repeated calls change nothing.
void Flight::UpdateVelocity()
{
    const float e = m_ElapsedSeconds;
    m_Speed = e >= m_Plan.t ? m_Plan.v : m_Plan.u + m_Plan.a * e;
    m_DistanceTravelled = m_Plan.u * e + m_Plan.a * e * e / 2.0f;
    m_Velocity = m_Direction * m_Speed;
}

}  // namespace CrossbowVolley
