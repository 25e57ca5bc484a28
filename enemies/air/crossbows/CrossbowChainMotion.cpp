/*
 * Turns what the manager sees into plain answers: the anchor's next y, when to show or fire, which
 * tiles are due, and a crossbow's next local y. Nothing here touches a scene object; the classes
 * keep counters and limits, and the caller applies the result. Time is counted in calls, so an
 * extra call in a step makes things run faster.
 */
#include "enemies/air/crossbows/CrossbowChainMotion.hpp"

#include <cmath>

CrossbowAnchorLag::Result CrossbowAnchorLag::Step(float anchorY, float cameraY, bool heroGrounded, bool heroDigging,
                                                  float stepSeconds)
{
    const float y0 = anchorY;
    const float y1 = m_LastY;
    m_LastY = y0;
    const float c = cameraY;

    const bool mayMove = c > y0 ? heroGrounded : true;
    if (c < y0 && heroDigging) {
        m_TimerDiggingDown = kDiggingDownSteps;
    } else if (m_TimerDiggingDown > 0) {
        --m_TimerDiggingDown;
    }

    float target = y0;
    // A resting anchor (y0 == y1) needs a gap of 6 to start; one that moved last step keeps
    // following any gap.
    const bool wantsToMove = mayMove && c != y0 && (y0 != y1 || std::fabs(c - y0) >= kStartDistance);
    if (!wantsToMove) {
        m_TimerStartMove = 0;
    } else {
        ++m_TimerStartMove;
        if (m_TimerStartMove >= kStepsBeforeMoving) {
            const float blend = std::clamp(5.0f * stepSeconds, 0.0f, 1.0f);
            const float limit = m_TimerDiggingDown > 0 ? kMaxMoveWhileDiggingDown : kMaxMovePerStep;
            // With 0.02 s steps the blend is 0.1: a gap of 30 moves 3, while a gap of 100 is cut
            // from 10 to 5.5, or to 2.1 during digging and two steps after.
            target = y0 + std::clamp((c - y0) * blend, -limit, limit);
        }
    }

    Result result;
    result.shake = (target >= m_MaxY && y0 != m_MaxY) || (target <= m_MinY && y0 != m_MinY);
    result.y = std::clamp(target, m_MinY, m_MaxY);
    return result;
}

void CrossbowCycle::Enable(bool harder)
{
    m_Frequency = harder ? kHarderFrequency : kNormalFrequency;
    if (!m_HasInitOnce) {
        m_Timer = std::max(m_Frequency - kFirstTimerBefore, 0);
        m_HasInitOnce = true;
    }
}

CrossbowCycle::Action CrossbowCycle::Step(bool heroInRange, bool allIdle)
{
    ++m_Timer;
    if (m_Timer == m_Frequency - kShowBefore) return Action::SHOW;
    if (m_Timer < m_Frequency) return Action::NONE;
    if (heroInRange && allIdle) {
        m_Timer = 0;
        return Action::SHOOT;
    }
    // From 900 this goes back to 880, past the show at 870, so a retry does not show again.
    m_Timer = m_Frequency - kRetryBefore;
    return Action::NONE;
}

CrossbowChainLaying::Batch CrossbowChainLaying::Step(int stageTimer)
{
    Batch batch;
    if (!m_Laying || stageTimer % 2 != 0) return batch;
    batch.first = m_LastChainIndex;
    // Batches run 0..3, 4..7 and so on to 20..23, then 24 alone.
    batch.last = std::min(m_LastChainIndex + kTilesPerStep - 1, kTileCount - 1);
    if (batch.last == kTileCount - 1) {
        m_LastChainIndex = 0;
        m_Laying = false;
        m_ChainsCreated = true;
    } else {
        m_LastChainIndex += kTilesPerStep;
    }
    return batch;
}

float CrossbowSlide::HideStep(float localY)
{
    ++m_TimerDelay;
    if (m_TimerDelay < kHideDelaySteps) return localY;
    // Growth comes before the move, so the first slide, on the 50th call, is 2.2.
    m_Speed = std::min(m_Speed * kHideSpeedGrowth, kHideMaxSpeed);
    return localY + (m_IsTop ? m_Speed : -m_Speed);
}

float CrossbowSlide::ShowEntry(float localY, bool farOffScreen) const
{
    if (!farOffScreen) return localY;
    return m_DefaultLocalY + (m_IsTop ? kShowJump : -kShowJump);
}

float CrossbowSlide::ShowStep(float localY, bool& arrived) const
{
    const float y = localY + (m_DefaultLocalY - localY) * kShowBlend;
    arrived = (y - m_DefaultLocalY) * (y - m_DefaultLocalY) < 0.01f;
    return y;
}
