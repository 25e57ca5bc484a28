/*
 * Steps an arm's position and rotation towards stored targets and answers whether the arm is free
 * for an attack. Commands write a type, a target and a speed into one of two independent channels,
 * and the fixed step reads them back and moves the object. A channel keeps its type after
 * arriving, and the readiness checks rely on this: a channel set to none counts as not being at
 * its target. The default pose shifts with the body's lane, so the home target is looked up again
 * on each step that isn't paused.
 */
#include "bosses/enchantress/EnchantressArm.hpp"

#include <cmath>
#include <limits>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "engine/core/World.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {
// The two rest angles mirror each other about 90 degrees, so the arms lean symmetrically.
constexpr float kLeftRotation = 80.0f;
constexpr float kRightRotation = 100.0f;

// In effect an exact comparison. It works because the home targets it checks are copies of the
// stored defaults, not computed positions.
bool SamePoint(engine::Vec3 a, engine::Vec3 b)
{
    return (a - b).Length() < std::numeric_limits<float>::min();
}

// (to − from) wrapped into −180..180.
float AngleDelta(float from, float to)
{
    float d = std::fmod(to - from, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d > 180.0f ? d - 360.0f : d;
}
} // namespace

// Runs once. It also orders a move home, so a command given before the defaults exist is
// overwritten by the first step. The right arm gets x = 200, with 168 and 232 as its shifted
// positions; the left arm gets -200, with -232 and -168.
void EnchantressArm::InitDefaults()
{
    if (m_HasDefaults) return;
    m_HasDefaults = true;
    const float side = m_Side == Side::RIGHT ? 1.0f : -1.0f;
    m_OriginalPosition = engine::Vec3{side * kDefaultX, kDefaultY, 0.0f};
    m_OriginalPositionShiftedLeft = m_OriginalPosition + engine::Vec3{-kLaneShift, 0.0f, 0.0f};
    m_OriginalPositionShiftedRight = m_OriginalPosition + engine::Vec3{kLaneShift, 0.0f, 0.0f};
    GetObject().SetLocalPosition(m_OriginalPosition);
    m_OriginalRotation = m_Side == Side::RIGHT ? kRightRotation : kLeftRotation;
    GetObject().SetLocalRotation(m_OriginalRotation);
    MoveBackToDefault();
}

engine::Vec3 EnchantressArm::GetOriginalPosition() const
{
    const Enchantress* body = m_Enchantress.Get();
    if (!body) return m_OriginalPosition;
    switch (body->CurHorizontalMovementState()) {
    case Enchantress::HORIZONTAL_MOVEMENT_STATE::RIGHT: return m_OriginalPositionShiftedRight;
    case Enchantress::HORIZONTAL_MOVEMENT_STATE::LEFT: return m_OriginalPositionShiftedLeft;
    case Enchantress::HORIZONTAL_MOVEMENT_STATE::MIDDLE: break;
    }
    return m_OriginalPosition;
}

engine::Vec3 EnchantressArm::Direction() const
{
    const float a = GetObject().LocalRotation() * engine::math::kDeg2Rad;
    return {std::cos(a), std::sin(a), 0.0f};
}

// Must use the same space as the setter in UpdateMovement, or distances would mix local and world
// coordinates.
engine::Vec3 EnchantressArm::CurrentPoint() const
{
    return IsMovingInWorldSpace() ? GetObject().Position() : GetObject().LocalPosition();
}

bool EnchantressArm::IsMovingInWorldSpace() const
{
    return m_CurrentMoveType == MOVE::worldMove || m_CurrentMoveType == MOVE::worldLerp ||
           m_CurrentMoveType == MOVE::worldFollowY || m_CurrentMoveType == MOVE::worldMoveX;
}

bool EnchantressArm::IsAtMoveTarget(float minDist) const
{
    switch (m_CurrentMoveType) {
    case MOVE::localMove:
    case MOVE::localLerp:
    case MOVE::worldMove:
    case MOVE::worldLerp: return (CurrentPoint() - m_MoveTo).Length() <= minDist;
    case MOVE::localMoveX:
    case MOVE::worldMoveX: return std::fabs(CurrentPoint().x - m_MoveX) <= minDist;
    case MOVE::worldFollowY:   // the follow has no target height without its punch
    case MOVE::none: return false;
    }
    return false;
}

// The second test catches angles just short of a full turn: 359.5 against 0 leaves 359.5, which is
// 0.5 away from 360.
bool EnchantressArm::IsAtRotTarget(float minAngle) const
{
    const float a = std::fmod(std::fabs(GetObject().LocalRotation() - m_RotateTo), 360.0f);
    return a <= minAngle || std::fabs(a - 360.0f) <= minAngle;
}

// Being near the current target isn't enough; that target must itself be the home pose of the
// current lane. After StopMoving or RemoveAllUpdates this stays false until a new move is ordered.
bool EnchantressArm::IsAtDefaultPosAndRot() const
{
    return IsAtMoveTarget(1.0f) && SamePoint(m_MoveTo, GetOriginalPosition()) && IsAtRotTarget(1.0f) &&
           std::fabs(m_RotateTo - m_OriginalRotation) < std::numeric_limits<float>::min();
}

bool EnchantressArm::IsAbleToDoAttack(E_ClawAttack::ATTACK clawAttack) const
{
    if (clawAttack == E_ClawAttack::ATTACK::LEFT_SIDE || clawAttack == E_ClawAttack::ATTACK::RIGHT_SIDE) {
        return !IsAsync() && (IsAtDefaultPosAndRot() || IsOffscreen());
    }
    return IsAbleToDoAttack();
}

// Tests only the arm's own side: with the right screen edge at 200, the right arm must be beyond
// 280. Without a camera the answer is false, so a side attack then needs the default pose.
bool EnchantressArm::IsOffscreen() const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const float x = GetObject().Position().x;
    return m_Side == Side::RIGHT ? x > camera->GetScreenRight() + HAND_LENGTH : x < camera->GetScreenLeft() - HAND_LENGTH;
}

void EnchantressArm::MoveToPosition(MOVE moveType, engine::Vec3 position, float speed)
{
    m_CurrentMoveType = moveType;
    m_MoveTo = position;
    m_MoveSpeed = speed;
}

void EnchantressArm::MoveToPosition(MOVE moveType, float x, float speed)
{
    m_CurrentMoveType = moveType;
    m_MoveX = x;
    m_MoveSpeed = speed;
}

void EnchantressArm::StopMoving()
{
    m_CurrentMoveType = MOVE::none;
    m_MoveSpeed = 0.0f;
    m_MoveTo = engine::Vec3{};
}

void EnchantressArm::RotateTo(RotateType rotateType, float rot, float speed)
{
    m_CurrentRotateType = rotateType;
    m_RotateTo = rot;
    m_RotateSpeed = speed;
}

// Clears the target as well, while RemoveAllUpdates leaves targets and speeds in place and
// switches off only the types.
void EnchantressArm::StopRotating()
{
    m_CurrentRotateType = RotateType::none;
    m_RotateTo = 0.0f;
    m_RotateSpeed = 0.0f;
}

// Places the arm at once but leaves the channel running, so IsAtMoveTarget holds afterwards.
// Rotation is untouched, and worldFollowY has no stored target to jump to.
void EnchantressArm::SnapToTarget()
{
    engine::SceneObject& o = GetObject();
    switch (m_CurrentMoveType) {
    case MOVE::localMove:
    case MOVE::localLerp: o.SetLocalPosition(m_MoveTo); break;
    case MOVE::worldMove:
    case MOVE::worldLerp: o.SetPosition(m_MoveTo); break;
    case MOVE::localMoveX: o.SetLocalPosition(engine::Vec3{m_MoveX, o.LocalPosition().y, o.LocalPosition().z}); break;
    case MOVE::worldMoveX: o.SetPosition(engine::Vec3{m_MoveX, o.Position().y, o.Position().z}); break;
    case MOVE::worldFollowY:
    case MOVE::none: break;
    }
}

void EnchantressArm::MoveBackToDefault()
{
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    MoveToPosition(MOVE::localMove, GetOriginalPosition(), settings.m_MoveToDefaultSpeed);
    RotateTo(RotateType::linear, m_OriginalRotation, settings.m_RotateToDefaultSpeed);
}

void EnchantressArm::RemoveAllUpdates()
{
    m_CurrentMoveType = MOVE::none;
    m_CurrentRotateType = RotateType::none;
}

void EnchantressArm::StopAsyncState()
{
    asyncFromAttack = E_ClawAttack::ATTACK::None;
    // An arm with no async state keeps its current movement; only an interrupted one is sent home.
    if (m_CurAsyncState == ASYNC_STATE::NONE) return;
    m_CurAsyncState = ASYNC_STATE::NONE;
    MoveBackToDefault();
}

void EnchantressArm::OnFixedUpdate() { Step(static_cast<float>(engine::Time::FixedDeltaTime())); }

void EnchantressArm::Step(float dt)
{
    // Comes before the pause check, so the defaults are set even while the body is paused. A pause
    // leaves both channels as they are, and they resume where they stopped.
    InitDefaults();
    if (const Enchantress* body = m_Enchantress.Get(); body && body->Paused) return;
    UpdateMovement(dt);
    UpdateRotation(dt);
}

void EnchantressArm::UpdateMovement(float dt)
{
    // An arm heading home follows the body's lane.
    if (SamePoint(m_MoveTo, m_OriginalPosition) || SamePoint(m_MoveTo, m_OriginalPositionShiftedLeft) ||
        SamePoint(m_MoveTo, m_OriginalPositionShiftedRight)) {
        m_MoveTo = GetOriginalPosition();
    }
    engine::SceneObject& o = GetObject();
    const bool world = IsMovingInWorldSpace();
    const engine::Vec3 at = CurrentPoint();
    auto place = [&](engine::Vec3 p) { world ? o.SetPosition(p) : o.SetLocalPosition(p); };
    switch (m_CurrentMoveType) {
    case MOVE::localMove:
    case MOVE::worldMove: {
        const engine::Vec3 to = m_MoveTo - at;
        const float step = m_MoveSpeed * dt;
        // Landing exactly on the target prevents overshoot and avoids normalising a zero vector
        // once the arm has arrived.
        place(to.Length() <= step ? m_MoveTo : at + to.Normalized() * step);
        break;
    }
    case MOVE::localLerp:
    // Here the speed is a fraction of the remaining distance per step, not units per second: 0.1
    // covers a tenth of what is left each time, and dt plays no part.
    case MOVE::worldLerp: place(at + (m_MoveTo - at) * engine::math::Clamp01(m_MoveSpeed)); break;
    case MOVE::localMoveX:
    case MOVE::worldMoveX: place(engine::Vec3{engine::math::MoveTowards(at.x, m_MoveX, m_MoveSpeed * dt), at.y, at.z}); break;
    case MOVE::worldFollowY:
    case MOVE::none: break;
    }
}

void EnchantressArm::UpdateRotation(float dt)
{
    engine::SceneObject& o = GetObject();
    const float angle = o.LocalRotation();
    const float delta = AngleDelta(angle, m_RotateTo);
    switch (m_CurrentRotateType) {
    case RotateType::lerp: o.SetLocalRotation(angle + engine::math::Clamp01(m_RotateSpeed) * delta); break;
    case RotateType::linear:
        // The last step writes the target angle itself, so a turn from 350 to 10 climbs past 360
        // and then settles on 10 instead of 370.
        o.SetLocalRotation(std::fabs(delta) <= m_RotateSpeed * dt ? m_RotateTo : angle + engine::math::Sign(delta) * m_RotateSpeed * dt);
        break;
    case RotateType::none: break;
    }
}
