/*
 * Runs the firing cycle of a ground enemy from one step counter, m_PauseTimer. PhysicsUpdate
 * counts it up and starts the "shoot" animation once it reaches m_MinPauseTime; the
 * end-of-animation callback set in OnStart then calls Shoot, which launches the pooled bullets.
 * TakeHit sets the counter back and, on a lethal hit, also starts a shake and the DeathFlash
 * routine.
 */
#include "enemies/ground/walkers/MushroomSpitter.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr int kHeldOffscreen = 130;        // out of view the timer holds here
constexpr int kAfterHit = 60;              // a hit puts the next shot 80 steps away
constexpr float kMouthLift = 20.0f;
constexpr float kInsideView = -12.0f;      // at least this far inside the view
constexpr float kEffectLift = 14.0f;
constexpr float kWideReactY = 210.0f;
constexpr float kWideReactX = 440.0f;
constexpr int kFlashWhiteFrames = 4;
constexpr int kFlashBlinkPeriod = 6;
} // namespace

void MushroomSpitter::OnStart()
{
    if (!m_Enemy) return;
    Level* level = m_Enemy->m_Level;
    if (level && (level->m_IsSideRoom || (level->m_Entrance && (level->HasLeftEntrance() || level->HasRightEntrance())))) {
        m_Enemy->m_ReactTopDist = m_Enemy->m_ReactBottomDist = kWideReactY;
        m_Enemy->m_ReactFrontDist = m_Enemy->m_ReactBackDist = kWideReactX;
    }
    engine::Handle<MushroomSpitter> self(this);
    if (m_Enemy->m_Anim) {
        // The callback holds a handle instead of this, so an animation that ends after the
        // component is gone does nothing.
        m_Enemy->m_Anim->SetEndOfAnimDelegate("shoot", [self] {
            if (MushroomSpitter* s = self.Get()) s->Shoot();
        });
    }
}

void MushroomSpitter::PhysicsUpdate()
{
    if (!m_Enemy || !m_Enemy->m_Anim) return;
    Animated& anim = *m_Enemy->m_Anim;
    if (m_GroundDetection) {
        m_GroundDetection->UpdateGrounded();
        if (!m_GroundDetection->m_Grounded) {
            anim.PlayAnimation("fall");
            return;
        }
    }
    const std::string current = anim.GetCurrentAnimation();
    // Falling and hurt steps return before the counter moves, so they lengthen the wait for the
    // next shot.
    if (current == "hurt") return;
    if (current != "shoot") anim.PlayAnimation("idle");

    StageController* stage = StageController::Instance();
    const engine::Vec3 p = GetObject().Position() + engine::Vec3{0.0f, kMouthLift, 0.0f};
    const bool outOfView = !stage || stage->IsPointOffscreen(p, kInsideView) || (stage->m_Camera && stage->m_Camera->Panning());
    if (outOfView) {
        // The clamp only lowers the counter: a value of 60 left by a hit still climbs while out of
        // view. A held 130 becomes 131 below, so the shot starts on the tenth step in view, when
        // the check sees 140.
        if (m_PauseTimer > kHeldOffscreen) m_PauseTimer = kHeldOffscreen;
    } else if (m_PauseTimer >= m_MinPauseTime) {
        anim.PlayAnimation("shoot");
        m_PauseTimer = 0;
    }
    ++m_PauseTimer;
}

void MushroomSpitter::Shoot()
{
    SoundManager::Play(kShootSound, 0.7f);
    const engine::Vec3 mouth = m_BulletPoint ? m_BulletPoint->Position() : GetObject().Position();
    ObjectPool* pool = ObjectPool::Instance();
    for (const engine::Vec2 velocity : kLaunchVelocities) {
        engine::SceneObject* bullet = pool ? pool->Create(kBullet, 0, mouth) : nullptr;
        // A null pool ends here too. The loop stops at the first bullet it can't get, so a shot
        // logs one warning at most.
        if (!bullet) {
            engine::Log::Warning(GetObject().Name() + ": no pooled \"" + std::string(kBullet) + "\"; the shot is skipped");
            break;
        }
        if (auto* body = bullet->GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
    }
    if (pool) pool->Create(kEffect, 0, mouth + engine::Vec3{0.0f, kEffectLift, 0.0f});
}

void MushroomSpitter::TakeHit(Enemy::TakeHitData* hit)
{
    m_PauseTimer = kAfterHit;
    // Damage is subtracted here, so m_Health must still be the value from before this hit. With
    // health 3, damage 2 leaves 1 and returns; damage 3 leaves 0 and goes on to the shake and
    // flash.
    if (!m_Enemy || !hit || m_Enemy->m_Health - hit->damage > 0.0f) return;
    engine::SceneObject* shaken = m_Enemy->m_Anim ? &m_Enemy->m_Anim->GetObject() : &GetObject();
    if (Shake* shake = shaken->GetComponent<Shake>()) shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    StartRoutine(DeathFlash());
}

engine::Routine MushroomSpitter::DeathFlash()
{
    // The loop has no exit of its own and looks the sprite up again each step. After the white
    // steps 0 to 3, intensity is 0 at k = 4 and 5, the hit color shows at 6 to 8, and 9 to 11 are
    // at 0 again.
    for (int k = 0;; ++k) {
        engine::SpriteRenderer* sprite = m_Enemy ? m_Enemy->m_SpriteRenderer : nullptr;
        if (sprite && sprite->GetMaterial()) {
            const engine::MaterialPtr& m = sprite->GetMaterial();
            if (k < kFlashWhiteFrames) {
                m->SetColor("_Color", engine::Color::White());
                m->SetFloat("_Intensity", 1.0f);
            } else {
                m->SetFloat("_Intensity", 0.0f);
                if (k % kFlashBlinkPeriod < 3) {
                    m->SetColor("_Color", m_Enemy->m_HitColorEffect);
                    m->SetFloat("_Intensity", 0.8f);
                }
            }
        }
        co_await engine::NextFixedStep();
    }
}

void MushroomSpitter::Deactivate()
{
    if (!m_Enemy || !m_Enemy->m_Body) return;
    // The speed is cleared before the type changes, so the body doesn't carry its last motion into
    // the kinematic state.
    m_Enemy->m_Body->SetVelocity({});
    m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
}

void MushroomSpitter::Reactivate()
{
    // The body starts again from rest, and m_PauseTimer goes on from the count it had.
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("idle");
}
