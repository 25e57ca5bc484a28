/*
 * Works out bounces, trail puffs, lantern rows and draw orders as plain arithmetic, with the
 * running counters owned by the caller and passed in by reference.
 */
#include "bosses/hive/HiveProjectileRules.hpp"

#include <cmath>

namespace HiveProjectileRules {

BounceResult Bounce(int& bouncesLeft)
{
    --bouncesLeft;
    BounceResult r;
    r.enableScreenRemoval = bouncesLeft <= 0;
    r.burst = bouncesLeft <= kBurstAtBouncesLeft;
    return r;
}

TopRule TopOfView(int bouncesLeft, bool aboveTop, bool movingUp)
{
    if (!aboveTop || !movingUp) return TopRule::NONE;
    return bouncesLeft >= 2 ? TopRule::BOUNCE_BACK : TopRule::FLY_OFF;
}

TrailPuffs Trail(int timer)
{
    return TrailPuffs{timer % 3 == 0, timer <= 29};
}

float LanternGroundY(float y)
{
    // std::round sends halves away from zero.
    return 15.0f + 8.0f * std::round((y - 15.0f) / 8.0f);
}

int NextLanternOrder(int& lastOrderMod, int orderMin, int orderMax)
{
    // With min 3 and max 5 the orders run 5, 4, 3; the modifier is then -3, below 3 - 5 = -2, and
    // starts again at 0.
    if (lastOrderMod < orderMin - orderMax) lastOrderMod = 0;
    const int order = orderMax + lastOrderMod;
    --lastOrderMod;
    return order;
}

} // namespace HiveProjectileRules
