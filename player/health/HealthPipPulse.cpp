/*
 * Steps one shared pulse clock and one shared flash timer, and turns each into an alpha for the
 * overlay objects. UpdateState and SetShouldBeActive decide whether a pulse cycle runs,
 * UpdatePulse derives the alpha from the count since startTime, and UpdateSprite copies it into
 * the calling overlay. Repeated Advance calls with the same counter move the flash timer only
 * once.
 */
#include "player/health/HealthPipPulse.hpp"

namespace {
constexpr int32_t kFadeOutStart = 33;   // first count of the fade-out
constexpr int32_t kFadeOutEnd = 48;     // the fade-out's last count
constexpr int32_t kHoldEnd = 32;
constexpr std::string_view kPoisonSprite = "pip pulse poison";
constexpr std::string_view kTrifleSprite = "pip pulse trifle";
} // namespace

void HealthPipPulse::ResetShared(int32_t counter)
{
    Reset(counter);
    curState = PULSE_STATE::NONE;
    shape = PULSE_SHAPE::PIP;
    type = PULSE_TYPE::TRIFLE;
    size = PULSE_SIZE::NORMAL;
}

void HealthPipPulse::Reset(int32_t counter)
{
    startTime = counter;
    curAlpha = 0.0f;
    wasFadingInLast = false;
}

// Restarts the clock only when a pulse begins from alpha zero; begun while an old cycle is still
// visible, it joins that cycle instead.
void HealthPipPulse::UpdateState(PULSE_STATE state, int32_t counter)
{
    if (state == PULSE_STATE::PULSE && curState != PULSE_STATE::PULSE && curAlpha == 0.0f) Reset(counter);
    curState = state;
}

void HealthPipPulse::SetShouldBeActive(bool active, int32_t counter)
{
    m_ShouldBeActive = active;
    if (active) {
        m_Active = true;
        return;
    }
    // A pulse switched off mid-cycle fades out first.
    if (curAlpha != 0.0f) return;
    curState = PULSE_STATE::NONE;
    Reset(counter);
    m_Active = false;
}

void HealthPipPulse::UpdatePulse(int32_t counter)
{
    if (curAlpha == 0.0f && !m_ShouldBeActive) {
        curState = PULSE_STATE::NONE;
        Reset(counter);
        m_Active = false;
        return;
    }
    int32_t a = (counter - startTime) % totalTime;
    // The remainder keeps the sign of a negative difference: a counter 5 behind startTime gives
    // -5, which becomes 61.
    if (a < 0) a += totalTime;
    if (curState != PULSE_STATE::PULSE) {
        // A running cycle plays to its end; no new one starts.
        if (curAlpha == 0.0f) return;
        if (a > kFadeOutEnd) {
            curAlpha = 0.0f;
            UpdateSprite();
            return;
        }
    }
    if (a < fadeTime) {
        wasFadingInLast = true;
        // Counts 0 to 14 rise from 0.04 to 0.6, which then holds through count 32.
        curAlpha = static_cast<float>(a + 1) * alphaStep;
        UpdateSprite();
        return;
    }
    // The flag is shared, so the first overlay updated after the fade-in raises the event and the
    // others find it cleared.
    if (wasFadingInLast) {
        wasFadingInLast = false;
        OnPulseEvent.Invoke(type);
    }
    if (a >= kFadeOutStart && a <= kFadeOutEnd) {
        curAlpha = 0.6f - alphaStep * static_cast<float>(a - kHoldEnd);
        UpdateSprite();
    }
}

void HealthPipPulse::UpdateSprite()
{
    // Shapes and sizes have their own sprites once the art exists; the placeholder has one per type.
    if (type == PULSE_TYPE::POISON) m_OverlaySprite = kPoisonSprite;
    else m_OverlaySprite = kTrifleSprite;
    m_OverlayAlpha = curAlpha;
}

void HealthPipLowHealthFlash::ResetShared()
{
    lowHealthFlashTimer = 0;
    lastFrameUpdated = -1;
}

bool HealthPipLowHealthFlash::IsFlashing(const Context& c)
{
    const bool low = c.health > 0 && !c.heroShrinking && (c.heroSmall ? c.health == 1 : c.health < 3);
    if (!low || c.invisible) return false;
    // With beetle shells, health 2 does not flash, which leaves only health 1.
    return !c.beetleShells || c.health != 2;
}

void HealthPipLowHealthFlash::Advance(int32_t counter, const Context& c)
{
    if (!c.stagePresent || c.paused || m_IsBoss) return;
    if (counter != lastFrameUpdated) {
        if (IsFlashing(c)) {
            ++lowHealthFlashTimer;
            if (lowHealthFlashTimer >= TotalFlashTime()) lowHealthFlashTimer = 0;
        } else {
            lowHealthFlashTimer = 0;
        }
        lastFrameUpdated = counter;
    }
    UpdateOverlay();
}

float HealthPipLowHealthFlash::GetLowHealthFlashColor() const
{
    // With step 2 and holdTime 11 the alpha changes at 2, 4, 6, 17, 19 and 21, then stays at zero
    // until the timer wraps at 32.
    const int32_t t = lowHealthFlashTimer;
    if (t == 0) return 0.0f;
    if (t == step) return 0.4f;
    if (t == 2 * step) return 0.8f;
    if (t == 3 * step) return 1.0f;
    if (t == 3 * step + holdTime) return 0.8f;
    if (t == 4 * step + holdTime) return 0.4f;
    if (t == 5 * step + holdTime) return 0.0f;
    return -1.0f;
}

void HealthPipLowHealthFlash::UpdateOverlay()
{
    const float a = GetLowHealthFlashColor();
    if (a >= 0.0f) m_Alpha = a;
}
