/*
 * Steps a shop tile's timed effects with the real time passed in each frame and answers what to
 * draw now. The blink and the colour pulse derive their look from one running clock, while the
 * lock opening is a small state machine moved on in fixed steps. Start must come before Advance
 * has any effect.
 */
#include "shops/ShopTileAnimation.hpp"

#include <cmath>

void PriceBlink::Start(int count, float seconds)
{
    m_Count = count > 0 ? count : 0;
    m_Seconds = seconds > 0.0f ? seconds : kBlinkSeconds;
    m_Time = 0.0f;
}

void PriceBlink::Advance(float realSeconds)
{
    if (Running()) m_Time += realSeconds;
}

bool PriceBlink::PriceShown() const
{
    if (!Running()) return true;
    // Even halves hidden, odd halves shown.
    const int half = static_cast<int>(std::floor(m_Time / m_Seconds));
    // With halves of 0.1 s, 0.05 s falls in half 0 (hidden) and 0.15 s in half 1 (shown).
    return half % 2 == 1;
}

void UnlockAnimation::Start()
{
    m_Phase = PHASE::DARKEN;
    m_Pending = 0.0f;
    m_LockTime = 0.0f;
    m_Alpha = 0.0f;
    m_White = false;
}

bool UnlockAnimation::Advance(float realSeconds)
{
    if (!Running()) return false;
    m_LockTime += realSeconds;
    m_Pending += realSeconds;
    bool opened = false;
    while (m_Pending >= kStepSeconds && Running()) {
        // Time short of a full step stays pending, so the fade speed does not depend on the frame
        // rate.
        m_Pending -= kStepSeconds;
        opened = Step() || opened;
    }
    return opened;
}

bool UnlockAnimation::Step()
{
    switch (m_Phase) {
    case PHASE::DARKEN:
        if (m_Alpha < kDarkTop) {
            // The rise may overshoot: thirteen steps of 0.055 give 0.715, and the opening step
            // sets it back to 0.7.
            m_Alpha += kDarkRise;
            return false;
        }
        m_Phase = PHASE::WAIT_FOR_LOCK;
        [[fallthrough]];
    case PHASE::WAIT_FOR_LOCK:
        if (LockFrame() < kOpenFrame) return false;
        m_White = true;
        m_Alpha = kDarkTop;
        m_Phase = PHASE::LIGHTEN;
        return true;
    case PHASE::LIGHTEN:
        m_Alpha -= kLightFall;
        if (m_Alpha <= 0.0f) {
            m_Alpha = 0.0f;
            m_White = true;
            m_Phase = PHASE::DONE;
        }
        return false;
    default: return false;
    }
}

void PriceColourEffect::Start()
{
    m_Running = true;
    m_Time = 0.0f;
}

bool PriceColourEffect::Advance(float realSeconds)
{
    if (!m_Running) return false;
    m_Time += realSeconds;
    float total = 0.0f;
    for (const Tint& t : kTints) total += t.seconds;
    if (m_Time < total) return false;
    m_Running = false;
    return true;
}

PriceColourEffect::Tint PriceColourEffect::Current() const
{
    if (m_Running) {
        float end = 0.0f;
        for (const Tint& t : kTints) {
            end += t.seconds;
            if (m_Time < end) return t;
        }
    }
    return kTints[3];
}

