/*
 * Runs a flash as a small countdown: StartPopOn reloads the tuned values and shows the target,
 * then Step uses up the delay and after it the alpha. The image takes precedence over the sprite
 * wherever both are set.
 */
#include "foundation/effects/UIOverlayPopOn.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/UiImage.hpp"

void UIOverlayPopOn::OnAwake()
{
    // The fade consumes m_Alpha and m_Delay, so the tuned values are kept here for every restart.
    m_Alpha_Store = m_Alpha;
    m_Speed_Store = m_Speed;
    m_Delay_Store = m_Delay;
}

engine::SceneObject* UIOverlayPopOn::Target() const
{
    if (m_Overlay) return &m_Overlay->GetObject();
    if (m_SpriteRenderer) return &m_SpriteRenderer->GetObject();
    return nullptr;
}

void UIOverlayPopOn::StartPopOn()
{
    if (engine::SceneObject* o = Target()) o->SetActive(true);
    m_Animate = true;
    m_Alpha = m_Alpha_Store;
    m_Speed = m_Speed_Store;
    m_Delay = m_Delay_Store;
    ApplyAlpha();
}

void UIOverlayPopOn::Step()
{
    if (!m_Animate) return;
    // With a delay of 10, ten steps hold the alpha and the eleventh is the first to lower it.
    if (m_Delay >= 1) {
        --m_Delay;
        return;
    }
    m_Alpha -= m_Speed;
    if (m_Alpha <= 0.0f) {
        // Clamped to exactly 0 because IsFinished compares the colour's alpha with 0.
        m_Alpha = 0.0f;
        m_Animate = false;   // the object stays active, transparent
    }
    ApplyAlpha();
}

void UIOverlayPopOn::ApplyAlpha()
{
    if (m_Overlay) {
        engine::Color c = m_Overlay->GetColor();
        c.a = m_Alpha;
        m_Overlay->SetColor(c);
    } else if (m_SpriteRenderer) {
        engine::Color c = m_SpriteRenderer->GetColor();
        c.a = m_Alpha;
        m_SpriteRenderer->SetColor(c);
    }
}

bool UIOverlayPopOn::IsFinished() const
{
    if (m_Overlay) return !(m_Overlay->GetObject().ActiveInHierarchy() && m_Overlay->GetColor().a != 0.0f);
    if (m_SpriteRenderer) return !(m_SpriteRenderer->GetObject().ActiveInHierarchy() && m_SpriteRenderer->GetColor().a != 0.0f);
    return false;
}
