#pragma once
// The arithmetic of a crossbow volley: where the four crossbows aim, where the top pair's aim lines
// cross, and the flight plans that bring every bolt to that point at the same moment. The crossbow
// and bolt components call these; keeping them apart lets the volley be checked without a scene.
#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/Math.hpp"

namespace CrossbowVolley {

// Bolts arrive at this speed, in units per second.
inline constexpr float kFinalSpeed = 900.0f;
// Half extents of the box all crossbows aim into, centred kAimCentreAbove over the anchor.
inline constexpr float kAimHalfX = 55.0f;
inline constexpr float kAimHalfY = 16.0f;
inline constexpr float kAimCentreAbove = 43.0f;
// The crossbow art points this many degrees off its axis.
inline constexpr float kArtOffsetDegrees = 45.0f;
// A bolt shatters this many units short of the meeting point.
inline constexpr float kBreakShortfall = 12.0f;

// A bolt's flight plan: start speed u, even acceleration a up to time t (seconds), speed v after.
struct MovementData {
    engine::Vec3 overlapPoint{};
    float u = kFinalSpeed;
    float t = 0.0f;
    float v = kFinalSpeed;
    float a = 0.0f;
    float s = 0.0f;
};

// The hero's position held inside the aim box around (cameraX, anchorY + 43).
engine::Vec2 AimPoint(engine::Vec2 hero, float cameraX, float anchorY);

// The pivot's z rotation, in degrees, that points a crossbow at `aim` from `from`.
float PivotRotationToward(engine::Vec2 from, engine::Vec2 aim);

// Unit firing direction of a pivot turned by zDegrees (the art's 45 degrees included).
engine::Vec2 AimDirection(float pivotZDegrees);

// Where the aim lines through two pivots cross. Lines are taken by direction, so a vertical aim
// is as good as any; lines that never cross meet halfway between the pivots.
engine::Vec2 OverlapPoint(engine::Vec2 pivot0, float pivot0ZDegrees, engine::Vec2 pivot1, float pivot1ZDegrees);

// The plan for the bolt leaving boltStarts[self]: the nearest of the four flies at 900 throughout,
// farther ones start faster and slow evenly so all arrive together. A bolt starting on the meeting
// point has no time to share (t = 0) and flies at 900.
MovementData MoveData(const std::array<engine::Vec2, 4>& boltStarts, int self, engine::Vec2 overlapPoint);

// One bolt's flight along its plan, advanced by fixed steps.
class Flight {
public:
    void Shoot(engine::Vec2 direction, const MovementData& plan);
    // Adds the step to the flight time and refreshes speed and distance.
    void Advance(float stepSeconds);
    // Speed and distance for the current flight time (also what reactivation restores).
    void UpdateVelocity();

    engine::Vec2 Velocity() const { return m_Velocity; }
    float Speed() const { return m_Speed; }
    float DistanceTravelled() const { return m_DistanceTravelled; }
    float ElapsedSeconds() const { return m_ElapsedSeconds; }
    engine::Vec2 Target() const { return m_Target; }
    const MovementData& Plan() const { return m_Plan; }
    // Close enough to the meeting point for the volley to shatter.
    bool HasReachedTarget() const { return m_DistanceTravelled >= m_Plan.s - kBreakShortfall; }

private:
    engine::Vec2 m_Direction{};
    MovementData m_Plan{};
    engine::Vec2 m_Target{};
    engine::Vec2 m_Velocity{};
    float m_Speed = 0.0f;
    float m_DistanceTravelled = 0.0f;
    float m_ElapsedSeconds = 0.0f;
};

// The aim a spin owes. A spin that ends while its crossbow is deactivated keeps the aim for the
// reactivation, so the crossbow still reaches "preFire" and the volley cycle goes on.
class PendingAim {
public:
    // The end of the "spin" animation: true when the aim runs now.
    bool OnSpinEnd(bool isPaused)
    {
        m_Owed = isPaused;
        return !isPaused;
    }
    // True when the reactivation runs the aim the spin left.
    bool OnReactivate()
    {
        const bool owed = m_Owed;
        m_Owed = false;
        return owed;
    }
    void Clear() { m_Owed = false; }
    bool IsOwed() const { return m_Owed; }

private:
    bool m_Owed = false;
};

// Shatters a whole volley when `self` reaches the meeting point: every other bolt, then `self`.
// Breaking takes a bolt out of the live list, so the walk goes over a copy taken first.
template <class Bolt, class BreakFn>
void BreakVolley(const std::vector<Bolt>& liveBolts, const Bolt& self, BreakFn breakBolt)
{
    const std::vector<Bolt> volley = liveBolts;
    for (const Bolt& bolt : volley) {
        if (!(bolt == self)) breakBolt(bolt);
    }
    breakBolt(self);
}

}  // namespace CrossbowVolley
