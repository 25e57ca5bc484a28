/*
 * Works out single steps of motion without storing anything: the caller passes in a velocity or
 * height and keeps the result for the next step.
 */
#include "enemies/air/cauldron/MagicCauldronMotion.hpp"

#include <cmath>

namespace MagicCauldronMotion {

namespace {
float SignOrPlus(float v) { return v < 0.0f ? -1.0f : 1.0f; }

float BlendAxis(float current, float target)
{
    // From 10 toward 20 the step gives 10.2; from 20 toward 10 it gives about 18. A change of sign
    // uses the slow rate even if the target is smaller.
    const bool speedsUpOrTurns = target * current < 0.0f || std::fabs(target) > std::fabs(current);
    return current + (target - current) * (speedsUpOrTurns ? kFollowSpeedUp : kFollowSlowDown);
}
}  // namespace

engine::Vec2 IdleTarget(engine::Vec2 toPlayer, const MagicCauldronTuning& tuning)
{
    return {tuning.followSpeedX * SignOrPlus(toPlayer.x), tuning.followSpeedY * SignOrPlus(toPlayer.y)};
}

engine::Vec2 LeaveTarget(float x, float cameraX) { return {x < cameraX ? -kLeaveSpeedX : kLeaveSpeedX, 0.0f}; }

engine::Vec2 BlendToward(engine::Vec2 current, engine::Vec2 target)
{
    return {BlendAxis(current.x, target.x), BlendAxis(current.y, target.y)};
}

engine::Vec2 Direction(engine::Vec2 v)
{
    const float len = v.Length();
    return len < 0.00001f ? engine::Vec2{} : v / len;
}

DashStep Dash(engine::Vec2 velocity)
{
    DashStep step;
    step.velocity = velocity - velocity * kDashDecel;
    // The limits are tested on the slowed speed. From 600, the streak ends on step 34, the dash
    // look on step 44 and the dash on step 78.
    const float speed = step.velocity.Length();
    step.showsDash = speed >= kDashAnimStopThreshold;
    step.showsStreak = speed > kDashEffectStopThreshold;
    step.ends = speed < kDashStopThreshold;
    return step;
}

RecoilStep Recoil(engine::Vec2 velocity, bool offscreen)
{
    RecoilStep step;
    step.velocity = velocity - velocity * (offscreen ? kRecoilDecelOffscreen : kRecoilDecel);
    // From 400 this turns true on step 76, or on step 38 when off screen throughout.
    step.playsOut = step.velocity.Length() < kRecoilStopThreshold;
    return step;
}

float ClampUnderTop(float y, float velocityY, float screenTop)
{
    return y > screenTop + kTopClampAbove && velocityY <= 0.0f ? screenTop + kTopClampAbove : y;
}

}  // namespace MagicCauldronMotion
