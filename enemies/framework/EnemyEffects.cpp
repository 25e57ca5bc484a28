// Hit flash and spawn tint, and the small helpers every part of the enemy shares.
#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {
constexpr int kFlashEndsBeforeHitTime = 4;
constexpr int kJustHitFrames = 6;
constexpr int kSpawnTintFullFrames = 13;     // fully tinted up to here, then fades over 5 steps
constexpr float kSpawnTintFadeFrames = 5.0f;
constexpr int kSpawnHarmlessFrames = 40;
constexpr float kPuffSpreadX = 16.0f;
constexpr float kPuffSpreadY = 6.0f;
constexpr int kPuffCount = 3;

// Cosmetic spread: never the run's generator.
engine::SystemRandom& CosmeticRandom()
{
    static engine::SystemRandom random;
    return random;
}

float CosmeticRange(float lo, float hi)
{
    return lo + static_cast<float>(CosmeticRandom().NextDouble()) * (hi - lo);
}
} // namespace

template <class Fn>
void Enemy::ForEachRenderer(Fn&& fn)
{
    if (m_SpriteRenderer) fn(*m_SpriteRenderer);
    std::erase_if(m_AdditionalSpriteRenderers, [](const engine::Handle<engine::SpriteRenderer>& r) { return !r; });
    for (const engine::Handle<engine::SpriteRenderer>& r : m_AdditionalSpriteRenderers) fn(*r);
}

void Enemy::SetTintEffect(engine::Color colour, float intensity)
{
    ForEachRenderer([&](engine::SpriteRenderer& r) {
        const engine::MaterialPtr& m = r.GetMaterial();
        if (!m) return;
        m->SetColor("_Color", colour);
        m->SetFloat("_Intensity", intensity);
    });
}

void Enemy::StartHitFlash()
{
    if (!m_Anim || m_Anim->IsState(HIT_FLASH)) return;
    const engine::MaterialPtr flash = HitFlashMaterial()->Clone();
    ForEachRenderer([&](engine::SpriteRenderer& r) { r.SetSharedMaterial(flash->Clone()); });
    m_Anim->SetState(HIT_FLASH, true);
    if (CollideWithPlayerWhenFlashing) return;
    if (m_HasNewSetup) {
        m_Harmless = true;
    } else {
        MoveToLayer(kInvincibleLayer);
    }
}

void Enemy::SetHitFlashFhase(int frame)
{
    ForEachRenderer([&](engine::SpriteRenderer& r) {
        if (const engine::MaterialPtr& m = r.GetMaterial()) m->SetFloat("_HitFlashPhase", static_cast<float>(frame));
    });
}

void Enemy::EndHitFlash()
{
    if (!m_Anim || !m_Anim->IsState(HIT_FLASH)) return;
    ForEachRenderer([&](engine::SpriteRenderer& r) {
        if (m_SaveNormalMaterial) r.SetSharedMaterial(m_SaveNormalMaterial->Clone());
        if (const engine::MaterialPtr& m = r.GetMaterial()) m->SetFloat("_Intensity", 0.0f);
    });
    m_Anim->StopState(HIT_FLASH);
    if (m_HasNewSetup) {
        m_Harmless = false;
    } else {
        MoveToLayer(m_EnemyLayer);
    }
}

bool Enemy::HasHitEffect() const { return m_Anim && m_Anim->IsState(HIT_FLASH); }

bool Enemy::HasJustBeenHit() const { return HasHitEffect() && m_Anim->GetStateTimer(HIT_FLASH) < kJustHitFrames; }

void Enemy::HitFlashStep()
{
    if (!HasHitEffect()) return;
    const int t = m_Anim->GetStateTimer(HIT_FLASH);
    SetHitFlashFhase(t);
    if (t >= m_HitTime - kFlashEndsBeforeHitTime) EndHitFlash();
}

void Enemy::GetSpawned(int logicDelayTime)
{
    if (m_Anim && !m_Anim->Initialised()) m_Anim->Initialise();
    if (!Frozen()) {
        m_SpawnEffectCol = IsSpawnedDuringSnowGlobe ? engine::Color::Black() : engine::Color::White();
        SetTintEffect(m_SpawnEffectCol, 1.0f);
        if (m_Anim) m_Anim->SetState(SPAWN_EFFECT, true);
    }
    m_LogicDelayTimer = logicDelayTime;
    m_SpawnEffectHarmlessTimer = kSpawnHarmlessFrames;
}

void Enemy::InitForSnowGlobe(int logicDelayTime)
{
    IsSpawnedDuringSnowGlobe = true;
    GetSpawned(logicDelayTime);
}

void Enemy::SpawnEffectStep()
{
    if (!m_Anim || !m_Anim->IsState(SPAWN_EFFECT)) return;
    const int t = m_Anim->GetStateTimer(SPAWN_EFFECT);
    const float intensity = 1.0f - static_cast<float>(std::max(0, t - kSpawnTintFullFrames)) / kSpawnTintFadeFrames;
    if (intensity > 0.0f) {
        SetTintEffect(m_SpawnEffectCol, intensity);
    } else {
        SetTintEffect(engine::Color::White(), 0.0f);
        m_Anim->StopState(SPAWN_EFFECT);
    }
}

void Enemy::MoveToLayer(std::string_view layer)
{
    const int number = engine::Layers::NameToLayer(layer);
    if (number < 0) return;
    if (m_MainColliderObject) m_MainColliderObject->SetLayer(number);
    GetObject().SetLayer(number);
}

void Enemy::PlaySound(std::string_view name, float volume, int priority) const
{
    if (name.empty()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(name, volume, false, 8, false, 1.0f, priority);
}

void Enemy::PoolEffect(std::string_view name, int variant, engine::Vec3 position) const
{
    if (name.empty()) return;
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    if (!pool->Create(name, variant, position)) {
        engine::Log::Warning("Enemy " + GetObject().Name() + ": no pooled \"" + std::string(name) + "\"; effect skipped");
    }
}

void Enemy::HitPuffs(int variant) const
{
    if (m_EffectOnHit.empty()) return;
    const engine::Vec3 centre = Centre();
    for (int i = 0; i < kPuffCount; ++i) {
        const engine::Vec3 offset{CosmeticRange(-kPuffSpreadX, kPuffSpreadX), CosmeticRange(-kPuffSpreadY, kPuffSpreadY), 0.0f};
        PoolEffect(m_EffectOnHit, variant, centre + offset);
    }
}
