/*
 * Computes movement for a flying partner and for a thrown arc, one step per call, working on plain
 * values and leaving scene objects alone. Step first advances the ideal position toward the target
 * and then eases the visible one toward that fresh result. BoomerangArc::Step carries a heading
 * and a speed through straight flight, bend, return and slow-down, with two counters that hold the
 * phase between calls.
 */
#include "bosses/hive/ZerarFlight.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZerarFlight {

float Toward(float value, float target, float step)
{
    const float d = target - value;
    if (std::fabs(d) <= step) return target;
    return value + (d >= 0.0f ? step : -step);
}

void Step(State& s, const Inputs& in)
{
    const float vertical = in.flyingToBossForBoomerang ? kBoomerangApproachVerticalSpeed : in.flySpeed;
    // Equal speeds follow the straight line to the target: with flySpeed 3 and a target 30 across
    // and 40 up, len is 50, k is 0.06 and the move is 1.8 and 2.4. Unequal speeds step x and y
    // separately.
    if (vertical == in.flySpeed) {
        const engine::Vec3 d{in.target.x - s.unlerped.x, in.target.y - s.unlerped.y, in.target.z - s.unlerped.z};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Landing exactly on the target prevents overshoot and a division by zero when it is
        // already there.
        if (len <= in.flySpeed || len <= 0.0f) {
            s.unlerped = in.target;
        } else {
            const float k = in.flySpeed / len;
            s.unlerped = {s.unlerped.x + d.x * k, s.unlerped.y + d.y * k, s.unlerped.z + d.z * k};
        }
    } else {
        s.unlerped.x = Toward(s.unlerped.x, in.target.x, in.flySpeed);
        s.unlerped.y = in.snapY ? in.target.y : Toward(s.unlerped.y, in.target.y, vertical);
        s.unlerped.z = 0.0f;
    }

    float h = in.netSwooping ? 0.4f : in.flyingToBossForBoomerang ? 1.0f : in.lerpSpeed;
    float v = in.flyingToBossForBoomerang ? 0.4f : in.lerpSpeed;
    h = std::clamp(h, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    const engine::Vec3 u = s.unlerped;
    if (h == v) {
        s.visible = {s.visible.x + (u.x - s.visible.x) * h, s.visible.y + (u.y - s.visible.y) * h,
                     s.visible.z + (u.z - s.visible.z) * h};
    } else {
        s.visible.x += (u.x - s.visible.x) * h;
        s.visible.y = in.snapY ? u.y : s.visible.y + (u.y - s.visible.y) * v;
        s.visible.z = 0.0f;
    }
}

BoomerangArc::BoomerangArc(bool right, int decel) : goingRight(right), decelTime(decel)
{
    dirVec = {right ? 1.0f : -1.0f, 0.0f, 0.0f};
    targetDir = {-dirVec.x, 0.0f, 0.0f};
}

BoomerangArc::Event BoomerangArc::Step(float distanceToEdge)
{
    // 0 means the bend has not begun; the -1 set when it ends keeps it from starting again.
    if (bendTimer == 0 && distanceToEdge < 100.0f) bendTimer = 1;
    if (bendTimer >= 1) {
        ++bendTimer;
        const float a = (goingRight ? 1.0f : -1.0f) * std::numbers::pi_v<float> / 20.0f;
        const float c = std::cos(a), s = std::sin(a);
        dirVec = {dirVec.x * c - dirVec.y * s, dirVec.x * s + dirVec.y * c, 0.0f};
        if (!hasStartedAccelerating && dirVec.y > 0.85f) hasStartedAccelerating = true;
        speed += ((hasStartedAccelerating ? 9.0f : 4.0f) - speed) * 0.2f;
        // The seventeenth turn reaches 153 degrees, where the dot product is about 0.89, so the
        // heading snaps to exactly back.
        if (dirVec.x * targetDir.x + dirVec.y * targetDir.y > 0.85f) {
            bendTimer = -1;
            dirVec = targetDir;
            hasFinishedBendTimer = 1;
        }
    }
    Event event = Event::NONE;
    if (hasFinishedBendTimer >= 1) {
        ++hasFinishedBendTimer;
        // The counter goes from 1 to 2 in the call that ends the bend. With decelTime 10, END_CLIP
        // comes eight calls later and the speed starts shrinking one call after that.
        if (hasFinishedBendTimer == decelTime) event = Event::END_CLIP;
        if (hasFinishedBendTimer > decelTime) {
            speed *= 0.9f;
            if (speed < 0.1f) return Event::STOPPED;
        }
    }
    return event;
}

} // namespace ZerarFlight
