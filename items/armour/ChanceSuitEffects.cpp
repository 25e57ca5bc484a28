#include "items/armour/ChanceSuitEffects.hpp"

#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kChanceSuitFlashTint = 0.8f;
} // namespace

ChanceSuitEffects& ChanceSuitEffects::Of(Player& hero)
{
    if (ChanceSuitEffects* existing = hero.GetObject().GetComponent<ChanceSuitEffects>()) return *existing;
    return hero.GetObject().AddComponent<ChanceSuitEffects>();
}

Player* ChanceSuitEffects::Hero() const { return GetObject().GetComponent<Player>(); }

void ChanceSuitEffects::StartEffects(int32_t requested, bool overrideConstantEffects)
{
    const Player* hero = Hero();
    if (!hero || hero->CurrentArmourType != Player::ArmourType::ARMOUR_CHANCE_SUIT) return;
    if (duration < 0 && !overrideConstantEffects) return;
    // Payouts never shorten the sparkles already running.
    if (requested > 0 && duration > requested) requested = duration;
    duration = requested;
    if (duration != 0) FlashPlayer();
}

void ChanceSuitEffects::FlashPlayer()
{
    flashTimer = kFlashSteps;
    SetPlayerTint(kChanceSuitFlashTint);
}

void ChanceSuitEffects::SetPlayerTint(float intensity)
{
    tint = intensity;
    const Player* hero = Hero();
    engine::SpriteRenderer* sprite = hero ? hero->SpriteRenderer() : nullptr;
    const engine::MaterialPtr& material = sprite ? sprite->GetMaterial() : engine::MaterialPtr{};
    if (!material || !material->HasProperty("_Color") || !material->HasProperty("_Intensity")) return;
    material->SetColor("_Color", intensity == 0.0f ? engine::Color::White() : engine::Color{247 / 255.0f, 1.0f, 80 / 255.0f, 1.0f});
    material->SetFloat("_Intensity", intensity);
}

void ChanceSuitEffects::CreateParticle()
{
    ++sparklesMade;
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    // Cosmetic: the shared general-purpose generator picks the place, leaving the run's draws alone.
    const engine::Vec3 at = GetObject().Position();
    const float dx = Utilities::srand(-kSparkleRadius, kSparkleRadius);
    const float dy = Utilities::srand(-kSparkleRadius, kSparkleRadius);
    pool->Create(kParticle, 0, {at.x + dx, at.y + dy, at.z});
}

void ChanceSuitEffects::OnFixedUpdate()
{
    if (duration > 0) {
        --duration;
        if (duration % kSparkleEvery == 0) CreateParticle();
    } else if (duration < 0) {
        const StageController* stage = StageController::Instance();
        const int32_t step = stage ? stage->Timer() : 0;
        if (step % kSparkleEvery == 0) CreateParticle();
    }
    if (flashTimer > 0) {
        if (flashTimer == 7) SetPlayerTint(0.4f);
        if (flashTimer == 4) SetPlayerTint(0.2f);
        if (flashTimer == 1) SetPlayerTint(0.0f);
        --flashTimer;
    }
}
