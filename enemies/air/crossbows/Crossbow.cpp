/*
 * Drives a crossbow through its states, and its bolts from launch to shattering. Shoot enters
 * "spin"; the end of the spin animation leads to Aim, which turns the pivot and enters "preFire";
 * the end of that animation calls FireBolt, which may launch a bolt and then enters "hide".
 * ShowCrossbow enters "show", which slides the crossbow back and ends in "idle". Crossbows and
 * bolts find each other through a shared CrossbowManager, which holds the crossbow list and the
 * live bolts. Build has to run first, since the calls that change state do nothing without a state
 * machine.
 */
#include "enemies/air/crossbows/Crossbow.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/crossbows/CrossbowManager.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kFireShakeX = 4.0f;
constexpr float kFireShakeSpeed = 1.3f;
constexpr float kFireShakeDecrease = 0.87f;
constexpr float kCameraFrequency = 1.3f;
constexpr float kCameraDecrease = 0.82f;

void Sound(std::string_view name, float volume)
{
    SoundManager::Play(name, volume);
}

void ShakeCamera(float x, float y)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, kCameraFrequency, kCameraDecrease);
}

float PositiveDegrees(float degrees)
{
    // fmod keeps the sign of its input, so -90 stays -90 and needs the extra turn to become 270,
    // while 450 becomes 90 directly.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d;
}

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

// ---------------------------------------------------------------- crossbow

void Crossbow::Build()
{
    // These keys are the names that ChangeState and IsInState are given elsewhere, so renaming one
    // means changing its callers too.
    StateMachine::StateMap states = {{"idle", std::make_shared<Idle>(*this)},
                                     {"spin", std::make_shared<Spin>(*this)},
                                     {"preFire", std::make_shared<PreFire>(*this)},
                                     {"hide", std::make_shared<Hide>(*this)},
                                     {"show", std::make_shared<Show>(*this)}};
    stateMachine = std::make_unique<StateMachine>(states, "idle");
    // Starts the movement test from the real height; from 0, a crossbow placed high up would seem
    // to have moved far.
    lastHeight = GetObject().Position().y;
    if (sparksSpriteRenderer) sparksSpriteRenderer->SetFlipX(Utilities::GetRandomPercent(50));
    // The callbacks hold a handle and look it up on each call, so none of them relies on a raw
    // pointer to a crossbow that may be gone.
    engine::Handle<Crossbow> self(this);
    if (animated) {
        animated->SetEndOfAnimDelegate(kSpinAnim, [self] {
            if (Crossbow* c = self.Get()) c->OnSpinEnd();
        });
        animated->SetAnimFrameDelegate(kPreFireAnim, kPingFrame, [self] {
            if (Crossbow* c = self.Get()) c->OnPingFrame();
        });
        animated->SetEndOfAnimDelegate(kPreFireAnim, [self] {
            if (Crossbow* c = self.Get()) c->FireBolt();
        });
    }
    if (sparks) {
        sparks->SetEndOfAnimDelegate(kSparksLoopAnim, [self] {
            if (Crossbow* c = self.Get()) c->OnSparksLoopEnd();
        });
    }
}

void Crossbow::SetStartingRotation(float zDegrees)
{
    startingRotation = zDegrees;
    if (engine::SceneObject* p = pivot.Get()) p->SetLocalRotation(zDegrees);
}

void Crossbow::ShowCrossbow()
{
    if (stateMachine) stateMachine->ChangeState("show");
}

void Crossbow::Shoot()
{
    if (stateMachine) stateMachine->ChangeState("spin");
}

Crossbow* Crossbow::GetPairedCrossbow() const
{
    const CrossbowManager* m = manager.Get();
    if (!m) return nullptr;
    const int partner = PositionIndex ^ 1;   // 0 with 1, 2 with 3
    // Rejects a partner outside the list: index 2 pairs with 3, which does not exist while the
    // manager holds three crossbows.
    if (partner < 0 || partner >= static_cast<int>(m->crossbowInstances.size())) return nullptr;
    return m->crossbowInstances[static_cast<size_t>(partner)].Get();
}

// Works from crossbows 0 and 1 whichever crossbow asks, so the whole volley shares one meeting
// point. If either of them or its pivot is missing, the caller's own bolt start is returned.
engine::Vec2 Crossbow::GetOverlapPoint() const
{
    const CrossbowManager* m = manager.Get();
    if (!m || m->crossbowInstances.size() < 2) return BoltStartPosition();
    const Crossbow* c0 = m->crossbowInstances[0].Get();
    const Crossbow* c1 = m->crossbowInstances[1].Get();
    if (!c0 || !c1 || !c0->pivot || !c1->pivot) return BoltStartPosition();
    return CrossbowVolley::OverlapPoint(c0->pivot->Position2D(), c0->pivot->Rotation(), c1->pivot->Position2D(),
                                        c1->pivot->Rotation());
}

CrossbowVolley::MovementData Crossbow::GetMoveData(engine::Vec2 overlapPoint) const
{
    std::array<engine::Vec2, 4> starts{};
    // Each slot starts as this crossbow's own position, so a missing neighbour counts as a bolt
    // starting from here and not from the world origin. Crossbows beyond the fourth are ignored.
    starts.fill(BoltStartPosition());
    int self = 0;
    if (const CrossbowManager* m = manager.Get()) {
        for (size_t i = 0; i < m->crossbowInstances.size() && i < starts.size(); ++i) {
            if (const Crossbow* c = m->crossbowInstances[i].Get()) starts[i] = c->BoltStartPosition();
            if (m->crossbowInstances[i].Get() == this) self = static_cast<int>(i);
        }
    }
    return CrossbowVolley::MoveData(starts, self, overlapPoint);
}

float Crossbow::GetMinCrossbowHeight() const
{
    const CrossbowManager* m = manager.Get();
    const CameraController* camera = CameraController::Instance();
    const float h = camera ? camera->HEIGHT : 0.0f;
    // With AnchorMinY and AnchorMaxY both 0 and a camera HEIGHT of 200, the limits are -188 here
    // and 188 in GetMaxCrossbowHeight.
    return (m ? m->AnchorMinY : 0.0f) - h + kDistFromTopAndBottom;
}

float Crossbow::GetMaxCrossbowHeight() const
{
    const CrossbowManager* m = manager.Get();
    const CameraController* camera = CameraController::Instance();
    const float h = camera ? camera->HEIGHT : 0.0f;
    return (m ? m->AnchorMaxY : 0.0f) + h - kDistFromTopAndBottom;
}

bool Crossbow::IsPastChainTop() const { return GetObject().Position().y > GetMaxCrossbowHeight(); }
bool Crossbow::IsPastChainBottom() const { return GetObject().Position().y < GetMinCrossbowHeight(); }

// Works on the world height, whereas the slide states move the local one, so they call this after
// setting a new local position.
void Crossbow::ClampWithinChain()
{
    if (!manager) return;
    engine::SceneObject& o = GetObject();
    const engine::Vec3 p = o.Position();
    const float lo = GetMinCrossbowHeight();
    const float hi = GetMaxCrossbowHeight();
    // std::clamp is undefined when its lower limit is above the upper one. With no camera the
    // height term is 0, so this happens once the anchor limits are less than 24 apart.
    if (lo > hi) return;
    const float y = std::clamp(p.y, lo, hi);
    if (y != p.y) o.SetPosition(engine::Vec3{p.x, y, p.z});
}

bool Crossbow::IsShooting() const { return IsInState("spin") || IsInState("prefire"); }

float Crossbow::AimCentreY() const
{
    const CrossbowManager* m = manager.Get();
    const engine::SceneObject* anchor = m ? m->Anchor.Get() : nullptr;
    return (anchor ? anchor->Position().y : GetObject().Position().y) + CrossbowVolley::kAimCentreAbove;
}

engine::Vec2 Crossbow::BoltDirection() const
{
    return CrossbowVolley::AimDirection(pivot ? pivot->Rotation() : startingRotation);
}

engine::Vec2 Crossbow::BoltStartPosition() const
{
    if (const engine::SceneObject* start = boltStart.Get()) return start->Position2D();
    return GetObject().Position2D();
}

void Crossbow::Aim()
{
    const CameraController* camera = CameraController::Instance();
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->GetPlayer(1) : nullptr;
    // With no hero, the crossbow's own position takes his place; with no camera, the x of
    // whichever position was chosen is used for the camera's.
    const engine::Vec2 heroAt = hero ? hero->GetObject().Position2D() : GetObject().Position2D();
    const float cameraX = camera ? camera->GetFloatPosition().x : heroAt.x;
    const CrossbowManager* m = manager.Get();
    const engine::SceneObject* anchor = m ? m->Anchor.Get() : nullptr;
    const float anchorY = anchor ? anchor->Position().y : GetObject().Position().y;
    const engine::Vec2 aim = CrossbowVolley::AimPoint(heroAt, cameraX, anchorY);
    if (engine::SceneObject* p = pivot.Get()) {
        // The pivot is under the crossbow, which never turns: its local rotation is its world one.
        p->SetLocalRotation(CrossbowVolley::PivotRotationToward(GetObject().Position2D(), aim));
    }
    // FireBolt reads the pivot's rotation and does not aim again, so the shot goes by where the
    // hero was when this ran, and he can move away during the pre-fire animation.
    if (stateMachine) stateMachine->ChangeState("preFire");
}

void Crossbow::OnSpinEnd()
{
    // A reset may have left "spin" before the animation's end is reported; aiming then would push
    // an idle crossbow into "preFire".
    if (!IsInState("spin")) return;
    // The spin animation keeps running through a pause, so its end can arrive while paused. The
    // aim is then held over for OnReactivate.
    if (pendingAim.OnSpinEnd(isPaused)) Aim();
}

void Crossbow::OnPingFrame()
{
    if (!sparkPing) return;
    engine::SceneObject& glint = sparkPing->GetObject();
    glint.SetLocalRotation(0.0f);
    // Setting the world rotation last keeps the glint upright however far its parents are turned.
    glint.SetRotation(0.0f);
    glint.SetActive(true);
    sparkPing->PlayAnimation(kPingAnim, true);
    Sound("crossbow_spark_ping", 0.9f);
}

void Crossbow::OnSparksLoopEnd()
{
    if (sparksSpriteRenderer) sparksSpriteRenderer->SetFlipX(Utilities::GetRandomPercent(50));
    // The sparks are switched off at the end of a loop, not at the moment the stop is asked for,
    // so the animation is not cut short.
    if (sparksShouldStop) {
        if (sparks) sparks->GetObject().SetActive(false);
        sparksShouldStop = false;
    }
}

void Crossbow::FireBolt()
{
    // Ends the damage window that PreFire opened on entry.
    SetActive(doDamageCollider, false);
    if (animated) animated->PlayAnimation(kFireAnim, true);
    SetActive(topPiece, true);
    if (spriteShake) spriteShake->StartShake(kFireShakeX, 0.0f, false, kFireShakeSpeed, kFireShakeDecrease);
    ShakeCamera(3.0f, 3.0f);
    Sound("owl_flap", 0.8f);

    const Crossbow* partner = GetPairedCrossbow();
    // A bolt needs both crossbows of the pair on screen. The test reads the same from either
    // partner, so a pair does not send out a lone bolt while their positions hold. The recoil,
    // sound and move to "hide" happen either way.
    const bool bothOnScreen = CameraController::IsOnScreen(BoltStartPosition()) && partner &&
                              CameraController::IsOnScreen(partner->BoltStartPosition());
    CrossbowManager* m = manager.Get();
    if (bothOnScreen && m) {
        ObjectPool* pool = ObjectPool::GetSharedInstance();
        const engine::Vec2 at = BoltStartPosition();
        engine::SceneObject* boltObject = pool ? pool->Create(kBoltPool, 0, engine::Vec3{at.x, at.y, 0.0f}) : nullptr;
        CrossbowBolt* bolt = boltObject ? boltObject->GetComponent<CrossbowBolt>() : nullptr;
        if (bolt) {
            boltObject->SetRotation(PositiveDegrees(pivot ? pivot->Rotation() : startingRotation) +
                                    CrossbowVolley::kArtOffsetDegrees);
            const engine::Vec2 overlap = GetOverlapPoint();
            // The manager is set before the bolt flies because BreakTest and OnDisable reach the
            // live bolt list through it.
            bolt->manager = m;
            bolt->Shoot(BoltDirection(), GetMoveData(overlap));
            m->AddBolt(*bolt);
        }
    }
    GIZMOS_DRAW_BOX = false;
    if (stateMachine) stateMachine->ChangeState("hide");
}

void Crossbow::OnReset()
{
    if (stateMachine) stateMachine->ChangeState("idle");
    // Drops an aim still owed from a spin that this reset has ended, so a later reactivation does
    // not act on it.
    pendingAim.Clear();
    SetActive(topPiece, false);
    GIZMOS_DRAW_BOX = false;
    if (engine::SceneObject* p = pivot.Get()) p->SetLocalRotation(startingRotation);
    sparksShouldStop = true;
    SetActive(doDamageCollider, false);
    if (spriteShake) spriteShake->StopShake();
    if (pivotShake) pivotShake->StopShake();
    if (animated) animated->PlayAnimation(kDiagonalAnim, true);
}

void Crossbow::OnDeactivate()
{
    isPaused = true;
    // The spin is left running while other animations are switched off. This is why a spin can end
    // during a pause, and why pendingAim exists.
    if (animated && animated->GetCurrentAnimation() != kSpinAnim) animated->SetEnabled(false);
    if (CrossbowManager* m = manager.Get()) m->isPaused = true;
}

void Crossbow::OnReactivate()
{
    isPaused = false;
    if (animated) animated->SetEnabled(true);
    // A spin that ended while paused aims now, so the crossbow reaches "preFire" as every spin must.
    if (pendingAim.OnReactivate() && IsInState("spin")) Aim();
    if (CrossbowManager* m = manager.Get()) m->OnReactivate();
}

void Crossbow::OnFixedUpdate()
{
    if (isPaused) return;
    ++timer;
    const float y = GetObject().Position().y;
    const bool sliding = IsInState("show") || IsInState("hide");
    // lastHeight is renewed every fifth tick of the stage timer, so the limit of 16 applies to
    // movement since the last sample. At 4 units a step the gap reads 4, 8, 12, 16, 20, and just
    // the 20 passes. The slides are left out because there the crossbow moves itself along the
    // chain.
    if (std::fabs(y - lastHeight) > kSparksMinMove && timer > kSparksAfterSteps && !sliding) {
        if (sparks) {
            sparks->GetObject().SetActive(true);
            sparks->PlayAnimation(kSparksLoopAnim, false);
        }
    } else {
        // This is a request; OnSparksLoopEnd does the switching off.
        sparksShouldStop = true;
    }
    if (stateMachine) stateMachine->OnFixedUpdate();
    const StageController* stage = StageController::Instance();
    // Sampled after the state has run, so movement made by the state in this step is already part
    // of the new reference height.
    if (stage && stage->Timer() % kHeightSampleEvery == 0) lastHeight = GetObject().Position().y;
}

// ---------------------------------------------------------------- states

void Crossbow::Spin::OnStateEnter()
{
    State::OnStateEnter();
    crossbow.GIZMOS_DRAW_BOX = true;
    SetActive(crossbow.topPiece, false);
    Sound("moving_block_start", 0.7f);
}

// Kicks the pivot to -2, -3, 1 and back to 0 over four steps, then starts the spin animation on
// the fifth. The end of that animation is what brings on the aim, so a crossbow without an
// Animated stays in this state. The sequence relies on Timer_SinceEntry being 0 on entry.
void Crossbow::Spin::OnFixedUpdate()
{
    engine::SceneObject* p = crossbow.pivot.Get();
    switch (Timer_SinceEntry) {
    case 0: if (p) p->SetLocalPosition(engine::Vec3{0.0f, -2.0f, 0.0f}); break;
    case 1: if (p) p->SetLocalPosition(engine::Vec3{0.0f, -3.0f, 0.0f}); break;
    case 2: if (p) p->SetLocalPosition(engine::Vec3{0.0f, 1.0f, 0.0f}); break;
    case 3: if (p) p->SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f}); break;
    case 4: if (crossbow.animated) crossbow.animated->PlayAnimation(kSpinAnim, true); break;
    default: break;
    }
    ++Timer_SinceEntry;
}

void Crossbow::PreFire::OnStateEnter()
{
    State::OnStateEnter();
    if (crossbow.animated) crossbow.animated->PlayAnimation(kPreFireAnim, true);
    // The collider stays on until FireBolt or OnReset turns it off.
    SetActive(crossbow.doDamageCollider, true);
}

void Crossbow::Hide::OnStateEnter()
{
    State::OnStateEnter();
    Timer_Delay = 0;
    // The state object is made once, in Build, while PositionIndex and DefaultLocalY are public
    // and can be set later, so the slide is rebuilt from their present values on each entry.
    slide = CrossbowSlide(crossbow.PositionIndex, crossbow.DefaultLocalY);
    slide.BeginHide();
}

// Moves the crossbow by whatever HideStep answers and writes nothing when the height is unchanged.
// It never leaves the state by itself; ShowCrossbow, Shoot or OnReset does that.
void Crossbow::Hide::OnFixedUpdate()
{
    ++Timer_Delay;
    engine::SceneObject& o = crossbow.GetObject();
    const engine::Vec3 p = o.LocalPosition();
    const float y = slide.HideStep(p.y);
    if (y != p.y) {
        o.SetLocalPosition(engine::Vec3{p.x, y, p.z});
        crossbow.ClampWithinChain();
    }
}

void Crossbow::Show::OnStateEnter()
{
    State::OnStateEnter();
    engine::SceneObject& o = crossbow.GetObject();
    const StageController* stage = StageController::Instance();
    // Without a stage the crossbow counts as not far off.
    const bool farOff = stage && stage->IsObjectOffscreen(o, kShowOffScreenMargin);
    const CrossbowSlide slide(crossbow.PositionIndex, crossbow.DefaultLocalY);
    const engine::Vec3 p = o.LocalPosition();
    const float y = slide.ShowEntry(p.y, farOff);
    if (y != p.y) {
        o.SetLocalPosition(engine::Vec3{p.x, y, p.z});
        crossbow.ClampWithinChain();
    }
}

void Crossbow::Show::OnFixedUpdate()
{
    engine::SceneObject& o = crossbow.GetObject();
    // A fresh slide each step is enough because ShowStep works from the height passed in. Hide has
    // to keep its slide, since BeginHide and HideStep act on the same object.
    const CrossbowSlide slide(crossbow.PositionIndex, crossbow.DefaultLocalY);
    const engine::Vec3 p = o.LocalPosition();
    bool arrived = false;
    const float y = slide.ShowStep(p.y, arrived);
    o.SetLocalPosition(engine::Vec3{p.x, y, p.z});
    crossbow.ClampWithinChain();
    // The last position is written and clamped before the change, so "idle" starts with the
    // crossbow in place.
    if (arrived) GetStateMachine()->ChangeState("idle");
}

// ---------------------------------------------------------------- bolt

void CrossbowBolt::Shoot(engine::Vec2 direction, const CrossbowVolley::MovementData& movementData)
{
    // Bolts are reused from the pool, so a pause flag left from an earlier flight must be cleared.
    isPaused = false;
    flight.Shoot(direction, movementData);
    ApplyVelocity();
}

void CrossbowBolt::ApplyVelocity()
{
    if (body) body->SetVelocity(flight.Velocity());
}

void CrossbowBolt::OnFixedUpdate()
{
    if (isPaused) return;
    // The flight advances before the test, so arrival is judged on this step's progress.
    flight.Advance(engine::Time::FixedDeltaTime());
    ApplyVelocity();
    BreakTest();
}

// The first bolt to reach its target breaks the whole volley, so the others shatter with it even
// if they have not arrived. The collide effect, shake and sounds are here and not in Break, so
// they come from the arriving bolt and are not repeated for each one broken.
void CrossbowBolt::BreakTest()
{
    if (!flight.HasReachedTarget()) return;
    CrossbowManager* m = manager.Get();
    const engine::Vec2 target = flight.Target();
    if (m) {
        // Breaking takes bolts out of the live list, so the walk is over a copy.
        const engine::Handle<CrossbowBolt> self(this);
        CrossbowVolley::BreakVolley(m->BoltSnapshot(), self, [](const engine::Handle<CrossbowBolt>& b) {
            if (CrossbowBolt* bolt = b.Get()) bolt->Break();
        });
    } else {
        Break();
    }
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
        pool->Create(Crossbow::kBoltCollidePool, 0, engine::Vec3{target.x, target.y, 0.0f});
    }
    ShakeCamera(14.0f, 14.0f);
    Sound("crossbow thud", 0.8f);
    Sound("player_buff_super_knockback", 0.75f);
}

void CrossbowBolt::Break()
{
    engine::SceneObject& o = GetObject();
    // The volley is walked from a copy, which can still hold a bolt that has since been switched
    // off; this keeps it from leaving debris twice.
    if (!o.ActiveSelf()) return;
    const engine::Vec2 target = flight.Target();
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
        // The debris appears at the flight's target, not at the bolt's present position, and takes
        // over the bolt's rotation.
        if (engine::SceneObject* debris = pool->Create(Crossbow::kBoltDebrisPool, 0, engine::Vec3{target.x, target.y, 0.0f})) {
            debris->SetRotation(o.Rotation());
            if (CrossbowBoltDebris* d = debris->GetComponent<CrossbowBoltDebris>(); d && d->animated) {
                d->animated->PlayAnimation(CrossbowBoltDebris::kDespawnAnim, true);
            }
        }
    }
    o.SetActive(false);   // back to the pool
}

void CrossbowBolt::OnDisable()
{
    // Runs when Break or OnReset switches the bolt off, so both routes take it out of the live
    // list.
    if (CrossbowManager* m = manager.Get()) m->RemoveBolt(*this);
}

void CrossbowBolt::OnReset() { GetObject().SetActive(false); }

void CrossbowBolt::OnDeactivate()
{
    isPaused = true;
    // The body would carry on at its last velocity even though OnFixedUpdate now returns early.
    // The flight keeps its own data, from which OnReactivate restores the motion.
    if (body) body->SetVelocity(engine::Vec2{});
}

void CrossbowBolt::OnReactivate()
{
    isPaused = false;
    flight.UpdateVelocity();
    ApplyVelocity();
}
