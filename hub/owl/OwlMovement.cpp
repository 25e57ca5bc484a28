// The owl's flight: a move first turns on the spot when its target lies behind, then runs along a
// bent path built once, speeding up and slowing down by factors per step. Also hovering, circuits,
// loop-de-loops, a figure of eight and leaving the screen.
#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/owl/Owl.hpp"

namespace {
constexpr float kOwlPi = 3.14159265f;
constexpr float kOwlTiny = 0.00001f;
// The path is cut into this many pieces, so GetPath returns 16 points including the start.
constexpr int kPathSteps = 15;
constexpr float kStraightBelow = 32.0f;   // a shorter path does not bend
// The bend grows from nothing at 32 units to its full m_BendDist at 32 + 160 = 192 units.
constexpr float kBendRamp = 160.0f;
// The blend out of the old direction lengthens over the same kind of ramp, from 32 units to 112.
constexpr float kBlendRamp = 80.0f;
// With 15 path steps half the path is 7 steps, so this cap only matters for a finer path.
constexpr int kMaxBlendSteps = 20;
// About 32 degrees off the target's direction.
constexpr float kTurnCosine = 0.85f;      // close enough to the target's direction to set off
constexpr float kLeaveDistance = 320.0f;
constexpr float kRemoveTurn = 0.02f;
constexpr float kRemoveAccel = 0.5f;
constexpr float kRemoveMargin = 16.0f;
constexpr float kEightSpeed = 1.3f;
constexpr float kEightWidth = 32.0f;
constexpr float kEightHeight = 10.0f;

float OwlClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A vector too short to have a direction gives zero, not a division by almost nothing. Callers
// build on that: a zero direction has a dot product of 0 with everything, and UpdateIdleAtTarget
// tests for it.
engine::Vec3 OwlUnit(engine::Vec3 v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len < kOwlTiny ? engine::Vec3{} : engine::Vec3{v.x / len, v.y / len, v.z / len};
}

float OwlLength(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float OwlDot(engine::Vec3 a, engine::Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Turns in the x/y plane only; z always comes back as 0.
engine::Vec3 OwlTurned(engine::Vec3 dir, engine::Vec3 towards, float t)
{
    const engine::Vec2 v = Utilities::CircularLerp({dir.x, dir.y}, {towards.x, towards.y}, t, true);
    return engine::Vec3{v.x, v.y, 0.0f};
}

// A curve without keys counts as a straight line, so an owl with no authored curves still loops,
// at an even pace.
float OwlEvaluate(const AnimationCurve& curve, float t)
{
    if (curve.Length() == 0) return t;
    return Extensions::EvaluateNormalized(curve, t);
}
} // namespace

// Does nothing while the state is NONE or an interrupt is playing, so the Start methods set
// m_CurMoveState before they call it. m_SlowFly only picks the variant at the moment an animation
// starts: while either variant of the wanted animation runs, it is left alone and not restarted.
void Owl::UpdateMovingAnim()
{
    if (m_CurMoveState == MOVE_STATE::NONE || m_CurInterruptType != INTERRUPT_TYPE::NONE) return;
    std::string base(ANIM_FLY);
    if (m_CurMoveAnim == MOVE_ANIM::FLY_PEEK) base = ANIM_FLY_PEEK;
    else if (m_CurMoveAnim == MOVE_ANIM::FLY_HAPPY) base = ANIM_FLY_HAPPY;
    else if (m_CurMoveAnim == MOVE_ANIM::FLY_WITH_SCREWDRIVER) base = ANIM_FLY_SCREWDRIVER;
    const std::string current = CurrentAnimation();
    const bool hasSlow = base == ANIM_FLY || base == ANIM_FLY_SCREWDRIVER;
    if (current == base || (hasSlow && current == base + " slow")) return;
    PlayAnimation(hasSlow && m_SlowFly ? base + " slow" : base, false);
}

// Moves the owl by one fixed step. The animation is refreshed before the move, so it sees the
// m_SlowFly of the step before. An interrupt holds back only the animation; the flight goes on
// beneath it, and the flying animation is picked again once the interrupt is over. NONE and
// WAIT_AT_TARGET have no case here, so the owl stays where it is.
void Owl::UpdateMovement()
{
    switch (m_CurMoveState) {
    case MOVE_STATE::MOVE_TO_TARGET: UpdateMovingAnim(); UpdateMoveToTarget(); break;
    case MOVE_STATE::IDLE_AT_TARGET: UpdateMovingAnim(); UpdateIdleAtTarget(); break;
    case MOVE_STATE::LOOP_DE_LOOP: UpdateMovingAnim(); UpdateLoopDeLoop(); break;
    case MOVE_STATE::FIGURE_OF_EIGHT: UpdateMovingAnim(); UpdateFigureOfEight(); break;
    case MOVE_STATE::CONTINUE_MOVING_AND_REMOVE_OFFSCREEN:
        UpdateMovingAnim();
        UpdateContinueMovingAndRemoveOffscreen();
        break;
    default: break;
    }
}

// Only sets the move up; the flying is done step by step in UpdateMoveToTarget. The parameters are
// copied, so the pointer need not outlive the call; null falls back on the owl's default set, and
// without one on the defaults of the struct.
void Owl::StartMove(engine::Vec3 target, MOVE_ANIM moveAnim, Action callback, MOVE_STATE nextState,
                    const OwlMovementParameters* parameters)
{
    if (parameters) m_MoveParams = *parameters;
    else m_MoveParams = m_DefaultMovementParameters.value_or(OwlMovementParameters{});
    // The target is given for the feet, while the object is placed by its pivot. The depth stays
    // that of the owl.
    m_MoveTarget = engine::Vec3{target.x + m_FeetToPivotOffset.x, target.y + m_FeetToPivotOffset.y, GetObject().Position().z};
    // A move that follows on from another keeps its speed; from any other state the owl sets off
    // afresh. NextCircuitPoint relies on this to round its points without a stop.
    if (m_CurMoveState != MOVE_STATE::MOVE_TO_TARGET) m_CurSpeed = m_MoveParams.m_SpeedFromStationary;
    m_CurMoveAnim = moveAnim;
    m_HasMadePath = false;
    m_CurMoveState = MOVE_STATE::MOVE_TO_TARGET;
    m_ShouldDecel = false;
    UpdateMovingAnim();
    // The lambda holds a handle and not the bare pointer, so that it can tell when the owl is
    // gone.
    const engine::Handle<Owl> self(this);
    m_ReachTargetCallback = [self, nextState, callback = std::move(callback)] {
        Owl* owl = self.Get();
        if (!owl) return;
        if (nextState == MOVE_STATE::IDLE_AT_TARGET) {
            owl->m_IdleTimer = 0.0f;
        } else if (nextState == MOVE_STATE::WAIT_AT_TARGET) {
            // Arrival is accepted up to a unit short of the end, so a waiting owl is put exactly
            // on its target. With no direction left, the next move finds a dot product of 0 and
            // sets off without turning first.
            owl->GetObject().SetPosition(owl->m_MoveTarget);
            owl->m_CurMoveDir = {};
            owl->m_CurSpeed = 0.0f;
        }
        // The state is set before the callback runs, so that a move started by the callback is not
        // overwritten.
        owl->m_CurMoveState = nextState;
        if (callback) callback();
    };
}

// True while the owl has to hold its place because its animation shows none of the listed frames.
// An empty list or a missing animation never holds it.
bool Owl::WaitsForAnimFrame() const
{
    if (m_AnimFramesBeforeEnd.empty() || !m_Animated) return false;
    return std::find(m_AnimFramesBeforeEnd.begin(), m_AnimFramesBeforeEnd.end(), m_Animated->GetCurrentFrame()) ==
           m_AnimFramesBeforeEnd.end();
}

void Owl::UpdateMoveToTarget()
{
    m_SlowFly = false;
    const float step = FixedStep();
    const engine::Vec3 p0 = GetObject().Position();
    if (!m_HasMadePath) {
        const engine::Vec3 d = OwlUnit(m_MoveTarget - p0);
        const float dot = OwlDot(d, m_CurMoveDir);
        // Only a target behind the owl starts the turn. A standing owl has a zero direction, so
        // the dot product is 0 and it goes straight to the path.
        if (!m_ShouldDecel && dot < 0.0f) {
            m_ShouldDecel = true;
            m_DecelTimer = 0;
        }
        // Once begun, the turn lasts until the owl faces the target closely enough or the time is
        // up, not merely until the target is no longer behind. The timer counts steps and starts
        // at 0, so a m_TurnTime of 75 allows at most 76 turning steps. The owl keeps drifting
        // forward meanwhile, which is why the path is built only afterwards, from where it ends
        // up.
        if (m_ShouldDecel && dot < kTurnCosine && m_DecelTimer <= m_MoveParams.m_TurnTime) {
            m_SlowFly = true;
            ++m_DecelTimer;
            m_CurSpeed = std::max(m_CurSpeed * m_MoveParams.m_TurnDecel, m_MoveParams.m_TurnMinSpeed);
            m_CurMoveDir = OwlTurned(m_CurMoveDir, d, m_MoveParams.m_Turn);
            GetObject().SetPosition(p0 + m_CurMoveDir * (m_CurSpeed * step));
            return;
        }
        m_Path = GetPath(p0, m_MoveTarget, 0.0f, kPathSteps);
        m_PathLength = GetPathLength(m_Path);
        m_HasMadePath = true;
        m_DistAlongPath = 0.0f;
    }
    // With the default threshold of 0.764, a path of 200 units speeds up for the first 152.8 and
    // then slows down. m_MinSpeed keeps the shrinking speed from stalling short of the end.
    if (m_DistAlongPath > m_PathLength * m_MoveParams.m_DecelThreshold)
        m_CurSpeed = std::max(m_CurSpeed * m_MoveParams.m_Decel, m_MoveParams.m_MinSpeed);
    else
        m_CurSpeed = std::min(m_CurSpeed * m_MoveParams.m_Accel, m_MoveParams.m_MaxSpeed);
    m_DistAlongPath = std::min(m_DistAlongPath + m_CurSpeed * step, m_PathLength);
    const engine::Vec2 at = GetPointAlongPath(m_Path, m_DistAlongPath);
    GetObject().SetPosition(engine::Vec3{at.x, at.y, 0.0f});
    const engine::Vec3 moved = GetObject().Position() - p0;
    // Speed and direction are taken from the distance really covered, which is shorter than the
    // step where the path bends or ends. While the owl is held at the end for an animation frame,
    // both drop to zero.
    m_CurSpeed = OwlLength(moved) / step;
    m_CurMoveDir = OwlUnit(moved);
    m_SlowFly = m_CurMoveDir.y < 0.0f;
    // The frame list belongs to one arrival and is cleared with it. While WaitsForAnimFrame holds
    // the owl, this is tried again on each step.
    if (m_DistAlongPath > m_PathLength - 1.0f) {
        if (WaitsForAnimFrame()) return;
        m_AnimFramesBeforeEnd.clear();
        Action arrive = m_ReachTargetCallback;   // the callback may start the next move
        if (arrive) arrive();
    }
}

// Builds the points from a straight line plus half a sine wave to one side, then pulls the first
// steps towards the current direction so that the owl does not kink as it sets off. The sine is
// zero at both ends, so the bend does not shift the target.
std::vector<engine::Vec2> Owl::GetPath(engine::Vec3 start, engine::Vec3 end, float /*weighting*/, int numSteps)
{
    std::vector<engine::Vec2> path;
    path.reserve(static_cast<size_t>(std::max(numSteps, 0)) + 1);
    path.push_back({start.x, start.y});
    const engine::Vec3 diff = end - start;
    const float len = OwlLength(diff);
    const engine::Vec3 dir = len <= kOwlTiny ? engine::Vec3{} : diff * (1.0f / len);
    engine::Vec3 side{-dir.y, dir.x, 0.0f};
    // A forced sign holds for one path only and is then reset. Otherwise the path bends to the
    // side the owl is already heading for.
    if (m_ForcedBendSign != 0) {
        side = side * static_cast<float>(m_ForcedBendSign);
    } else if (OwlDot(side, m_CurMoveDir) <= 0.0f) {
        side = side * -1.0f;
    }
    m_ForcedBendSign = 0;
    // With a m_BendDist of 48, a path of 112 units bends by (112 - 32) / 160 * 48 = 24 units at
    // its middle.
    const float amplitude = OwlClamp01((len - kStraightBelow) / kBendRamp) * m_MoveParams.m_BendDist;
    const int k = std::min(static_cast<int>(static_cast<float>(numSteps) * 0.5f), kMaxBlendSteps);
    // The number of blended steps, at least 1. With 15 steps k is 7, so a path of 72 units gives 6
    // * 0.5 + 1 = 4.
    const int m = static_cast<int>(static_cast<float>(k - 1) * OwlClamp01((len - kStraightBelow) / kBlendRamp)) + 1;
    for (int i = 1; i <= numSteps; ++i) {
        const float t = OwlClamp01(static_cast<float>(i) / static_cast<float>(numSteps));
        const engine::Vec3 curve = start + diff * t + side * (amplitude * std::sin(kOwlPi * static_cast<float>(i) / static_cast<float>(numSteps)));
        const engine::Vec2 prev = path.back();
        // The weight of the old direction: for m = 4 it runs 1, 0.75, 0.5, 0.25 and then 0. The
        // first point thus lies one direction vector from the start, and from the fifth on the
        // points are on the curve itself.
        const float w = OwlClamp01(1.0f - static_cast<float>(i - 1) / static_cast<float>(m));
        const float toX = curve.x - prev.x;
        const float toY = curve.y - prev.y;
        path.push_back({prev.x + toX + (m_CurMoveDir.x - toX) * w, prev.y + toY + (m_CurMoveDir.y - toY) * w});
    }
    return path;
}

float Owl::GetPathLength(const std::vector<engine::Vec2>& path)
{
    float length = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) length += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    return length;
}

// Walks the pieces until the distance is used up. On (0,0), (3,4), (3,10) a distance of 7 uses 5
// on the first piece and 2 on the second, which gives (3,6). Zero or less gives the first point,
// and more than the length gives the last.
engine::Vec2 Owl::GetPointAlongPath(const std::vector<engine::Vec2>& path, float distance)
{
    if (path.empty()) return {};
    engine::Vec2 at = path.front();
    float left = distance;
    for (size_t i = 1; i < path.size() && left > 0.0f; ++i) {
        const float dx = path[i].x - path[i - 1].x;
        const float dy = path[i].y - path[i - 1].y;
        const float segment = std::hypot(dx, dy);
        // Two equal points have no direction and would divide by zero.
        if (segment <= 0.0f) continue;
        const float advance = std::min(left, segment);
        at = engine::Vec2{path[i - 1].x + dx / segment * advance, path[i - 1].y + dy / segment * advance};
        left -= advance;
    }
    return at;
}

// Hovers around the present position. m_IdleTimer is not reset here, unlike on arrival from a
// move, so the sway carries on from its old phase.
void Owl::StartIdleAtPosition(MOVE_ANIM moveAnim)
{
    m_MoveTarget = GetObject().Position();
    m_CurMoveState = MOVE_STATE::IDLE_AT_TARGET;
    m_CurMoveAnim = moveAnim;
    UpdateMovingAnim();
}

// The owl chases a point that sways around m_MoveTarget on two sines, turning a little towards it
// each step, so its own track is looser than the sines.
void Owl::UpdateIdleAtTarget()
{
    const float step = FixedStep();
    m_IdleTimer += step;
    m_IdleTarget = m_MoveTarget + engine::Vec3{m_IdleAmpX * std::sin(m_IdleTimer * m_IdleFreqX), m_IdleAmpY * std::sin(m_IdleTimer * m_IdleFreqY), 0.0f};
    const engine::Vec3 p = GetObject().Position();
    engine::Vec3 d = OwlUnit(m_IdleTarget - p);
    // Exactly on the swaying point there is no direction to take, so a random one is drawn. The
    // square root spreads the draws evenly over the disc instead of crowding them at its centre.
    if (OwlLength(d) == 0.0f) {
        engine::SystemRandom& random = Utilities::SystemRandom();
        const float angle = static_cast<float>(random.NextDouble()) * 2.0f * kOwlPi;
        const float r = std::sqrt(static_cast<float>(random.NextDouble()));
        d = engine::Vec3{std::cos(angle) * r, std::sin(angle) * r, 0.0f};
    }
    m_CurSpeed = std::max(m_CurSpeed * m_IdleDecel, m_IdleSpeed);
    m_CurMoveDir = OwlTurned(m_CurMoveDir, d, m_IdleTurn);
    engine::Vec3 next = p + m_CurMoveDir * (m_CurSpeed * step);
    engine::Vec3 offset = next - m_MoveTarget;
    // However fast the owl came in, it is kept within m_IdleRange of the target.
    if (OwlLength(offset) > m_IdleRange) offset = OwlUnit(offset) * m_IdleRange;
    GetObject().SetPosition(m_MoveTarget + offset);
}

void Owl::StartCircuitMovement(std::vector<engine::Vec3> loopPoints, MOVE_ANIM moveAnim, const OwlMovementParameters* parameters)
{
    // NextCircuitPoint counts up before it reads, so -1 makes it begin with point 0.
    m_CircuitIndex = -1;
    m_CircuitCount = 0;
    m_CircuitPoints = std::move(loopPoints);
    m_CircuitAnim = moveAnim;
    // A copy is kept, because each later point needs the parameters long after this call has
    // returned.
    m_CircuitParameters = parameters ? std::optional<OwlMovementParameters>(*parameters) : std::nullopt;
    NextCircuitPoint();
}

// Each arrival calls this again, so the circuit runs until another movement takes over. Three
// points give 0, 1, 2, then 0 again with m_CircuitCount at 1. An empty list starts nothing.
void Owl::NextCircuitPoint()
{
    if (m_CircuitPoints.empty()) return;
    ++m_CircuitIndex;
    if (m_CircuitIndex >= static_cast<int>(m_CircuitPoints.size())) {
        m_CircuitIndex = 0;
        ++m_CircuitCount;
    }
    const engine::Handle<Owl> self(this);
    StartMove(m_CircuitPoints[static_cast<size_t>(m_CircuitIndex)], m_CircuitAnim, [self] {
        if (Owl* owl = self.Get()) owl->NextCircuitPoint();
    }, MOVE_STATE::MOVE_TO_TARGET, m_CircuitParameters ? &*m_CircuitParameters : nullptr);
}

void Owl::StartLoopDeLoopMovement(MOVE_ANIM moveAnim, int numLoops, Action callback, float radius, float loopTime)
{
    m_LoopDeLoopTotalLoops = std::max(numLoops, 1);
    m_LoopDeLoopCallback = std::move(callback);
    m_CurMoveState = MOVE_STATE::LOOP_DE_LOOP;
    m_CurMoveAnim = moveAnim;
    // The time is a divisor in UpdateLoopDeLoop, so zero or less becomes 1.
    m_LoopDeLoopTime = loopTime > 0.0f ? loopTime : 1.0f;
    m_LoopDeLoopRadius = radius;
    m_LoopDeLoopTimer = 0.0f;
    m_LoopDeLoopCounter = 0;
    m_LoopDeLoopFinished = false;
    // The centre lies one radius below the owl, so the loop starts at its top, where the owl
    // already is.
    m_LoopDeLoopOrigin = GetObject().Position() + engine::Vec3{0.0f, -radius, 0.0f};
    UpdateMovingAnim();
}

void Owl::UpdateLoopDeLoop()
{
    // The end is handled on a step of its own, after the closing position has been set. State and
    // callback are cleared before the call, so the callback may start a new movement or loop.
    if (m_LoopDeLoopFinished) {
        if (WaitsForAnimFrame()) return;
        m_AnimFramesBeforeEnd.clear();
        m_CurMoveState = MOVE_STATE::NONE;
        Action done = std::move(m_LoopDeLoopCallback);
        m_LoopDeLoopCallback = nullptr;
        if (done) done();
        return;
    }
    m_LoopDeLoopTimer += FixedStep();
    if (m_LoopDeLoopTimer > m_LoopDeLoopTime) {
        // The remainder is carried into the next loop, so the loops do not drift in time.
        m_LoopDeLoopTimer -= m_LoopDeLoopTime;
        ++m_LoopDeLoopCounter;
    }
    if (m_LoopDeLoopCounter >= m_LoopDeLoopTotalLoops) {
        m_LoopDeLoopFinished = true;
        m_LoopDeLoopTimer = 0.0f;
    }
    const float t = m_LoopDeLoopTimer / m_LoopDeLoopTime;
    const bool firstHalf = t <= 0.5f;
    // The first half of the first loop and the second half of the last have curves of their own,
    // for easing in and out. A single loop uses just those two until it is finished.
    const AnimationCurve* curve = &m_LoopDeLoopCurve;
    if (firstHalf && m_LoopDeLoopCounter == 0) curve = &m_LoopDeLoopInCurve;
    else if (!firstHalf && m_LoopDeLoopCounter == m_LoopDeLoopTotalLoops - 1) curve = &m_LoopDeLoopOutCurve;
    // Each half runs its curve from 0 to 1 and covers half a turn. With an empty curve, t = 0.25
    // gives a quarter turn, one radius left of the centre, and t = 0.75 the point opposite.
    const float a = OwlEvaluate(*curve, firstHalf ? 2.0f * t : 2.0f * (t - 0.5f));
    const float angle = a * kOwlPi + (firstHalf ? 0.0f : kOwlPi);
    const engine::Vec3 at = m_LoopDeLoopOrigin +
                            engine::Vec3{-std::sin(angle) * m_LoopDeLoopRadius, std::cos(angle) * m_LoopDeLoopRadius, 0.0f};
    GetObject().SetPosition(at);
}

void Owl::StartFigureOfEightMovement(MOVE_ANIM moveAnim)
{
    m_CurMoveState = MOVE_STATE::FIGURE_OF_EIGHT;
    m_CurMoveAnim = moveAnim;
    m_FigureOfEightTimer = 0.0f;
    m_FigureOfEightOrigin = GetObject().Position();
    UpdateMovingAnim();
}

void Owl::UpdateFigureOfEight()
{
    // Height swings twice for each swing sideways, which draws the eight. Both sines start at 0,
    // so the owl does not jump, and it first heads left and down.
    m_FigureOfEightTimer += FixedStep() * kEightSpeed;
    GetObject().SetPosition(m_FigureOfEightOrigin + engine::Vec3{-kEightWidth * std::sin(m_FigureOfEightTimer),
                                                                   kEightHeight * std::sin(-2.0f * m_FigureOfEightTimer), 0.0f});
}

void Owl::StartContinueMovingAndRemoveOffscreen(engine::Vec3 dir)
{
    m_ContinueMovingAndRemoveOffscreenDir = dir;
    m_CurMoveState = MOVE_STATE::CONTINUE_MOVING_AND_REMOVE_OFFSCREEN;
}

// Leaves in two stages: an ordinary move with its turn and bend, then an open-ended flight from
// the arrival callback. The NONE state lasts only until that callback sets the next one.
void Owl::LeaveInDirection(engine::Vec3 dir, MOVE_ANIM anim)
{
    SetHittable(true, true);
    const engine::Handle<Owl> self(this);
    StartMove(GetObject().Position() + dir * kLeaveDistance, anim, [self, dir] {
        if (Owl* owl = self.Get()) owl->StartContinueMovingAndRemoveOffscreen(dir);
    }, MOVE_STATE::NONE, m_LeaveMovementParameters ? &*m_LeaveMovementParameters : nullptr);
}

void Owl::UpdateContinueMovingAndRemoveOffscreen()
{
    // Turns gently and gains speed without a limit, so the owl is sure to keep going.
    m_CurMoveDir = OwlTurned(m_CurMoveDir, m_ContinueMovingAndRemoveOffscreenDir, kRemoveTurn);
    m_CurSpeed += kRemoveAccel;
    const engine::Vec3 p = GetObject().Position() + m_CurMoveDir * (m_CurSpeed * FixedStep());
    GetObject().SetPosition(p);
    if (!m_ContinueMovingAndRemoveOffscreenAllowRemove) return;
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    // The edge is chosen by the direction asked for, since the owl may still be turning towards
    // it. A level direction matches neither edge and is not removed here.
    const bool down = m_ContinueMovingAndRemoveOffscreenDir.y < 0.0f;
    const bool up = m_ContinueMovingAndRemoveOffscreenDir.y > 0.0f;
    if ((down && p.y < camera->GetScreenBottom() - kRemoveMargin) || (up && p.y > camera->GetScreenTop() + kRemoveMargin))
        engine::Destroy(&GetObject());
}
