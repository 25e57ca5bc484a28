/*
 * Steps two light effects on the fixed clock: the ring that pulses and trails the lantern, and the
 * short flash behind the fight. The ring takes its pulse values from the current tier and stays
 * still until OnSetupComplete hands it a target. The flash keeps its own frame count, asks the
 * rules what each frame does and destroys itself once its fade is over.
 */
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonLanternGlow.hpp"

#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonRules.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"

namespace Enemies::Super_Skeleton {

namespace {
constexpr engine::Color kFlashCyan{0.0f, 241.0f / 255.0f, 1.0f, 1.0f};
float StepSeconds() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
} // namespace

void SuperSkeletonLanternGlow::Init(int currentTier)
{
    // The tier goes first because it loads the pulse values that the starting alpha is read from.
    SetCurrentTier(currentTier);
    SetCurrentAlpha(m_CurPulseParams.defaultAlpha);
}

void SuperSkeletonLanternGlow::OnSetupComplete(engine::SceneObject* target)
{
    m_FollowTarget = target;
    // Placed right on the target, so the ring doesn't trail in from where it was made. The target
    // is kept as a bare pointer and must outlive the steps that follow it.
    if (target) GetObject().SetPosition(target->Position2D());
    m_HasCompletedSetup = true;
}

void SuperSkeletonLanternGlow::SetCurrentTier(int tier)
{
    m_CurrentTier = Rules::ClampLanternTier(tier);
    // The clamped tier has to lie within 1 to 4, as it indexes an array of four by tier minus one.
    m_CurPulseParams = pulseParametersPerTier[static_cast<size_t>(m_CurrentTier - 1)];
    if (!animated) return;
    animated->Initialise();
    std::string ring = std::string(kRingPrefix) + std::to_string(m_CurrentTier);
    if (!animated->HasAnimation(ring)) {
        engine::Log::Warning("super skeleton: lantern ring \"" + ring + "\" is missing; tier 1 shown");
        // Only the picture falls back to tier 1; the stored tier and its pulse stay as asked.
        ring = std::string(kRingPrefix) + "1";
    }
    animated->PlayAnimation(ring, true);
}

void SuperSkeletonLanternGlow::SetCurrentAlpha(float alpha)
{
    if (!pulseRenderer) return;
    engine::Color c = pulseRenderer->GetColor();
    c.a = alpha;
    pulseRenderer->SetColor(c);
}

float SuperSkeletonLanternGlow::CurrentAlpha() const { return pulseRenderer ? pulseRenderer->GetColor().a : 0.0f; }

void SuperSkeletonLanternGlow::Step(float stepSeconds)
{
    if (!m_HasCompletedSetup) return;
    m_PulseTimerSeconds += stepSeconds;
    SetCurrentAlpha(Rules::GlowPulseAlpha(PulseAlphaFactor, m_CurPulseParams.defaultAlpha, m_CurPulseParams.alphaRange,
                                          m_CurPulseParams.speed, m_PulseTimerSeconds));
    if (!m_FollowTarget) return;
    GetObject().SetPosition(Rules::GlowFollow(GetObject().Position2D(), m_FollowTarget->Position2D(), followRubberBandDistance,
                                              followSpeed, stepSeconds));
}

void SuperSkeletonLanternGlow::OnFixedUpdate() { Step(StepSeconds()); }

void SuperSkeletonBackgroundFlash::Step(float stepSeconds)
{
    if (m_Gone) return;
    const Rules::FlashStep step = Rules::FlashStepAt(m_TimerFrames);
    ++m_TimerFrames;
    if (step.turnCyan && spriteRenderer) spriteRenderer->SetColor(kFlashCyan);
    if (step.startFade) m_FadeSeconds = 0.0f;
    // A negative value means the fade has not begun. With steps of 0.02 s the first fading step
    // gives an alpha of 1 - 0.02 / 0.35, about 0.94, and the last is forced to exactly 0.
    if (m_FadeSeconds >= 0.0f && m_FadeSeconds <= kFadeSeconds) {
        m_FadeSeconds += stepSeconds;
        if (spriteRenderer) {
            engine::Color c = spriteRenderer->GetColor();
            c.a = m_FadeSeconds >= kFadeSeconds ? 0.0f : 1.0f - m_FadeSeconds / kFadeSeconds;
            spriteRenderer->SetColor(c);
        }
    }
    const bool fading = m_FadeSeconds >= 0.0f && m_FadeSeconds < kFadeSeconds;
    // Permission to destroy can come before the fade has ended, so the object waits for both.
    if (step.mayDestroy && !fading) {
        m_Gone = true;
        engine::Destroy(&GetObject());
    }
}

void SuperSkeletonBackgroundFlash::OnFixedUpdate() { Step(StepSeconds()); }

} // namespace Enemies::Super_Skeleton
