/*
 * Drives a spore that enters fast and nearly level, then slows sideways and rises more steeply
 * until its lifetime ends. The same component serves two setups: with an Enemy it is stepped by
 * that enemy's event and ends through RemoveSafely, without one it steps itself and fades out.
 * Touching the hero starts a death count that stops the movement and leads from the spazz clip to
 * the dead clip.
 */
#include "enemies/air/spores/SporeEnemy.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kSlowDown = 0.985f;
constexpr float kRiseBase = 3.5f;
constexpr int kDeadAfterFrames = 25;
constexpr float kParticleFade = 0.03f;
constexpr float kShrinkDelaySeconds = 0.13f;
constexpr float kResetMargin = 22.0f;
} // namespace

void SporeEnemy::OnAwake()
{
    if (!m_SpriteRenderer) m_SpriteRenderer = GetObject().GetComponent<engine::SpriteRenderer>();
    if (m_Enemy) m_Enemy->m_IsAttackableByFamiliars = false;
}

// Draws speeds and lifetime anew on each activation. Particles get slower, varied values, while
// enemies get fixed ones so that their path is predictable.
void SporeEnemy::OnEnable()
{
    if (m_IsParticle) {
        maxYVel = engine::Random::Range(0.5f, 0.75f);
        minXVel = engine::Random::Range(0.2f, 0.35f);
        m_Lifetime = engine::Random::Range(200, 300);
        if (m_SpriteRenderer) m_SpriteRenderer->SetColor(engine::Color::White());
    } else {
        maxYVel = 0.9f;
        minXVel = 0.9f;
        m_Lifetime = 500;
    }
    opacity = 1.0f;
    m_Timer = 0;
}

void SporeEnemy::OnFixedUpdate()
{
    if (!m_Enemy) PhysicsUpdate();   // with an enemy, its step event runs this
}

void SporeEnemy::PhysicsUpdate()
{
    ++m_Timer;
    // The count stays at 0 until HitPlayer sets it to 1, so the dead clip starts 24 steps after
    // the touch. The equality test plays it once.
    if (m_DeathTimer >= 1 && ++m_DeathTimer == kDeadAfterFrames && m_Enemy && m_Enemy->m_Anim) {
        m_Enemy->m_Anim->PlayAnimation(kDeadAnimation);
    }
    // Friction shrinks the speed, and the limit below keeps at least minXVel in the chosen
    // direction. A speed of the wrong sign is turned round at once.
    SidewayVelocity *= kSlowDown;
    if (m_GoingRight) {
        SidewayVelocity = std::max(SidewayVelocity, minXVel);
    } else {
        SidewayVelocity = std::min(SidewayVelocity, -minXVel);
    }
    // Rising trades off against sideways speed: at 3.0 sideways the rise is 0.25 a step, at 0.9
    // the formula gives 1.3 and maxYVel cuts it to 0.9.
    yVel = std::clamp((kRiseBase - std::fabs(SidewayVelocity)) * 0.5f, 0.0f, maxYVel);
    if (m_DeathTimer == 0 && (!m_Anim || m_Anim->GetCurrentAnimation() != kDeadAnimation)) {
        engine::Vec3 p = GetObject().Position() + engine::Vec3{SidewayVelocity, yVel, 0.0f};
        p.z = 0.0f;
        GetObject().SetPosition(p);
    }
    if (m_Timer > m_Lifetime) {
        if (m_Enemy) {
            m_Enemy->RemoveSafely();
        } else {
            // From full opacity at 0.03 a step the fade takes 34 steps, after which the object is
            // switched off, not destroyed.
            opacity -= kParticleFade;
            if (m_SpriteRenderer) m_SpriteRenderer->SetColor({1.0f, 1.0f, 1.0f, opacity});
            if (opacity <= 0.0f) GetObject().SetActive(false);
        }
    }
}

// The delayed shrink is started before HitPlayer runs, so it does not depend on that method's
// health check.
void SporeEnemy::ShrinkPlayer(Player* player)
{
    if (player) {
        // The hero shrinks a moment after the touch, whatever becomes of the spore meanwhile.
        player->StartRoutine([](engine::Handle<Player> hero) -> engine::Routine {
            // The handle is a parameter, so it is copied into the coroutine's frame and outlives
            // the wait. A lambda capture would live in the temporary lambda object, which is gone
            // by then.
            co_await engine::WaitSeconds(kShrinkDelaySeconds);
            if (Player* p = hero.Get()) p->Shrink();
        }(engine::MakeHandle(player)));
    }
    HitPlayer();
}

void SporeEnemy::HitPlayer()
{
    // An enemy already at zero health keeps its current state, and a particle, having no Enemy,
    // never gets past this line.
    if (!m_Enemy || m_Enemy->m_Health <= 0.0f) return;
    // Hurtbox and attack trigger both go off, so the dying spore can neither be struck nor touch
    // the hero again.
    if (auto* circle = GetObject().GetComponent<engine::CircleCollider>()) circle->SetEnabled(false);
    if (m_AttackColliderObj) m_AttackColliderObj->SetActive(false);
    m_DeathTimer = 1;
    if (m_Anim) m_Anim->PlayAnimation(kSpazzAnimation);
}

void SporeEnemy::Die(Enemy::DeathData*)
{
    const int n = engine::Random::Range(6, 8);
    ObjectPool* pool = ObjectPool::Instance();
    for (int i = 0; i < n; ++i) {
        float dx = engine::Random::Range(10.0f, 25.0f);
        // Odd indices go to the left, which spreads the particles evenly over both sides.
        if (i % 2 == 1) dx = -dx;
        const float dy = engine::Random::Range(-25.0f, 25.0f);
        if (pool) pool->Create(kDeathParticle, 0, GetObject().Position() + engine::Vec3{dx, dy, 0.0f});
        const float s = engine::Random::Range(90.0f, 150.0f);
        if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({dx > 0.0f ? s : -s, 0.0f});
    }
}

void SporeEnemy::Reset()
{
    StageController* stage = StageController::Instance();
    // Only a spore beyond the margin outside the view is removed; one the player can still see is
    // left alone.
    if (m_Enemy && stage && stage->IsObjectOffscreen(GetObject(), kResetMargin)) m_Enemy->RemoveSafely();
}
