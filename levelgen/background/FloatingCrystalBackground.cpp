/*
 * The fixed step advances one clock that sets both crystals' heights around the local y read on
 * start, then draws a one-in-200 chance of a strike. A strike starts one flash routine per
 * overlay, which runs on by itself at one alpha value per fixed step. Missing crystals, overlays
 * or animation are skipped.
 */
#include "levelgen/background/FloatingCrystalBackground.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"

namespace {
constexpr float kBobPeriod = 30.0f;   // steps per radian
constexpr float kClockRange = 1000.0f;
constexpr std::string_view kStrike = "strike";

void SetAlpha(engine::SpriteRenderer* overlay, float alpha)
{
    if (overlay) overlay->SetColor(engine::Color{1.0f, 1.0f, 1.0f, alpha});
}
} // namespace

void FloatingCrystalBackground::OnStart()
{
    if (const engine::SceneObject* c = m_Crystal1.Get()) m_StartY1 = c->LocalPosition().y;
    if (const engine::SceneObject* c = m_Crystal2.Get()) m_StartY2 = c->LocalPosition().y;
    m_TimeValue = static_cast<float>(m_Random.NextDouble()) * kClockRange;
}

void FloatingCrystalBackground::OnFixedUpdate()
{
    m_TimeValue += 1.0f;
    if (engine::SceneObject* c = m_Crystal1.Get()) {
        c->SetLocalPosition(engine::Vec3{c->LocalPosition().x, m_StartY1 + m_Y_Range * std::sin(m_TimeValue / kBobPeriod), 0.0f});
    }
    if (engine::SceneObject* c = m_Crystal2.Get()) {
        // The negative period flips the sine: at clock 47 and range 6, the first crystal stands
        // about 6 above its start and this one about 6 below.
        c->SetLocalPosition(engine::Vec3{c->LocalPosition().x, m_StartY2 + m_Y_Range * std::sin(m_TimeValue / -kBobPeriod), 0.0f});
    }
    // The strike chance is a draw of the engine's generator, one every step.
    if (engine::Random::Range(0, kStrikeOneIn) == 0) LightningStrike();
}

void FloatingCrystalBackground::LightningStrike()
{
    ++m_Strikes;
    // When the strike is already the current animation it isn't restarted, but the strike still
    // counts and flashes.
    if (m_LightningAnim && m_LightningAnim->GetCurrentAnimation() != kStrike) m_LightningAnim->PlayAnimation(kStrike);
    const std::vector<float>& curve = m_IsBig ? overlay_B_Alpha : overlay_S_Alpha;
    StartRoutine(Flash(m_Cristal1_Overlay_SR, curve, false));
    StartRoutine(Flash(m_Cristal2_Overlay_SR, curve, true));
}

// The curve is taken by value so that the suspended routine holds its own copy across steps.
engine::Routine FloatingCrystalBackground::Flash(engine::SpriteRenderer* overlay, std::vector<float> curve, bool waitFirst)
{
    if (waitFirst) co_await engine::NextFixedStep{};
    for (float alpha : curve) {
        SetAlpha(overlay, alpha);
        co_await engine::NextFixedStep{};
    }
    // Leaves the overlay transparent whatever the curve ends on, even if it is empty.
    SetAlpha(overlay, 0.0f);
}
