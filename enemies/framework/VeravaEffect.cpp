/*
 * Plays the short feedback of hits through three independent components. A shield flash is started
 * once and then fades in the fixed update, with m_FlashTimer as both step counter and running
 * flag: zero means idle. The bop and whack handlers keep no state and act at once on the links
 * they were given.
 */
#include "enemies/framework/VeravaEffect.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {
constexpr float kBopShakeSpeed = 1.3f;
constexpr float kBopShakeDecrease = 0.87f;
constexpr float kFlashEndIntensity = 0.1f;

void PlayOnce(std::string_view name, float volume)
{
    SoundManager::Play(name, volume);
}
} // namespace

void VeravaEffect::StartEffect() { StartEffect(GetObject().Position()); }

void VeravaEffect::StartEffect(engine::Vec3 position)
{
    // Without a pool the spark is left out, but the sound still plays.
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(kEffectName, 0, position);
    PlayOnce(kSound, kSoundVolume);
}

void VeravaEffect::StartFlash(engine::Color colour, float intensity, int numFrames, float reduceValue)
{
    if (m_FlashTimer >= 1 || !m_SpriteRenderer) return;
    m_Color = colour;
    m_Intensity = intensity;
    m_NumFrames = static_cast<float>(numFrames);
    // Must be above zero for a flash brighter than the end mark; otherwise the intensity never
    // falls, the timer stays set and later flashes are ignored.
    ReduceValue = reduceValue;
    m_FlashTimer = 1;
    if (const engine::MaterialPtr& m = m_SpriteRenderer->GetMaterial()) m->SetColor("_Color", m_Color);
    Apply(m_Intensity);
}

// Full strength until the flash's frames are reached, then weaker by ReduceValue a step until it
// is gone: with the defaults 1 on the first four steps, 0.75, 0.5 and 0.25, and off on the eighth.
void VeravaEffect::OnFixedUpdate()
{
    if (m_FlashTimer < 1) return;
    ++m_FlashTimer;
    Apply(m_Intensity);
    if (static_cast<float>(m_FlashTimer) < m_NumFrames) return;
    m_Intensity -= ReduceValue;
    // Ends on a small remainder instead of exact zero, so rounding in the subtractions cannot
    // leave a faint tint for another step.
    if (m_Intensity <= kFlashEndIntensity) {
        m_FlashTimer = 0;
        m_Intensity = 0.0f;
    }
    Apply(m_Intensity);
}

void VeravaEffect::Apply(float intensity) const
{
    if (!m_SpriteRenderer) return;
    if (const engine::MaterialPtr& m = m_SpriteRenderer->GetMaterial()) m->SetFloat("_Intensity", intensity);
}

void SimpleOnBopEffects::OnBop(const Destructible::HitData& hit)
{
    if (!hit.bopped) return;
    if (shake) {
        shake->StartShake(static_cast<float>(shakeX), static_cast<float>(shakeY), false, kBopShakeSpeed, kBopShakeDecrease);
    }
    if (!sfxName.empty()) PlayOnce(sfxName, sfxVolume);
}

void ClawParticle::OnGetWhacked(engine::Vec3 heroPosition)
{
    if (m_Anim) m_Anim->PlayAnimation("whack", true);
    // Equal x counts as right of the hero and gives the unflipped scale.
    const bool atOrRight = GetObject().Position().x >= heroPosition.x;
    GetObject().SetLocalScale(engine::Vec3{atOrRight ? 1.0f : -1.0f, 1.0f, 0.0f});
}
