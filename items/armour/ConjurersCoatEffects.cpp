/*
 * Shows the conjurer's coat effect as a tint on the hero's sprite plus a one-shot animation on a
 * child object. Of builds the child hidden, and OnStart ties the tint's fade to the animation's
 * frames. PlayEffect sets the strongest tint, starts the clip and reveals it; the frame callbacks
 * fade the tint, and OnFixedUpdate hides the child once the clip has finished.
 */
#include "items/armour/ConjurersCoatEffects.hpp"

#include <string>

#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr float kCoatFlashTint = 0.8f;
// The tint on frames 1, 2 and 3 of the coat's animation.
constexpr float kCoatFrameTints[] = {0.35f, 0.25f, 0.0f};
} // namespace

ConjurersCoatEffects& ConjurersCoatEffects::Of(Player& hero)
{
    if (ConjurersCoatEffects* existing = hero.GetObject().GetComponent<ConjurersCoatEffects>()) return *existing;
    engine::SceneObject& effect = hero.GetObject().CreateChild(std::string(kEffectChild));
    auto& renderer = effect.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Effects");
    renderer.SetEnabled(false);
    Animated& anim = effect.AddComponent<Animated>();
    Animated::ANIMATION& idle = anim.AddAnimationFromLibrary(kClip);
    idle.name = std::string(kAnimation);
    // The clip must end by itself, since OnFixedUpdate waits for HasFinished before hiding it.
    idle.loop = false;
    idle.stateID = -1;
    ConjurersCoatEffects& coat = hero.GetObject().AddComponent<ConjurersCoatEffects>();
    coat.animated = &anim;
    return coat;
}

Player* ConjurersCoatEffects::Hero() const { return GetObject().GetComponent<Player>(); }

void ConjurersCoatEffects::OnStart()
{
    // PlayEffect may already have done the wiring, so a later call must not add it again.
    if (m_Wired) return;
    Animated* anim = animated.Get();
    // Leaving before m_Wired is set lets a later call try again.
    if (!anim) return;
    m_Wired = true;
    // The callbacks hold a handle, not a bare pointer, and check it each time because the animator
    // may outlive this component.
    engine::Handle<ConjurersCoatEffects> self = this;
    for (int frame = 1; frame <= 3; ++frame) {
        const float value = kCoatFrameTints[frame - 1];
        anim->SetAnimFrameDelegate(kAnimation, frame, [self, value] {
            if (ConjurersCoatEffects* coat = self.Get()) coat->SetPlayerTint(value);
        });
    }
}

void ConjurersCoatEffects::PlayEffect()
{
    const Player* hero = Hero();
    if (!hero || hero->CurrentArmourType != Player::ArmourType::ARMOUR_CONJURERS_COAT) return;
    SetPlayerTint(kCoatFlashTint);
    if (Animated* anim = animated.Get()) {
        // The callbacks have to be in place before the clip runs; without them the tint would stay
        // at its flash strength.
        if (!m_Wired) OnStart();
        anim->PlayAnimation(kAnimation, true);
        ShowEffect(true);
    }
}

void ConjurersCoatEffects::ShowEffect(bool shown)
{
    Animated* anim = animated.Get();
    if (auto* renderer = anim ? anim->GetObject().GetComponent<engine::SpriteRenderer>() : nullptr) renderer->SetEnabled(shown);
}

void ConjurersCoatEffects::OnFixedUpdate()
{
    // Played out, the coat's effect hides again.
    Animated* anim = animated.Get();
    // The clip's name is checked too, so another finished animation does not count as the coat's.
    if (anim && anim->GetCurrentAnimation() == kAnimation && anim->HasFinished()) ShowEffect(false);
}

void ConjurersCoatEffects::SetPlayerTint(float intensity)
{
    tint = intensity;
    const Player* hero = Hero();
    engine::SpriteRenderer* sprite = hero ? hero->SpriteRenderer() : nullptr;
    const engine::MaterialPtr& material = sprite ? sprite->GetMaterial() : engine::MaterialPtr{};
    if (!material || !material->HasProperty("_Color") || !material->HasProperty("_Intensity")) return;
    material->SetColor("_Color", intensity == 0.0f ? engine::Color::White() : engine::Color{242 / 255.0f, 152 / 255.0f, 1.0f, 1.0f});
    material->SetFloat("_Intensity", intensity);
}
