/*
 * Eases a shoulder's two pivots toward one of two poses on each unpaused fixed step. The rest pose
 * is read from the pivots at awake, so they must already stand in it by then; the raised pose
 * comes from stretchUpPos and stretchUpRot. UpdateMovement just stores the move type, and the next
 * step picks the pose from it. IsAtRest measures how far the pivots still are from the captured
 * pose.
 */
#include "bosses/enchantress/body/EnchantressShoulder.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"

namespace {
// Compared with a squared length, so 64 means 8 units.
constexpr float kRestDistanceSq = 64.0f;
constexpr float kRestAngle = 16.0f;

float ShoulderWrap360(float a)
{
    float r = std::fmod(a, 360.0f);
    return r < 0.0f ? r + 360.0f : r;
}
// The signed shortest turn from a to b.
float ShoulderDelta(float a, float b)
{
    // From 350 to 10 the difference -340 wraps to 20, a forward turn of 20; from 10 to 350 it is
    // 340, which becomes -20.
    const float d = ShoulderWrap360(b - a);
    return d > 180.0f ? d - 360.0f : d;
}
} // namespace

void EnchantressShoulder::OnAwake()
{
    if (movePivot) initialPos = movePivot->LocalPosition();
    if (rotPivot) initialRot = ShoulderWrap360(rotPivot->Rotation());
}

void EnchantressShoulder::OnFixedUpdate()
{
    const Enchantress* body = m_Enchantress.Get();
    if (body && body->Paused) return;
    if (currentMoveType == MOVE_TYPE::STRETCH_UP_FOR_DOUBLE_ARM_IN) UpdateStretchUp();
    else UpdateRest();
}

void EnchantressShoulder::EaseTo(engine::Vec3 localPos, float angle, float moveSpeed, float rotSpeed)
{
    if (engine::SceneObject* m = movePivot.Get()) {
        const float p = std::clamp(moveSpeed, 0.0f, 1.0f);
        // Covers a share of the remaining gap, so the motion slows as it nears the pose; the clamp
        // to 1 keeps a large speed from overshooting.
        m->SetLocalPosition(m->LocalPosition() + (localPos - m->LocalPosition()) * p);
    }
    if (engine::SceneObject* r = rotPivot.Get()) {
        const float a = r->Rotation();
        r->SetRotation(a + std::clamp(rotSpeed, 0.0f, 1.0f) * ShoulderDelta(a, angle));
    }
}

void EnchantressShoulder::UpdateRest()
{
    const EnchantressMoveSettings& s = Enchantress::Settings();
    EaseTo(initialPos, initialRot, s.m_ShoulderMoveToRestSpeed, s.m_ShoulderRotateToRestSpeed);
}

void EnchantressShoulder::UpdateStretchUp()
{
    const EnchantressMoveSettings& s = Enchantress::Settings();
    // Without a raised position the shoulder still turns to stretchUpRot but stays at its rest
    // place.
    const engine::Vec3 to = stretchUpPos ? stretchUpPos->LocalPosition() : initialPos;
    EaseTo(to, stretchUpRot, s.m_ShoulderMoveToStretchUpSpeed, s.m_ShoulderRotateToStretchUpSpeed);
}

bool EnchantressShoulder::IsAtRest() const
{
    if (movePivot) {
        const float d = (movePivot->LocalPosition() - initialPos).Length();
        if (d * d > kRestDistanceSq) return false;
    }
    // Only |turn| <= 16 counts as at rest: a shoulder turned far the other way is not resting.
    return !rotPivot || std::fabs(ShoulderDelta(rotPivot->Rotation(), initialRot)) <= kRestAngle;
}
