/*
 * Runs the gear as a set of states held in flags and counters: lying still, driving, drilling
 * down, pausing to turn and counting down to its explosion. The fixed step settles waits and
 * removal first, then moves and digs, then picks the animation, whose clip name in turn steers the
 * next step's speed. The frame update compares the position with the last one recorded, hands the
 * travel to the rider and turns a stalled gear. Init stores the hero and direction the rest relies
 * on, and once DestroyGear has run a flag stops both updates.
 */
#include "gear/relics/thrown/MobileGear.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "enemies/framework/Enemy.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "gear/relics/RelicKit.hpp"
#include "items/ItemsLinks.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "enemies/framework/Destructible.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/portals/Teleportable.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/ScrewPlatform.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

namespace {
constexpr int kSoundGap = 8;
constexpr int kSoundPriority = 128;
constexpr int kMoveSoundPriority = 5;
constexpr float kSoundBox = 64.0f;


// A diggable cell of the level's front grid that the gear may drill into.
bool DrillableCell(const Level& level, engine::Vec2 world)
{
    const TileGrid* grid = level.FrontGrid();
    if (!grid) return false;
    // Cells are looked up relative to the grid object, so its position comes off the world point
    // first.
    const engine::Vec3 g = grid->GetObject().Position();
    const Int2 cell = TileGrid::GridPositionFromPosition({world.x - g.x, world.y - g.y});
    const DiggableTile* dirt = grid->GetDiggableTile(cell.x, cell.y, true);
    if (!dirt) return false;
    const DiggableTileSet* set = dirt->m_DiggableTileSet;
    // Dirt without a tile set counts as drillable; only the CELLS and MAGIC sets are refused.
    return !set || (set->m_Id != DiggableTileSet::CELLS && set->m_Id != DiggableTileSet::MAGIC);
}
} // namespace

MobileGear* MobileGear::FindFrom(const engine::SceneObject& object)
{
    for (const engine::SceneObject* at = &object; at; at = at->Parent()) {
        if (MobileGear* gear = at->GetComponent<MobileGear>()) return gear;
    }
    return nullptr;
}

// The raw pointer is handed out only while the handle to the hero's object still resolves, so
// callers must check for null each time.
Player* MobileGear::Hero() const { return m_HeroObject.Get() ? m_Hero : nullptr; }

void MobileGear::Init(bool goingRight, Player* hero)
{
    // Comes first because the wall test below reads the hero's ground layer through Hero();
    // without a hero it falls back to m_StepLayer.
    if (hero) {
        m_Hero = hero;
        m_HeroObject = engine::MakeHandle(&hero->GetObject());
    }
    m_GoingRight = goingRight;
    if (m_FlippableObj) {
        engine::Vec3 s = m_FlippableObj->LocalScale();
        s.x = goingRight ? std::fabs(s.x) : -std::fabs(s.x);
        m_FlippableObj->SetLocalScale(s);
    }
    // Only stored here: the velocity is not sent to the body until the gear is activated, so its
    // first driving step starts from 3 units per step.
    xVel = goingRight ? kStartSpeed : -kStartSpeed;
    const engine::LayerMask ground = Hero() && Hero()->Ground() ? Hero()->Ground()->m_GroundLayer : m_StepLayer;
    if (Overlaps(Centre(), kWallTestRadius, ground, true)) {
        // Thrown into a wall: start back towards the hero.
        engine::Vec3 at = GetObject().Position();
        at.x += goingRight ? -kWallBack : kWallBack;
        GetObject().SetPosition(at);
    }
    SetAttack(false);
}

void MobileGear::OnStart()
{
    if (m_TrackCurrentLevel) m_TrackCurrentLevel->ForceUpdate();
    // Gives the first stall test a real starting point instead of the origin.
    pos_last = GetObject().Position2D();
    // Its attack breaking into a hittable that is not its own slows it down.
    m_HittableHits = {Destructible::OnHitStaticEvent(), [this](Destructible& hittable, engine::SceneObject* by) {
                          if (!by || m_Destroyed || !IsActivated() || FindFrom(*by) != this) return;
                          if (FindFrom(hittable.GetObject()) == this) return;
                          ReduceSpeed(m_HittableSpeed);
                      }};
    if (!m_HasCrushFilter || !m_LeftStep || !m_LeftStepTop || !m_RightStep || !m_RightStepTop) {
        static bool s_Said = false;
        if (!s_Said) engine::Log::Error("mobile gear: the template lacks its step probes or crush filter; it will not step up or be crushed");
        s_Said = true;
    }
}

bool MobileGear::Overlaps(engine::Vec2 at, float radius, engine::LayerMask mask, bool solidOnly) const
{
    const engine::QueryFilter filter = solidOnly ? engine::QueryFilter::Solid(mask) : engine::QueryFilter{mask, true};
    for (engine::Collider* c : engine::Physics::Get().OverlapCircleAll(at, radius, filter)) {
        // The gear's own colliders lie within reach of its probes, so they are skipped; without
        // this it could take itself for a wall.
        if (c && FindFrom(c->GetObject()) != this) return true;
    }
    return false;
}

void MobileGear::SetAttack(bool on)
{
    if (m_AttackObject) m_AttackObject->SetActive(on);
}

std::string MobileGear::CurrentAnimation() const { return m_Anim ? m_Anim->GetCurrentAnimation() : std::string(); }

bool MobileGear::TransformPlaying() const { return CurrentAnimation().starts_with("transform"); }

void MobileGear::Play(std::string_view clip)
{
    if (m_Anim) m_Anim->PlayAnimation(clip);
}

void MobileGear::Sound(std::string_view clip, float volume) const
{
    // Leaves before the pitch draw, so a dig heard off screen uses up no random number.
    if (CameraController::IsOnScreen(GetObject().Position2D(), kSoundBox, kSoundBox) == CameraController::OnScreenState::OffScreen) return;
    // The pitch is a run draw whether or not a sound service is there to play it.
    float pitch = 1.0f;
    // Digging varies its pitch between 0.9 and 1.1.
    if (clip == "dig_dirt") pitch = 0.9f + 0.2f * engine::Random::Value();
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    int priority = kSoundPriority;
    if (clip == "player_mobile_gear_move") priority = kMoveSoundPriority;
    // These two are cut off and restarted, so a new move or jump sound does not overlap the old
    // one.
    if (clip == "player_mobile_gear_move" || clip == "player_mobile_gear_jump") sound->StopSound(clip);
    sound->PlaySound(clip, volume, false, kSoundGap, false, pitch, priority);
}

void MobileGear::SetVelocity(engine::Vec2 perStep)
{
    // xVel and yVel are distances per fixed step, while the body takes distance per second: 3 per
    // step becomes 150 if a step lasts 0.02 s.
    if (m_Body) m_Body->SetVelocity(perStep / static_cast<float>(engine::Time::FixedDeltaTime()));
}

bool MobileGear::CarriesHero() const
{
    const Player* hero = Hero();
    const GroundDetection* ground = hero ? hero->Ground() : nullptr;
    if (!ground || !ground->m_Grounded) return false;
    // Standing on something that moves is not enough: the moving object under the hero must belong
    // to this very gear.
    const MovingProperty* moving = ground->m_MovingObject.Get();
    return moving && FindFrom(moving->GetObject()) == this;
}

// The stage's level holding a point; a room played on its own is the stage's current level without
// being listed among its levels.
static Level* StageLevelAt(engine::Vec2 at)
{
    if (Level* level = TrackCurrentLevel::GetLevelAtPosition(at)) return level;
    const StageController* stage = StageController::Instance();
    Level* current = stage ? stage->m_CurrentLevel : nullptr;
    return current && TrackCurrentLevel::IsInsideLevel(at, *current) ? current : nullptr;
}

Level* MobileGear::LevelHere() const
{
    // The tracked level wins; the search by position is the fallback while nothing is tracked.
    if (m_TrackCurrentLevel && m_TrackCurrentLevel->m_CurrentLevel) return m_TrackCurrentLevel->m_CurrentLevel;
    return StageLevelAt(GetObject().Position2D());
}

bool MobileGear::DiggableDirtUnderneath(bool withMargin) const
{
    // Asked apart from LevelHere, which may still return a tracked level after the gear has left
    // every level's bounds.
    if (!StageLevelAt(GetObject().Position2D())) return false;
    const Level* level = LevelHere();
    if (!level || level->m_SpecialType == ::SpecialRoomType::DECISION_ROOM) return false;
    if (!m_GroundDetection || m_GroundDetection->m_GroundPoints.size() < 2) return false;
    // The first and last ground points stand for the two ends of the gear, so both ends need dirt
    // below before it may sink.
    const engine::Vec2 first = m_GroundDetection->GroundPoint(0);
    const engine::Vec2 second = m_GroundDetection->GroundPoint(m_GroundDetection->m_GroundPoints.size() - 1);
    if (!DrillableCell(*level, first) || !DrillableCell(*level, second)) return false;
    if (!withMargin) return true;
    constexpr float kColumn = static_cast<float>(TileGrid::kCellSize);
    return DrillableCell(*level, first - engine::Vec2{kColumn, 0.0f}) && DrillableCell(*level, second + engine::Vec2{kColumn, 0.0f});
}

void MobileGear::PlayerLand()
{
    // Landing again during the wait changes nothing, so repeated hops cannot keep restarting it.
    if (m_Activating || IsActivated()) return;
    m_Activating = true;
    m_RiderCheck = true;
    m_ActivateWait = 0.0;
}

void MobileGear::OnHit(Player* player, bool bopped, bool downwardDig)
{
    if (!player) return;
    // A running gear answers only to a downward dig, which turns it. A resting one starts at once
    // when struck, without the rider wait, but ignores a bop, which leaves the start to
    // PlayerLand.
    if (IsActivated()) {
        if (downwardDig) Reverse(false);
        return;
    }
    if (bopped || m_Activating) return;
    RelicKit::Effect("smack short", 0, GetObject().Position());
    Activate();
}

void MobileGear::Activate()
{
    m_Activating = false;
    // From here on PhysicsStep adds gravity to yVel itself, so the body's own must be off or the
    // gear would fall twice as hard.
    if (m_Body) m_Body->SetGravityScale(0.0f);
    // One marks the gear as activated and is still within kTurnGuardSteps, so a switch to drilling
    // just below skips the turning pause and the same-spot test.
    m_ActivatedTimer = 1;
    SetAttack(true);
    pos_last = GetObject().Position2D();
    if (DiggableDirtUnderneath(false)) {
        SwitchToDrillDown();
    } else {
        Sound("player_mobile_gear_move", 0.4f);
    }
}

void MobileGear::ReduceSpeed(float speed)
{
    // Downward speed is negative, so max is the cap there: -2.5 capped at 1.5 gives -1.5. The cap
    // does not last: driving at 1.5, the gear is back at 3 after eight steps of 0.2.
    if (m_MovingDown) {
        yVel = std::max(yVel, -speed);
    } else if (m_GoingRight) {
        xVel = std::min(xVel, speed);
    } else {
        xVel = std::max(xVel, -speed);
    }
}

void MobileGear::OnFixedUpdate()
{
    if (m_Destroyed) return;
    if (m_Activating) {
        // Waits 0.25 s at a time until the hero is seen riding it.
        m_ActivateWait += engine::Time::FixedDeltaTime();
        // The tiny tolerance keeps rounding in the summed step times from delaying the check by a
        // whole step. If the hero is not riding, the wait starts over.
        if (m_ActivateWait + 1e-9 >= kRiderCheckSeconds) {
            m_ActivateWait = 0.0;
            if (!m_RiderCheck || CarriesHero()) Activate();
        }
    }
    if (m_Pausing) StepPause();
    if (m_DestroyTimer >= 0 && ++m_DestroyTimer >= kSelfDestructSteps) {
        DestroyGear();
        return;
    }
    const engine::Vec2 at = GetObject().Position2D();
    if (RelicKit::OffScreen(at, kOffScreenMargin)) {
        // Just past the 16 margin it has 150 steps in a row to come back; past 180 it goes at
        // once. Any step on screen resets the count.
        if (++m_OffscreenTimer >= kOffScreenSteps || RelicKit::OffScreen(at, kFarOffScreenMargin)) {
            DestroyGear();
            return;
        }
    } else {
        m_OffscreenTimer = 0;
    }
    PhysicsStep();
    // The physics step can itself remove the gear, when SwitchToDrillDown finds it turning on one
    // spot.
    if (m_Destroyed) return;
    AnimationStep();
    if (Crushed()) DestroyGear();
}

void MobileGear::PhysicsStep()
{
    if (CarriesHero()) m_NumTeleportsWithoutPlayer = 0;
    // Lets the next frame update run one stall test. Frames without a physics step in between are
    // skipped, since an unmoved gear would look stalled.
    toUpdate = true;
    yVel = std::max(yVel - kGravityStep, -kMaxFall);
    const bool grounded = m_GroundDetection && m_GroundDetection->m_Grounded;
    // Until activation the body moves under its own velocity; this only limits the fall and stops
    // sideways sliding on the ground.
    if (!IsActivated()) {
        if (m_Body) {
            engine::Vec2 v = m_Body->Velocity();
            v.y = std::max(v.y, -kUnactivatedFallCap);
            if (grounded) v.x = 0.0f;
            m_Body->SetVelocity(v);
        }
        return;
    }
    if (m_Pausing) {
        // Clearing both speeds makes the gear set off from rest after the pause, needing 15 steps
        // of 0.2 to reach 3.
        xVel = yVel = 0.0f;
        return;
    }
    if (IsSelfDestructing()) return;
    ++m_ActivatedTimer;
    ++m_ReversedTimer;
    if (!m_MovingDown) {
        if (DiggableDirtUnderneath(true)) {
            SwitchToDrillDown();
            return;
        }
        // A small steady push down replaces the gathered fall speed, keeping the gear against the
        // ground without a sudden drop at an edge.
        if (grounded) yVel = -kGroundedFall;
    }
    const bool transform = TransformPlaying();
    if (transform) {
        // While changing shape it either coasts, losing a tenth each step (3, 2.7, 2.43), or
        // stands still. Holding m_ReversedTimer at zero keeps that slowness from counting as a
        // stall.
        yVel = m_WillMoveDuringTransform ? yVel * kTransformSlowing : 0.0f;
        m_ReversedTimer = 0;
    }
    m_Digging = false;
    const engine::Vec2 p = Centre();
    if (m_MovingDown) {
        SetVelocity({0.0f, yVel});
        // The cap acts after this step's velocity is sent, so in steady dirt each step sends -2.5
        // - 0.2 = -2.7 and is then capped to -2.5 again.
        if (Dig({p.x, p.y - kDownDigBelow}, kDownDig)) yVel = std::max(yVel, -kDigFallCap);
    } else {
        if (transform) {
            xVel = m_WillMoveDuringTransform ? xVel * kTransformSlowing : 0.0f;
        } else {
            xVel += m_GoingRight ? kAcceleration : -kAcceleration;
            xVel = std::clamp(xVel, -kMaxSpeed, kMaxSpeed);
        }
        SetVelocity({xVel, yVel});
        const float side = m_GoingRight ? 1.0f : -1.0f;
        Dig({p.x + side * kAheadDigForward, p.y + kAheadDigUp}, kAheadDig);
        // A climb ends the step early, skipping the ledge test and leaving m_Grounded_last as it
        // was.
        if (StepUp()) {
            m_NoDiggingTimer = m_Digging ? 0 : m_NoDiggingTimer + 1;
            return;
        }
    }
    if (!m_MovingDown && !grounded && m_Grounded_last) {
        // Takes effect on the next step, less gravity: 3.2 - 0.2 = 3.0 upward. Needing ground on
        // the previous step makes it a single hop, not a climb through the air.
        yVel = kLedgeHop;
        Sound("player_mobile_gear_jump", 0.7f);
    }
    m_Grounded_last = grounded;
    m_NoDiggingTimer = m_Digging ? 0 : m_NoDiggingTimer + 1;
}

bool MobileGear::Dig(engine::Vec2 centre, engine::Vec2 size)
{
    Vazovi* vazovi = Vazovi::Instance();
    if (!vazovi) return false;
    const Vazovi::DigData dig = vazovi->Dig({centre.x, centre.y, 0.0f}, LevelHere(), size, false, 0, kDigDustPuffs, nullptr, &GetObject());
    // Only dirt actually hit counts as digging; m_Digging then resets m_NoDiggingTimer, which
    // decides the gear's shape in AnimationStep.
    if (!dig.hitDirtTile) return false;
    m_Digging = true;
    Sound("dig_dirt", 0.4f);
    return true;
}

bool MobileGear::StepUp()
{
    engine::SceneObject* low = m_GoingRight ? m_RightStep : m_LeftStep;
    engine::SceneObject* top = m_GoingRight ? m_RightStepTop : m_LeftStepTop;
    if (!low || !top) return false;
    // A step is climbable when the low probe touches something solid and the top probe is clear.
    // The top probe is not limited to solids, so it is the stricter test.
    if (!Overlaps(low->Position2D(), kStepProbeRadius, m_StepLayer, true)) return false;
    if (Overlaps(top->Position2D(), kStepProbeRadius, m_StepLayer, false)) return false;
    engine::Log::Info("step up");
    const engine::Vec3 move{m_GoingRight ? kStepUp.x : -kStepUp.x, kStepUp.y, 0.0f};
    // Asked before the gear is moved, so the hero can be shifted by the same amount and stay on
    // top.
    const bool riding = CarriesHero();
    GetObject().SetPosition(GetObject().Position() + move);
    if (riding) Hero()->GetObject().SetPosition(Hero()->GetObject().Position() + move);
    return true;
}

void MobileGear::SwitchToDrillDown()
{
    if (m_ActivatedTimer > kTurnGuardSteps) {
        // Compared with the last completed Reverse; the stored position starts at 1e9, so a gear
        // that has never turned cannot fail this.
        if (!IsSelfDestructing() && (GetObject().Position2D() - m_PositionLastReverse).Length() < kSameSpotTurn) {
            // Turning on one spot: stuck.
            DestroyGear();
            return;
        }
        StartPause(true);
    } else {
        Sound("player_mobile_gear_move", 0.4f);
    }
    m_MovingDown = true;
    const std::string current = CurrentAnimation();
    // Only a gear in its digging shape needs to fold back; in move, idle or revup it already has
    // its wheels out.
    if (current != "move" && current != "idle" && current != "revup") Play("revert vertical");
}

void MobileGear::Reverse(bool fromDrillingDown)
{
    if (fromDrillingDown) {
        // After drilling, the hero's facing picks the new direction, which lets a rider steer;
        // without a hero the old direction stays.
        if (Hero()) m_GoingRight = Hero()->IsFacingRight();
    } else {
        // The flip is kept even when dirt below sends the gear drilling instead.
        m_GoingRight = !m_GoingRight;
        if (DiggableDirtUnderneath(false)) {
            SwitchToDrillDown();
            return;
        }
    }
    StartPause(fromDrillingDown);
    Sound("player_mobile_gear", 0.8f);
    m_MovingDown = false;
    const std::string current = CurrentAnimation();
    if (current != "move" && current != "revup") Play(fromDrillingDown ? "revert vertical" : "revert horizontal");
    m_PositionLastReverse = GetObject().Position2D();
}

void MobileGear::StartPause(bool moveSoundAtEnd)
{
    if (m_Destroyed) return;
    m_Pausing = true;
    m_PauseWaitingForRevert = false;
    m_PauseMoveSound = moveSoundAtEnd;
    m_PauseWait = 0.0;
    SetAttack(false);
    if (m_Body) {
        // Kinematic with zero velocity and an empty move vector, the gear holds still and does not
        // drag its rider during the pause.
        m_Body->SetKinematic(true);
        m_Body->SetVelocity({0.0f, 0.0f});
    }
    if (m_MovingProperty) m_MovingProperty->m_Move = {};
    // Stays zero through the pause, because PhysicsStep returns before counting. The stall test
    // then waits for the third step after it, when the speed is 0.6 and above the 0.3 limit.
    m_ReversedTimer = 0;
}

void MobileGear::StepPause()
{
    if (!m_PauseWaitingForRevert) {
        m_PauseWait += engine::Time::FixedDeltaTime();
        if (m_PauseWait + 1e-9 < kPauseSeconds) return;
        m_PauseWaitingForRevert = true;
    }
    // The pause ends only when both the 0.4 s have passed and the revert clip is over, whichever
    // takes longer.
    if (CurrentAnimation().starts_with("revert")) return;
    m_Pausing = false;
    if (m_Body) m_Body->SetKinematic(false);
    if (m_PauseMoveSound) Sound("player_mobile_gear_move", 0.4f);
    SetAttack(true);
}

void MobileGear::StartSelfDestruct()
{
    // Zero starts the countdown, as -1 means none. OnFixedUpdate removes the gear on the 60th
    // step, and meanwhile PhysicsStep leaves it where it stands.
    m_DestroyTimer = 0;
    SetAttack(false);
    Sound("player_mobile_gear", 0.8f);
    if (m_Body) {
        m_Body->SetKinematic(true);
        m_Body->SetVelocity({0.0f, 0.0f});
    }
}

void MobileGear::OnUpdate()
{
    if (m_Destroyed || !toUpdate) return;
    StallTest();
}

void MobileGear::StallTest()
{
    const engine::Vec2 p = GetObject().Position2D();
    float dx = p.x - pos_last.x;
    const float dy = p.y - pos_last.y;
    const bool withRider = teleportedWithPlayerThisFrame;
    // After a portal jump with the rider, the sideways move is measured from the hero to the gear,
    // so he is brought to it rather than shifted by the whole jump.
    if (withRider && Hero()) dx = p.x - Hero()->GetObject().Position().x;
    if (m_MovingProperty) {
        m_MovingProperty->m_UseMoveVector = true;
        // Vertical travel is passed on only for a portal jump; otherwise the rider gets the
        // sideways part alone.
        m_MovingProperty->m_Move = IsActivated() ? engine::Vec3{dx, withRider ? dy : 0.0f, 0.0f} : engine::Vec3{};
    }
    teleportedWithPlayerThisFrame = false;
    pos_last = p;
    if (!TransformPlaying()) {
        const bool busy = m_Pausing || IsSelfDestructing();
        const int lastTeleport = m_Teleportable ? m_Teleportable->TimeLastTeleported : 0;
        // Needs a third portal trip without the hero and then more than 25 steps since the last
        // one; if he is seen riding before that, PhysicsStep clears the count.
        if (m_NumTeleportsWithoutPlayer > kPortalLoopsAlone && lastTeleport + kPortalLoopSteps < Teleportable::StageStep()) {
            DestroyGear();
            return;
        }
        // A stall while drilling means the bottom is reached, so the gear goes back to driving;
        // this does not add to m_Bounces.
        if (IsActivated() && m_MovingDown && std::fabs(dy) < kStallDistance && !busy && m_ReversedTimer > kTurnGuardSteps) {
            Reverse(true);
        } else if (IsActivated() && !m_MovingDown && std::fabs(dx) < kStallDistance && !busy && m_ReversedTimer > kTurnGuardSteps) {
            m_NumberOfEnemiesHitInOneMove = 0;
            // Bounces are never reset: the first and second sideways stalls turn the gear, the
            // third starts the countdown.
            if (++m_Bounces >= kStallsBeforeSelfDestruct) {
                StartSelfDestruct();
            } else {
                Reverse(false);
            }
        }
    }
    toUpdate = false;
}

void MobileGear::AnimationStep()
{
    if (!IsActivated()) {
        Play("idle");
        return;
    }
    if (IsSelfDestructing()) {
        Play("explosion tell");
        return;
    }
    const std::string current = CurrentAnimation();
    if (m_Pausing) {
        if (current == "move") Play("revup");
        return;
    }
    // Waiting for more than four steps without dirt keeps short gaps in the soil from flicking the
    // gear between shapes.
    if (m_NoDiggingTimer > kTransformAfterDigSteps) {
        if (current == "idle" || current == "revup") Play("move");
    } else if (current == "move" || current == "idle" || current == "revup") {
        // Coasting through the change is only for a gear already rolling; one that meets dirt
        // right after starting stands still until the clip ends.
        m_WillMoveDuringTransform = current == "move" && m_ActivatedTimer > kTransformAfterDigSteps;
        Play(m_MovingDown ? "transform vertical" : "transform horizontal");
    }
    // The pause returns above, so the picture is mirrored only once the turn is finished.
    if (m_FlippableObj) {
        engine::Vec3 s = m_FlippableObj->LocalScale();
        s.x = m_GoingRight ? std::fabs(s.x) : -std::fabs(s.x);
        m_FlippableObj->SetLocalScale(s);
    }
}

bool MobileGear::Crushed() const
{
    if (!m_HasCrushFilter) return false;
    // Skips one step in six and tests on the other five.
    if (engine::Time::FixedStepCount() % kCrushSkipEvery == 0) return false;
    const engine::Vec2 p = Centre();
    const engine::QueryFilter filter = engine::QueryFilter::Solid(m_CrushLayer);
    std::array<engine::RayHit, 1> left{}, right{};
    engine::Physics& physics = engine::Physics::Get();
    // Two upward rays, 13 to each side of the centre, run from 5 below it to 5 above.
    const int l = physics.RayCast({p.x - kCrushRaySide, p.y - kCrushRayBelow}, {0.0f, 1.0f}, kCrushRayLength, filter, left);
    const int r = physics.RayCast({p.x + kCrushRaySide, p.y - kCrushRayBelow}, {0.0f, 1.0f}, kCrushRayLength, filter, right);
    // Both sides must be blocked and at least one by a screw platform, so plain walls on both
    // sides do not crush it.
    if (l < 1 || r < 1) return false;
    auto screw = [](const engine::RayHit& hit) {
        return hit.collider && hit.collider->GetObject().GetComponentInParent<ScrewPlatform>(true) != nullptr;
    };
    return screw(left[0]) || screw(right[0]);
}

void MobileGear::EnemyHit(Enemy* enemy)
{
    if (!enemy || m_Destroyed) return;
    // An enemy that survives the hit blows the gear up; one without health left counts towards the
    // feat.
    if (enemy->m_Health > 0.0f) {
        DestroyGear();
        return;
    }
    ++m_NumberOfEnemiesHitInOneMove;
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    const std::string feat(kFeat);
    const std::optional<int> target = hooks.featTarget ? hooks.featTarget(feat) : std::nullopt;
    // Equality unlocks the feat at the exact count, so further kills in the same move do not
    // unlock it again. A sideways stall resets the count.
    if (target && m_NumberOfEnemiesHitInOneMove == *target && hooks.unlockFeat) hooks.unlockFeat(feat);
}

void MobileGear::OnTeleport(float inRotation, float outRotation)
{
    if (CarriesHero()) {
        teleportedWithPlayerThisFrame = true;
        m_NumTeleportsWithoutPlayer = 0;
    } else {
        ++m_NumTeleportsWithoutPlayer;
    }
    // Brings any angle into 0 to 359, negative ones included: -90 becomes 270 and 450 becomes 90.
    const int in = ((static_cast<int>(std::lround(inRotation)) % 360) + 360) % 360;
    const int out = ((static_cast<int>(std::lround(outRotation)) % 360) + 360) % 360;
    // Only portals with the same rotation need the motion turned round, sideways for 90 and 270,
    // vertically otherwise.
    if (in != out) return;
    const bool sideways = in == 90 || in == 270;
    if (IsActivated()) {
        if (sideways) {
            xVel = -xVel;
        } else {
            yVel = -yVel;
        }
    } else if (m_Body) {
        // A resting gear's motion lives in the body, not in xVel and yVel, so it is turned there.
        engine::Vec2 v = m_Body->Velocity();
        if (sideways) {
            v.x = -v.x;
        } else {
            v.y = -v.y;
        }
        m_Body->SetVelocity(v);
    }
}

void MobileGear::DestroyGear()
{
    if (m_Destroyed) return;
    // Set before anything else, so a second call does nothing and the explosion happens once.
    m_Destroyed = true;
    const engine::Vec3 at = m_FlippableObj ? m_FlippableObj->Position() : GetObject().Position();
    // The effect is placed under the gear's parent, not the gear, so it is not removed along with
    // it.
    if (!m_ExplosionPrefab.empty()) RelicKit::Effect(m_ExplosionPrefab, 0, at, GetObject().Parent());
    // The hero's slot is cleared only if it still holds this gear; by now it may refer to another.
    if (Player* hero = Hero(); hero && hero->m_MobileGear.Get() == &GetObject()) hero->m_MobileGear = {};
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateItemState();
    Sound("player_mobile_gear_explode", 0.7f);
    engine::Destroy(&GetObject());
}
