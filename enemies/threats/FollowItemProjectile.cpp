/*
 * Flies a projectile that curls outwards on a fixed arc, then bends towards the hero with a
 * weakening pull. OnEnable picks the side and records the hero's position; every fixed step
 * compares his new position with that record, which gives both the homing target and the drift.
 */
#include "enemies/threats/FollowItemProjectile.hpp"

#include <algorithm>
#include <cmath>

#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
const Player* Hero() { return StageController::CurrentHero(); }
} // namespace

void FollowItemProjectile::OnEnable()
{
    m_Direction = {0.0f, -1.0f, 0.0f};
    if (const Player* hero = Hero()) {
        m_PlayerLastPos = hero->GetObject().Position();
        m_ClockewiseMult = GetObject().Position().x > m_PlayerLastPos.x ? 1.0f : -1.0f;
    }
}

void FollowItemProjectile::OnFixedUpdate()
{
    const Player* hero = Hero();
    const engine::Vec3 prev = m_PlayerLastPos;
    // With no hero the last recorded position stands in, so the drift is zero.
    const engine::Vec3 cur = hero ? hero->GetObject().Position() : prev;
    m_PlayerLastPos = cur;
    ++m_Timer;
    engine::SceneObject& object = GetObject();
    engine::Vec3 p = object.Position();
    if (m_Timer <= kArcSteps) {
        // Nine steps of 0.06 and thirty of 0.05 turn it 2.04 radians, about 117 degrees.
        const float turn = m_Timer <= kFastTurnSteps ? kFastTurn : kSlowTurn;
        const float angle = std::atan2(m_Direction.y, m_Direction.x) + turn * m_ClockewiseMult;
        m_Direction = {std::cos(angle), std::sin(angle), 0.0f};
    } else {
        const engine::Vec3 d{cur.x - p.x, cur.y - p.y, cur.z - p.z};
        // Step 89 still divides by 11, step 90 by 12, and from step 108 on by 30.
        const float f = m_Timer >= kSlowingFrom ? std::min(followFactor + 1.0f, kMaxFollow) : kHomingFollow;
        followFactor = f;
        const engine::Vec3 dir = m_Direction.Normalized();
        m_Direction = engine::Vec3{dir.x + d.x / f, dir.y + d.y / f, dir.z + d.z / f}.Normalized();
    }
    const engine::Vec3 move = m_Direction.Normalized();
    p = {p.x + move.x * m_Speed, p.y + move.y * m_Speed, p.z + move.z * m_Speed};
    const float carry = m_Timer < kArcSteps + 1 ? kArcCarry : kHomingCarry;
    p = {p.x + (cur.x - prev.x) / carry, p.y + (cur.y - prev.y) / carry, p.z + (cur.z - prev.z) / carry};
    object.SetPosition(p);
    if (m_Timer == kGoneAt) engine::Destroy(&object);
}
