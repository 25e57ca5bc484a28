/*
 * Decides when the cannon fires, where its shot points and how the drill flies, turns and lines up
 * with a secret. The free functions keep nothing between calls: the sorting counter and the pulled
 * coordinate belong to the caller and are changed through references. Schedule holds the one
 * running countdown, and it counts calls, so Step must run once per fixed step.
 */
#include "enemies/air/cannon/RidurCannonRules.hpp"

#include <algorithm>
#include <cmath>

namespace RidurCannonRules {

TYPE TypeFor(TYPE templateType, float xScale)
{
    if (templateType == TYPE::UP || templateType == TYPE::DOWN) return templateType;
    return xScale == 1.0f ? TYPE::RIGHT : TYPE::LEFT;
}

Aim AimFor(TYPE type)
{
    switch (type) {
    case TYPE::LEFT: return {{-1.0f, 0.0f}, 90.0f, {0.0f, 1.0f}};
    case TYPE::RIGHT: return {{1.0f, 0.0f}, -90.0f, {0.0f, 1.0f}};
    case TYPE::UP: return {{0.0f, 1.0f}, 0.0f, {1.0f, 0.0f}};
    case TYPE::DOWN: return {{0.0f, -1.0f}, 180.0f, {1.0f, 0.0f}};
    }
    return {{1.0f, 0.0f}, -90.0f, {0.0f, 1.0f}};
}

bool IsHeld(bool levelHasBlockChallenge, bool challengeActive, bool challengeCountingDown)
{
    if (!levelHasBlockChallenge) return false;
    return !(challengeActive && !challengeCountingDown);
}

bool Schedule::Step(int stageTimer, bool held)
{
    // The hold matters only here, so one that begins mid-countdown does not stop the shot. Started
    // at stage step 150, the count drops to 19 in that same call and reaches 0 at step 169, which
    // returns true once.
    if (stageTimer % kShotEverySteps == 0 && m_TimerTelegraph == 0 && !held) m_TimerTelegraph = kTelegraphSteps;
    if (m_TimerTelegraph >= 1) {
        --m_TimerTelegraph;
        return m_TimerTelegraph == 0;
    }
    return false;
}

float Speed(bool turning, bool hurtsEnemies)
{
    if (turning) return 0.0f;
    return hurtsEnemies ? kTurnedSpeed : kHostileSpeed;
}

engine::Vec2 TurnDirection(engine::Vec2 velocity, bool heroFacesRight)
{
    // Exactly 5 or a standstill counts as vertical.
    if (velocity.x > 5.0f || velocity.x < -5.0f) return {0.0f, -1.0f};
    return {heroFacesRight ? 1.0f : -1.0f, 0.0f};
}

int TakeSortingOrder(int& last)
{
    const int order = last;
    ++last;
    if (last > kSortingOrderMax) last = kSortingOrderMin;
    return order;
}

bool PullTowardAnchor(float& value, float anchor)
{
    // The test uses the moved value: 12 from the anchor becomes 6 and already passes.
    value += std::clamp(anchor - value, -kSecretPullPerStep, kSecretPullPerStep);
    return std::fabs(value - anchor) <= kSecretEnterWithin;
}

}  // namespace RidurCannonRules
