/*
 * Moves a ball through a short kinematic throw and then hands it to physics. Init sets the
 * velocity and starts ThrowCor, which releases the body after the delay, while FixedStep handles
 * the flash, the top of the view and the trail. Physical contacts and bounces off the top both go
 * through DamageBall, which spends bounces and may end in Remove. Since Remove can happen inside
 * DamageBall, m_Removed has to be checked before the ball is used further.
 */
#include "bosses/hive/HKReboundBall.hpp"

#include <cmath>

#include "bosses/hive/HiveProjectileRules.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"

void HKReboundBall::Init(int facingDir, int yDir, float speed, int numBounces)
{
    const float x = static_cast<float>(facingDir), y = static_cast<float>(yDir);
    const float len = std::sqrt(x * x + y * y);
    // Normalising keeps diagonal throws at the requested speed: direction (1, 1) at speed 20 gives
    // about 14.14 on each axis. A zero direction stays zero instead of dividing by zero.
    m_Dir = len <= 0.00001f ? engine::Vec2{} : engine::Vec2{x / len, y / len};
    m_BouncesLeft = numBounces;
    if (m_Body) {
        m_Body->SetKinematic(true);
        m_Body->SetVelocity(engine::Vec2{m_Dir.x * speed, m_Dir.y * speed});
    }
    // Off-screen removal starts disabled and is enabled later, by the bounce result or by the
    // fly-off rule.
    if (m_RemoveScreen) m_RemoveScreen->SetEnabled(false);
    m_Timer = 0;
    StartRoutine(ThrowCor());
}

engine::Routine HKReboundBall::ThrowCor()
{
    co_await engine::WaitSeconds(kThrowSeconds);
    if (m_Body) m_Body->SetKinematic(false);
}

void HKReboundBall::SetFlash(float intensity)
{
    if (!m_Rend) return;
    const engine::MaterialPtr& material = m_Rend->GetMaterial();
    if (!material) return;
    // The colour is written only when a flash begins; clearing it just takes the intensity back to
    // zero.
    if (intensity > 0.0f) material->SetColor("_Color", engine::Color::White());
    material->SetFloat("_Intensity", intensity);
}

void HKReboundBall::FixedStep()
{
    if (m_Removed) return;
    // A flash of 3 steps counts 2, 1, 0 and is cleared on the third. Each new bounce restarts the
    // count.
    if (--m_FlashTimer <= 0) SetFlash(0.0f);

    const engine::Vec3 p = GetObject().Position();
    // Without a body the launch direction stands in for the velocity, so the view rule and the
    // trail still have a heading.
    engine::Vec2 velocity = m_Body ? m_Body->Velocity() : m_Dir;
    if (CameraController* camera = CameraController::Instance()) {
        const bool above = p.y > camera->GetScreenTop();
        switch (HiveProjectileRules::TopOfView(m_BouncesLeft, above, velocity.y > 0.0f)) {
        case HiveProjectileRules::TopRule::BOUNCE_BACK:
            DamageBall();
            // DamageBall may have burst the ball on this bounce, so nothing more may be done with
            // it in this step.
            if (m_Removed) return;
            // The local copy is flipped as well as the body's velocity, so the trail below is laid
            // behind the new heading.
            velocity.y = -velocity.y;
            if (m_Body) m_Body->SetVelocity(velocity);
            break;
        case HiveProjectileRules::TopRule::FLY_OFF:
            if (m_RemoveScreen) m_RemoveScreen->SetEnabled(true);
            break;
        case HiveProjectileRules::TopRule::NONE: break;
        }
    }

    ++m_Timer;
    const HiveProjectileRules::TrailPuffs puffs = HiveProjectileRules::Trail(m_Timer);
    if (!puffs.smoke && !puffs.dust) return;
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    // Velocity (3, 4) has speed 5 and gives (0.6, 0.8). A ball almost at rest falls back to its
    // launch direction, which avoids a division by zero.
    const engine::Vec2 along = speed > 0.00001f ? engine::Vec2{velocity.x / speed, velocity.y / speed} : m_Dir;
    // Cosmetic scatter: the system generator, not the run's.
    engine::SystemRandom& cosmetic = Utilities::SystemRandom();
    const engine::Vec3 at{p.x - HiveProjectileRules::kTrailBehind * along.x + static_cast<float>(cosmetic.Next(-4, 4)),
                          p.y - HiveProjectileRules::kTrailBehind * along.y + static_cast<float>(cosmetic.Next(-4, 4)), p.z};
    if (puffs.smoke) ObjectPool::CreateIfPooled("smoke puff behind", 0, at);
    if (puffs.dust) ObjectPool::CreateIfPooled("dust puff small", 0, at);
}

// Runs for each step of a lasting contact, so the flash restarts and the impact sound plays every
// time. Remove comes last because it ends the ball.
void HKReboundBall::DamageBall()
{
    if (m_Removed) return;
    m_FlashTimer = HiveProjectileRules::kFlashSteps;
    SetFlash(1.0f);
    const HiveProjectileRules::BounceResult r = HiveProjectileRules::Bounce(m_BouncesLeft);
    SoundManager::Play(kImpactSound, 0.8f);
    if (r.enableScreenRemoval && m_RemoveScreen) m_RemoveScreen->SetEnabled(true);
    if (r.burst) Remove();
}

void HKReboundBall::OnPlayerHit(const Destructible::HitData& data)
{
    if (!data.player || m_Removed) return;
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 2.0f, 1.3f, 0.82f, 1.0f, false, true);
    Remove();
}

void HKReboundBall::Remove()
{
    if (m_Removed) return;
    // Set before the effects so that a later hit, contact or step returns early, and the puff,
    // sound and destruction happen once.
    m_Removed = true;
    ObjectPool::CreateIfPooled("death puff", 0, GetObject().Position());
    SoundManager::Play(kBurstSound, 0.9f);
    engine::Destroy(&GetObject());
}
