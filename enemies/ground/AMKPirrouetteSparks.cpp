/*
 * Runs a spark's whole life in the fixed step: age, collider delay, horizontal speed, then
 * removal. Enabling it restarts only the age, so whoever takes it from the pool sets the direction
 * and collider delay again.
 */
#include "enemies/ground/AMKPirrouetteSparks.hpp"

#include <algorithm>

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {
constexpr float kAcceleration = 12.0f;   // units per second gained each step
} // namespace

void AMKPirrouetteSparks::OnEnable() { m_Age = 0; }

void AMKPirrouetteSparks::OnFixedUpdate()
{
    ++m_Age;
    if (InactiveColliderTimer > 0) --InactiveColliderTimer;
    if (m_Col) m_Col->SetEnabled(InactiveColliderTimer <= 0);
    if (m_Body) {
        const float target = TargetSpeed * static_cast<float>(Direction);
        const engine::Vec2 v = m_Body->Velocity();
        // The clamp stops overshoot: from rest toward 95 the speed goes 12, 24, up to 84, then 95
        // on the eighth step. Vertical speed is untouched.
        const float x = v.x < target ? std::min(v.x + kAcceleration, target) : std::max(v.x - kAcceleration, target);
        m_Body->SetVelocity({x, v.y});
    }
    // The view test waits until the sixth step, so a spark born just outside the view has time to
    // enter it.
    const bool gone = m_Age > m_LifeSteps || (CameraController::Instance() && !CameraController::IsOnScreen(GetObject().Position2D()) && m_Age > 5);
    if (!gone) return;
    if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->Remove(GetObject());
    } else {
        GetObject().SetActive(false);
    }
}
