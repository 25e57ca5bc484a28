#include "foundation/effects/motion/InverseKinematicArm.hpp"

#include <cmath>

#include "engine/core/Math.hpp"

namespace {
constexpr float kRadToDeg = 57.29578f;
} // namespace

void InverseKinematicArm::UpdateLengths()
{
    if (!Joint0 || !Joint1 || !Hand) return;
    length0 = engine::Vec2::Distance(Joint0->Position2D(), Joint1->Position2D());
    length1 = engine::Vec2::Distance(Joint1->Position2D(), Hand->Position2D());
}

void InverseKinematicArm::Step()
{
    if (!Joint0 || !Joint1 || !Target) return;
    const engine::Vec2 j = Joint0->Position2D();
    const engine::Vec2 t = Target->Position2D();
    const float c = engine::Vec2::Distance(j, t);
    // At the shoulder itself there is no direction to reach in: the arm keeps its pose.
    if (c <= 0.0f) return;
    const float base = std::atan2(t.y - j.y, t.x - j.x) * kRadToDeg;
    float shoulder = base;
    float elbow = 0.0f;
    if (length0 + length1 >= c && length0 > 0.0f && length1 > 0.0f) {
        const float a = length0;
        const float b = length1;
        // Nearer than |a - b| no triangle exists: the clamped cosines fold the arm.
        const float cosAlpha = engine::math::Clamp((c * c + a * a - b * b) / (2.0f * c * a), -1.0f, 1.0f);
        const float cosBeta = engine::math::Clamp((a * a + b * b - c * c) / (2.0f * a * b), -1.0f, 1.0f);
        shoulder = base - std::acos(cosAlpha) * kRadToDeg;
        elbow = 180.0f - std::acos(cosBeta) * kRadToDeg;
    }
    Joint0->SetLocalRotation(shoulder);
    Joint1->SetLocalRotation(elbow);
}
