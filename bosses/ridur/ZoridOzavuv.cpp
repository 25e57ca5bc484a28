/*
 * Runs a boss fight: it builds the attack states, steps them on each physics step, and gives them
 * the movement, form changes, attack damage, conveyor dirt and screen shake they work with.
 * OnStart does the set-up once, then the handlers for entering the room and ending the intro move
 * the state machine from waiting to entering to idling. PhysicsUpdate steps the current state
 * first, then the watchdog, the tremble and the jump clips, so these see what the state has just
 * done. A form change swaps colliders, dig areas, layer and clip together. Dirt pattern and speed
 * go through ConveyorWallRoll, whose next pattern is shared, static data.
 */
#include "bosses/ridur/ZoridOzavuv.hpp"

#include <cmath>

#include "bosses/framework/BossRoomColliderControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/ridur/DK_BigRidurMachine.hpp"
#include "bosses/ridur/states/ZoridOzavuvBigRidur.hpp"
#include "bosses/ridur/states/ZoridOzavuvBodyAttack.hpp"
#include "bosses/ridur/states/ZoridOzavuvDive.hpp"
#include "bosses/ridur/states/ZoridOzavuvShoot.hpp"
#include "bosses/ridur/states/ZoridOzavuvSpinTop.hpp"
#include "bosses/ridur/states/ZoridOzavuvStates.hpp"
#include "bosses/ridur/states/ZoridOzavuvWallSlam.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/RaycastCollider.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "terrain/moving/ConveyorDirtPatternCreator.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"

namespace Enemies::ZoridOzavuv {

namespace {
// The states that wait on the room to end them.
bool IsWatched(const std::string& key)
{
    // The keys are compared with the text of State::ToString(), so a renamed state key must be
    // changed here too, or that state silently loses its time limit. A state not listed, such as
    // idle, may run for as long as it likes.
    for (std::string_view k : {"JumpToRidurAttack", "RidurIntoWallOrDirt", "TransformOutOfRidurFormAndFallPhase1",
                               "RidurBodyAttack", "WallSlam", "SpinTopAttack"}) {
        if (key == k) return true;
    }
    return false;
}

void SetActive(engine::SceneObject* object, bool on)
{
    if (object) object->SetActive(on);
}
} // namespace

// The name is checked again after the lookup, so a clip returned under another name counts as
// missing and never gets this clip's delegates. A null animator gives null as well.
Animated::ANIMATION* ClipNamed(Animated* anim, std::string_view name)
{
    Animated::ANIMATION* clip = anim ? anim->GetAnimation(name) : nullptr;
    return clip && clip->name == name ? clip : nullptr;
}

// When the clip is missing, fn is dropped without a message, so a state that waits for it needs
// another way to end. The function is added beside those already there, so binding on every entry
// to a state would pile up calls.
void OnClipEnd(Animated* anim, std::string_view name, AnimCallback::Fn fn)
{
    if (Animated::ANIMATION* clip = ClipNamed(anim, name)) clip->m_EndOfAnimationDelegate.Add(std::move(fn));
}

ZoridOzavuv::ZoridOzavuv() = default;

ZoridOzavuv::~ZoridOzavuv()
{
    // Cleared only if it still points here: when a newer boss has already put itself in Instance,
    // the end of the older one must not wipe it. OnDestroy makes the same check, so Instance is
    // let go at whichever comes first.
    if (Instance == this) Instance = nullptr;
}

void ZoridOzavuv::OnDestroy()
{
    if (Instance == this) Instance = nullptr;
}

Animated* ZoridOzavuv::Anim() const { return _enemy ? _enemy->m_Anim : nullptr; }

Level* ZoridOzavuv::CurrentLevel() const { return _enemy ? _enemy->m_Level : nullptr; }

// The state machine doubles as the "already started" mark, because OnPlayerEnteredRoom and
// OnIntroDialogueEnded call this early when it is missing. Work put above the guard would run a
// second time at the regular start.
void ZoridOzavuv::OnStart()
{
    // The room may be entered in the frame the boss is made, before its start.
    if (_stateMachine) return;
    Instance = this;
    // One-way platforms are no walls for the boss's own probes.
    if (_raycastCollider) {
        // The filter keeps a hit when it returns true. A hit without a collider is kept too, since
        // only a known one-way collider is turned down.
        _raycastCollider->raycastFilter = [](const engine::RayHit& hit) { return !(hit.collider && hit.collider->HasOneWayEffector()); };
    }
    SetKinematic(true);
    // The layer, order and depth are noted before any state runs, because SetToDefaultLayer puts
    // these values back. Read after a SetToBackLayer, they would leave the boss behind the scenery
    // for good.
    if (_spriteRenderer) {
        _defaultSortingLayer = _spriteRenderer->SortingLayerName();
        _defaultSortingOrder = _spriteRenderer->SortingOrder();
    }
    _defaultZValue = GetObject().Position().z;
    BuildStates();
    // Footsteps of the run shake the view a little.
    if (Animated* anim = Anim()) {
        if (Animated::ANIMATION* run = ClipNamed(anim, "run")) {
            for (int frame : {3, 7}) {
                run->m_FrameDelegates[frame].Add([] {
                    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 1.0f, 1.3f, 0.82f, 1.0f, false, true);
                });
            }
        }
    }
    BindSounds();
    BindEffects();
    if (Level* level = CurrentLevel()) ConveyorWallRoll::ToggleConveyorsInLevel(*level, false);
    CreateBackgroundBag();
    m_IsOnWall = false;
}

void ZoridOzavuv::BuildStates()
{
    using namespace States;
    StateMachine::StateMap map;
    // The key text is copied into a string of the map's own, and the state's pointer is moved in.
    // Each state holds a reference to this boss, which owns the machine, so no state may be used
    // after the boss is gone.
    auto add = [&](std::string_view key, std::shared_ptr<State> state) { map.emplace_back(std::string(key), std::move(state)); };
    add(DK_Wait::Key, std::make_shared<DK_Wait>(*this));
    add(DK_Enter::Key, std::make_shared<DK_Enter>(*this));
    add(DK_Idle::Key, std::make_shared<DK_Idle>(*this));
    add(DK_SpinTopAttack::Key, std::make_shared<DK_SpinTopAttack>(*this));
    add(DK_JumpToRidurAttack::Key, std::make_shared<DK_JumpToRidurAttack>(*this));
    add(DK_RidurIntoWallOrDirt::Key, std::make_shared<DK_RidurIntoWallOrDirt>(*this));
    add(DK_TransformOutOfRidurFormAndFallPhase1::Key, std::make_shared<DK_TransformOutOfRidurFormAndFallPhase1>(*this));
    add(DK_WallSlam::Key, std::make_shared<DK_WallSlam>(*this));
    add(DK_RunToWall::Key, std::make_shared<DK_RunToWall>(*this));
    add(DK_Punch::Key, std::make_shared<DK_Punch>(*this));
    add(DK_ShootRidur::Key, std::make_shared<DK_ShootRidur>(*this));
    add(DK_ShootRidurInDirt::Key, std::make_shared<DK_ShootRidurInDirt>(*this));
    add(DK_WalkThroughDirt::Key, std::make_shared<DK_WalkThroughDirt>(*this));
    add(DK_CallDirtToStart::Key, std::make_shared<DK_CallDirtToStart>(*this));
    add(DK_RidurBodyAttack::Key, std::make_shared<DK_RidurBodyAttack>(*this));
    add(DK_WaitForNextState::Key, std::make_shared<DK_WaitForNextState>(*this));
    add(DK_ControlBigRidur::Key, std::make_shared<DK_ControlBigRidur>(*this));
    add(DK_OnTriggerTrueEnding::Key, std::make_shared<DK_OnTriggerTrueEnding>(*this));
    // The machine begins in the waiting state and is moved on from outside: OnPlayerEnteredRoom
    // changes it to DK_Enter and OnIntroDialogueEnded to DK_Idle.
    _stateMachine = std::make_unique<StateMachine>(map, DK_Wait::Key);
}

// --- room and screen ---

void ZoridOzavuv::SetupWalls()
{
    if (!_raycastCollider || !_ground) {
        engine::Log::Error("drill boss: no ray caster or ground detection to measure the room with");
        return;
    }
    // The signs choose the sides: plus x and minus y look right and down, and the second cast
    // looks left and up. Each result is copied before use because the next cast writes to the same
    // collisions member.
    _raycastCollider->UpdateCollisions({10000.0f, -10000.0f}, _ground->m_GroundLayer);
    const auto first = _raycastCollider->collisions;
    // A side that isn't hit is logged and keeps its earlier value, so one failed probe does not
    // spoil the other three. The boss has to be inside the room when this is called, as the rays
    // start from its caster.
    if (first.right) WallRightX = first.rightHit.point.x;
    else engine::Log::Error("Could not get the right wall!");
    if (first.below) GroundY = first.belowHit.point.y;
    else engine::Log::Error("Could not get the ground!");
    _raycastCollider->UpdateCollisions({-10000.0f, 10000.0f}, _ground->m_GroundLayer);
    const auto second = _raycastCollider->collisions;
    if (second.left) WallLeftX = second.leftHit.point.x;
    else engine::Log::Error("Could not get the left wall!");
    if (second.above) CeilingY = second.aboveHit.point.y;
    else engine::Log::Error("Could not get the ceiling!");
    engine::Log::Info("drill boss: room left " + std::to_string(static_cast<int>(WallLeftX)) + " right " +
                      std::to_string(static_cast<int>(WallRightX)) + " ground " + std::to_string(static_cast<int>(GroundY)) +
                      " ceiling " + std::to_string(static_cast<int>(CeilingY)));
}

engine::Vec3 ZoridOzavuv::Position() const { return GetObject().Position(); }

float ZoridOzavuv::GetDirectionXBasedOnWallDistance() const
{
    return ZoridOzavuvRules::DirectionXBasedOnWallDistance(Position().x, WallLeftX, WallRightX);
}

void ZoridOzavuv::FlipBasedOnWall()
{
    if (_enemy) _enemy->Flip(GetDirectionXBasedOnWallDistance() == -1.0f);
}

float ZoridOzavuv::GetWallAndOffsetBasedOnPlayerSide() const
{
    return ZoridOzavuvRules::WallAndOffsetBasedOnPlayerSide(NearestPlayer().x, WallLeftX, WallRightX, m_Size.x);
}

namespace {
struct View {
    float x = 0.0f, y = 0.0f, halfW = 0.0f, halfH = 0.0f;
};
// Gives the camera's centre and half its width and height. Without a main camera all four stay 0,
// so the screen edges all come out as 0 and IsOffScreen tests against an empty view at the origin.
View CameraView()
{
    View v;
    if (engine::Camera* camera = engine::Camera::Main()) {
        const engine::Vec3 p = camera->GetObject().Position();
        const engine::Vec2 half = camera->HalfExtents();
        v = {p.x, p.y, half.x, half.y};
    }
    return v;
}
} // namespace

bool ZoridOzavuv::IsOffScreen(float errorX, float errorY) const
{
    const View v = CameraView();
    const engine::Vec3 p = Position();
    return ZoridOzavuvRules::IsOffScreen(p.x, p.y, v.x, v.y, v.halfW, v.halfH, m_Size.x, m_Size.y, errorX, errorY);
}

float ZoridOzavuv::ScreenLeftX() const { const View v = CameraView(); return v.x - v.halfW; }
float ZoridOzavuv::ScreenRightX() const { const View v = CameraView(); return v.x + v.halfW; }
float ZoridOzavuv::ScreenBottomY() const { const View v = CameraView(); return v.y - v.halfH; }
float ZoridOzavuv::ScreenTopY() const { const View v = CameraView(); return v.y + v.halfH; }

// With no stage or no hero the boss's own position is returned, so ToNearestPlayer is then a zero
// vector. Code that divides by its length or takes a direction from it must allow for that.
engine::Vec3 ZoridOzavuv::NearestPlayer() const
{
    const engine::Vec3 p = Position();
    if (StageController* stage = StageController::Instance()) {
        if (Player* hero = stage->GetNearestPlayer(p.x, p.y)) return hero->GetObject().Position();
    }
    return p;
}

engine::Vec3 ZoridOzavuv::ToNearestPlayer() const { return NearestPlayer() - Position(); }

engine::Vec3 ZoridOzavuv::CurVelocity() const
{
    const engine::Vec2 v = _enemy && _enemy->m_Body ? _enemy->m_Body->Velocity() : engine::Vec2{};
    return {v.x, v.y, 0.0f};
}

// Neither part is ever 0: standing still counts as right and up. A velocity of (0, 0) gives (1,
// 1), and (-30, 0) gives (-1, 1).
engine::Vec2 ZoridOzavuv::MovementDir() const
{
    const engine::Vec3 v = CurVelocity();
    return {v.x < 0.0f ? -1.0f : 1.0f, v.y < 0.0f ? -1.0f : 1.0f};
}

// --- movement ---

void ZoridOzavuv::Move(float x, float y)
{
    // Both axes are replaced at once. To change one and keep the other, pass the current value
    // along, as MoveXVelocityTo does with y.
    if (_enemy && _enemy->m_Body) _enemy->m_Body->SetVelocity({x, y});
}

void ZoridOzavuv::RotateTowardsMovementDirection()
{
    const engine::Vec3 v = CurVelocity();
    // At rest the last angle is kept; atan2(0, 0) is 0 and would snap the pivot to -90 degrees.
    if (v.x == 0.0f && v.y == 0.0f) return;
    // The 90 degrees are taken off because the picture points up at angle 0. Moving up, atan2
    // gives 90 and the pivot 0; moving right, it gives 0 and the pivot -90.
    SetPivotAngle(std::atan2(v.y, v.x) * 180.0f / 3.14159265f - 90.0f);
}

void ZoridOzavuv::OffsetSprite(float x, float y)
{
    if (!_spriteRenderer) return;
    engine::SceneObject& picture = _spriteRenderer->GetObject();
    const engine::Vec3 p = picture.LocalPosition();
    // The shift is added to the present local position, so calls add up. An offset of (5, 0) is
    // undone by (-5, 0), not by (0, 0).
    picture.SetLocalPosition(engine::Vec3{p.x + x, p.y + y, p.z});
}

void ZoridOzavuv::ResetRotation() { SetPivotAngle(0.0f); }

float ZoridOzavuv::PivotAngle() const { return _rotationPivot ? _rotationPivot->LocalRotation() : 0.0f; }

void ZoridOzavuv::SetPivotAngle(float degrees)
{
    if (_rotationPivot) _rotationPivot->SetLocalRotation(degrees);
}

void ZoridOzavuv::MoveXVelocityTo(float target, float step)
{
    const engine::Vec3 v = CurVelocity();
    // The last step lands on the target instead of passing it, which would make the speed swing
    // around it. From 0 to 100 by 30 the calls give 30, 60, 90, then 100, as the 10 left is within
    // one step.
    const float x = std::abs(target - v.x) <= step ? target : v.x + (target > v.x ? step : -step);
    Move(x, v.y);
}

// Sets the flags that make PhysicsUpdate follow the flight through UpdateJump. Horizontal speed is
// set to 0, so a state that wants an arc must give the sideways speed after this call.
void ZoridOzavuv::Jump(float jumpPower, bool playJumpUpAnim)
{
    _isJumpPeak = false;
    _isJumping = true;
    _isRising = true;
    Move(0.0f, jumpPower);
    if (playJumpUpAnim) Play("zoridozavuv_jump_rise", false);
}

// Ends only the tracking of the jump and its clips. The body keeps its velocity, so a boss in the
// air goes on flying or falling.
void ZoridOzavuv::CancelJump()
{
    _isJumping = false;
    _isRising = false;
    _isJumpPeak = false;
}

void ZoridOzavuv::SetKinematic(bool kinematic)
{
    if (_enemy && _enemy->m_Body) _enemy->m_Body->SetKinematic(kinematic);
}

bool ZoridOzavuv::Grounded() const { return _ground && _ground->m_Grounded; }

void ZoridOzavuv::Play(std::string_view clip, bool restart)
{
    if (Animated* anim = Anim()) anim->PlayAnimation(clip, restart);
}

std::string ZoridOzavuv::CurrentAnimation() const
{
    Animated* anim = Anim();
    return anim ? anim->GetCurrentAnimation() : std::string{};
}

// Picks the clip from the vertical speed. _isRising gives the peak one step of its own and keeps a
// speed of exactly 0 at the top from being taken for a landing. Speeds of 5, -2, -9 and 0 play
// rise, peak, fall and idle, and the last one ends the jump.
void ZoridOzavuv::UpdateJump()
{
    const float vy = CurVelocity().y;
    if (vy > 0.0f) {
        Play("zoridozavuv_jump_rise", false);
    } else if (_isRising) {
        _isJumpPeak = true;
        Play("zoridozavuv_jump_peak", false);
        _isRising = false;
    } else if (vy < 0.0f) {
        _isJumpPeak = false;
        Play("fall", false);
    } else {
        CancelJump();
        Play("idle", false);
    }
}

// --- forms ---

void ZoridOzavuv::SetToBackLayer()
{
    // The depth is changed along with the sorting layer, and SetToDefaultLayer has to restore
    // both.
    if (_spriteRenderer) {
        _spriteRenderer->SetSortingLayerName("Solid");
        _spriteRenderer->SetSortingOrder(1);
    }
    engine::Vec3 p = Position();
    p.z = 2.0f;
    GetObject().SetPosition(p);
}

void ZoridOzavuv::SetToDefaultLayer()
{
    if (_spriteRenderer) {
        _spriteRenderer->SetSortingLayerName(_defaultSortingLayer);
        _spriteRenderer->SetSortingOrder(_defaultSortingOrder);
    }
    engine::Vec3 p = Position();
    p.z = _defaultZValue;
    GetObject().SetPosition(p);
}

void ZoridOzavuv::ToggleGroundColliders(bool on)
{
    for (engine::Collider* c : {_groundCollider, _groundColliderLeftWheel, _groundColliderRightWheel}) {
        if (c) c->SetEnabled(on);
    }
}

void ZoridOzavuv::ChangeToRidurForm()
{
    SetToBackLayer();
    ToggleGroundColliders(false);
    SetActive(_mainColliders, false);
    SetActive(_topFormColliders, false);
    SetActive(_ridurColliders, true);
    // StopDigging switches off all five dig areas, so it must come before this form's own area is
    // switched on. The other two form changes keep the same order.
    StopDigging();
    SetActive(_digConstantlyRidurForm, true);
    Play("ridur_body", false);
    HitEffect.clear();
}

void ZoridOzavuv::ChangeToTopForm()
{
    SetToBackLayer();
    ToggleGroundColliders(false);
    SetActive(_mainColliders, false);
    SetActive(_ridurColliders, false);
    SetActive(_topFormColliders, true);
    StopDigging();
    SetActive(_digConstantlyTopForm, true);
    Play("top_spin", false);
    HitEffect.clear();
}

void ZoridOzavuv::ChangeToNormalForm(std::string_view anim)
{
    SetToDefaultLayer();
    ToggleGroundColliders(true);
    SetActive(_ridurColliders, false);
    SetActive(_topFormColliders, false);
    SetActive(_mainColliders, true);
    // A child that was switched off by itself stays off when its parent comes on, so the first
    // child is turned on by name of its place. The other children keep their own setting.
    if (_mainColliders && !_mainColliders->Children().empty()) _mainColliders->Children().front()->SetActive(true);
    StopDigging();
    SetActive(_digConstantlyMain, true);
    // The clip restarts even if it is already playing, unlike in the other two forms, so a state
    // that counts on its frames or its end sees it from the beginning.
    Play(anim, true);
    HitEffect = "dust puff";
}

void ZoridOzavuv::SwapToPhase3Colliders()
{
    for (engine::BoxCollider* c : {_bodyCollider, _bodyAttackTrigger}) {
        // The x offset is set outright and y is kept, so calling this again changes nothing more.
        if (c) c->SetOffset({36.0f, c->Offset().y});
    }
}

// Off means that the main area comes on, so this belongs to moments when the normal area should
// take over. The three toggles don't touch one another's areas: end one before starting the next,
// or use StopDigging.
void ZoridOzavuv::ToggleDigConstantlyRidurForm(bool on)
{
    SetActive(_digConstantlyRidurForm, on);
    SetActive(_digConstantlyMain, !on);
}

void ZoridOzavuv::ToggleDigConstantlyShootingInDirt(bool on)
{
    SetActive(_digConstantlyShootingInDirt, on);
    SetActive(_digConstantlyMain, !on);
}

void ZoridOzavuv::ToggleDigConstantlyCallInDirt(bool on)
{
    SetActive(_digConstantlyCallInDirt, on);
    SetActive(_digConstantlyMain, !on);
}

void ZoridOzavuv::StopDigging()
{
    for (engine::SceneObject* area : {_digConstantlyMain, _digConstantlyRidurForm, _digConstantlyTopForm,
                                      _digConstantlyCallInDirt, _digConstantlyShootingInDirt}) {
        SetActive(area, false);
    }
}

// --- damage ---

void ZoridOzavuv::SetDamageDealt(int damage)
{
    if (_enemy) _enemy->m_Damage = damage;
    for (DoDamage* source : doDamageObjects) {
        if (source) source->m_DamagePoints = damage;
    }
}

// A value of -999 or less means "leave as it is": (50, -999, -999, -999) changes the width alone.
// The first call saves the trigger's size and offset before touching them, since
// SetAttackTriggerSizeToDefault returns to those.
void ZoridOzavuv::SetAttackTriggerSize(float sizeX, float sizeY, float offsetX, float offsetY)
{
    if (!_bodyAttackTrigger) return;
    if (!_hasSavedAttackTriggerDefaults) {
        _defaultAttackTriggerSize = _bodyAttackTrigger->Size();
        _defaultAttackTriggerOffset = _bodyAttackTrigger->Offset();
        _hasSavedAttackTriggerDefaults = true;
    }
    const engine::Vec2 size = _bodyAttackTrigger->Size();
    const engine::Vec2 offset = _bodyAttackTrigger->Offset();
    auto keep = [](float wanted, float current) { return wanted <= -999.0f ? current : wanted; };
    _bodyAttackTrigger->SetSize({keep(sizeX, size.x), keep(sizeY, size.y)});
    _bodyAttackTrigger->SetOffset({keep(offsetX, offset.x), keep(offsetY, offset.y)});
}

void ZoridOzavuv::SetAttackTriggerSizeToDefault()
{
    if (!_bodyAttackTrigger) return;
    // A reset may come before any resize. Saving the present values here makes that reset
    // harmless, where unset defaults would replace the trigger's real size.
    if (!_hasSavedAttackTriggerDefaults) {
        _defaultAttackTriggerSize = _bodyAttackTrigger->Size();
        _defaultAttackTriggerOffset = _bodyAttackTrigger->Offset();
        _hasSavedAttackTriggerDefaults = true;
    }
    _bodyAttackTrigger->SetSize(_defaultAttackTriggerSize);
    _bodyAttackTrigger->SetOffset(_defaultAttackTriggerOffset);
}

// --- phases ---

bool ZoridOzavuv::ShouldMoveToPhase2() const
{
    return ZoridOzavuvRules::ShouldMoveToPhase2(CurrentAttackPhase, _enemy ? _enemy->m_Health : 0.0f, _debugPhase2);
}

bool ZoridOzavuv::ShouldMoveToPhase3() const
{
    return ZoridOzavuvRules::ShouldMoveToPhase3(CurrentAttackPhase, _enemy ? _enemy->m_Health : 0.0f, m_BigRidurDestroyed,
                                                _debugPhase3);
}

// Sets health to the threshold of the phase being entered, so a heavy hit can't eat into the next
// phase: with a threshold of 400, health of 350 goes back up to 400. Call it before
// CurrentAttackPhase is raised, because the old number picks the threshold. In other phases
// nothing changes, not even the health bar.
void ZoridOzavuv::OnNextPhase()
{
    if (!_enemy) return;
    if (CurrentAttackPhase == 1) _enemy->m_Health = ZoridOzavuvRules::phase2HealthThreshold;
    else if (CurrentAttackPhase == 2) _enemy->m_Health = ZoridOzavuvRules::phase3HealthThreshold;
    else return;
    _enemy->UpdateBossHealthBar();
}

// --- dirt ---

void ZoridOzavuv::CheckPatternCount()
{
    // Three is the least that works because pattern 0 is the solid dirt: it leaves 1 and 2 as an
    // odd and an even one. The shortage is logged once, however often this is asked.
    const int available = ConveyorDirtPatternCreator::NumPatterns;
    if (available >= 3 || _loggedFewPatterns) return;
    // No odd/even pair to alternate: the fight keeps solid dirt rather than asking for absent patterns.
    engine::Log::Error("drill boss: the conveyors hold " + std::to_string(available) +
                       " dirt patterns, fewer than 3; the dirt stays solid");
    _loggedFewPatterns = true;
}

void ZoridOzavuv::GetPatterns()
{
    // -1 marks a pair not yet drawn. Once chosen, the pair stays for the fight, and ChangePattern
    // only moves between its two patterns.
    if (_patternOne != -1) return;
    CheckPatternCount();
    const int available = ConveyorDirtPatternCreator::NumPatterns;
    const ZoridOzavuvRules::PatternPair pair =
        ZoridOzavuvRules::ChoosePatterns(available, [](int lo, int hi) { return engine::Random::Range(lo, hi); });
    _patternOne = pair.one;
    _patternTwo = pair.two;
}

void ZoridOzavuv::ChangePattern()
{
    GetPatterns();
    const int next = ZoridOzavuvRules::NextPattern({_patternOne, _patternTwo}, ConveyorWallRoll::NextPattern,
                                                   engine::Random::Value());
    // Without a level the choice is still stored in the shared NextPattern, which the next call
    // reads to decide what follows.
    if (Level* level = CurrentLevel()) ConveyorWallRoll::SetConveyorPatternInLevel(*level, next);
    else ConveyorWallRoll::NextPattern = next;
}

void ZoridOzavuv::ChangeToSolidDirt()
{
    if (Level* level = CurrentLevel()) ConveyorWallRoll::SetConveyorPatternInLevel(*level, 0);
    else ConveyorWallRoll::NextPattern = 0;
}

void ZoridOzavuv::SetDirtSpeed(int speed, bool fromCor)
{
    // A direct change wins over a delayed one still waiting; the delayed change's own call is not one.
    if (!fromCor && setDirtSpeedAfterCorInstance) {
        StopRoutine(setDirtSpeedAfterCorInstance);
        setDirtSpeedAfterCorInstance = {};
    }
    if (Level* level = CurrentLevel()) ConveyorWallRoll::SetSpeedSettingInLevel(*level, speed);
}

void ZoridOzavuv::SetDirtSpeedAfter(float delaySeconds, int speed)
{
    if (setDirtSpeedAfterCorInstance) StopRoutine(setDirtSpeedAfterCorInstance);
    // The boss, delay and speed are passed as parameters because a coroutine keeps copies of those
    // in its frame. Captures would live in the lambda object, which is gone by the time the wait
    // ends.
    setDirtSpeedAfterCorInstance = StartRoutine([](ZoridOzavuv* self, float delay, int to) -> engine::Routine {
        co_await engine::WaitSeconds(delay);
        // The handle is cleared before the change is made, so it never names a routine that has
        // done its waiting. Together with the true passed below, this keeps SetDirtSpeed from
        // stopping the routine that is calling it.
        self->setDirtSpeedAfterCorInstance = {};
        self->SetDirtSpeed(to, true);
    }(this, delaySeconds, speed));
}

void ZoridOzavuv::RemoveSpikesInDirt()
{
    Level* level = CurrentLevel();
    if (!level) return;
    for (BossRoomColliderControl* control : level->GetObject().GetComponentsInChildren<BossRoomColliderControl>()) {
        control->SwitchOffColliders();
    }
}

int ZoridOzavuv::StageStep() const
{
    StageController* stage = StageController::Instance();
    return stage ? stage->Timer() : 0;
}

void ZoridOzavuv::TrembleScreen(bool tremble, float frames)
{
    // A new call replaces what is left of the running tremble instead of adding to it. The frames
    // are physics steps, counted down in PhysicsUpdate.
    _updateTremble = tremble;
    _trembleFrames = frames;
}

// --- bound handlers ---

int ZoridOzavuv::WatchdogSteps()
{
    // Rounded up, so a part of a step counts as a whole one: 10 seconds at 0.03 a step would be
    // 334 steps.
    return static_cast<int>(std::ceil(static_cast<double>(kWatchdogSeconds) / engine::Time::FixedDeltaTime()));
}

void ZoridOzavuv::PhysicsUpdate()
{
    // The room reads its belt's patterns as it starts, in the boss's first frame but after the boss
    // (and after the hero's entry): the first step is the set-up's earliest moment that knows the count.
    if (!_patternCountChecked) {
        _patternCountChecked = true;
        CheckPatternCount();
    }
    if (_stateMachine) _stateMachine->OnFixedUpdate();
    // Time is counted per state object: the first step in a different state only notes it and sets
    // the clock to 0, and later steps add to it. The addition sits behind the IsWatched test, so
    // other states gather no time. The tiny margin keeps rounding in the summed steps from
    // tripping the limit a step early.
    if (_stateMachine && m_WatchdogOn) {
        State* current = _stateMachine->GetCurrentState();
        if (current != m_WatchedState) {
            m_WatchedState = current;
            m_WatchedTime = 0.0;
        } else if (current && IsWatched(current->ToString()) &&
                   (m_WatchedTime += engine::Time::FixedDeltaTime()) > static_cast<double>(kWatchdogSeconds) + 1e-9) {
            // Idle in phase 3 chooses nothing; the phase's own state goes on to its shots.
            const std::string_view next = CurrentAttackPhase == 3 ? std::string_view("ControlBigRidur") : States::DK_Idle::Key;
            engine::Log::Error("drill boss: state \"" + current->ToString() + "\" ran past 20 s; on to " + std::string(next));
            m_WatchedTime = 0.0;
            // The abandoned state may have left the boss turned, in another form or without ground
            // colliders. This is put right before ChangeState, so that it can't overwrite the clip
            // or form the new state chooses as it begins.
            ResetRotation();
            ChangeToNormalForm("idle");
            _stateMachine->ChangeState(next);
        }
    }
    if (_updateTremble) {
        // The count drops before the test, and the shake follows in the same step, so the last
        // step still shakes: 3 frames give counts of 2, 1 and 0 and three shakes. A count of 0
        // still gives one.
        _trembleFrames -= 1.0f;
        _updateTremble = _trembleFrames > 0.0f;
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(4.0f, 4.0f, 1.3f, 0.82f, 1.0f, true, true);
    }
    // Runs after the state's step, so a jump the state has just started gets its clip in the same
    // step.
    if (_isJumping) UpdateJump();
}

void ZoridOzavuv::OnFixedUpdate()
{
    // Does something only while the boss is frozen, and only for the shooting state, which has its
    // own step for that time. Unfrozen, this returns at once and the states are stepped by
    // PhysicsUpdate.
    if (!_enemy || !_enemy->Frozen() || !_stateMachine) return;
    if (auto* shot = dynamic_cast<States::DK_ShootRidur*>(_stateMachine->GetCurrentState())) shot->OnFrozenFixedUpdate();
}

void ZoridOzavuv::OnTakeHit(Enemy::TakeHitData* hit)
{
    // Told for every hit, blocked or not. The two damage events follow only while the boss can be
    // hurt, and the last also leaves out bops; a null hit counts as not bopped.
    OnTakeHitFromPlayerEvent.Invoke();
    // Invincibility is read afresh: a listener may have switched it on.
    if (!_enemy || !_enemy->m_Invincible) OnTakeDamageEvent.Invoke();
    if ((!_enemy || !_enemy->m_Invincible) && !(hit && hit->bopped)) OnTakeDamageNotBoppedEvent.Invoke();
    if (_enemy && _enemy->m_Invincible && hit) {
        engine::Vec3 centre = Position();
        if (_bodyCollider) {
            const engine::SceneObject& o = _bodyCollider->GetObject();
            const float r = o.Rotation() * 3.14159265f / 180.0f;
            const engine::Vec2 off = _bodyCollider->Offset();
            const engine::Vec3 p = o.Position();
            // The collider's offset is turned by its object's rotation, so the block appears on
            // the body even when the boss is tilted. An offset of (36, 0) at 90 degrees becomes
            // (0, 36).
            centre = {p.x + off.x * std::cos(r) - off.y * std::sin(r), p.y + off.x * std::sin(r) + off.y * std::cos(r), p.z};
        }
        hit->BlockHit(centre);
    }
}

void ZoridOzavuv::OnFreeze()
{
    if (!_enemy || !_enemy->m_Body) return;
    // Both values are read before the body is stopped, since afterwards they would be the frozen
    // ones. For the same reason a freeze must be followed by OnUnfreeze before the next freeze.
    _isKinematicStore = _enemy->m_Body->IsKinematic();
    _velStore = _enemy->m_Body->Velocity();
    _enemy->m_Body->SetKinematic(true);
    _enemy->m_Body->SetVelocity({});
}

void ZoridOzavuv::OnUnfreeze()
{
    if (!_enemy || !_enemy->m_Body) return;
    _enemy->m_Body->SetVelocity(_velStore);
    _enemy->m_Body->SetKinematic(_isKinematicStore);
}

void ZoridOzavuv::OnPlayerEnteredRoom()
{
    if (!_stateMachine) OnStart();
    // The phase is set before the state changes, so the entering state already sees phase 1.
    CurrentAttackPhase = 1;
    if (_stateMachine) _stateMachine->ChangeState(States::DK_Enter::Key);
}

void ZoridOzavuv::OnIntroDialogueEnded()
{
    if (!_stateMachine) OnStart();
    if (m_Events) {
        m_Events->OnBossIntroEnded(_enemy);
        m_Events->OnBossIntroStopOverridingPauseInput();
    }
    // A dialogue cut short before the turning line turns the boss now; its first attack then
    // starts on the turn's frame 11.
    IntroTurnAround(true);
    if (_stateMachine) _stateMachine->ChangeState(States::DK_Idle::Key);
}

void ZoridOzavuv::OnEnable()
{
    // The event is static and can outlast the boss, so the listener holds a handle and looks the
    // boss up on each line instead of keeping a bare pointer.
    engine::Handle<ZoridOzavuv> self(this);
    m_StartLineToken = DialogueBox::OnStartLineEvent().Add([self](const std::string& line) {
        if (ZoridOzavuv* boss = self.Get()) boss->OnStartLine(line);
    });
}

void ZoridOzavuv::OnDisable()
{
    // A token of 0 means not subscribed, which makes a second disable do nothing.
    if (m_StartLineToken) DialogueBox::OnStartLineEvent().Remove(m_StartLineToken);
    m_StartLineToken = 0;
}

void ZoridOzavuv::OnStartLine(const std::string& line)
{
    if (line == kIntroTurnLine) IntroTurnAround(false);
}

// Turns the boss once per fight. If the dialogue reached its turning line, the later call from
// OnIntroDialogueEnded finds the flag set, so it neither replays the clip nor hooks the first
// attack to it.
void ZoridOzavuv::IntroTurnAround(bool isSkippingDialogue)
{
    if (!_hasIntroTurned) {
        Play("turn_from_back", true);
        if (isSkippingDialogue) {
            if (Animated* anim = Anim(); anim && ClipNamed(anim, "turn_from_back")) {
                anim->SetAnimFrameDelegate("turn_from_back", 11, [this] {
                    // The current state is looked up when frame 11 comes, not when the hook is
                    // set: at that time the machine has not yet been changed to idle. If another
                    // state has taken over by then, nothing happens.
                    if (auto* idle = _stateMachine ? dynamic_cast<States::DK_Idle*>(_stateMachine->GetCurrentState()) : nullptr) {
                        idle->GoToNextAttack();
                    }
                });
            }
        }
    }
    _hasIntroTurned = true;
}

void ZoridOzavuv::OnDie(Enemy::DeathData* data)
{
    if (Level* level = CurrentLevel()) ConveyorWallRoll::ToggleConveyorsInLevel(*level, false);
    RemoveSpikesInDirt();
    if (_phase2TintInstance) FadeTint(false, false);
    // The machine is disarmed and told of the defeat before the room's own death handling starts,
    // so whatever that sets off already finds m_DKDefeated true.
    if (DK_BigRidur* machine = DK_BigRidur::Instance) {
        machine->TurnOffDamage();
        machine->m_DKDefeated = true;
    }
    if (m_Events) m_Events->OnDeath(data);
}

void ZoridOzavuv::OnTrueEndingCutscene(CutsceneObject::ID id)
{
    // A player that is busy with another cutscene counts the same as none, and the defeat below
    // takes over.
    if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance(); player && !player->IsPlaying()) {
        player->PlayCutscene(id, CurrentLevel());
        return;
    }
    // No cutscene can take over: the ending is the room's defeat, once the boss has jumped down
    // from the wall (the machine's last fall calls it down) or, failing that, after a while.
    engine::Log::Warning("drill boss: no cutscene player for the ending; the fight ends as a defeat");
    StartRoutine([](ZoridOzavuv* self) -> engine::Routine {
        float waited = 0.0f;
        // The flag is checked once per physics step. If the boss has already landed, the loop is
        // skipped and the defeat follows without a wait.
        while (!self->_hasLandedForTrueEnding && waited < kTrueEndingLandingWaitSeconds) {
            co_await engine::NextFixedStep{};
            waited += static_cast<float>(engine::Time::FixedDeltaTime());
        }
        if (!self->_hasLandedForTrueEnding) engine::Log::Warning("drill boss: never landed for the ending; the defeat goes on");
        self->EndTrueEndingAsDefeat();
    }(this));
}

void ZoridOzavuv::EndTrueEndingAsDefeat()
{
    // The hero gets his controls back and the defeat sequence runs.
    StopQZAlertController();
    if (Player* hero = StageController::CurrentHero()) {
        hero->StopAutoWalk();
        hero->ReEnablePlayerInput();
    }
    if (m_Events) m_Events->OnBossIntroEnded(_enemy);
    if (_enemy) {
        _enemy->m_Invincible = false;
        _enemy->m_Health = 0.0f;
    }
    // This record lives only until the function returns, so a handler may read it during the call
    // but must not keep the pointer.
    Enemy::DeathData death;
    if (m_Events) m_Events->OnDeath(&death);
}

} // namespace Enemies::ZoridOzavuv
