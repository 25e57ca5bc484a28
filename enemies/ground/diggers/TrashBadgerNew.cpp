/*
 * Drives a digging enemy through five states (Idle, Telegraph, Charge, Recoil and Fall), which
 * share its direction, dirt flag and body through a reference to it. PhysicsUpdate builds the
 * state machine on first use and then ticks the current state; the common base code refreshes the
 * dirt flag and may divert to Fall before the state's own logic runs. The usual round is
 * Telegraph, Charge and back to Telegraph, directly or by way of Recoil. Inside dirt the body is
 * kinematic and moves by the velocity set here, outside it is subject to gravity and needs ground.
 * Several decisions compare clip names, so the animations are part of the control flow.
 */
#include "enemies/ground/diggers/TrashBadgerNew.hpp"

#include <cmath>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {
// World units per grid cell. The snapping in BadgerState rounds to a literal 8 for the same grid,
// so the two must change together.
constexpr float kCell = 8.0f;
bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }
// moveDir has been through a normalisation, so exact equality with a literal axis is not assured;
// differences under 0.0001 on both axes count as the same direction.
bool SameDir(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }
// Answers 0 without a stage, which UpdateDiggingParticles takes as a step divisible by 4.
int StageStep()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_Timer : 0;
}
engine::Rigidbody* BodyOf(const Enemy* enemy) { return enemy ? enemy->m_Body : nullptr; }
} // namespace

// --- the states ---------------------------------------------------------------------------------

class TrashBadgerNew::BadgerState : public State {
public:
    explicit BadgerState(TrashBadgerNew& owner) : badger(owner) {}
    TrashBadgerNew& badger;
    // These tell an override that the base call has already changed to Fall. The base cannot
    // return on the override's behalf, so the override must test the flag and leave, or it would
    // go on setting the clip and velocity for a state that is no longer current.
    bool blockOnStateEnter = false;
    bool blockOnFixedUpdate = false;

    // Hooks with which a state opts out of parts of the shared entry and tick. Recoil keeps
    // moveDir because it needs the direction of the impact, and Fall keeps it to learn whether a
    // level charge led to it. Fall also turns the fall check off, or it would change to itself on
    // each step in the air.
    virtual bool ResetMoveDirOnEnter() const { return true; }
    virtual bool CheckForFall() const { return true; }
    virtual bool UpdateIsInDirt() const { return true; }
    virtual bool SnapToGridOnEnterInDirt() const { return false; }

    void OnStateEnter() override
    {
        Timer_SinceEntry = 0;
        blockOnStateEnter = false;
        // While SetUp builds the machine it is not stored yet, so the first entry ends here,
        // before anything that would need ChangeState.
        if (!badger.stateMachine) return;
        if (ResetMoveDirOnEnter()) badger.moveDir = {};
        // The order counts. moveDir is cleared first because UpdateIsInDirt stretches its window
        // along it during a charge; the dirt flag comes before the fall check because a badger in
        // dirt needs no ground, and an outdated flag would drop it into Fall.
        if (UpdateIsInDirt()) badger.UpdateIsInDirt();
        if (CheckForFall() && !badger.isInDirt && !badger.IsGrounded()) {
            blockOnStateEnter = true;
            badger.stateMachine->ChangeState("Fall");
            return;
        }
        // Aligns the root with the 8-unit cells, so an x of 101 becomes 104 and 99 becomes 96. The
        // rigidbody is moved together with the object so that the two agree on the position.
        if (SnapToGridOnEnterInDirt() && badger.isInDirt) {
            const Vec3 p = badger.GetObject().Position();
            const Vec3 snapped{static_cast<float>(Extensions::RoundedToNearestMultipleOf(p.x, 8)),
                               static_cast<float>(Extensions::RoundedToNearestMultipleOf(p.y, 8)), p.z};
            badger.GetObject().SetPosition(snapped);
            if (engine::Rigidbody* body = BodyOf(badger.enemy)) body->SetPosition(snapped.XY());
        }
    }
    void OnFixedUpdate() override
    {
        blockOnFixedUpdate = false;
        if (UpdateIsInDirt()) badger.UpdateIsInDirt();
        if (CheckForFall() && !badger.isInDirt && !badger.IsGrounded() && badger.stateMachine) {
            blockOnFixedUpdate = true;
            badger.stateMachine->ChangeState("Fall");
        }
    }
    bool ReactingOrAggroed() const { return badger.isAggroed || (badger.enemy && badger.enemy->m_WithinReactingZone); }
};

// Waits until the hero enters the reacting zone or a hit has set isAggroed.
class TrashBadgerNew::Idle : public BadgerState {
public:
    using BadgerState::BadgerState;
    static constexpr std::string_view Key = "Idle";
    void OnStateEnter() override
    {
        BadgerState::OnStateEnter();
        if (blockOnStateEnter) return;
        badger.UpdateAnim(ANIM_IDLE);
    }
    void OnFixedUpdate() override
    {
        BadgerState::OnFixedUpdate();
        if (blockOnFixedUpdate) return;
        // Asked for on each step because isInDirt may just have changed, and UpdateAnim picks the
        // plain or the dirt clip by it.
        badger.UpdateAnim(ANIM_IDLE);
        if (ReactingOrAggroed()) {
            // Set before the change so that the interest outlasts the zone: a later landing from
            // Fall then leads to Telegraph or Charge, not back to Idle, even if the hero has gone.
            badger.isAggroed = true;
            badger.stateMachine->ChangeState("Telegraph");
        }
    }
};

// The pause before each charge. In dirt the warning clip starts at once; outside, the badger first
// stands in its idle clip and warns only for the last part of the wait.
class TrashBadgerNew::Telegraph : public BadgerState {
public:
    using BadgerState::BadgerState;
    static constexpr std::string_view Key = "Telegraph";
    bool SnapToGridOnEnterInDirt() const override { return true; }
    void OnStateEnter() override
    {
        BadgerState::OnStateEnter();
        if (blockOnStateEnter || !badger.stateMachine) return;
        // The base entry has just cleared moveDir, so this brings the badger to a halt. Outside
        // dirt UpdateVelocity keeps the vertical speed, which leaves gravity at work.
        badger.UpdateVelocity(badger.moveDir, 0.0f);
        if (badger.isInDirt) {
            badger.PlaySound(kSoundTurn, 0.8f);
            badger.UpdateAnim(ANIM_TELEGRAPH);
        } else {
            badger.UpdateAnim(ANIM_IDLE);
        }
        badger.LookAtPlayer();
    }
    void OnFixedUpdate() override
    {
        BadgerState::OnFixedUpdate();
        if (blockOnFixedUpdate) return;
        badger.UpdateVelocity(badger.moveDir, 0.0f);
        // The clip test skips this when a hit has already started the telegraph, and in dirt,
        // where the clip carries another name.
        if (Timer_SinceEntry == 50 && badger.CurrentAnim() == ANIM_IDLE) {
            badger.PlaySound(kSoundTele, 0.7f);
            badger.UpdateAnim(ANIM_TELEGRAPH);
        }
        ++Timer_SinceEntry;
        // The charge comes on the 70th tick, or from the 30th when the badger is beyond the margin
        // off screen. In that case a badger outside dirt charges straight from its idle clip,
        // since the telegraph would start only at 50.
        if (Timer_SinceEntry >= 70 || (Timer_SinceEntry >= 30 && badger.IsOffScreen(kSoundMargin))) {
            badger.stateMachine->ChangeState("Charge");
        }
    }
    // A hit while it telegraphs outside dirt brings the charge on 10 steps later.
    void OnTakeHit()
    {
        // The badger keeps this state object for good and calls it whatever state is current, so
        // without the comparison a hit during a charge or fall would swap the clip.
        if (!badger.stateMachine || badger.stateMachine->GetCurrentState() != this || badger.isInDirt) return;
        badger.UpdateAnim(ANIM_TELEGRAPH);
        // A further hit sets 60 again, so the ten steps are counted from the last one.
        Timer_SinceEntry = 60;
    }
};

// Runs in one direction until a turn is wanted, a forbidden cell lies ahead or something solid is
// hit. The first two end in Telegraph, which stops the badger and lets the next entry choose a new
// direction; the last ends in Recoil.
class TrashBadgerNew::Charge : public BadgerState {
public:
    using BadgerState::BadgerState;
    static constexpr std::string_view Key = "Charge";
    // Counts steps outside dirt spent running away from the hero; turning out to run toward the
    // hero clears it and restores the full speed.
    int changeDirectionOutOfDirtTimer = 0;
    float outOfDirtSpeed = kOutOfDirtSpeed;
    int fallTimer = 0;

    void ApplySpeed()
    {
        float speed = badger.isInDirt ? kDirtSpeed : outOfDirtSpeed;
        // The entry clip overrides both speeds while it plays. The text must match what UpdateAnim
        // builds from the base name plus " dirt" plus " in".
        if (badger.CurrentAnim() == "charge dirt in") speed = kEnterSpeed;
        badger.UpdateSpeed(speed);
        badger.FaceMoveDir();
    }
    void OnStateEnter() override
    {
        BadgerState::OnStateEnter();
        if (blockOnStateEnter || !badger.stateMachine) return;
        const Vec2 dir = badger.isInDirt ? badger.GetDirtChargeDir() : badger.GetChargeDir();
        // The speed of 1 is a placeholder that serves to store the direction; ApplySpeed passes on
        // the real speed once the clip is known.
        badger.UpdateVelocity(dir, 1.0f);
        // Measured a second time because moveDir is now set and the window may reach ahead along
        // it. The result must be current before UpdateAnim picks between the plain and the dirt
        // clip.
        badger.UpdateIsInDirt();
        badger.UpdateAnim(ANIM_CHARGE);
        ApplySpeed();
        changeDirectionOutOfDirtTimer = 0;
        outOfDirtSpeed = kOutOfDirtSpeed;
        fallTimer = 0;
    }
    void OnStateExit() override
    {
        // A grounded charge switches gravity off. Left at zero, it would keep the next state, Fall
        // above all, hanging in the air.
        if (engine::Rigidbody* body = BodyOf(badger.enemy)) body->SetGravityScale(kGravity);
    }
    void OnFixedUpdate() override
    {
        BadgerState::OnFixedUpdate();
        if (blockOnFixedUpdate) return;
        const std::string clip = badger.CurrentAnim();
        // The entry clip is not counted, so the thresholds in ShouldChangeDirection measure steps
        // of full charging. The clip is read before UpdateAnim, which may replace it.
        if (clip == "charge dirt" || clip == "charge") ++Timer_SinceEntry;
        badger.UpdateAnim(ANIM_CHARGE);
        ApplySpeed();
        if (engine::Rigidbody* body = BodyOf(badger.enemy)) {
            if (badger.IsGrounded()) {
                fallTimer = 0;
                body->SetGravityScale(0.0f);
            } else {
                ++fallTimer;
                body->SetGravityScale(fallTimer <= 6 ? 0.0f : kGravity);
            }
        }
        // Forbidden cells must be tested before obstacles, because IsObstacle answers true for
        // them as well. In the other order a marked cell ahead would give a recoil instead of a
        // quiet stop and turn.
        if (ShouldChangeDirection() || badger.CheckForStopBadger(badger.moveDir)) {
            badger.stateMachine->ChangeState("Telegraph");
        } else if (badger.IsObstacleAhead()) {
            badger.stateMachine->ChangeState("Recoil");
        }
    }
    bool ShouldChangeDirection()
    {
        const Vec3 centre = badger.GetCurPos();
        const Vec3 hero = badger.HeroPos();
        if (badger.isInDirt) {
            const bool edge = badger.IsMovingTowardScreenEdge(-32.0f);
            if (Timer_SinceEntry < 11) return false;
            const Vec2 d = badger.moveDir;
            bool aligned = false;
            if (d.x != 0.0f && std::fabs(hero.x - centre.x) <= 16.0f) {
                aligned = hero.x < centre.x ? !badger.IsObstacle({-1.0f, 0.0f}) : !badger.IsObstacle({1.0f, 0.0f});
            } else if (d.x == 0.0f && d.y != 0.0f && std::fabs(hero.y - centre.y) <= 16.0f) {
                aligned = hero.y < centre.y ? !badger.IsObstacle({0.0f, -1.0f}) : !badger.IsObstacle({0.0f, 1.0f});
            }
            const bool wish = aligned || edge || Timer_SinceEntry > 44;
            // On screen the badger carries on unless it has a reason to turn. Off screen only one
            // that is heading back into view may carry on; one that is moving away goes on to pick
            // a direction even without such a reason.
            if (badger.IsOnscreen(kSoundMargin)) {
                if (!wish) return false;
            } else if (badger.IsMovingToEnterScreen(kSoundMargin) && !wish) {
                return false;
            }
            const Vec2 dir = badger.GetDirtChargeDir();
            if (!SameDir(dir, badger.moveDir) && badger.IsDirtAround()) return true;
            // No turn was found, so the count goes back to 30 and the time limit of 44 is passed
            // again after 15 more steps. At the edge the answer is still true, so the badger stops
            // even though its direction would stay the same.
            Timer_SinceEntry = 30;
            return edge;
        }
        if (Timer_SinceEntry < 45) return false;
        const Vec2 dir = badger.GetDirtChargeDir();
        // Outside dirt a dive is the one turn made at once; turning round sideways has to go
        // through the braking below.
        if (SameDir(dir, {0.0f, -1.0f}) && badger.IsDirtBelow()) {
            changeDirectionOutOfDirtTimer = 0;
            return true;
        }
        const Vec2 toward{hero.x >= centre.x ? 1.0f : -1.0f, 0.0f};
        if (SameDir(badger.moveDir, toward)) {
            changeDirectionOutOfDirtTimer = 0;
            outOfDirtSpeed = kOutOfDirtSpeed;
            return false;
        }
        ++changeDirectionOutOfDirtTimer;
        // For the first five steps away from the hero the speed holds, then each step takes off a
        // tenth, for example 100, 90, 81, down to the minimum. The turn needs both nine steps and
        // a speed of 27 or less, so the minimum must not lie above 27 or it would never come.
        if (changeDirectionOutOfDirtTimer >= 6) outOfDirtSpeed = std::max(kMinOutOfDirtSpeed, outOfDirtSpeed * 0.9f);
        return changeDirectionOutOfDirtTimer >= 9 && outOfDirtSpeed <= 27.0f;
    }
};

// The stun after hitting something. isInDirt is not refreshed here, so the badger stays in the
// mode in which it struck until Telegraph measures again.
class TrashBadgerNew::Recoil : public BadgerState {
public:
    using BadgerState::BadgerState;
    static constexpr std::string_view Key = "Recoil";
    bool ResetMoveDirOnEnter() const override { return false; }
    bool UpdateIsInDirt() const override { return false; }
    bool SnapToGridOnEnterInDirt() const override { return true; }
    void OnStateEnter() override
    {
        BadgerState::OnStateEnter();
        if (blockOnStateEnter || !badger.stateMachine) return;
        const bool onScreen = badger.IsOnscreen(kSoundMargin);
        if (onScreen) {
            if (CameraController* camera = CameraController::Instance()) {
                // Shakes along the axis of the impact only. This has to come before the code
                // below, which clears or reverses moveDir.
                camera->ScreenShake(badger.moveDir.x != 0.0f ? 4.0f : 0.0f, badger.moveDir.y != 0.0f ? 4.0f : 0.0f);
            }
        }
        if (badger.isInDirt) {
            badger.moveDir = {};
            if (engine::Rigidbody* body = BodyOf(badger.enemy)) body->SetVelocity({});
        } else {
            // UpdateVelocity also stores the direction it is given, so from here on moveDir points
            // away from the obstacle.
            badger.UpdateVelocity(-badger.moveDir, 200.0f);
            const int count = engine::Random::Range(2, 4);
            // The facing still shows the side of the impact, while moveDir has just been reversed,
            // so the dust is placed by the facing, 20 units ahead of the centre.
            const bool right = badger.enemy && badger.enemy->m_GoingRight;
            for (int i = 0; i < count; ++i) {
                const int d = engine::Random::Range(-3, 3);
                const int g = engine::Random::Range(-6, 6);
                const Vec3 at = badger.GetCurPos() + Vec3{(right ? 20.0f : -20.0f) + static_cast<float>(d),
                                                          static_cast<float>(g + 3), 0.0f};
                if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(kDustPuffSmall, 0, at);
            }
        }
        badger.UpdateAnim(ANIM_RECOIL);
        if (onScreen) badger.PlaySound(kSoundRecoil, 0.8f);
    }
    void OnFixedUpdate() override
    {
        BadgerState::OnFixedUpdate();
        if (blockOnFixedUpdate) return;
        if (!badger.isInDirt) {
            if (engine::Rigidbody* body = BodyOf(badger.enemy)) {
                const Vec2 v = body->Velocity();
                // Brakes only the slide, 200 to 160 to 128 and so on, and leaves the vertical
                // speed to gravity.
                body->SetVelocity({v.x * 0.8f, v.y});
            }
        }
        ++Timer_SinceEntry;
        // 50 steps in view, 30 when beyond the margin off screen.
        if (Timer_SinceEntry >= 50 || (Timer_SinceEntry >= 30 && badger.IsOffScreen(kSoundMargin))) {
            badger.stateMachine->ChangeState("Telegraph");
        }
    }
};

// Carries the badger through the air until it lands, then resumes what the fall interrupted. It
// overrides neither gravity nor the vertical speed.
class TrashBadgerNew::Fall : public BadgerState {
public:
    using BadgerState::BadgerState;
    static constexpr std::string_view Key = "Fall";
    bool wasPlayingChargeAnim = false;
    bool cameFromCharge = false;
    bool ResetMoveDirOnEnter() const override { return false; }
    bool CheckForFall() const override { return false; }
    bool UpdateIsInDirt() const override { return false; }
    void OnStateEnter() override
    {
        BadgerState::OnStateEnter();
        // The clip has to be read on entry, before the fall clip replaces it. Only a level charge
        // is resumed after landing; one that was going up or down, or whose direction was cleared
        // on the way here, leads to Telegraph.
        wasPlayingChargeAnim = Contains(badger.CurrentAnim(), "charge");
        cameFromCharge = wasPlayingChargeAnim && badger.moveDir.x != 0.0f && badger.moveDir.y == 0.0f;
    }
    void OnFixedUpdate() override
    {
        BadgerState::OnFixedUpdate();
        if (blockOnFixedUpdate) return;
        engine::Rigidbody* body = BodyOf(badger.enemy);
        if (!body) return;
        Vec2 v = body->Velocity();
        v.x *= 0.95f;
        body->SetVelocity(v);
        // Sideways speed fades by 5 percent a step, and the charge clip stays until it drops under
        // 100: from 110 the next step gives 104.5 and keeps it, the one after gives about 99.3 and
        // changes to the fall clip, upright.
        if (std::fabs(v.x) < 100.0f) {
            badger.UpdateAnim(ANIM_FALL);
            badger.SetRotation(0.0f);
        } else if (wasPlayingChargeAnim) {
            badger.UpdateAnim(ANIM_CHARGE);
        }
        // Touching ground while still rising is not a landing, so a body just leaving the floor
        // stays in this state.
        if (badger.IsGrounded() && v.y <= 0.0f) {
            if (ReactingOrAggroed()) {
                badger.stateMachine->ChangeState(cameFromCharge ? "Charge" : "Telegraph");
            } else {
                badger.stateMachine->ChangeState("Idle");
            }
        }
    }
};

// --- set-up and handlers ------------------------------------------------------------------------

void TrashBadgerNew::SetUp()
{
    if (stateMachine) return;
    auto idle = std::make_shared<Idle>(*this);
    auto charge = std::make_shared<Charge>(*this);
    auto recoil = std::make_shared<Recoil>(*this);
    auto fall = std::make_shared<Fall>(*this);
    // Held in a member of its own besides the map, because OnTakeHit has to reach it by its
    // concrete type.
    telegraphState = std::make_shared<Telegraph>(*this);
    const StateMachine::StateMap states{{std::string(Idle::Key), idle},
                                        {std::string(Charge::Key), charge},
                                        {std::string(Recoil::Key), recoil},
                                        {std::string(Fall::Key), fall},
                                        {std::string(Telegraph::Key), telegraphState}};
    // Entered while built: the machine is not stored yet, so only the idle animation starts.
    auto machine = std::make_unique<StateMachine>(states, std::string_view(Idle::Key));
    stateMachine = std::move(machine);
}

void TrashBadgerNew::PhysicsUpdate()
{
    // Built on demand, so a step that arrives before any other call to SetUp still finds a
    // machine; SetUp returns early when there already is one.
    if (!stateMachine) SetUp();
    // The state runs first so that the knockback, wind and particle settings below use this step's
    // isInDirt and clip.
    stateMachine->OnFixedUpdate();
    if (enemy) {
        enemy->m_KnockbackValueOnDeath = isInDirt ? 0.0f : 0.3f;
        enemy->SetPushableByWind(!isInDirt, false);
    }
    UpdateDiggingParticles();
}

void TrashBadgerNew::OnTakeHit(bool& blocked)
{
    // Even a blocked hit aggroes the badger, but only one that gets through can shorten the
    // telegraph.
    isAggroed = true;
    if (enemy && enemy->m_Invincible) {
        blocked = true;
        return;
    }
    if (telegraphState) telegraphState->OnTakeHit();
}

void TrashBadgerNew::OnFreeze()
{
    engine::Rigidbody* body = BodyOf(enemy);
    if (!body) return;
    // Both values are saved before the lines below overwrite them. A second freeze before
    // OnUnfreeze would save the frozen values, zero velocity and kinematic, so the calls have to
    // alternate.
    velocityStore = body->Velocity();
    isKinematicStore = body->IsKinematic();
    body->SetVelocity({});
    body->SetKinematic(true);
}

void TrashBadgerNew::OnUnfreeze()
{
    engine::Rigidbody* body = BodyOf(enemy);
    if (!body) return;
    body->SetKinematic(isKinematicStore);
    body->SetVelocity(velocityStore);
}

// --- positions and windows ----------------------------------------------------------------------

Vec3 TrashBadgerNew::GetCurPos() const
{
    // The centre, not the root. The grid, the view tests and the comparisons with the hero start
    // from here, whereas the obstacle probes and particle points are offsets from the root.
    const Vec3 p = GetObject().Position();
    const Vec2 offset = enemy ? enemy->m_CenterOffset : Vec2{};
    return {p.x + offset.x, p.y + offset.y, p.z};
}

Int2 TrashBadgerNew::GetCurGridPos() const
{
    const Level* level = enemy ? enemy->m_Level : nullptr;
    const Vec3 home = level ? level->GetObject().Position() : Vec3{};
    const Vec3 c = GetCurPos();
    // Rows count downward from the level's position, so y is turned round. With the level at (0,
    // 0) and the centre at (80, -60), the column is 80 / 8 = 10 and the row is (60 - 4) / 8 = 7.
    return {Extensions::RoundToNearestInt((c.x - home.x) / kCell), Extensions::RoundToNearestInt((home.y - c.y - 4.0f) / kCell)};
}

// Scans the cells around the badger's own, both bounds included, with y offsets growing downward.
// The window -2 to 1 on both axes is 4 by 4 cells, a square of 32 units.
TrashBadgerNew::DirtResult TrashBadgerNew::CheckForDirt(int xMin, int xMax, int yMin, int yMax) const
{
    DirtResult result;
    const Level* level = enemy ? enemy->m_Level : nullptr;
    const TileGrid* grid = level ? level->m_TileGrid : nullptr;
    // Without a grid there is no dirt and the way counts as blocked, so CheckForStopBadger and
    // IsObstacle answer true in every direction.
    if (!grid) return {false, true};
    const Int2 at = GetCurGridPos();
    for (int y = at.y + yMin; y <= at.y + yMax; ++y) {
        for (int x = at.x + xMin; x <= at.x + xMax; ++x) {
            bool outside = false;
            const std::optional<TileGrid::TILE> tile = grid->GetTile(x, y, outside);
            if (!tile) {
                result.stop = true;   // nothing may be assumed free where there is no cell
                continue;
            }
            // A single full diggable cell makes the window dirt, and a single marked cell makes it
            // a stop. Triangular diggable cells do not count as dirt.
            if (tile->m_DiggableTile && !tile->m_DiggableTile->m_IsTriangle) result.dirt = true;
            if (tile->m_Properties & TileGrid::STOP_BADGER) result.stop = true;
        }
    }
    return result;
}

void TrashBadgerNew::UpdateIsInDirt()
{
    DirtResult r;
    // The cast gives null in other states, and those use the plain window around the body.
    Charge* charge = stateMachine ? dynamic_cast<Charge*>(stateMachine->GetCurrentState()) : nullptr;
    if (!charge || (moveDir.x == 0.0f && moveDir.y == 0.0f)) {
        r = CheckForDirt(-2, 1, -2, 1);
    } else {
        // With the plain charge clip the window reaches 3 cells ahead, so nearby dirt starts the
        // digging. Once a dirt clip plays it reaches 7 cells, so the badger stays in dirt mode
        // across short gaps and does not flicker at a border.
        const bool charging = CurrentAnim() == ANIM_CHARGE;
        if (moveDir.x > 0.0f) {
            r = CheckForDirt(-2, charging ? 3 : 7, -2, 1);
        } else if (moveDir.x < 0.0f) {
            r = CheckForDirt(charging ? -4 : -8, 1, -2, 1);
        } else if (moveDir.y > 0.0f) {
            // Up means lower row numbers, hence the negative reach; down extends the other bound.
            // Vertical movement uses the long reach whatever the clip.
            r = CheckForDirt(-2, 1, -8, 1);
        } else {
            r = CheckForDirt(-2, 1, -2, 7);
        }
    }
    isInDirt = r.dirt;
    // The body type and the two sets of attack triggers follow the flag here, so setting isInDirt
    // elsewhere would leave them out of step.
    if (engine::Rigidbody* body = BodyOf(enemy)) body->SetKinematic(isInDirt);
    if (attackTriggersDirt) attackTriggersDirt->SetActive(isInDirt);
    if (attackTriggers) attackTriggers->SetActive(!isInDirt);
}

// Shifts the 4 by 4 window two cells in the given direction: to the right it covers columns 0 to 3
// and still rows -2 to 1. A horizontal part takes precedence over a vertical one, and a zero
// direction tests the badger's own place.
bool TrashBadgerNew::CheckForStopBadger(Vec2 dir) const
{
    int x0 = -2, x1 = 1, y0 = -2, y1 = 1;
    if (dir.x > 0.0f) {
        x0 = 0, x1 = 3;
    } else if (dir.x < 0.0f) {
        x0 = -4, x1 = -1;
    }
    if (dir.x == 0.0f && dir.y > 0.0f) {
        y0 = -4, y1 = -1;
    } else if (dir.x == 0.0f && dir.y < 0.0f) {
        y0 = 0, y1 = 3;
    }
    return CheckForDirt(x0, x1, y0, y1).stop;
}

// Asks the grid first and then the physics world, through tiny circles at the probe points for
// that side. With a zero direction there are no probes, so only the grid's answer counts.
bool TrashBadgerNew::IsObstacle(Vec2 dir) const
{
    if (CheckForStopBadger(dir)) return true;
    const std::vector<Vec2>* probes = nullptr;
    if (dir.x > 0.0f) {
        probes = &checkRight;
    } else if (dir.x < 0.0f) {
        probes = &checkLeft;
    } else if (dir.y > 0.0f) {
        probes = &checkUp;
    } else if (dir.y < 0.0f) {
        probes = &checkDown;
    }
    engine::World* world = engine::World::Current();
    if (!probes || !world) return false;
    const Vec3 at = GetObject().Position();
    for (const Vec2 p : *probes) {
        for (const engine::Collider* c :
             engine::Physics::Of(*world).OverlapCircleAll(at.XY() + p, 0.1f, engine::QueryFilter{groundLayer, true})) {
            // Triggers and portals do not block, which lets the badger run into a portal instead
            // of recoiling from it.
            if (!c->IsTrigger() && c->GetObject().Tag() != "portal") return true;
        }
    }
    return false;
}

bool TrashBadgerNew::IsObstacleAhead() const
{
    if (moveDir.x > 0.0f) return IsObstacle({1.0f, 0.0f});
    if (moveDir.x < 0.0f) return IsObstacle({-1.0f, 0.0f});
    if (moveDir.y > 0.0f) return IsObstacle({0.0f, 1.0f});
    // Down is also the fallback when moveDir is zero.
    return IsObstacle({0.0f, -1.0f});
}

// --- the view -----------------------------------------------------------------------------------

namespace {
// The centre relative to the camera, with the view size. The tests compare the size with the
// offset on either side of the camera, so WIDTH and HEIGHT act as half extents.
struct ViewOffset {
    float dx = 0.0f, dy = 0.0f, w = 0.0f, h = 0.0f;
    bool valid = false;
};
ViewOffset OffsetFromView(Vec3 centre)
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return {};
    const Vec3 cam = camera->GetObject().Position();
    return {centre.x - cam.x, centre.y - cam.y, camera->WIDTH, camera->HEIGHT, true};
}
} // namespace

bool TrashBadgerNew::IsOffScreen(float margin) const
{
    const ViewOffset v = OffsetFromView(GetCurPos());
    // Without a camera nothing counts as off screen, so sounds play and the waits keep their full
    // length.
    if (!v.valid) return false;
    return v.dx < -(v.w + margin) || v.dx > v.w + margin || v.dy < -(v.h + margin) || v.dy > v.h + margin;
}

bool TrashBadgerNew::IsMovingTowardScreenEdge(float margin) const
{
    const ViewOffset v = OffsetFromView(GetCurPos());
    if (!v.valid) return false;
    // A positive margin moves the line outside the view and a negative one inside it. Being past
    // the line is not enough; the badger must also be moving further out.
    return (v.dx < -v.w - margin && moveDir.x < 0.0f) || (v.dx > v.w + margin && moveDir.x > 0.0f) ||
           (v.dy < -v.h - margin && moveDir.y < 0.0f) || (v.dy > v.h + margin && moveDir.y > 0.0f);
}

bool TrashBadgerNew::IsMovingToEnterScreen(float margin) const
{
    const ViewOffset v = OffsetFromView(GetCurPos());
    if (!v.valid) return false;
    // The same lines with the directions reversed: already past one and moving back in.
    return (v.dx < -v.w - margin && moveDir.x > 0.0f) || (v.dx > v.w + margin && moveDir.x < 0.0f) ||
           (v.dy < -v.h - margin && moveDir.y > 0.0f) || (v.dy > v.h + margin && moveDir.y < 0.0f);
}

// --- directions ---------------------------------------------------------------------------------

Vec3 TrashBadgerNew::HeroPos() const
{
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->m_Player : nullptr;
    // Without a hero the badger's own centre stands in, which makes TowardHero return zero.
    return hero ? hero->GetObject().Position() : GetCurPos();
}

namespace {
Vec2 TowardHero(Vec3 from, Vec3 hero)
{
    const Vec2 d{hero.x - from.x, hero.y - from.y};
    // Normalising a vector of no length would divide by zero, so coinciding points give no
    // direction.
    return d.Length() > 1e-5f ? d.Normalized() : Vec2{};
}
} // namespace

Vec2 TrashBadgerNew::GetRandomDirtDir() const
{
    const Vec2 toHero = TowardHero(GetCurPos(), HeroPos());
    std::vector<Vec2> good;
    for (const Vec2 d : directions) {
        // Keeps open directions that lead at least roughly toward the hero. For a hero along (0.6,
        // 0.8), both right and up pass; for one at (1, 10), right scores about 0.1 and drops out.
        // The dot product comes first, which spares the obstacle queries for directions that fail
        // it.
        if (Vec2::Dot(d, toHero) > 0.2f && !IsObstacle(d)) good.push_back(d);
    }
    if (good.empty()) return GetBestDirtDir();
    return Extensions::GetRandomElement(good);
}

Vec2 TrashBadgerNew::GetBestDirtDir() const
{
    const Vec2 toHero = TowardHero(GetCurPos(), HeroPos());
    std::optional<Vec2> best;
    float bestDot = 0.0f;
    for (const Vec2 d : directions) {
        if (IsObstacle(d)) continue;
        const float dot = Vec2::Dot(d, toHero);
        // The first open direction is taken whatever its score, so a way that leads from the hero
        // still wins when the others are blocked. The strict comparison leaves ties with the
        // earlier entry, which also decides when toHero is zero.
        if (!best || dot > bestDot) {
            best = d;
            bestDot = dot;
        }
    }
    if (!best) {
        engine::Log::Error("Badger detecting obstacles in all directions!!");
        // A zero direction passed on to UpdateVelocity leaves the badger standing still.
        return {};
    }
    return *best;
}

Vec2 TrashBadgerNew::GetOffscreenDirtDir() const
{
    const ViewOffset v = OffsetFromView(GetCurPos());
    if (v.valid) {
        // Leads back into view, sideways before vertically. If the way back is blocked on both
        // axes, the best direction toward the hero is used.
        if (v.dx < -v.w && !IsObstacle({1.0f, 0.0f})) return {1.0f, 0.0f};
        if (v.dx > v.w && !IsObstacle({-1.0f, 0.0f})) return {-1.0f, 0.0f};
        if (v.dy < -v.h && !IsObstacle({0.0f, 1.0f})) return {0.0f, 1.0f};
        if (v.dy > v.h && !IsObstacle({0.0f, -1.0f})) return {0.0f, -1.0f};
    }
    return GetBestDirtDir();
}

// With a margin of 0, being out of view at all makes the return take precedence over the random
// approach.
Vec2 TrashBadgerNew::GetDirtChargeDir() const { return IsOffScreen(0.0f) ? GetOffscreenDirtDir() : GetRandomDirtDir(); }

Vec2 TrashBadgerNew::GetChargeDir() const
{
    const Vec3 centre = GetCurPos();
    const Vec3 hero = HeroPos();
    // A hero more than 32 units below or above makes the badger dig vertically, provided there is
    // dirt and the way is open. Otherwise it charges sideways.
    if (hero.y < centre.y - 32.0f) {
        if (IsDirtBelow() && !IsObstacle({0.0f, -1.0f})) return {0.0f, -1.0f};
    } else if (hero.y > centre.y + 32.0f) {
        if (IsDirtAbove() && !IsObstacle({0.0f, 1.0f})) return {0.0f, 1.0f};
    }
    const bool right = enemy && enemy->m_GoingRight;
    // Keeps the facing that Telegraph took from the hero's side and reverses it only for forbidden
    // cells. Solid walls are not tested here, so charging at one ends in a recoil.
    if (right) return CheckForStopBadger({1.0f, 0.0f}) ? Vec2{-1.0f, 0.0f} : Vec2{1.0f, 0.0f};
    return CheckForStopBadger({-1.0f, 0.0f}) ? Vec2{1.0f, 0.0f} : Vec2{-1.0f, 0.0f};
}

// --- moving and looking -------------------------------------------------------------------------

void TrashBadgerNew::UpdateVelocity(Vec2 dir, float speed)
{
    moveDir = dir.Length() <= 1e-5f ? Vec2{} : dir.Normalized();
    engine::Rigidbody* body = BodyOf(enemy);
    if (!body) return;
    Vec2 v{moveDir.x * speed, moveDir.y * speed};
    // Sideways movement outside dirt must not cancel a fall: with a vertical speed of -50 the new
    // velocity keeps the -50. In dirt the whole velocity is replaced.
    if (!isInDirt && moveDir.y == 0.0f) v.y = body->Velocity().y;
    body->SetVelocity(v);
}

void TrashBadgerNew::FaceMoveDir()
{
    // A vertical direction has an x of 0 and so gets Flip(false), which means the 90-degree turns
    // below start from one and the same facing.
    if (enemy) enemy->Flip(moveDir.x > 0.0f);
    if (isInDirt && moveDir.x == 0.0f && moveDir.y != 0.0f) {
        SetRotation(moveDir.y < 0.0f ? 90.0f : -90.0f);
    } else {
        SetRotation(0.0f);
    }
}

void TrashBadgerNew::SetRotation(float degrees)
{
    if (rotationPivot) rotationPivot->SetLocalRotation(degrees);
}

void TrashBadgerNew::LookAtPlayer()
{
    // In dirt the badger keeps the rotation and facing of its last run.
    if (isInDirt) return;
    SetRotation(0.0f);
    if (enemy) enemy->Flip(HeroPos().x > GetCurPos().x);
}

std::string TrashBadgerNew::CurrentAnim() const
{
    return enemy && enemy->m_Anim ? enemy->m_Anim->GetCurrentAnimation() : std::string();
}

bool TrashBadgerNew::IsGrounded() const { return groundDetection && groundDetection->m_Grounded; }

void TrashBadgerNew::PlaySound(std::string_view key, float volume) const
{
    if (IsOffScreen(kSoundMargin)) return;
    SoundManager::Play(key, volume, false, 8, false, 1.0f, 128);
}

void TrashBadgerNew::UpdateAnim(std::string_view base)
{
    if (!enemy) return;
    std::string name(base);
    // Set anew with each clip request, so it follows the latest one. It is decided before " dirt"
    // is appended, because the comparison needs the bare name.
    enemy->m_Invincible = name == ANIM_FALL || (name == ANIM_TELEGRAPH && isInDirt);
    const std::string current = CurrentAnim();
    if (isInDirt && name != ANIM_FALL) name += " dirt";
    // A plain charge asked for while a dirt charge clip still plays means the badger has just
    // broken out.
    if (name == ANIM_CHARGE && Contains(current, "charge dirt")) PlaySound(kSoundDigOut, 0.8f);
    Animated* anim = enemy->m_Anim;
    if (!anim) return;
    // Decides whether digging in has to be shown. A charge outside plays "charge"; when isInDirt
    // turns true, name becomes "charge dirt" and the entry clip "charge dirt in" is played. From
    // "telegraph dirt" the badger is already inside, and "charge dirt" is already the goal, so
    // both skip the entry.
    if (base == ANIM_CHARGE && current != "telegraph dirt" && isInDirt && current != name) {
        // Asked again each step while the entry plays; the sound's minimum gap spaces the repeats.
        anim->PlayAnimation(name + " in", false);
        PlaySound(kSoundDigIn, 0.6f);
    } else {
        anim->PlayAnimation(name, false);
    }
}

void TrashBadgerNew::UpdateDiggingParticles()
{
    // Emits only on every fourth stage step.
    if (StageStep() % 4 != 0) return;
    const std::string clip = CurrentAnim();
    const std::vector<Vec2>* points = nullptr;
    if (clip == "charge dirt") {
        points = &dustPositionsDigging;
    } else if (clip == "charge dirt in") {
        points = &dustPositionsEnteringDirt;
    } else if (clip == "telegraph dirt" || clip == "idle dirt") {
        // The telegraph and the idle clip in dirt share one set of points; clips not named here
        // throw up nothing.
        points = &dustPositionsTelegraphing;
    }
    if (!points) return;
    ObjectPool* pool = ObjectPool::Instance();
    const Vec3 root = GetObject().Position();
    for (const Vec2 p : *points) {
        const int times = engine::Random::Range(1, 4);
        for (int i = 0; i < times; ++i) {
            // Each piece lands up to 16 units from its point. Puff and particle are drawn
            // independently, so one spot can get both, one or neither.
            const Vec2 r = engine::Random::InsideUnitCircle() * 16.0f;
            const Vec3 at = root + Vec3{p.x + r.x, p.y + r.y, 0.0f};
            if (Utilities::GetRandomPercent(75)) {
                const bool flip = Utilities::GetRandomPercent(50);
                if (pool) pool->CreateRandom(kDirtPuff, at, nullptr, flip);
            }
            if (Utilities::GetRandomPercent(15)) {
                const bool flip = Utilities::GetRandomPercent(50);
                engine::SceneObject* piece = pool ? pool->CreateRandom(kDirtParticle, at, nullptr, flip) : nullptr;
                // Without a pool or a piece there is nothing to push; otherwise it is thrown
                // upward with a random sideways drift.
                if (piece) {
                    const float up = static_cast<float>(engine::Random::Range(170, 200));
                    const float side = static_cast<float>(engine::Random::Range(-100, 100));
                    if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
                        body->AddForce({side, up}, engine::ForceMode::IMPULSE);
                    }
                }
            }
        }
    }
}
