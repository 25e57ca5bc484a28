/*
 * Drives one arm of the boss as a small state machine on top of two independent channels, one for
 * movement and one for rotation. Entry methods such as AsyncSidePunch or OnArmHitVerava set a
 * state and issue channel commands. Step then runs the handler of the current state and afterwards
 * advances both channels, so a command takes effect in the step that gave it and its arrival is
 * noticed a step later. Both arms share the hooks in Parts and reach each other through the body,
 * whose lane, pause and sound counters they also use.
 */
#include "bosses/enchantress/body/EnchantressArm.hpp"

#include <cmath>
#include <limits>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/IEnchantressAlly.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SortingGroup.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "stage/StageController.hpp"

namespace {
// Degrees. The two rest angles mirror each other around straight up: each lies 10 degrees from 90.
constexpr float kLeftRotation = 80.0f;
constexpr float kRightRotation = 100.0f;
// Arrival tolerances, in world units for positions and in degrees for rotation. The punch handlers
// snap onto the target after this test, so the last unit is not left as an offset.
constexpr float kArrived = 1.0f;
constexpr float kArrivedDegrees = 1.0f;

// Follow and side punch
constexpr float kFollowLeadOnDigDown = 0.8f;
constexpr float kFollowAboveBody = 70.0f;
constexpr float kOtherPunchNear = 64.0f;
constexpr float kOtherPunchBelow = 80.0f;
// Both leads are negative because a hero digging down must be met lower than the point where the
// hand would otherwise follow.
constexpr float kLeadSingle = -64.0f;
constexpr float kLeadDouble = -32.0f;
constexpr float kPunchRowSnap = 8.0f;
constexpr float kRetractBeyondEdge = 32.0f;
constexpr float kSpeedUpAsync = 5.0f;
constexpr float kQuickRetractMargin = -32.0f;
constexpr float kReturnWholeBodyBelow = 3.0f;

// Camera shakes of a landed punch and of the shield's block
constexpr float kSidePunchShake = 20.0f;
constexpr float kUpPunchShake = 8.0f;
constexpr float kBlockShake = 30.0f;

// The push against the shield
constexpr float kBlockPushPerStep = 3.0f;
// Seconds of undiminished push. With the 1.25 seconds of fade the push runs out at 2.0 seconds,
// the moment kBlockDigSeconds also stops the shield digger; the block itself may last until 3.
constexpr float kBlockFullPushSeconds = 0.75f;
constexpr float kBlockFadePushPerStep = 2.0f;
constexpr float kBlockFadeSeconds = 1.25f;
constexpr float kBlockDigSeconds = 2.0f;
constexpr float kBlockMaxSeconds = 3.0f;
constexpr float kBlockEarlyStopSeconds = 0.1f;
constexpr float kBlockLimitFromPivot = 182.0f;
constexpr float kBlockedYSpeed = 150.0f;
constexpr int kSlideBackParticleTicks = 10;

// Draw order of the arm in front and the one behind
constexpr int kTopArmOrder = 121;
constexpr int kBackArmOrder = 120;

// Dig particles
constexpr float kDigParticleX = 28.0f;
constexpr float kDigParticleY = 128.0f;

// The hand's diggers, named as the template names them
constexpr std::string_view kUpDiggerName = "digger 1";
constexpr std::string_view kSideDiggerName = "digger 2";
constexpr std::string_view kShieldDiggerName = "digger 3";

// Halves go away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3, so rows above and
// below zero snap symmetrically.
float RoundHalfAway(float v) { return std::round(v); }

// Cosmetic draws (jitter, particle frames) come from the system generator, not the run's.
float CosmeticRange(float lo, float hi)
{
    static engine::SystemRandom s_Draws;
    return lo + static_cast<float>(s_Draws.NextDouble()) * (hi - lo);
}

bool SamePoint(engine::Vec3 a, engine::Vec3 b)
{
    // With the smallest normal float as the bound this is in effect an exact comparison. It
    // recognises a target copied from a stored home position, not one that merely lies near it.
    return (a - b).Length() < std::numeric_limits<float>::min();
}

// (to − from) wrapped into −180..180.
float AngleDelta(float from, float to)
{
    // fmod keeps the sign of its input, hence the added turn. From 10 to 350 gives 340 and then
    // -20; from 170 to -170 gives -340, then 20. An exact half turn comes out as +180, never -180.
    float d = std::fmod(to - from, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d > 180.0f ? d - 360.0f : d;
}
} // namespace

EnchantressArm::PartLinks& EnchantressArm::Parts()
{
    // One set of hooks serves all arms, so a hook receives the arm or the digger it acts on as an
    // argument. A hook may be unset, and the callers test it before use.
    static PartLinks links;
    return links;
}

void EnchantressArm::BindParts()
{
    engine::SceneObject& o = GetObject();
    auto bind = [](engine::Handle<engine::SceneObject>& h, engine::SceneObject* parent, std::string_view name) {
        // Fills a link only while it is empty, so one assigned earlier is kept. A part that is not
        // found leaves the handle empty, which the rest of the class tolerates.
        if (!h && parent) {
            if (engine::SceneObject* found = parent->FindChild(name)) h = found;
        }
    };
    bind(m_Hand, &o, "hand");
    bind(shoulder, &o, "shoulder");
    bind(fgTentacle, &o, "tentacle");
    bind(m_ArmFront, &o, "arm front");
    bind(m_ArmBack, &o, "arm back");
    // The diggers are looked up beneath the hand, so the hand has to be bound first. Without it
    // they stay empty and HasDiggersFor refuses the punches that need them.
    bind(m_DigConstantlys, m_Hand.Get(), kUpDiggerName);
    bind(m_DigConstantlysSide, m_Hand.Get(), kSideDiggerName);
    bind(m_VeravaDig, m_Hand.Get(), kShieldDiggerName);
    if (!m_Weakpoint) {
        if (engine::SceneObject* weak = o.FindChild("weak point")) m_Weakpoint = weak->GetComponent<engine::Collider>();
    }
    if (!m_SortingGroup) m_SortingGroup = o.GetComponent<engine::SortingGroup>();
    if (!m_Shake) m_Shake = o.GetComponent<Shake>();
}

void EnchantressArm::InitDefaults()
{
    // Step calls this every time; the flag makes the setup run once, so later steps do not throw
    // the arm back to its starting pose.
    if (m_HasDefaults) return;
    m_HasDefaults = true;
    BindParts();
    // The diggers only run while a punch or a push asks for them.
    SetDigger(m_DigConstantlys, false);
    SetDigger(m_DigConstantlysSide, false);
    SetDigger(m_VeravaDig, false);
    // The sign mirrors the home position for the two sides, while the lane shift below keeps the
    // same sign for both, because the whole body moves left or right together.
    const float side = m_Side == Side::RIGHT ? 1.0f : -1.0f;
    m_OriginalPosition = engine::Vec3{side * kDefaultX, kDefaultY, 0.0f};
    m_OriginalPositionShiftedLeft = m_OriginalPosition + engine::Vec3{-kLaneShift, 0.0f, 0.0f};
    m_OriginalPositionShiftedRight = m_OriginalPosition + engine::Vec3{kLaneShift, 0.0f, 0.0f};
    GetObject().SetLocalPosition(m_OriginalPosition);
    m_OriginalRotation = m_Side == Side::RIGHT ? kRightRotation : kLeftRotation;
    GetObject().SetLocalRotation(m_OriginalRotation);
    MoveBackToDefault();
}

// The answer changes with the body's current lane, so it must be asked afresh rather than stored.
// Without a body the middle position is used.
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
    // Prefers the line from the back marker to the front marker, in world space. If the two
    // coincide the result is the zero vector, so a move along it stays in place. Without both
    // markers the local rotation is used: 90 degrees gives straight up.
    if (m_ArmFront && m_ArmBack) {
        const engine::Vec3 d = m_ArmFront->Position() - m_ArmBack->Position();
        const float length = d.Length();
        return length > 1e-5f ? d * (1.0f / length) : engine::Vec3{};
    }
    const float a = GetObject().LocalRotation() * engine::math::kDeg2Rad;
    return {std::cos(a), std::sin(a), 0.0f};
}

// Returns the position in the space of the current move type. Its result can only be compared with
// a target given in that same space.
engine::Vec3 EnchantressArm::CurrentPoint() const
{
    return IsMovingInWorldSpace() ? GetObject().Position() : GetObject().LocalPosition();
}

bool EnchantressArm::IsMovingInWorldSpace() const
{
    return m_CurrentMoveType == MOVE::worldMove || m_CurrentMoveType == MOVE::worldLerp ||
           m_CurrentMoveType == MOVE::worldFollowY || m_CurrentMoveType == MOVE::worldMoveX;
}

// The x-only moves ignore height, and the follow move ignores x. An arm with no move type reports
// false rather than true, so a stopped arm does not count as having arrived.
bool EnchantressArm::IsAtMoveTarget(float minDist) const
{
    switch (m_CurrentMoveType) {
    case MOVE::localMove:
    case MOVE::localLerp:
    case MOVE::worldMove:
    case MOVE::worldLerp: return (CurrentPoint() - m_MoveTo).Length() <= minDist;
    case MOVE::localMoveX:
    case MOVE::worldMoveX: return std::fabs(CurrentPoint().x - m_MoveX) <= minDist;
    case MOVE::worldFollowY: return std::fabs(GetObject().Position().y - GetFollowTargetY()) <= minDist;
    case MOVE::none: return false;
    }
    return false;
}

bool EnchantressArm::IsAtRotTarget(float minAngle) const
{
    // Handles the seam at a full turn: an angle of 359.5 against a target of 0 leaves 359.5, which
    // is 0.5 short of 360 and so passes a tolerance of 1 degree.
    const float a = std::fmod(std::fabs(GetObject().LocalRotation() - m_RotateTo), 360.0f);
    return a <= minAngle || std::fabs(a - 360.0f) <= minAngle;
}

bool EnchantressArm::IsAtDefaultPosAndRot() const
{
    // Being near the current target is not enough, since that target may belong to a punch; target
    // and angle must also be the home ones. After StopMoving or RemoveAllUpdates this is false
    // until a new move is ordered.
    return IsAtMoveTarget(1.0f) && SamePoint(m_MoveTo, GetOriginalPosition()) && IsAtRotTarget(1.0f) &&
           std::fabs(m_RotateTo - m_OriginalRotation) < std::numeric_limits<float>::min();
}

bool EnchantressArm::IsAbleToDoAttack(E_ClawAttack::ATTACK clawAttack) const
{
    // Checked first, so that an arm lacking the digger is ruled out, and the lack logged, whatever
    // its pose.
    if (!HasDiggersFor(clawAttack)) return false;
    if (clawAttack == E_ClawAttack::ATTACK::LEFT_SIDE || clawAttack == E_ClawAttack::ATTACK::RIGHT_SIDE) {
        // A side punch may start from the rest pose or from out of view, but not while another
        // asynchronous state still owns the arm.
        return !IsAsync() && (IsAtDefaultPosAndRot() || IsOffscreen());
    }
    return IsAbleToDoAttack();
}

bool EnchantressArm::IsOffscreen() const
{
    // Tests the arm's own screen edge alone, with a hand's length of margin. Without a camera the
    // arm counts as visible, so its weak point is not switched off for that reason.
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const float x = GetObject().Position().x;
    return m_Side == Side::RIGHT ? x > camera->GetScreenRight() + HAND_LENGTH : x < camera->GetScreenLeft() - HAND_LENGTH;
}

// Speed depends on the type: units per second for the move types, but a fraction of the remaining
// distance per step for the lerp types. It replaces the running command; nothing moves until
// UpdateMovement.
void EnchantressArm::MoveToPosition(MOVE moveType, engine::Vec3 position, float speed)
{
    m_CurrentMoveType = moveType;
    m_MoveTo = position;
    m_MoveSpeed = speed;
}

// Sets m_MoveX and leaves m_MoveTo at its former value, so code that reads m_MoveTo must check the
// move type first, as UpdateRetractSide does.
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

// Speed is degrees per second for linear and a fraction of the remaining angle per step for lerp.
// Movement is not affected.
void EnchantressArm::RotateTo(RotateType rotateType, float rot, float speed)
{
    m_CurrentRotateType = rotateType;
    m_RotateTo = rot;
    m_RotateSpeed = speed;
}

void EnchantressArm::StopRotating()
{
    m_CurrentRotateType = RotateType::none;
    m_RotateTo = 0.0f;
    m_RotateSpeed = 0.0f;
}

// Jumps to the target but keeps the move type, so IsAtMoveTarget holds afterwards and the state
// handlers can go on as if the arm had travelled there. The x-only moves keep the current height.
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
    case MOVE::worldFollowY: o.SetPosition(engine::Vec3{o.Position().x, GetFollowTargetY(), o.Position().z}); break;
    case MOVE::none: break;
    }
}

// Issues the homeward commands and returns at once; the travel takes place over later steps. It
// does not touch m_CurAsyncState, so the handlers that finish a state set it to NONE themselves.
void EnchantressArm::MoveBackToDefault()
{
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    UpdateDig(false);
    TellTentacle(kTentacleOut);
    const PartLinks& parts = Parts();
    // The shoulder is sent to rest if the tentacle is reported near its target, or if no hook can
    // tell.
    if (!parts.tentacleNearTarget || parts.tentacleNearTarget(*this)) TellShoulder(kShoulderRest);
    MoveToPosition(MOVE::localMove, GetOriginalPosition(), settings.m_MoveToDefaultSpeed);
    RotateTo(RotateType::linear, m_OriginalRotation, settings.m_RotateToDefaultSpeed);
}

// Wipes the channels and effects of whatever ran before, so a new punch calls it first and sets
// its own values afterwards. It leaves the state, the shield digger and the grind loop count
// alone, and it clears only the channel types: m_MoveTo and m_RotateTo keep their values.
void EnchantressArm::RemoveAllUpdates(bool updateHandAnim)
{
    m_CurrentMoveType = MOVE::none;
    m_CurrentRotateType = RotateType::none;
    m_Blockable = false;
    UpdateShake(false, 0.0f, 0.0f);
    StabilizeY(false);
    m_ShouldDig = false;
    UpdateDigParticles(false, 0, false);
    UpdateDig(false);
    if (updateHandAnim) ShowHand(kHandIdleOpen);
    UpdateArmAnim(ARM_ANIM::COILED);
    if (Shake* shake = m_Shake.Get()) shake->StopShake();
}

void EnchantressArm::StopAsyncState()
{
    asyncFromAttack = E_ClawAttack::ATTACK::None;
    // An arm without an asynchronous state is left where it is, since it may be carrying out a
    // plain move that a homeward command would replace.
    if (m_CurAsyncState == ASYNC_STATE::NONE) return;
    m_CurAsyncState = ASYNC_STATE::NONE;
    MoveBackToDefault();
}

void EnchantressArm::OnFixedUpdate() { Step(static_cast<float>(engine::Time::FixedDeltaTime())); }

void EnchantressArm::Step(float dt)
{
    // Comes before the pause test, so the links and the home position exist even if the body
    // starts out paused.
    InitDefaults();
    // A paused body stops everything below, including the attack timers, so a hold or cooldown
    // resumes where it stood.
    if (const Enchantress* body = m_Enchantress.Get(); body && body->Paused) return;
    engine::SceneObject& o = GetObject();
    if (m_ShouldUpdateDigParticles && m_DigParticleFrequency != 0) {
        const uint64_t frame = engine::Time::FrameCount();
        // Zero spawns nothing, a negative frequency spawns on every step, and a positive one on
        // frames that are multiples of it: 4 means frames 0, 4, 8 and so on. Testing for zero
        // beforehand also keeps the remainder from dividing by zero.
        if (m_DigParticleFrequency < 0 || frame % static_cast<uint64_t>(m_DigParticleFrequency) == 0) SpawnDigParticle();
    }
    if (m_UpdateShake) {
        if (engine::SceneObject* container = m_ShakeContainer.Get()) {
            // Cosmetic: the system generator, not the run's.
            const float d = m_ShakeDistance;
            container->SetLocalPosition(engine::Vec3{CosmeticRange(-d, d), CosmeticRange(-d, d), 0.0f});
        }
    }
    if (m_UpdateStabilizeY) {
        const engine::Vec3 at = o.Position();
        // Rewriting the world height every step holds the punch on its row even if a parent of the
        // arm moves.
        o.SetPosition(engine::Vec3{at.x, m_StabilizeY, at.z});
    }
    // The state goes first so that the commands it gives are carried out in this same step.
    // Swapping the order would delay every new command by a step.
    UpdateAsyncState(dt);
    UpdateMovement(dt);
    UpdateRotation(dt);
    // This countdown is in steps, not seconds. The collider is enabled only when it has reached
    // zero and the arm is in view.
    if (m_WeakpointEnableTimer > 0) --m_WeakpointEnableTimer;
    if (engine::Collider* weakpoint = m_Weakpoint.Get()) weakpoint->SetEnabled(!IsOffscreen() && m_WeakpointEnableTimer == 0);
}

void EnchantressArm::UpdateMovement(float dt)
{
    // An arm heading home follows the body's lane.
    if (SamePoint(m_MoveTo, m_OriginalPosition) || SamePoint(m_MoveTo, m_OriginalPositionShiftedLeft) ||
        SamePoint(m_MoveTo, m_OriginalPositionShiftedRight)) {
        // Without this, a lane change during the trip would leave m_MoveTo at the old home, and
        // IsAtDefaultPosAndRot, which compares with the present one, would stay false. All three
        // homes are tested because the order may have been given in any lane.
        m_MoveTo = GetOriginalPosition();
    }
    engine::SceneObject& o = GetObject();
    const bool world = IsMovingInWorldSpace();
    const engine::Vec3 at = CurrentPoint();
    // Writes in the same space that CurrentPoint read from, so the cases below can share their
    // arithmetic between world and local moves.
    auto place = [&](engine::Vec3 p) { world ? o.SetPosition(p) : o.SetLocalPosition(p); };
    switch (m_CurrentMoveType) {
    case MOVE::worldMove:
        if (m_CurAsyncState == ASYNC_STATE::BLOCKED_SIDE) {
            // Against the shield x follows the push and y settles on its own, slower.
            place(engine::Vec3{engine::math::MoveTowards(at.x, m_MoveTo.x, m_MoveSpeed * dt),
                               engine::math::MoveTowards(at.y, m_MoveTo.y, kBlockedYSpeed * dt), at.z});
            break;
        }
        // Outside a block a world move takes the same straight-line step as a local one; only the
        // space differs.
        [[fallthrough]];
    case MOVE::localMove: {
        const engine::Vec3 to = m_MoveTo - at;
        const float step = m_MoveSpeed * dt;
        // Within one step of the target the arm lands exactly on it, which prevents overshoot and
        // also keeps a zero distance away from Normalized.
        place(to.Length() <= step ? m_MoveTo : at + to.Normalized() * step);
        break;
    }
    case MOVE::localLerp:
    // The speed is used as a fraction and dt plays no part: at 0.1 a distance of 100 becomes 90,
    // then 81. The arm slows down and closes in without a definite landing, so states that use a
    // lerp end on a distance.
    case MOVE::worldLerp: place(at + (m_MoveTo - at) * engine::math::Clamp01(m_MoveSpeed)); break;
    case MOVE::localMoveX:
    case MOVE::worldMoveX: place(engine::Vec3{engine::math::MoveTowards(at.x, m_MoveX, m_MoveSpeed * dt), at.y, at.z}); break;
    case MOVE::worldFollowY: {
        const float target = GetFollowTargetY();
        const Enchantress* body = m_Enchantress.Get();
        // Clamped to 0..1, so a hero moving down at full scale raises the follow speed by 80
        // percent, to 1.8 times its normal value.
        const float lead = body ? engine::math::Clamp01(body->PlayerMovingDownScale) : 0.0f;
        float y = engine::math::MoveTowards(at.y, target, dt * m_FollowSpeed * (1.0f + kFollowLeadOnDigDown * lead));
        const float lag = Enchantress::Settings().m_SidePunchFollowYMaxLag;
        // Caps how far the hand may trail the target, in either direction, however slow the follow
        // speed is.
        y = engine::math::Clamp(y, target - lag, target + lag);
        // Applied last, so it wins over the lag limit: with the body at -100 the hand stays at -30
        // or higher even if the target is far below.
        if (body) y = std::max(y, body->GetObject().Position().y + kFollowAboveBody);
        o.SetPosition(engine::Vec3{at.x, y, at.z});
        break;
    }
    case MOVE::none: break;
    }
}

void EnchantressArm::UpdateRotation(float dt)
{
    engine::SceneObject& o = GetObject();
    const float angle = o.LocalRotation();
    // The signed shortest way round, so neither rotation type turns through more than half a
    // circle.
    const float delta = AngleDelta(angle, m_RotateTo);
    switch (m_CurrentRotateType) {
    case RotateType::lerp: o.SetLocalRotation(angle + engine::math::Clamp01(m_RotateSpeed) * delta); break;
    case RotateType::linear:
        // The last step writes the target itself instead of adding the remainder, which avoids
        // overshoot and drops any extra full turn from the stored angle.
        o.SetLocalRotation(std::fabs(delta) <= m_RotateSpeed * dt ? m_RotateTo : angle + engine::math::Sign(delta) * m_RotateSpeed * dt);
        break;
    case RotateType::none: break;
    }
}

// Queries of the punches

EnchantressArm* EnchantressArm::OtherArm() const
{
    // Null without a body; both callers in this file test for that.
    const Enchantress* body = m_Enchantress.Get();
    return body ? body->Arm(m_Side != Side::RIGHT) : nullptr;
}

float EnchantressArm::GetOutsideX() const
{
    // The x at which the arm waits out of view, measured from the camera's centre and moving with
    // it. Without a camera it is the arm's present x.
    const CameraController* camera = CameraController::Instance();
    if (!camera) return GetObject().Position().x;
    const float x = camera->GetObject().Position().x;
    return m_Side == Side::RIGHT ? x + (camera->WIDTH + HAND_LENGTH) : x - (camera->WIDTH + HAND_LENGTH);
}

float EnchantressArm::GetFollowTargetY() const
{
    const engine::SceneObject* target = m_FollowTarget.Get();
    // With no target the arm's own height takes its place, so the follow does not jump to zero.
    float y = (target ? target->Position().y : GetObject().Position().y) + m_FollowYOffset.y;
    // Two side punches never run along the same row.
    if (const EnchantressArm* other = OtherArm(); other && other->m_CurAsyncState == ASYNC_STATE::PUNCH_SIDE) {
        const float otherY = other->GetObject().Position().y;
        // The shift is downward even if the target is above the other arm. With the other arm at
        // 100 and a target of 130 the gap of 30 is within 64, so the result is 20.
        if (std::fabs(otherY - y) <= kOtherPunchNear) y = otherY - kOtherPunchBelow;
    }
    // Leading a hero who digs down.
    if (const Enchantress* body = m_Enchantress.Get(); body && body->CurMovementState() != Enchantress::VER_MOVE_STATE::ATTACKING_VERAVA) {
        // Added after the row separation, so it can widen or narrow the gap to the other arm. At
        // full scale it lowers the height by 64 for a single punch and by 32 for a double one. A
        // body that is attacking the shield gets no lead.
        y += body->PlayerMovingDownScale * (m_FollowSingle ? kLeadSingle : kLeadDouble);
    }
    return y;
}

bool EnchantressArm::ShouldSpeedUpAsync() const
{
    const Enchantress* body = m_Enchantress.Get();
    const CameraController* camera = CameraController::Instance();
    if (!body || !camera || !body->m_Head) return false;
    // True once the head is more than a hand's length below the screen. UpdateRetractSide then
    // brings the arm home five times as fast; a missing body, camera or head means normal speed.
    return body->m_Head->Position().y < camera->GetScreenBottom() - HAND_LENGTH;
}

// Gives the lowest height allowed while the arm is in one of the side punch states, 48 above the
// arm. When it returns false the zero in height is a filler and sets no limit.
bool EnchantressArm::VinesShouldNotGoLowerThanHeight(float& height) const
{
    if (m_CurAsyncState == ASYNC_STATE::PUNCH_SIDE || m_CurAsyncState == ASYNC_STATE::RETRACT_SIDE ||
        m_CurAsyncState == ASYNC_STATE::BLOCKED_SIDE) {
        height = GetObject().Position().y + 48.0f;
        return true;
    }
    height = 0.0f;
    return false;
}

// Answers whether the arm has the digger that an attack needs. Each kind of digger is reported
// once per arm, because this is asked again on later attack choices and would otherwise fill the
// log. An attack of None needs no digger.
bool EnchantressArm::HasDiggersFor(E_ClawAttack::ATTACK attack) const
{
    using ATTACK = E_ClawAttack::ATTACK;
    const char* arm = m_Side == Side::RIGHT ? "right" : "left";
    switch (attack) {
    case ATTACK::LEFT_UP:
    case ATTACK::RIGHT_UP:
        if (m_DigConstantlys) return true;
        if (!m_LoggedMissingUpDigger) {
            m_LoggedMissingUpDigger = true;
            engine::Log::Error(std::string("enchantress arm \"") + GetObject().Name() + "\" (" + arm +
                               "): no up-punch digger; its up attacks are not chosen");
        }
        return false;
    case ATTACK::LEFT_SIDE:
    case ATTACK::RIGHT_SIDE:
    case ATTACK::DOUBLE_SIDE:
        if (m_DigConstantlysSide) return true;
        if (!m_LoggedMissingSideDigger) {
            m_LoggedMissingSideDigger = true;
            engine::Log::Error(std::string("enchantress arm \"") + GetObject().Name() + "\" (" + arm +
                               "): no side-punch digger; its side attacks are not chosen");
        }
        return false;
    case ATTACK::None: break;
    }
    return true;
}

// Channel commands of the punches

void EnchantressArm::FollowYPosition(engine::SceneObject* target, engine::Vec3 offset, float speed, bool single)
{
    m_FollowTarget = target;
    m_FollowYOffset = offset;
    m_FollowSpeed = speed;
    m_FollowSingle = single;
    m_CurrentMoveType = target ? MOVE::worldFollowY : MOVE::none;
    // AsyncSidePunch lowers this count by one when the punch starts, which balances one follow per
    // punch. A second follow before the punch would leave the count raised.
    if (Enchantress* body = m_Enchantress.Get()) body->SetArmFollowLoopCount(body->ArmFollowLoopCount() + 1);
}

// Places the arm out of view and turns it to point inward at once: 180 degrees from the right, 0
// from the left. The rotation channel is not cleared, so a rotation still running would turn the
// arm on from here.
void EnchantressArm::SnapRotationAndMoveToCameraSide()
{
    engine::SceneObject& o = GetObject();
    o.SetPosition(engine::Vec3{GetOutsideX(), o.Position().y, 0.0f});
    o.SetLocalRotation(m_Side == Side::RIGHT ? 180.0f : 0.0f);
}

// Puts the arm level with its home and one camera width further out, in local space, so that the
// move home brings it in from the side. Without a camera it lands on the home itself.
void EnchantressArm::SnapOutsideOriginalPosition()
{
    const CameraController* camera = CameraController::Instance();
    const float width = camera ? camera->WIDTH : 0.0f;
    const engine::Vec3 home = GetOriginalPosition();
    GetObject().SetLocalPosition(engine::Vec3{m_Side == Side::RIGHT ? home.x + width : home.x - width, home.y, 0.0f});
}

// Effects

void EnchantressArm::SetDigger(engine::Handle<engine::SceneObject>& digger, bool on)
{
    // Switching only on a real change keeps a running digger from being activated again by
    // repeated calls.
    if (engine::SceneObject* o = digger.Get(); o && o->ActiveSelf() != on) o->SetActive(on);
}

void EnchantressArm::DisableAfterNextDigStep(engine::Handle<engine::SceneObject>& digger)
{
    engine::SceneObject* o = digger.Get();
    // UpdateBlockedSide calls this on every step, so a digger that has already stopped must be
    // passed over quietly.
    if (!o || !o->ActiveSelf()) return;
    if (const PartLinks& parts = Parts(); parts.disableAfterNextDigStep) {
        // With the hook, the digger completes one more dig before it goes off; without it, it goes
        // off immediately.
        parts.disableAfterNextDigStep(*o);
    } else {
        o->SetActive(false);
    }
}

// The two values are not opposites: true starts the up digger alone, while false stops both the up
// and the side digger. The shield digger is unaffected either way.
void EnchantressArm::UpdateDig(bool dig)
{
    SetDigger(m_DigConstantlys, dig);
    if (!dig) SetDigger(m_DigConstantlysSide, false);
}

void EnchantressArm::UpdateSideDig(bool dig) { SetDigger(m_DigConstantlysSide, dig); }

void EnchantressArm::UpdateDigParticles(bool shouldPlayDiggingEffects, int digParticleFrequency, bool parentDigParticles)
{
    m_ShouldUpdateDigParticles = shouldPlayDiggingEffects;
    m_DigParticleFrequency = digParticleFrequency;
    m_ParentDigParticles = parentDigParticles;
}

void EnchantressArm::SpawnDigParticle()
{
    // Flipping the sign makes the particles alternate between the two sides of the hand: after one
    // at x 28 the next appears at -28, mirrored.
    m_LastParticleSide = -m_LastParticleSide;
    engine::SceneObject* anchor = m_Hand ? m_Hand.Get() : &GetObject();
    const float side = static_cast<float>(m_LastParticleSide);
    engine::SceneObject* particle =
        ObjectPool::CreateIfPooled(kDigParticle, 0, engine::Vec3{side * kDigParticleX, kDigParticleY, 0.0f}, anchor, side < 0.0f);
    if (!particle) return;
    particle->SetLocalRotation(0.0f);
    // Created relative to the hand so that the offset is right, then released at its world
    // position. Otherwise it would travel with the arm, which is wanted while a landed punch holds
    // still but not while it extends.
    if (!m_ParentDigParticles) particle->SetParent(nullptr, true);
}

// Records the present height as the row to hold, so the arm must be at its final height before
// this is called with true.
void EnchantressArm::StabilizeY(bool stabilize)
{
    m_UpdateStabilizeY = stabilize;
    m_StabilizeY = GetObject().Position().y;
}

void EnchantressArm::UpdateShake(bool shake, float distance, float /*speed*/)
{
    m_UpdateShake = shake;
    m_ShakeDistance = distance;
    if (!shake) {
        // Recentres the container; otherwise it would keep the last random offset after the shake
        // ends.
        if (engine::SceneObject* container = m_ShakeContainer.Get()) container->SetLocalPosition(engine::Vec3{});
    }
}

// The coiled and uncoiled sprites are switched as opposite sets, so one set is hidden whenever the
// other shows. The weak point goes with the uncoiled arm.
void EnchantressArm::UpdateArmAnim(ARM_ANIM armAnim)
{
    m_ArmAnim = armAnim;
    const bool uncoiled = armAnim == ARM_ANIM::UNCOILED;
    for (engine::Handle<engine::SceneObject>* sprite : {&arm_0, &arm_1}) {
        if (engine::SceneObject* o = sprite->Get()) o->SetActive(!uncoiled);
    }
    for (engine::Handle<engine::SceneObject>* sprite : {&armUncoiled_0_1, &armUncoiled_0_1_glow}) {
        if (engine::SceneObject* o = sprite->Get()) o->SetActive(uncoiled);
    }
    if (engine::Collider* weakpoint = m_Weakpoint.Get()) weakpoint->SetEnabled(uncoiled);
}

void EnchantressArm::FlashArm()
{
    for (engine::Handle<Animated>& anim : flashAnims) {
        if (Animated* a = anim.Get()) a->PlayAnimation("shine", true);
    }
}

void EnchantressArm::SetTopArm()
{
    // Both arms are rewritten together so that they never share an order after the call: this one
    // gets 121, the other 120. The number is stored even when the arm has no sorting group to
    // apply it to.
    auto order = [](EnchantressArm& arm, int value) {
        arm.m_SortOrder = value;
        if (engine::SortingGroup* group = arm.m_SortingGroup.Get()) group->SetSortingOrder(value);
    };
    order(*this, kTopArmOrder);
    if (EnchantressArm* other = OtherArm()) order(*other, kBackArmOrder);
}

void EnchantressArm::OnFreeze()
{
    if (Shake* shake = m_Shake.Get()) shake->StopShake();
}

void EnchantressArm::OnUnfreeze()
{
    // Freezing stops the shake in any state, but only a blocked arm gets it back, with the same
    // values OnArmHitVerava used.
    if (m_CurAsyncState != ASYNC_STATE::BLOCKED_SIDE) return;
    if (Shake* shake = m_Shake.Get()) shake->StartShake(0.0f, 2.0f, true, 1.3f, 1.0f);
}

void EnchantressArm::ShowHand(std::string_view anim, bool randomFrame)
{
    // Lets the state handlers ask for the same animation on every step without restarting it. A
    // request for a random frame always goes through, so a new punch restarts the drill even if it
    // is already showing.
    if (m_HandAnim == anim && !randomFrame) return;
    m_HandAnim = std::string(anim);
    if (const PartLinks& parts = Parts(); parts.showHand) parts.showHand(*this, anim, randomFrame);
}

// Keeps the last order for reading and passes it on. Unlike ShowHand, a repeated order is passed
// on too.
void EnchantressArm::TellShoulder(std::string_view moveType)
{
    m_ShoulderMove = std::string(moveType);
    if (const PartLinks& parts = Parts(); parts.shoulderTakes) parts.shoulderTakes(*this, moveType);
}

void EnchantressArm::TellTentacle(std::string_view moveType)
{
    m_TentacleMove = std::string(moveType);
    if (const PartLinks& parts = Parts(); parts.tentacleTakes) parts.tentacleTakes(*this, moveType);
}

// The body's count is shared by its arms, and the flag records whether this arm has added its one.
// Repeated calls therefore add nothing.
void EnchantressArm::CountGrindLoop()
{
    Enchantress* body = m_Enchantress.Get();
    if (!body || m_IsPlayingGrindLoop) return;
    body->SetArmGrindLoopCount(body->ArmGrindLoopCount() + 1);
    m_IsPlayingGrindLoop = true;
}

void EnchantressArm::ReleaseGrindLoop()
{
    Enchantress* body = m_Enchantress.Get();
    // The flag makes a second release harmless: a blocked punch releases when it hits the shield,
    // and the later retract calls this again without lowering the count twice.
    if (!body || !m_IsPlayingGrindLoop) return;
    body->SetArmGrindLoopCount(body->ArmGrindLoopCount() - 1);
    m_IsPlayingGrindLoop = false;
}

// Side punch

void EnchantressArm::AsyncSidePunch(bool single, E_ClawAttack::ATTACK fromAttack)
{
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    // Must come first, since it would switch off the diggers, particles, blocking and row hold
    // that are set up below.
    RemoveAllUpdates(false);
    asyncFromAttack = fromAttack;
    m_CurAsyncState = ASYNC_STATE::PUNCH_SIDE;
    m_ArmAttackTimer = 0.0f;
    m_PunchLanded = false;
    SetDigger(m_DigConstantlys, false);
    UpdateSideDig(true);
    UpdateDigParticles(true, settings.m_SidePunchExtendingEffectFrequency, false);
    // Holds while the punch travels; UpdatePunchSide takes it back on arrival, so a landed punch
    // can no longer be blocked.
    m_Blockable = true;
    const CameraController* camera = CameraController::Instance();
    const float cameraX = camera ? camera->GetObject().Position().x : GetObject().Position().x;
    const float d = static_cast<float>(single ? settings.m_SidePunchDist : settings.m_DoubleSidePunchDist);
    // The end point is measured from the camera, not from the arm, so the reach does not depend on
    // where the arm started. With the camera at 0 and a distance of 40, the right arm stops at 40
    // and the left at -40.
    MoveToPosition(MOVE::worldMoveX, m_Side == Side::RIGHT ? cameraX + d : cameraX - d, settings.m_SidePunchSpeed);
    // The punch runs along a row of whole half-tiles.
    engine::SceneObject& o = GetObject();
    const engine::Vec3 at = o.Position();
    // The row spacing is 8 units: a height of 20 is 2.5 rows, rounds to 3 and becomes 24. This has
    // to precede StabilizeY, which would otherwise hold the unrounded height.
    o.SetPosition(engine::Vec3{at.x, RoundHalfAway(at.y / kPunchRowSnap) * kPunchRowSnap, at.z});
    StabilizeY(true);
    UpdateArmAnim(ARM_ANIM::UNCOILED);
    ShowHand(kHandChargeDrill, true);
    if (Enchantress* body = m_Enchantress.Get()) {
        body->ArmEnterSFX();
        body->ArmMoveSFX();
        body->SetArmFollowLoopCount(body->ArmFollowLoopCount() - 1);
    }
    CountGrindLoop();
}

void EnchantressArm::UpdatePunchSide(float dt)
{
    if (!IsAtMoveTarget(kArrived)) return;   // still travelling: the shield may block it
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    m_Blockable = false;
    // Arrival stays true on the following steps, so the flag limits the camera shake and the
    // switch to holding effects to one time per punch.
    if (!m_PunchLanded) {
        m_PunchLanded = true;
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kSidePunchShake, 0.0f, 1.3f, 0.82f, 1.0f, false, true);
        UpdateDigParticles(true, settings.m_SidePunchHoldEffectFrequency, true);
        SnapToTarget();
        DisableAfterNextDigStep(m_DigConstantlysSide);
        ShowHand(kHandChargeDrill);
    }
    // The timer runs from the landing, not from the start of the punch, because travelling steps
    // return above. With a hold of 1 second and a cooldown of 0.5, the drill would go idle at 1
    // and the arm would retract at 1.5.
    m_ArmAttackTimer += dt;
    if (m_ArmAttackTimer >= settings.m_SidePunchHoldSeconds) {
        ShowHand(kHandIdleDrill);
        UpdateDigParticles(false, 0, false);
    }
    if (m_ArmAttackTimer >= settings.m_SidePunchHoldSeconds + settings.m_SidePunchCooldownSeconds) AsyncRetractFromSidePunch(false);
}

void EnchantressArm::AsyncRetractFromSidePunch(bool stopShake)
{
    RemoveAllUpdates(false);
    // RemoveAllUpdates does not cover the shield digger, so a retract after a block has to stop it
    // here.
    SetDigger(m_VeravaDig, false);
    m_CurAsyncState = ASYNC_STATE::RETRACT_SIDE;
    m_BlockingShield = nullptr;
    if (stopShake) {
        if (Shake* shake = m_Shake.Get()) shake->StopShake();
    }
    const float outward = m_Side == Side::RIGHT ? kRetractBeyondEdge : -kRetractBeyondEdge;
    // The target lies 32 units beyond the out-of-view position, so the arm has fully left before
    // UpdateRetractSide moves it to the side of the body.
    MoveToPosition(MOVE::worldMoveX, GetOutsideX() + outward, Enchantress::Settings().m_SidePunchRetractSpeed);
    ReleaseGrindLoop();
    if (Enchantress* body = m_Enchantress.Get()) body->ArmExitSFX();
}

void EnchantressArm::UpdateRetractSide()
{
    // The retract has two legs told apart by their move type: out of view in world space along x,
    // then home in local space. The second leg is tested first and ends the state.
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    if (m_CurrentMoveType == MOVE::localMove && IsAtMoveTarget(kArrived) && SamePoint(m_MoveTo, GetOriginalPosition())) {
        asyncFromAttack = E_ClawAttack::ATTACK::None;
        m_CurAsyncState = ASYNC_STATE::NONE;
        MoveBackToDefault();
        return;
    }
    // Still on the way out, so nothing changes until the arm has arrived.
    if (m_CurrentMoveType != MOVE::worldMoveX || !IsAtMoveTarget(kArrived)) return;
    // Out of view: back in along the body's side to its default pose.
    SnapToTarget();
    UpdateDig(false);
    SetDigger(m_VeravaDig, false);
    StabilizeY(false);
    // The jump happens while the arm is out of view. It must come before the move home, which
    // starts from wherever the arm stands.
    SnapOutsideOriginalPosition();
    const float speedUp = ShouldSpeedUpAsync() ? kSpeedUpAsync : 1.0f;
    MoveToPosition(MOVE::localMove, GetOriginalPosition(), settings.m_SidePunchResetSpeed * speedUp);
    RotateTo(RotateType::linear, m_OriginalRotation, settings.m_SidePunchResetRotateSpeed * speedUp);
    UpdateArmAnim(ARM_ANIM::COILED);
    ShowHand(kHandIdleOpen);
    TellShoulder(kShoulderRest);
}

// Up punch

void EnchantressArm::AsyncVerticalPunch(E_ClawAttack::ATTACK fromAttack)
{
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    // Clears the previous state before the up digger starts; in the opposite order
    // UpdateDig(false) inside it would stop that digger again.
    RemoveAllUpdates(false);
    asyncFromAttack = fromAttack;
    m_CurAsyncState = ASYNC_STATE::PUNCH_UP;
    m_ArmAttackTimer = 0.0f;
    m_PunchLanded = false;
    SetDigger(m_DigConstantlys, true);
    UpdateSideDig(false);
    UpdateDigParticles(true, settings.m_VerticalPunchExtendingEffectFrequency, false);
    m_Blockable = false;
    // The end point is fixed now from the arm's present position and angle, in world space, so
    // later movement of the body does not bend the punch.
    MoveToPosition(MOVE::worldMove, GetObject().Position() + Direction() * settings.m_VerticalPunchDist, settings.m_VerticalPunchSpeed);
    UpdateArmAnim(ARM_ANIM::UNCOILED);
    const Enchantress* body = m_Enchantress.Get();
    // The home position moved into world space by adding the body's position, as it is when the
    // punch begins. The retract aims here, and the local move home afterwards makes up for any
    // distance the body has travelled since.
    m_PunchStartWorld = GetOriginalPosition() + (body ? body->GetObject().Position() : engine::Vec3{});
    if (Enchantress* b = m_Enchantress.Get()) b->ArmMoveSFX();
    CountGrindLoop();
}

void EnchantressArm::UpdatePunchUp(float dt)
{
    // Runs like the side punch: nothing until arrival, one set of landing effects, then a hold and
    // a cooldown counted from the landing. The differences are the up digger, a shake on both axes
    // and no blocking at any point.
    if (!IsAtMoveTarget(kArrived)) return;
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    if (!m_PunchLanded) {
        m_PunchLanded = true;
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kUpPunchShake, kUpPunchShake, 1.3f, 0.82f, 1.0f, false, true);
        UpdateDigParticles(true, settings.m_VerticalPunchHoldEffectFrequency, true);
        SnapToTarget();
        DisableAfterNextDigStep(m_DigConstantlys);
        ShowHand(kHandChargeDrill);
    }
    m_ArmAttackTimer += dt;
    if (m_ArmAttackTimer >= settings.m_VerticalPunchHoldSeconds) {
        ShowHand(kHandIdleDrill);
        UpdateDigParticles(false, 0, false);
    }
    if (m_ArmAttackTimer >= settings.m_VerticalPunchHoldSeconds + settings.m_VerticalPunchCooldownSeconds) AsyncRetractFromUpPunch();
}

void EnchantressArm::AsyncRetractFromUpPunch()
{
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    RemoveAllUpdates(false);
    m_CurAsyncState = ASYNC_STATE::RETRACT_UP;
    UpdateArmAnim(ARM_ANIM::COILED);
    const Enchantress* body = m_Enchantress.Get();
    // Decided once here and kept for the whole retract, so UpdateRetractUp does not change route
    // if the body comes back into view.
    m_QuickAsync = body && body->IsOffscreen(kQuickRetractMargin);
    if (m_QuickAsync) {
        // The body has sunk out of view: out along the arm's own line, past the screen's edge.
        const engine::Vec3 at = GetObject().Position();
        const engine::Vec3 dir = Direction();
        const float x = GetOutsideX() + (m_Side == Side::RIGHT ? kRetractBeyondEdge : -kRetractBeyondEdge);
        // Extends the arm's line to the chosen x. From (100, 50) with a slope of 0.5, an x of 300
        // gives a height of 150. A nearly vertical arm would divide by almost zero, so it keeps
        // its height.
        const float y = std::fabs(dir.x) > 1e-5f ? at.y + dir.y / dir.x * (x - at.x) : at.y;
        MoveToPosition(MOVE::worldMove, engine::Vec3{x, y, at.z}, settings.m_VerticalPunchSpeed);
        RotateTo(RotateType::linear, m_Side == Side::RIGHT ? 180.0f : 0.0f, settings.m_RotateToDefaultSpeed);
    } else {
        // The speed here is a fraction per step, so the arm starts fast and slows down near the
        // body.
        MoveToPosition(MOVE::worldLerp, m_PunchStartWorld, settings.m_VerticalPunchRetractLerpSpeed);
    }
    ReleaseGrindLoop();
    if (Enchantress* b = m_Enchantress.Get()) b->ArmExitSFX();
}

void EnchantressArm::UpdateRetractUp()
{
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    ShowHand(kHandIdleOpen);
    if (m_QuickAsync) {
        // With the whole body out of view nobody sees the trip, so the arm jumps to its end and
        // the test below can finish the state in the same step.
        if (const Enchantress* body = m_Enchantress.Get(); body && body->IsWholeBodyOffscreen()) SnapToTarget();
        if (IsOffscreen()) {
            m_CurAsyncState = ASYNC_STATE::NONE;
            MoveBackToDefault();
        }
        return;
    }
    // Turning back starts once the arm is close enough, and the IsRotating test keeps the order
    // from being repeated while it turns.
    if (IsAtMoveTarget(settings.m_VerticalPunchRetractRotateDist) && !IsRotating()) {
        RotateTo(RotateType::linear, m_OriginalRotation, settings.m_RotateToDefaultSpeed);
    }
    // A lerp has no definite arrival, so the state ends at a set distance and the local move home
    // covers the rest.
    if (IsAtMoveTarget(settings.m_VerticalPunchRetractStopDist)) {
        m_CurAsyncState = ASYNC_STATE::NONE;
        MoveBackToDefault();
    }
}

// Recoil after a shot

void EnchantressArm::AsyncRecoilFromShootCrystal()
{
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    // Does not call RemoveAllUpdates, so the hand animation and any running rotation carry on
    // through the recoil.
    m_CurAsyncState = ASYNC_STATE::RECOIL_SHOOT;
    MoveToPosition(MOVE::localLerp, GetObject().LocalPosition() + m_ArmDirectionReversed() * settings.m_ShootRecoil.m_Distance,
                   settings.m_ShootRecoil.m_Speed);
    m_ArmAttackTimer = 0.0f;
}

void EnchantressArm::UpdateRecoilShoot(float dt)
{
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    const Enchantress* body = m_Enchantress.Get();
    const bool below = body && body->IsWholeBodyOffscreen();
    if (!IsAtMoveTarget(kArrived)) {
        // With the body out of view the recoil is cut short: the arm snaps now, the next step
        // finds it arrived, and the zero delay below lets it return at once.
        if (below) SnapToTarget();
        return;
    }
    m_ArmAttackTimer += dt;
    if (m_ArmAttackTimer < (below ? 0.0f : settings.m_ShootReturn.m_Delay)) return;
    MoveToPosition(MOVE::localMove, GetOriginalPosition(), settings.m_ShootReturn.m_Speed);
    ShowHand(kHandIdleOpen);
    // Reset because the next state counts its rotation delay from the start of the return.
    m_ArmAttackTimer = 0.0f;
    m_CurAsyncState = ASYNC_STATE::RETURN_SHOOT;
}

void EnchantressArm::UpdateReturnShoot(float dt)
{
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    const Enchantress* body = m_Enchantress.Get();
    const bool below = body && body->IsWholeBodyOffscreen();
    m_ArmAttackTimer += dt;
    if (m_ArmAttackTimer >= settings.m_ShootReturn.m_RotateDelay) {
        // The order is repeated on each step after the delay, which is harmless because the target
        // stays the same and lets the speed triple as soon as the body is out of view.
        RotateTo(RotateType::linear, m_OriginalRotation, settings.m_ShootReturn.m_RotateSpeed * (below ? kReturnWholeBodyBelow : 1.0f));
        if (below) SnapToTarget();
    }
    // Both have to be finished: a snap moves the arm home at once but leaves the rotation still
    // turning.
    if (IsAtMoveTarget(kArrived) && IsAtRotTarget(kArrivedDegrees)) {
        m_CurAsyncState = ASYNC_STATE::NONE;
        MoveBackToDefault();
    }
}

// The shield's block

void EnchantressArm::OnArmHitVerava(IEnchantressAlly& shield)
{
    m_Blockable = false;
    m_CurAsyncState = ASYNC_STATE::BLOCKED_SIDE;
    // Kept to recognise this ally later; UpdateBlockedSide compares it with the current one and
    // ends the block if they differ.
    m_BlockingShield = &shield;
    m_ArmAttackTimer = 0.0f;
    // Needed because the row hold would pull the arm back to its punch height on every step, while
    // the block moves it to the height of the shield.
    StabilizeY(false);
    const engine::SceneObject* target = shield.BlockTarget();
    // Keeps the speed of the interrupted punch. Without a block target the arm stays where it was
    // hit.
    MoveToPosition(MOVE::worldMove, target ? target->Position() : GetObject().Position(), m_MoveSpeed);
    ShowHand(kHandChargeDrill);
    UpdateDigParticles(false, 0, false);
    SetDigger(m_VeravaDig, true);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kBlockShake, 0.0f, 1.3f, 0.82f, 1.0f, false, true);
    if (Shake* shake = m_Shake.Get()) shake->StartShake(0.0f, 2.0f, true, 1.3f, 1.0f);
    ReleaseGrindLoop();
}

// The push in units per step after so many seconds of block: 3 up to 0.75 seconds, then from 2
// down evenly to nothing at 2.0. At 1.375 seconds half of the fade has passed, which leaves 1. It
// is never negative, as LimitBlockPush needs for its clamp.
float EnchantressArm::BlockPush(float seconds)
{
    if (seconds <= kBlockFullPushSeconds) return kBlockPushPerStep;
    return kBlockFadePushPerStep * engine::math::Clamp01(1.0f - (seconds - kBlockFullPushSeconds) / kBlockFadeSeconds);
}

float EnchantressArm::LimitBlockPush(Side side, float targetX, float push, float screenLeft, float screenRight)
{
    // The arm never reaches further in than its length from its own screen edge allows.
    if (side == Side::RIGHT) {
        // The furthest x inward that the right arm may be pushed to. With a limit of 50, a target
        // at 52 and a push of 3, only 2 remain; at or past the limit the push is 0. The left side
        // below mirrors this.
        const float limit = screenRight - PIVOT_TO_BACK_LENGTH + kBlockLimitFromPivot;
        return std::clamp(targetX - limit, 0.0f, push);
    }
    const float limit = screenLeft + PIVOT_TO_BACK_LENGTH - kBlockLimitFromPivot;
    return std::clamp(limit - targetX, 0.0f, push);
}

void EnchantressArm::UpdateBlockedSide(float dt)
{
    Enchantress* body = m_Enchantress.Get();
    IEnchantressAlly* shield = IEnchantressAlly::Instance();
    // Compares addresses and never follows the stored pointer, so it may be left over from an ally
    // that no longer exists.
    if (shield != m_BlockingShield) shield = nullptr;   // the ally went: the block ends below
    DisableAfterNextDigStep(m_DigConstantlysSide);
    m_ArmAttackTimer += dt;
    const float t = m_ArmAttackTimer;
    if (shield) {
        const engine::SceneObject* target = shield->BlockTarget();
        // The shield's target is read again on each step, so the arm follows wherever the ally
        // really stands. Without a target the pushes add up in m_MoveTo instead.
        engine::Vec3 to = target ? target->Position() : m_MoveTo;
        const CameraController* camera = CameraController::Instance();
        float push = BlockPush(t);
        if (camera) push = LimitBlockPush(m_Side, to.x, push, camera->GetScreenLeft(), camera->GetScreenRight());
        // Each arm pushes away from its own screen edge: the right one towards smaller x, the left
        // one towards larger x.
        const float signedPush = m_Side == Side::RIGHT ? -push : push;
        to.x += signedPush;
        m_MoveTo = to;
        // The ally is asked to slide by the same limited amount as the arm, so the two stay in
        // contact.
        shield->SetBlockSlidePos(shield->Position() + engine::Vec3{signedPush, 0.0f, 0.0f});
        if (!shield->ShouldDigDuringBlock() || t >= kBlockDigSeconds) SetDigger(m_VeravaDig, false);
        const StageController* stage = StageController::Instance();
        // One slide particle on stage ticks that are multiples of 10, and none after 2 seconds,
        // when the push has faded out.
        if (t < kBlockDigSeconds && stage && stage->Timer() % kSlideBackParticleTicks == 0) shield->SpawnSlideBackParticle();
    }
    const bool attacking = body && body->CurMovementState() == Enchantress::VER_MOVE_STATE::ATTACKING_VERAVA;
    // The ally's wish to stop is ignored for the first 0.1 seconds, so a block lasts at least that
    // long while ally and body stay in place.
    const bool early = shield && t > kBlockEarlyStopSeconds && shield->ShouldStopBlockEarly();
    // The block goes on only while every condition holds. A missing body counts as not attacking
    // and therefore ends it on the first step.
    if (t <= kBlockMaxSeconds && attacking && shield && !early) return;
    if (body) body->ReturnToStaticAfterBlock();
    // The body retracts every blocked arm as it stops attacking; an arm it did not reach goes by itself.
    if (m_CurAsyncState == ASYNC_STATE::BLOCKED_SIDE) AsyncRetractFromSidePunch(true);
}

void EnchantressArm::UpdateAsyncState(float dt)
{
    // One handler runs per step. If it changes the state, the new state's handler first runs on
    // the next step, after the channels have already begun its move.
    switch (m_CurAsyncState) {
    case ASYNC_STATE::NONE: break;
    case ASYNC_STATE::PUNCH_SIDE: UpdatePunchSide(dt); break;
    case ASYNC_STATE::RETRACT_SIDE: UpdateRetractSide(); break;
    case ASYNC_STATE::PUNCH_UP: UpdatePunchUp(dt); break;
    case ASYNC_STATE::RETRACT_UP: UpdateRetractUp(); break;
    case ASYNC_STATE::RECOIL_SHOOT: UpdateRecoilShoot(dt); break;
    case ASYNC_STATE::RETURN_SHOOT: UpdateReturnShoot(dt); break;
    case ASYNC_STATE::BLOCKED_SIDE: UpdateBlockedSide(dt); break;
    }
}
