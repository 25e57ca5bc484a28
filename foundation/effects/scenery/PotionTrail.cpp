/*
 * Each fixed step drops a pooled puff at the position stored one step earlier, if the step number
 * allows it, then advances the clock and stores the new position. The position must be stored
 * last, or puffs would appear on the potion itself.
 */
#include "foundation/effects/scenery/PotionTrail.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/links/EffectsLinks.hpp"
#include "foundation/links/StageLink.hpp"

namespace {
constexpr float kGroundedSeconds = 0.5f;
constexpr float kPuffSpread = 8.0f;
} // namespace

void PotionTrail::OnFixedUpdate()
{
    // elapsedTime runs from the component's first step, so time in the air counts too.
    if (EffectsLinks::Services().isGrounded(GetObject()) && elapsedTime > kGroundedSeconds) engine::Destroy(this);
    const IStageLink* stage = StageLink::Current();
    const int64_t step = stage ? stage->StageTimer() : static_cast<int64_t>(engine::Time::FixedStepCount());
    // Steps 0, 3, 6 and so on make a puff.
    if (step % kPuffEveryFrames == 0) {
        // The upper bound is exclusive: variant 0 or 1.
        const int variant = engine::Random::Range(0, 2);
        const engine::Vec2 jitter = engine::Random::InsideUnitCircle() * kPuffSpread;
        if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(EffectName, variant, lastPos + engine::Vec3{jitter.x, jitter.y, 0.0f});
    }
    elapsedTime += static_cast<float>(engine::Time::FixedDeltaTime());
    lastPos = GetObject().Position();
}
