#include "items/armour/ConjurersCoatEffects.hpp"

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
    return hero.GetObject().AddComponent<ConjurersCoatEffects>();
}

Player* ConjurersCoatEffects::Hero() const { return GetObject().GetComponent<Player>(); }

void ConjurersCoatEffects::OnStart()
{
    if (m_Wired) return;
    Animated* anim = animated.Get();
    if (!anim) return;
    m_Wired = true;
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
        if (!m_Wired) OnStart();
        anim->PlayAnimation(kAnimation, true);
    }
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
