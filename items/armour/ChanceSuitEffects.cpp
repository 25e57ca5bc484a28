/*
 * Drives the chance suit's sparkles and flash from two separate counters that OnFixedUpdate works
 * through. The sign of duration picks the mode: positive counts down, negative runs until an
 * overriding call, zero is idle. StartEffects sets it and triggers the flash, whose tint then
 * fades in steps through SetPlayerTint. Sparkles come from the object pool, around the anchor that
 * Of attaches to the hero.
 */
#include "items/armour/ChanceSuitEffects.hpp"

#include <string>

#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kChanceSuitFlashTint = 0.8f;
} // namespace

ChanceSuitEffects& ChanceSuitEffects::Of(Player& hero)
{
    if (ChanceSuitEffects* existing = hero.GetObject().GetComponent<ChanceSuitEffects>()) return *existing;
    engine::SceneObject* anchor = hero.GetObject().FindChild(kAnchorChild);
    if (!anchor) {
        anchor = &hero.GetObject().CreateChild(std::string(kAnchorChild));
        anchor->SetLocalPosition(kAnchorOffset);
    }
    ChanceSuitEffects& effects = hero.GetObject().AddComponent<ChanceSuitEffects>();
    effects.spawnAnchor = anchor;
    return effects;
}

Player* ChanceSuitEffects::Hero() const { return GetObject().GetComponent<Player>(); }

void ChanceSuitEffects::StartEffects(int32_t requested, bool overrideConstantEffects)
{
    const Player* hero = Hero();
    if (!hero || hero->CurrentArmourType != Player::ArmourType::ARMOUR_CHANCE_SUIT) return;
    // With duration at -1, a payout of 25 without the override ends here, so it neither cuts the
    // constant sparkles short nor flashes.
    if (duration < 0 && !overrideConstantEffects) return;
    // Payouts never shorten the sparkles already running.
    if (requested > 0 && duration > requested) requested = duration;
    duration = requested;
    // A stop does not flash, and a flash already under way still fades out on its own timer.
    if (duration != 0) FlashPlayer();
}

void ChanceSuitEffects::FlashPlayer()
{
    flashTimer = kFlashSteps;
    SetPlayerTint(kChanceSuitFlashTint);
}

void ChanceSuitEffects::SetPlayerTint(float intensity)
{
    // The value is recorded even when no material can show it.
    tint = intensity;
    const Player* hero = Hero();
    engine::SpriteRenderer* sprite = hero ? hero->SpriteRenderer() : nullptr;
    // The conditional yields a temporary pointer, which the const reference keeps alive to the end
    // of the method.
    const engine::MaterialPtr& material = sprite ? sprite->GetMaterial() : engine::MaterialPtr{};
    if (!material || !material->HasProperty("_Color") || !material->HasProperty("_Intensity")) return;
    material->SetColor("_Color", intensity == 0.0f ? engine::Color::White() : engine::Color{247 / 255.0f, 1.0f, 80 / 255.0f, 1.0f});
    material->SetFloat("_Intensity", intensity);
}

void ChanceSuitEffects::CreateParticle()
{
    ++sparklesMade;
    ObjectPool* pool = ObjectPool::Instance();
    // The variant, then the place: two draws of the run's generator whether or not a pool makes it.
    int variants = 1;
    if (pool) {
        if (auto it = pool->objTotals.find(kParticle); it != pool->objTotals.end() && it->second > 0) variants = it->second;
    }
    const int variant = engine::Random::Range(0, variants);
    const engine::Vec2 offset = engine::Random::InsideUnitCircle() * kSparkleRadius;
    const engine::SceneObject* anchor = spawnAnchor.Get();
    const engine::Vec3 at = (anchor ? anchor : &GetObject())->Position();
    engine::SceneObject* sparkle = pool ? pool->Create(kParticle, variant, {at.x + offset.x, at.y + offset.y, at.z}) : nullptr;
    if (engine::Rigidbody* body = sparkle ? sparkle->GetComponent<engine::Rigidbody>() : nullptr) body->SetVelocity({0.0f, 0.0f});
}

void ChanceSuitEffects::OnFixedUpdate()
{
    if (duration > 0) {
        --duration;
        // Counting down before the test, a run of 25 sparkles at 24, 18, 12, 6 and 0: five in all,
        // the first on its first step.
        if (duration % kSparkleEvery == 0) CreateParticle();
    } else if (duration < 0) {
        // A constant run leaves duration untouched, so the stage's timer sets the pace instead.
        const StageController* stage = StageController::Instance();
        const int32_t step = stage ? stage->Timer() : 0;
        if (step % kSparkleEvery == 0) CreateParticle();
    }
    if (flashTimer > 0) {
        // From 10 the tint holds its starting strength for three steps, then drops on the fourth,
        // seventh and tenth; the last drop to 0 restores white.
        if (flashTimer == 7) SetPlayerTint(0.4f);
        if (flashTimer == 4) SetPlayerTint(0.2f);
        if (flashTimer == 1) SetPlayerTint(0.0f);
        --flashTimer;
    }
}
