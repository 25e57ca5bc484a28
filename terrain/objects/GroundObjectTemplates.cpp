/*
 * Registers the builders for the small effect pieces under the names by which they are later
 * created. RegisterAll sends most of them through RegisterPiece, which adds a sprite and then one
 * of two ways to end: falling pieces get a body and a Debris lifetime, still ones a GroundParticle
 * that counts fixed steps. The secret dirt hint is built separately because it carries animations
 * and its own component.
 */
#include "terrain/objects/GroundObjectTemplates.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/objects/SecretDirtHint.hpp"

namespace {

constexpr int kChipVariants = 6;
constexpr int kDebrisVariants = 5;

void RegisterPiece(const std::string& name, bool falls, int lifeSteps)
{
    // The values are captured by copy, since the builder can run after this function has returned;
    // the name is both template name and sprite key.
    engine::Templates::Register(name, [name, falls, lifeSteps](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
        r.SetSortingLayerName(TerrainLayers::kSolid);
        r.SetSprite(engine::SpriteLibrary::Get(name));
        if (falls) {
            engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
            body.SetGravityScale(30.0f);
            // Chips and pile debris are pooled fragments that shrink away at their lifetime.
            Debris& debris = root.AddComponent<Debris>();
            debris.m_LifeTime = lifeSteps;
            debris.m_Body = &body;
            return;
        }
        root.AddComponent<GroundParticle>().m_LifeSteps = lifeSteps;
    });
}

} // namespace

void GroundParticle::OnFixedUpdate()
{
    // The piece is switched off, not destroyed, so it can be used again: OnEnable sets the timer
    // back to 0. With m_LifeSteps at 20 it goes on the 20th fixed step.
    if (++m_Timer >= m_LifeSteps) GetObject().SetActive(false);
}

void GroundObjectTemplates::RegisterAll()
{
    for (int i = 1; i <= kChipVariants; ++i) RegisterPiece("hard dirt particle " + std::to_string(i), true, 40);
    for (int i = 1; i <= kDebrisVariants; ++i) RegisterPiece("dirtpile debris " + std::to_string(i), true, 40);
    RegisterPiece("verava break", false, 20);
    RegisterPiece("fountain hole spawn effect", false, 15);
    RegisterPiece("rebounder particle", false, 25);
    RegisterPiece("secret dust puff", false, 20);
    engine::Templates::Register("secret dirt hint", [](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
        r.SetSortingLayerName(TerrainLayers::kSolid);
        r.SetSprite(engine::SpriteLibrary::Get("secret dirt hint"));
        SecretDirtHint& hint = root.AddComponent<SecretDirtHint>();
        Animated& anim = root.AddComponent<Animated>();
        // The library names carry the prefix, while the animations on the object are called just A
        // and B.
        for (const char* look : {"A", "B"}) anim.AddAnimationFromLibrary(std::string("secret dirt hint ") + look).name = look;
        hint.m_Anim = &anim;
    });
}
