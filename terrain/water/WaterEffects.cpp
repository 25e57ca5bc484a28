/*
 * Stands between the water code and the object pool: pieces are taken from the pool and given back
 * to it, and without a pool creation yields nullptr and release destroys the object.
 */
#include "terrain/water/WaterEffects.hpp"

#include <string>

#include "engine/core/Object.hpp"
#include "foundation/assets/ObjectPool.hpp"

namespace WaterEffects {

engine::SystemRandom& Cosmetic()
{
    static engine::SystemRandom s_Random;
    return s_Random;
}

engine::SceneObject* Create(std::string_view name, int variant, engine::Vec3 position, engine::SceneObject* parent,
                            bool mirrored)
{
    return ObjectPool::CreateIfPooled(name, variant, position, parent, mirrored);
}

engine::SceneObject* CreateRandomVariant(std::string_view name, engine::Vec3 position, engine::SceneObject* parent,
                                         engine::SystemRandom& random)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return nullptr;
    // The count stops at the first missing number: with 0, 1 and 3 pooled it is 2, so only
    // variants 0 and 1 can be drawn.
    int variants = 0;
    while (pool->objNames.count(std::string(name) + std::to_string(variants))) ++variants;
    if (variants == 0) return nullptr;
    return pool->Create(name, random.Next(0, variants), position, parent);
}

void Release(engine::SceneObject& object)
{
    if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->Remove(object);
    } else {
        engine::Destroy(&object);
    }
}

} // namespace WaterEffects
