/*
 * Runs the buff from the fixed step: pick the health threshold by the hero's size, switch
 * m_IsActive, then advance timer and pass it to the static particle routine. That routine keeps no
 * state of the buff, so it can serve any figure given to it.
 */
#include "player/hero/looks/BerserkerBuff.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kParticleSpread = 16.0f;
constexpr float kParticleDrop = 16.0f;

// The aura's particles are cosmetic: they never draw from the run's generator.
engine::SystemRandom& Cosmetic()
{
    static engine::SystemRandom random;
    return random;
}
} // namespace

void BerserkerBuff::Activate()
{
    m_IsActive = true;
    // The buff may find the hero's own animator here; playing "idle" on that one would override
    // his current animation.
    if (Animated* anim = GetObject().GetComponent<Animated>(); anim && anim != (player ? player->Anim() : nullptr)) {
        anim->PlayAnimation("idle");
    }
}

void BerserkerBuff::OnFixedUpdate()
{
    if (!player) return;
    const int threshold = player->m_IsSmall || player->IsState(Player::SHRINK) ? kSmallThresholdHalfPips : kThresholdHalfPips;
    const int health = StageController::Health();
    if (player->BUFF_BERSERKER && health <= threshold) {
        // At zero health an unlit buff stays dark and a lit one stays lit, though its particles
        // stop below.
        if (!m_IsActive && health != 0) Activate();
    } else if (m_IsActive) {
        m_IsActive = false;
    }
    const engine::SceneObject* sprite = player->SpriteObject();
    if (m_IsActive && health != 0 && sprite && sprite->ActiveInHierarchy()) {
        ++timer;
        UpdateBerserkerParticles(timer, player->GetObject());
    }
}

void BerserkerBuff::UpdateBerserkerParticles(int timer, const engine::SceneObject& figure)
{
    if (timer % kParticleSteps != 0 || Cosmetic().NextDouble() >= 0.5) return;
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    const double a = Cosmetic().NextDouble() * 6.283185307179586;
    // The square root spreads points evenly over the disc instead of crowding the centre: a draw
    // of 0.25 gives half the radius, 8 units, which encloses a quarter of the area.
    const double r = std::sqrt(Cosmetic().NextDouble());
    const engine::Vec3 p = figure.Position();
    const engine::Vec3 at{p.x + kParticleSpread * static_cast<float>(r * std::cos(a)),
                          p.y + kParticleSpread * static_cast<float>(r * std::sin(a)) - kParticleDrop, 0.0f};
    pool->Create(kParticle, 0, at, nullptr, Cosmetic().NextDouble() < 0.5);
}
