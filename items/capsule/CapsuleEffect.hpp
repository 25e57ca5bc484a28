#pragma once
// A twinkle or puff around the capsule and its cogs: from the shared pool when it pools the effect,
// else made from its template; nothing when neither has it.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/ObjectPool.hpp"

inline void SpawnCapsuleEffect(std::string_view name, engine::Vec3 at)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (pool && pool->objNames.count(std::string(name) + "0")) {
        pool->Create(name, 0, at);
        return;
    }
    if (engine::Templates::Has(name)) engine::Templates::Instantiate(name, at);
}
