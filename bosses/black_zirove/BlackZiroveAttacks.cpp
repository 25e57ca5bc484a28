/*
 * Runs the boss's attacks as states of his state machine, mostly timed against the drill's travel.
 * A state that ends asks each candidate follow-up whether it is ready and then rolls its chance;
 * the first to pass is taken, with a fixed state as fallback, while the slam draws its follow-up
 * by weight. Most attacks start a movement curve on entry and wait in OnFixedUpdate for it to
 * finish. Holds put on the drill's speed, direction or turning at entry are released in
 * OnStateExit. Repeats are limited by counting keys in the boss's stateBuffer.
 */
#include "bosses/black_zirove/BlackZiroveAttacks.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"

// Both events are static, so a listener needs no particular state object. The first fires as the
// wind-up begins, the second when he launches.
engine::Event<bool> SlamIntoRidur::OnSlamIntoRidurTelEvent;
engine::EventList SlamIntoRidur::OnSlamIntoRidurSwoopEvent;

namespace {
constexpr float kAttackDrillMinSpeed = 40.0f;
// Used twice: a drop needs more room than this to the walls on both sides, and a shot right after
// a drop needs the drill at least this far away horizontally.
constexpr float kAttackWallMargin = 48.0f;
constexpr float kAttackSlamReach = 100.0f;

void AttackSound(std::string_view key, float volume = 0.7f, float pitch = 1.0f, int priority = 128)
{
    SoundManager::Play(key, volume, false, 8, false, pitch, priority);
}

float AttackDot(engine::Vec2 a, engine::Vec2 b) { return engine::Vec2::Dot(a, b); }

// The unit direction from (x, y) to the drill; none when they coincide.
engine::Vec2 DirectionTo(const BlackZiroveRocketRidur& drill, float x, float y)
{
    const engine::Vec2 d{drill.GetX() - x, drill.GetY() - y};
    const float len = d.Length();
    // The length check avoids a division by zero. The zero vector makes later dot products 0,
    // which VazoviDrop's readiness test counts as the drill being behind him.
    return len < 1e-5f ? engine::Vec2{} : d * (1.0f / len);
}

// Predictions multiply the drill's speed by time, so they need it in its idle state, moving
// sideways and not too slowly. A null drill gives false, which lets callers use the pointer once
// this has passed.
bool DrillTravelling(const BlackZiroveRocketRidur* drill)
{
    return drill && drill->IsState<RidurIdle>() && drill->GetRefMovementDirection().x != 0.0f && drill->GetRefSpeed() >= kAttackDrillMinSpeed;
}
} // namespace

int BlackZiroveHistory::ConsecutiveSwoops(const SlidingBuffer<std::string>& history)
{
    // A SwoopTele sits between two swoops, hence the step of 2. Newest first, Swoop, SwoopTele,
    // Swoop, SwoopTele, Idle counts 2.
    return history.GetNumConsecutive(BlackZiroveState::GetKey<Swoop>(), 0, 2);
}

int BlackZiroveHistory::ConsecutiveDrops(const SlidingBuffer<std::string>& history, bool inFlyUp)
{
    // While he rises, the newest entry is the rise itself, so counting starts one later:
    // FlyUpForAnotherDrop, VazoviDrop, FlyUpForAnotherDrop, VazoviDrop counts 2 from index 1 and 0
    // from index 0.
    return history.GetNumConsecutive(BlackZiroveState::GetKey<VazoviDrop>(), inFlyUp ? 1 : 0, 2);
}

// ---- the swoop ----

void SwoopTele::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    boss->PlayBodyAnim("swoop_tel");
    boss->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
    shakeStopped = false;
    AttackSound("black_zirove_rearback_charge", 0.9f);
}

void SwoopTele::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    // The flag makes this a single call, a quarter of a second in; the stop in OnStateExit covers
    // leaving earlier.
    if (!shakeStopped && stateTimerSeconds > 0.25f) {
        shakeStopped = true;
        boss->StopShake();
    }
    if (stateTimerSeconds < Values().swoopTelegraphSeconds) return;
    // The shot variant is not chosen twice running from this wind-up. The plain swoop below is
    // taken without asking its readiness again.
    const std::string shoot = GetKey<SwoopAndShoot>();
    if (lastTransitionOutOfThisState != shoot && ReadyAndRoll<SwoopAndShoot>()) {
        ChangeState(shoot);
        return;
    }
    ChangeState<Swoop>();
}

void SwoopTele::OnStateExit()
{
    BlackZiroveState::OnStateExit();
    boss->StopShake();
}

// Each entry in swoopAgainChances allows one more repeat. With two entries, a third swoop can
// still follow the second, but after three the count exceeds the size and he must do something
// else.
bool Swoop::ReadyForMove(std::string_view)
{
    if (!HasCurve(Values().swoopMovement)) return false;
    const int n = BlackZiroveHistory::ConsecutiveSwoops(*boss->stateBuffer);
    return n == 0 || n <= static_cast<int>(Values().swoopAgainChances.size());
}

bool Swoop::RollChanceForMove(std::string_view)
{
    const int n = BlackZiroveHistory::ConsecutiveSwoops(*boss->stateBuffer);
    const auto& chances = Values().swoopAgainChances;
    if (n == 0) return true;
    if (n > static_cast<int>(chances.size())) return false;
    // The count after the first swoop is 1, so it reads chances[0]; after the second it reads
    // chances[1]. The checks above keep the index within the list.
    return Utilities::GetRandomPercent(chances[static_cast<size_t>(n - 1)]);
}

void Swoop::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    if (Values().swoopMovement) {
        // The x argument is an offset from where he is. Facing the middle from 100 right of the
        // camera centre gives -(100 + 180) = -280, so he ends 180 past the centre on the other
        // side, wherever he started.
        MovementCurveRunner* r = MoveOnCurve(*Values().swoopMovement, GetFacingSign() * (std::fabs(X() - boss->cameraX) + 180.0f),
                                             GetDifToPlayerRestingY() + 12.0f);
        r->SetEventCallback("end anim", [this] { boss->PlayBodyAnim("swoop_end"); });
    }
    boss->PlayBodyAnim("swoop");
    Shared().ResetBoppedState();
    AttackSound("black_zirove_swoosh_2");
}

void Swoop::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    // A missing runner counts as finished, so without a curve the state moves on instead of
    // hanging.
    if (movementCurveRunner && !movementCurveRunner->IsFinished()) return;
    // The turn comes before the choice because a swoop's reach takes its sign from his facing;
    // still facing outward, a repeat would carry him further from the middle.
    FaceMiddle();
    if (ReadyAndRoll<SlamIntoRidur>()) {
        ChangeState<SlamIntoRidur>();
        return;
    }
    // Swoop's own readiness and chance decide the repeat, but he enters through the wind-up. That
    // keeps the alternating history that ConsecutiveSwoops counts on.
    if (ReadyAndRoll<Swoop>()) {
        ChangeState<SwoopTele>();
        return;
    }
    const std::string dash = GetKey<BlackZiroveAttackKeys::MegaDashStart>();
    if (lastTransitionOutOfThisState != dash && ReadyAndRoll<BlackZiroveAttackKeys::MegaDashStart>()) {
        ChangeState(dash);
        return;
    }
    ChangeState<Idle>();
}

// ---- the swoop that ends in a shot ----

bool SwoopAndShoot::ReadyForMove(std::string_view)
{
    const BlackZiroveRocketRidur* drill = boss->ridur.Get();
    if (!drill || !HasCurve(Values().swoopAndShootMovement)) return false;
    // A negative dot product means the drill travels against his facing. The distance test below
    // ignores which side of him the drill is on.
    const bool comesToward = AttackDot(drill->GetRefMovementDirection(), {GetFacingSign(), 0.0f}) < 0.0f;
    return comesToward && std::fabs(drill->GetX() - X()) < 160.0f;
}

bool SwoopAndShoot::RollChanceForMove(std::string_view) { return Utilities::GetRandomPercent(Values().swoopAndShootChance); }

void SwoopAndShoot::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    BlackZiroveRocketRidur* drill = boss->ridur.Get();
    // The drill keeps its direction until OnStateExit, so it does not turn during the swoop aimed
    // at it.
    if (drill) drill->MaintainCurrentDirection();
    if (Values().swoopAndShootMovement) {
        const float drillY = drill ? drill->GetY() : Y();
        // The target is fixed at entry: 140 past the camera centre and 28 off the drill's height
        // at that moment. Without a drill his own height stands in, leaving an offset of 28.
        MoveOnCurve(*Values().swoopAndShootMovement, GetFacingSign() * (std::fabs(X() - boss->cameraX) + 140.0f), drillY + 28.0f - Y());
    }
    boss->PlayBodyAnim("swoop");
    Shared().ResetBoppedState();
    AttackSound("black_zirove_swoosh_2");
}

void SwoopAndShoot::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    if (movementCurveRunner && !movementCurveRunner->IsFinished()) return;
    ChangeState<FlyingFireball>();
}

void SwoopAndShoot::OnStateExit()
{
    BlackZiroveState::OnStateExit();
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) drill->StopMaintainDirection();
}

// ---- the shot in flight ----

bool FlyingFireball::ReadyForMove(std::string_view from)
{
    // Only a shot straight after a drop has conditions: there must be a drill, it must be clear of
    // him, and it must be moving away, which is when the direction to it and its travel have a
    // positive dot product.
    if (from != GetKey<VazoviDrop>()) return true;
    const BlackZiroveRocketRidur* drill = boss->ridur.Get();
    if (!drill) return false;
    const bool far = std::fabs(drill->GetX() - X()) >= kAttackWallMargin;
    return far && AttackDot(DirectionTo(*drill, X(), Y()), drill->GetRefMovementDirection()) > 0.0f;
}

bool FlyingFireball::RollChanceForMove(std::string_view from)
{
    return Utilities::GetRandomPercent(from == GetKey<VazoviDrop>() ? Values().flyingFireballAfterVazoviDropChance : Values().flyingFireballChance);
}

void FlyingFireball::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    shotFireball = false;
    if (const BlackZiroveRocketRidur* drill = boss->ridur.Get()) Face(drill->GetX() > X());
    // Cleared before the shot so that a hit or reflection from an earlier rally cannot end this
    // one.
    Shared().ResetFireballState();
    SetHarmful(false);
    // Stored at entry because it lengthens the minimum stay from 1 to 1.5 seconds on every later
    // update.
    fromSwoopAndShoot = IsPreviousState<SwoopAndShoot>();
    boss->PlayBodyAnim("flying_shoot", true);
}

void FlyingFireball::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    const BlackZiroveSharedData& s = Shared();
    const float stay = fromSwoopAndShoot ? 1.5f : 1.0f;
    // Each reflection restarts this wait, so he stays while the rally goes on. If the setting were
    // 0.5, a reflection at 0.9 seconds would hold him until about 1.4, even though the 1 second
    // stay is over. Being hit ends the state at once.
    const bool rallyOver = s.GetSecondsSinceLastFireballReflection(Frame()) >= Values().wallClingTimeSinceLastReflectionToLeaveSeconds;
    if (s.HitByFireball || (stateTimerSeconds > stay && rallyOver)) {
        const std::string dash = GetKey<BlackZiroveAttackKeys::MegaDashStart>();
        if (lastTransitionOutOfThisState != dash && ReadyAndRoll<BlackZiroveAttackKeys::MegaDashStart>()) ChangeState(dash);
        else ChangeState<MoveToIdle>();
        return;
    }
    // The flag limits each visit to one fireball, fired after a short lead of the animation.
    if (!shotFireball && stateTimerSeconds > 0.2f) {
        shotFireball = true;
        boss->ShootFireball();
    }
}

void FlyingFireball::OnStateExit()
{
    BlackZiroveState::OnStateExit();
    Shared().ResetFireballState();
}

// ---- the shovel drop ----

bool VazoviDrop::ReadyForMove(std::string_view)
{
    const BlackZiroveRocketRidur* drill = boss->ridur.Get();
    if (!HasCurve(Values().vazoviDropMovement) || !DrillTravelling(drill)) return false;
    // He needs room on both sides, whichever way the drill is heading.
    if (IsWithinDistOfWall({-1.0f, 0.0f}, kAttackWallMargin) || IsWithinDistOfWall({1.0f, 0.0f}, kAttackWallMargin)) return false;
    const engine::Vec2 facing{GetFacingSign(), 0.0f};
    const float a = AttackDot(DirectionTo(*drill, X(), Y()), facing);
    const float m = AttackDot(drill->GetRefMovementDirection(), facing);
    float threshold = 0.0f;
    // Two cases qualify: the drill is ahead and coming at him, or behind (or level) and moving the
    // way he faces. Each has its own lead distance. A drill moving away from him is refused.
    if (a > 0.0f && m < 0.0f) threshold = Values().vazoviDropThreshold;
    else if (a <= 0.0f && m >= 0.0f) threshold = Values().vazoviDropBehindThreshold;
    else return false;
    // The distance must lie in a band around the lead. With a threshold of 90 and a tolerance of
    // 10, a drill 80 to 100 away passes.
    return std::fabs(std::fabs(drill->GetX() - X()) - threshold) <= Values().vazoviDropTolerance;
}

bool VazoviDrop::RollChanceForMove(std::string_view) { return Utilities::GetRandomPercent(Values().vazoviDropChance); }

void VazoviDrop::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) {
        // The lead distance holds only if the drill neither changes speed nor turns early; both
        // holds end in OnStateExit.
        drill->MaintainCurrentSpeed();
        drill->RequestDontTurnEarly();
    }
    SetNoKnockback();
    if (Values().vazoviDropMovement) {
        // The x offset is 0, so he comes down where he is and the drill's own travel has to bring
        // it under him.
        MovementCurveRunner* r = MoveOnCurve(*Values().vazoviDropMovement, 0.0f, GetDifToPlayerRestingY());
        r->SetEventCallback("sfx", [] { AttackSound("black_zirove_downthrust"); });
        r->SetEventCallback("start down", [this] { boss->PlayBodyAnim("drop_down"); });
    }
    boss->PlayBodyAnim("flying_upwards");
    if (!IsPreviousState<FlyUpForAnotherDrop>()) AttackSound("black_zirove_swoosh_1");
}

void VazoviDrop::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    if (movementCurveRunner && !movementCurveRunner->IsFinished()) return;
    // Order matters: each later follow-up gets a chance only when those before it were not ready
    // or lost their roll.
    if (ReadyAndRoll<FlyingFireball>()) {
        ChangeState<FlyingFireball>();
        return;
    }
    const std::string dash = GetKey<BlackZiroveAttackKeys::MegaDashStart>();
    if (lastTransitionOutOfThisState != dash && ReadyAndRoll<BlackZiroveAttackKeys::MegaDashStart>()) {
        ChangeState(dash);
        return;
    }
    if (ReadyAndRoll<FlyUpForAnotherDrop>()) {
        ChangeState<FlyUpForAnotherDrop>();
        return;
    }
    ChangeState<MoveToIdle>();
}

void VazoviDrop::OnStateExit()
{
    BlackZiroveState::OnStateExit();
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) {
        drill->StopMaintainSpeed();
        drill->UnrequestDontTurnEarly();
    }
}

// ---- the rise for another drop ----

engine::Vec2 FlyUpForAnotherDrop::NextDropDirection() const
{
    const bool inFlyUp = boss->CurrentState() == this;
    // After two drops the next goes the way he faces; before that it follows the drill. Without a
    // drill his facing is used as well.
    if (BlackZiroveHistory::ConsecutiveDrops(*boss->stateBuffer, inFlyUp) == 2 || !boss->ridur) return {GetFacingSign(), 0.0f};
    return boss->ridur->GetRefMovementDirection();
}

float FlyUpForAnotherDrop::FlyUpDistance() const
{
    const BlackZiroveRocketRidur* drill = boss->ridur.Get();
    const auto& up = Values().flyUpForAnotherDropMovement;
    const auto& drop = Values().vazoviDropMovement;
    if (!drill || !up || !drop) return 0.0f;
    // How far the drill travels while he rises and falls again, up to the drop curve's "impact"
    // event. At speed 60, with a rise of 0.8 seconds and impact at 0.5, that is 60 * 1.3 = 78.
    return drill->GetRefSpeed() * (up->totalTime + drop->GetEventTime("impact"));
}

bool FlyUpForAnotherDrop::ReadyForMove(std::string_view)
{
    if (!HasCurve(Values().flyUpForAnotherDropMovement) || !HasCurve(Values().vazoviDropMovement) || !boss->ridur) return false;
    const engine::Vec2 dir = NextDropDirection();
    if (dir.x == 0.0f) return false;
    // The whole flight must fit before the wall on that side. A direction with no x part is
    // refused above because it names no wall to measure to.
    return GetDistanceToWall({dir.x > 0.0f ? 1.0f : -1.0f, 0.0f}) > FlyUpDistance();
}

bool FlyUpForAnotherDrop::RollChanceForMove(std::string_view)
{
    const int drops = BlackZiroveHistory::ConsecutiveDrops(*boss->stateBuffer, boss->CurrentState() == this);
    // One drop so far leaves the repeat to chance, two make the roll certain, and any other count
    // refuses it, so the run stops at three.
    if (drops == 1) return Utilities::GetRandomPercent(Values().flyUpForAnotherDropChance);
    return drops == 2;
}

void FlyUpForAnotherDrop::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) {
        // Held before FlyUpDistance is used below, since that distance assumes the current speed
        // lasts until impact. VazoviDrop asks for the same holds again when it takes over.
        drill->MaintainCurrentSpeed();
        drill->RequestDontTurnEarly();
    }
    // The machine may not name this state current yet; count from the drop before it.
    const int drops = BlackZiroveHistory::ConsecutiveDrops(*boss->stateBuffer, true);
    engine::Vec2 dir{GetFacingSign(), 0.0f};
    if (drops != 2 && boss->ridur) dir = boss->ridur->GetRefMovementDirection();
    // An x of 0 counts as left here, both for the sign and for his facing.
    const float sign = dir.x > 0.0f ? 1.0f : -1.0f;
    Face(dir.x > 0.0f);
    if (Values().flyUpForAnotherDropMovement) {
        // Sideways he covers the distance the drill will travel, and vertically he returns to his
        // resting height, so the next drop begins from there.
        MovementCurveRunner* r = MoveOnCurve(*Values().flyUpForAnotherDropMovement, sign * FlyUpDistance(), Shared().restingBossY - Y());
        r->SetEventCallback("play upwards anim", [this] { boss->PlayBodyAnim("flying_upwards_relaxed"); });
    }
    SetHarmful(false);
    boss->PlayBodyAnim("drop_up");
    Shared().ResetBoppedState();
    AttackSound("black_zirove_swoosh_2");
}

void FlyUpForAnotherDrop::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    if (movementCurveRunner && !movementCurveRunner->IsFinished()) return;
    ChangeState<VazoviDrop>();
}

void FlyUpForAnotherDrop::OnStateExit()
{
    BlackZiroveState::OnStateExit();
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) {
        drill->StopMaintainSpeed();
        drill->UnrequestDontTurnEarly();
    }
}

// ---- the slam into the drill ----

float SlamIntoRidur::ImpactX() const { return IsOnRightSide() ? X() - kAttackSlamReach : X() + kAttackSlamReach; }

bool SlamIntoRidur::ReadyForMove(std::string_view)
{
    const BlackZiroveRocketRidur* drill = boss->ridur.Get();
    const auto& curve = Values().slamIntoRidurMovement;
    if (!curve || !Shared().hasDoneFirstMove || !DrillTravelling(drill)) return false;
    const bool right = IsOnRightSide();
    const float impact = ImpactX();
    // The signed distance the drill moves during the wind-up and the flight together. With 1.2
    // seconds in all and a speed of 50 to the right, it is +60.
    const float travel = (Values().slamIntoRidurTelegraphTimeSeconds + curve->totalTime) * drill->GetRefMovementDirection().x * drill->GetRefSpeed();
    const float edge = drill->GetEdgeX(right) + travel;
    const float tolerance = Values().slamIntoRidurTolerance;
    // The predicted edge may fall 16 short of the impact point toward the middle, or overshoot by
    // the tolerance toward his wall. On the right at x 200 the impact is at 100, so with a
    // tolerance of 30 the edge must land between 84 and 130; the left side mirrors this.
    return right ? edge >= impact - 16.0f && edge <= impact + tolerance : edge >= impact - tolerance && edge <= impact + 16.0f;
}

bool SlamIntoRidur::RollChanceForMove(std::string_view) { return Utilities::GetRandomPercent(Values().slamIntoRidurChance); }

void SlamIntoRidur::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    FaceMiddle();
    SetUnpushable();
    // Fixed before he moves, because ImpactX is measured from his current position and would shift
    // with him.
    impactX = ImpactX();
    swooping = false;
    hitDrill = false;
    boss->PlayBodyAnim("ridur_slam_tel");
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) {
        // Speed and direction are held so the meeting point predicted in ReadyForMove stays true
        // through wind-up and flight.
        drill->MaintainCurrentSpeed();
        drill->MaintainCurrentDirection();
    }
    OnSlamIntoRidurTelEvent.Invoke(IsOnRightSide());
    AttackSound("black_zirove_rearback_charge", 0.7f, 0.9f);
    AttackSound("player_air_spin");
}

void SlamIntoRidur::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    if (stateTimerSeconds < Values().slamIntoRidurTelegraphTimeSeconds) return;
    BlackZiroveRocketRidur* drill = boss->ridur.Get();
    // Runs once, on the first update after the wind-up, and returns so that the impact is handled
    // on a later update.
    if (!swooping) {
        swooping = true;
        if (Values().slamIntoRidurMovement) {
            const float restingY = drill ? drill->GetRestingY() : Y();
            MoveOnCurve(*Values().slamIntoRidurMovement, impactX - X(), restingY + 12.0f - Y());
        }
        boss->PlayBodyAnim("ridur_slam");
        OnSlamIntoRidurSwoopEvent.Invoke();
        AttackSound("black_zirove_swoosh_2");
        return;
    }
    // The impact happens once, when the curve has ended. The flag is set before the hit, so
    // further updates in this state cannot strike the drill again.
    if (hitDrill || (movementCurveRunner && !movementCurveRunner->IsFinished())) return;
    hitDrill = true;
    const engine::Vec3 at = boss->GetObject().Position();
    if (drill) drill->Hit(boss->IsFacingRight(), at);
    engine::Log::Info("black zirove: slams into the drill");
    const engine::Vec2 smack = Shared().GetAnchorPos("ridur slam", 4.0f);
    ObjectPool::CreateIfPooled("smack big", 0, {smack.x, smack.y, 0.0f});
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(8.0f, 8.0f, 1.3f, 0.82f, 1.0f, false, true);
    AttackSound("sandtile_break");
    const std::vector<Transition> next = NextTransitions();
    int total = 0;
    for (const Transition& t : next) total += t.weight;
    // The draw walks the list, subtracting weights. With 60 and 40, a pick of 70 misses the first,
    // becomes 10 and lands on the second.
    int pick = total > 0 ? engine::Random::Range(0, total) : 0;
    for (const Transition& t : next) {
        if (pick < t.weight) {
            ChangeState(t.key);
            return;
        }
        pick -= t.weight;
    }
    // Reached when no weight matched the pick. The list is never empty, because NextTransitions
    // always puts the wall cling in first.
    ChangeState(next.front().key);
}

std::vector<SlamIntoRidur::Transition> SlamIntoRidur::NextTransitions()
{
    std::vector<Transition> next{{GetKey<MoveToWallCling>(), 60}};
    // The dig is asked only whether it is ready; its weight replaces the chance roll. It is left
    // out if the state is not found or is of another type.
    if (auto* dig = dynamic_cast<BlackZiroveState*>(boss->GetStateByKey(GetKey<MoveToWallDig>())); dig && dig->ReadyForMove(GetKey())) {
        next.push_back({GetKey<MoveToWallDig>(), 40});
    }
    for (Transition& t : next) {
        // Repeating the last choice becomes less likely, not impossible: 60 drops to 15, which
        // against a dig at 40 is 15 in 55.
        if (t.key == lastTransitionOutOfThisState) t.weight /= 4;
    }
    if (next.size() == 1) next.front().weight = std::max(1, next.front().weight);
    return next;
}

void SlamIntoRidur::OnStateExit()
{
    BlackZiroveState::OnStateExit();
    // Fetched again and checked for null, since the drill may be gone by the time he leaves.
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) {
        drill->StopMaintainSpeed();
        drill->StopMaintainDirection();
    }
}
