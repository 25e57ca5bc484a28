/*
 * Hands the cog's row index to its pickup and now and then spawns a gold twinkle near it.
 */
#include "items/capsule/GearCollectible.hpp"

#include "engine/core/Random.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/pickups/Collectible.hpp"

void GearCollectible::SetProgressionIndex(int32_t index)
{
    m_ProgressionIndex = index;
    // The pickup reports the index when it is collected.
    if (Collectible* pickup = GetObject().GetComponent<Collectible>()) pickup->m_CogProgressionIndex = index;
}

void GearCollectible::OnFixedUpdate()
{
    if (engine::Random::Range(0, 10) != 0) return;
    const float dx = engine::Random::Range(-20.0f, 20.0f);
    const float dy = engine::Random::Range(-20.0f, 20.0f);
    ObjectPool* pool = ObjectPool::Instance();
    // The pool lists this effect under its name plus "0". The offsets are already drawn by then,
    // so the random sequence is the same with or without a pool.
    if (!pool || !pool->objNames.count(std::string(kTwinkle) + "0")) return;
    const engine::Vec3 p = GetObject().Position();
    pool->Create(kTwinkle, 0, {p.x + dx, p.y + dy, -2.0f});
    ++m_TwinklesMade;
}
