#pragma once
// A twinkle or puff around the capsule and its cogs: from the shared pool when it pools the effect,
// else made from its template; nothing when neither has it.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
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

// The flash a capsule sprite shows: its tint-flash material's "_Color" and "_Intensity" (0 plain,
// 1 solid colour). A sprite without such a material shows none.
inline void SetSpriteFlash(engine::SceneObject& o, engine::Color colour, float intensity)
{
    auto* rend = o.GetComponent<engine::SpriteRenderer>();
    const engine::MaterialPtr& material = rend ? rend->GetMaterial() : engine::MaterialPtr{};
    if (!material || !material->HasProperty("_Color") || !material->HasProperty("_Intensity")) return;
    material->SetColor("_Color", colour);
    material->SetFloat("_Intensity", intensity);
}
