/*
 * Moves a water spark along the floor in fixed steps. SetDirection gives the first push and
 * restarts m_Timer, and each step then eases the speed, wobbles the scale, drops puffs and checks
 * whether the spark has left the screen. The collider delay, the wobble and the puffs all read
 * that one count, so a new direction restarts all three.
 */
#include "enemies/ground/water/AMKPirrouetteSparks.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"

engine::Collider* AMKPirrouetteSparks::Col()
{
    if (!m_Col) m_Col = GetObject().GetComponentInChildren<engine::Collider>(true);
    return m_Col;
}

void AMKPirrouetteSparks::SetDirection(int d)
{
    m_Direction = d;
    if (m_Body) m_Body->SetVelocity({kLaunchSpeed * static_cast<float>(d), 0.0f});
    m_SquishScale = 1.0f;
    m_Timer = 0;
}

void AMKPirrouetteSparks::SetInactiveColliderTimer(int steps)
{
    m_InactiveColliderTimer = steps;
    UpdateCollider();
}

void AMKPirrouetteSparks::UpdateCollider()
{
    // The comparison is strict: a delay of 10 keeps the collider off through step 10 and turns it
    // on at step 11.
    if (engine::Collider* col = Col()) col->SetEnabled(m_InactiveColliderTimer < m_Timer);
}

void AMKPirrouetteSparks::OnFixedUpdate()
{
    ++m_Timer;
    UpdateCollider();
    if (m_Body) {
        const engine::Vec2 v = m_Body->Velocity();
        const float target = TargetSpeed * static_cast<float>(m_Direction);
        // From 300 toward 95 the first step gives 279.5. The vertical speed is passed through so
        // that falling still works.
        m_Body->SetVelocity({v.x + (target - v.x) * kBlend, v.y});
    }
    const float s = std::sin(static_cast<float>(m_Timer) * kSquishRate);
    // Width and height move in opposite directions: at full squash a wave of 1 gives 0.5 by 1.5.
    GetObject().SetLocalScale(engine::Vec3{1.0f - m_SquishScale * 0.5f * s, 1.0f + m_SquishScale * 0.5f * s, 1.0f});
    m_SquishScale -= m_SquishScale * kSquishFade;

    ObjectPool* pool = ObjectPool::Instance();
    if (m_Timer % kEvaporateEvery == 0 && pool) {
        const bool flipped = engine::Random::Range(0, 2) == 0;
        const engine::Vec3 at = GetObject().Position() + engine::Vec3{kEvaporateAhead * static_cast<float>(m_Direction), 0.0f, 0.0f};
        pool->Create(WATER_EVAPORATE_PARTICLE, 0, at, nullptr, flipped);
    }
    const float box = 2.0f * m_DestroyOffscreenDist;   // the margin on every side
    if (CameraController::Instance() &&
        CameraController::IsOnScreen(GetObject().Position2D(), box, box) == CameraController::OnScreenState::OffScreen) {
        if (pool) pool->Remove(GetObject());
        else GetObject().SetActive(false);
    }
}
