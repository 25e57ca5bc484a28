/*
 * The end-of-animation callback starts a cycle of hiding and showing, driven by two countdowns in
 * fixed steps. Disappear hides the sprite and arms one timer, whose end calls Reappear; that shows
 * the sprite and arms the other, whose end calls Disappear again. Once the count reaches
 * numFlickers, Disappear ends the object instead of hiding it.
 */
#include "foundation/effects/sprites/EndOfAnimationFlicker.hpp"

#include <cmath>

#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"

namespace {
constexpr float kStepsPerSecond = 50.0f;
} // namespace

void EndOfAnimationFlicker::OnEnable()
{
    if (Animated* a = animated.Get()) {
        a->Initialise();
        // The callback holds a handle rather than this, so it does nothing if the component is
        // gone by the time the animation ends.
        engine::Handle<EndOfAnimationFlicker> self(this);
        a->SetEndOfAnimDelegate(animName, [self] {
            if (EndOfAnimationFlicker* f = self.Get()) f->OnAnimEnd();
        });
    }
    // Nearest integer, halves to even, at least one step.
    int frames = static_cast<int>(std::nearbyint(flickerDurationMilliseconds / 1000.0f * kStepsPerSecond));
    // 100 ms gives 100 / 1000 * 50 = 5 steps. A timer of 0 would never fire and the cycle would
    // stall, hence the minimum of 1.
    m_FlickerTimeFrames = frames < 1 ? 1 : frames;
}

void EndOfAnimationFlicker::SetVisible(bool visible)
{
    Animated* a = animated.Get();
    if (engine::SpriteRenderer* sr = a ? a->GetSpriteRenderer() : nullptr) sr->SetEnabled(visible);
}

void EndOfAnimationFlicker::Disappear()
{
    // With numFlickers at 0 the object ends at once, without a blink.
    if (m_FlickerCount < numFlickers) {
        SetVisible(false);
        m_DisappearTimer = m_FlickerTimeFrames;
        return;
    }
    if (disableOnEnd) GetObject().SetActive(false);
    if (destroyOnEnd) engine::Destroy(&GetObject());
}

void EndOfAnimationFlicker::Reappear()
{
    ++m_FlickerCount;
    SetVisible(true);
    if (reappearAnim.Enabled()) {
        if (Animated* a = animated.Get()) a->PlayAnimation(reappearAnim.Value(), true);
    }
    m_ReappearTimer = m_FlickerTimeFrames;
    // The offset is a relative move, so it is applied at the first reappearance only and does not
    // add up.
    if (m_FlickerCount == 1 && firstReappearOffset.Enabled()) GetObject().Translate(firstReappearOffset.Value());
}

void EndOfAnimationFlicker::OnFixedUpdate()
{
    if (m_DisappearTimer > 0 && --m_DisappearTimer == 0) Reappear();
    // Counted down in the step Reappear set it, so the visible phase is one step shorter.
    if (m_ReappearTimer > 0 && --m_ReappearTimer == 0) Disappear();
}
