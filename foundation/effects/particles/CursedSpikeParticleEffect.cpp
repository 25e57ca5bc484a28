/*
 * Rolls a chance on each fixed step and, on a hit, takes a spark from the pool at a random point
 * in a rectangle around its anchor.
 */
#include "foundation/effects/particles/CursedSpikeParticleEffect.hpp"

#include "engine/core/Random.hpp"
#include "foundation/assets/ObjectPool.hpp"

void CursedSpikeParticleEffect::OnFixedUpdate()
{
    // The upper bound is excluded, so 40 means one chance in 40.
    if (engine::Random::Range(0, m_RandomFrequency) != 0) return;
    const engine::SceneObject& at = m_Position ? *m_Position : GetObject();
    const float dx = engine::Random::Range(-m_HalfRangeX, m_HalfRangeX);
    const float dy = engine::Random::Range(-m_HalfRangeY, m_HalfRangeY);
    if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->CreateRandom(kCurseSpark, at.Position() + m_PositionOffset + engine::Vec3{dx, dy, 0.0f});
    }
}
