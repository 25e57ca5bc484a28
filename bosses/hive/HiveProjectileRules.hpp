#pragma once
// The bookkeeping of the hive fight's two small projectiles, apart from their scene: the rebound
// ball's bounce budget and trail, the lantern's ground row and draw order. The components feed
// them their contacts and steps.
namespace HiveProjectileRules {

// What one bounce (a physical contact or a top-of-view bounce) asks of the ball.
struct BounceResult {
    bool enableScreenRemoval = false;   // no bounces left: it goes once it leaves the view
    bool burst = false;                 // far past its budget without leaving: it bursts
};
inline constexpr int kFlashSteps = 2;
inline constexpr int kBurstAtBouncesLeft = -10;
// Takes one bounce from bouncesLeft.
BounceResult Bounce(int& bouncesLeft);

// Above the top of the view and rising: with 2 or more bounces left the ball bounces back down,
// with fewer it is let fly off.
enum class TopRule { NONE, BOUNCE_BACK, FLY_OFF };
TopRule TopOfView(int bouncesLeft, bool aboveTop, bool movingUp);

// The trail puffs of a step, by the step count since the throw (already advanced).
struct TrailPuffs {
    bool smoke = false;   // every third step
    bool dust = false;    // the first 29 steps
};
TrailPuffs Trail(int timer);
inline constexpr float kTrailBehind = 4.0f;

// The lantern settles 15 above the nearest multiple of 8 below it (a half away from zero).
float LanternGroundY(float y);

// The draw order of a new lantern from the shared modifier, which it then lowers: max, max - 1,
// ... down to min, and round again.
int NextLanternOrder(int& lastOrderMod, int orderMin, int orderMax);

} // namespace HiveProjectileRules
