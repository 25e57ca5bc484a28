#include "foundation/effects/EffectTemplates.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/LavaSmokeParticle.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/effects/SimpleFallMovement.hpp"

namespace {

constexpr const char* kEffectsLayer = "Effects";

engine::SpriteRenderer& AddPicture(engine::SceneObject& root, const std::string& name, int width, int height)
{
    engine::PlaceholderDesc art;
    art.width = width;
    art.height = height;
    engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(engine::SpriteLibrary::Get("effects/" + name, art));
    r.SetSortingLayerName(kEffectsLayer);
    return r;
}

// A picture that fades over its life and then goes back to its pool.
void RegisterFading(const std::string& name, int size, int lifeSteps, float rise)
{
    engine::Templates::Register(name, [name, size, lifeSteps, rise](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& r = AddPicture(root, name, size, size);
        PlaceholderEffect& fade = root.AddComponent<PlaceholderEffect>();
        fade.m_LifeSteps = lifeSteps;
        fade.m_RisePerStep = rise;
        fade.m_Renderer = &r;
    });
}

} // namespace

void EffectTemplates::RegisterAll()
{
    engine::Templates::Register("warning dust", [](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& r = AddPicture(root, "warning dust", 3, 3);
        root.AddComponent<SimpleFallMovement>();
        PlaceholderEffect& fade = root.AddComponent<PlaceholderEffect>();
        fade.m_LifeSteps = 40;
        fade.m_Renderer = &r;
    });
    engine::Templates::Register("lava smoke particle", [](engine::SceneObject& root, const engine::Value&) {
        AddPicture(root, "lava smoke particle", 12, 12);
        root.AddComponent<LavaSmokeParticle>();
    });
    for (int i = 1; i <= 3; ++i) RegisterFading("curse spark generic " + std::to_string(i), 2 + i, 20, 0.2f);
    for (int i = 1; i <= 2; ++i) RegisterFading("borscht potion trail " + std::to_string(i), 4 + 2 * i, 18, 0.1f);
}
