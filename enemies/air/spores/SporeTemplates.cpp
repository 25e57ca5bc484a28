// The four ambient spore templates ("spore 1" to "spore 4") the mushroom catalogue pools as "spore":
// a drifting sprite with its clip from data/animations/spore_enemy.json and the Spore behaviour.
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/spores/Spore.hpp"
#include "foundation/anim/Animated.hpp"

void Spore::RegisterTemplates()
{
    for (int variant = 1; variant <= kVariants; ++variant) {
        const std::string name = "spore " + std::to_string(variant);
        engine::Templates::Register(name, [name](engine::SceneObject& root, const engine::Value&) {
            if (!engine::AnimationLibrary::Find(name)) {
                engine::Log::Error("template \"" + name + "\": animation \"" + name + "\" is missing; a placeholder plays instead");
            }
            Animated& anim = root.AddComponent<Animated>();
            anim.AddAnimationFromLibrary(name).name = "idle";
            Spore& spore = root.AddComponent<Spore>();
            spore.m_Sr = &root.AddComponent<engine::SpriteRenderer>();
            anim.PlayAnimation("idle");
        });
    }
}
