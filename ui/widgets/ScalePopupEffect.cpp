/*
 * Plays tables of scale values on its object, one entry per StepFrame call, to make it appear,
 * wobble or disappear. Starting an effect resets the shared timer, which is the index into the
 * current table.
 */
#include "ui/widgets/ScalePopupEffect.hpp"

void ScalePopupEffect::Apply(float value)
{
    // The factor scales the distance from 1: value 1.2 with factor 0.5 gives 1.1. The stored sign
    // keeps a mirrored object mirrored.
    const float s = (value - 1.0f) * m_ScaleFactor + 1.0f;
    GetObject().SetLocalScale(engine::Vec3{s * m_StartScaleXSign, s, 1.0f});
}

void ScalePopupEffect::OnEnable()
{
    m_StartScaleXSign = GetObject().LocalScale().x >= 0.0f ? 1.0f : -1.0f;
    if (GetObject().LocalScale().x == 0.0f) m_StartScaleXSign = 1.0f;
    if (m_ScaleOnEnable) {
        AppearScaling();
    } else {
        GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
        m_State = STATE::NONE;
    }
}

void ScalePopupEffect::AppearScaling()
{
    m_Timer = 0;
    // Entry 0 shows at once, so the appear step advances the timer before it reads.
    if (!m_ScalesAppear.empty()) Apply(m_ScalesAppear[0]);
    m_State = STATE::APPEAR;
}

void ScalePopupEffect::Wobble()
{
    // A wobble here would replace the disappear state, and the object would never reach its
    // removal.
    if (m_State == STATE::DISAPPEAR) return;
    m_Timer = 0;
    m_State = STATE::WOBBLE;
}

void ScalePopupEffect::Disappear()
{
    m_Timer = 0;
    m_State = STATE::DISAPPEAR;
}

void ScalePopupEffect::StepFrame()
{
    switch (m_State) {
    case STATE::APPEAR:
        ++m_Timer;
        if (m_Timer >= static_cast<int>(m_ScalesAppear.size())) m_State = STATE::NONE;
        else Apply(m_ScalesAppear[static_cast<size_t>(m_Timer)]);
        break;
    case STATE::WOBBLE:
        if (m_Timer >= static_cast<int>(m_ScalesWobble.size())) {
            m_State = STATE::NONE;
            break;
        }
        Apply(m_ScalesWobble[static_cast<size_t>(m_Timer++)]);
        break;
    case STATE::DISAPPEAR:
        // Removal waits for the call after the last entry; an empty table removes the object on
        // the first call.
        if (m_Timer >= static_cast<int>(m_ScalesDisappear.size())) {
            m_State = STATE::NONE;
            if (m_DestroyOnEnd) engine::Destroy(&GetObject());
            else GetObject().SetActive(false);
            break;
        }
        Apply(m_ScalesDisappear[static_cast<size_t>(m_Timer++)]);
        break;
    case STATE::NONE: break;
    }
}
