#include "bosses/hive/ZerarFlight.hpp"

#include <algorithm>
#include <cmath>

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
    if (vertical == in.flySpeed) {
        const engine::Vec3 d{in.target.x - s.unlerped.x, in.target.y - s.unlerped.y, in.target.z - s.unlerped.z};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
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

} // namespace ZerarFlight
