/*
 * Moves a two-segment drilling arm whose shoulder is an anchor kept just above the camera view and
 * whose hand carries a spinning bit under a shell of armour. Each fixed step handles a breakdown
 * first, then the choice of target, leaving, and armour and sound. A hold check may end the step
 * there; otherwise it moves the anchor, sweeps the arm target, digs terrain and spins the bit or
 * the shell. The sweep moves only the arm target, and the arm solver places elbow and hand from
 * it. BuildTemplate assembles the object tree and hands the component the pointers that the other
 * methods test for null before use. The static Instance keeps the machine single.
 */
#include "bosses/ridur/DK_BigRidurMachine.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "bosses/framework/BossParts.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "engine/core/Random.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/InverseKinematicArm.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

namespace Enemies::ZoridOzavuv {

namespace {

constexpr std::string_view kMachineLoopSound = "chaser_onscreen_LOOP";
constexpr std::string_view kMachineCloseSound = "chaser_close";
constexpr float kMachineArmourTurn = 140.0f;   // degrees per second while closed
// The dirt the digging head throws, 40 % of its digging steps.
constexpr std::string_view kDigDirtParticle = "dirt particle";
constexpr int kDigDirtVariants = 5;
constexpr float kDigDirtMissBelow = 0.6f;
constexpr float kDigDirtSpeedMin = 100.0f;
constexpr float kDigDirtSpeedMax = 280.0f;
constexpr float kDigDirtUpMin = 30.0f;
constexpr float kDigDirtUpMax = 90.0f;
// Every dirt kind but the magic one.
constexpr uint32_t kMachineDigKinds = 0x1FFu & ~static_cast<uint32_t>(DiggableTileSet::MAGIC);

float MachineDt() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// Lands exactly on the goal once it is within one step, so the result never overshoots and swings
// back: from 100 toward 90 by 0.3 gives 99.7, while from 90.2 it gives 90.
float MachineMoveToward(float from, float to, float step)
{
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

} // namespace

// Clears the registration only when it points at this object, so that a rejected duplicate can go
// without unregistering the machine that is still in the room. OnDestroy makes the same test, and
// running both is harmless.
DK_BigRidur::~DK_BigRidur()
{
    if (Instance == this) Instance = nullptr;
}

void DK_BigRidur::OnAwake()
{
    // One machine at a time: a second one takes itself away and leaves the first registered.
    if (Instance && Instance != this) {
        engine::Log::Error("drill machine: one is already in the room; the new one is removed");
        engine::Destroy(&GetObject());
        return;
    }
    Instance = this;
    // Only the machine that won the registration gets here; a duplicate has returned above with
    // this flag untouched.
    m_Registered = true;
}

void DK_BigRidur::OnDestroy()
{
    if (Instance == this) Instance = nullptr;
    // Loose parts are held by handle, since one may have been destroyed before the machine; such a
    // handle yields null and is passed over.
    for (const engine::Handle<engine::SceneObject>& part : m_LooseParts) {
        if (engine::SceneObject* object = part.Get()) engine::Destroy(object);
    }
    m_LooseParts.clear();
}

// Puts the per-appearance state back, so a machine that is switched on again starts as a fresh
// one: the first bool SetTarget gets its longer duration again and the on-screen sound can play
// once more.
void DK_BigRidur::OnEnable()
{
    m_Counter = 0;
    m_SweepPaused = false;
    m_SweepPauseCounter = 0;
    firstTimeSet = false;
    m_Digging = false;
    m_ReverseUp = false;
    m_BeenOnScreen = false;
    m_SFXLooping = false;
    if (m_WristGuard_sr) m_WristGuard_sr->GetObject().SetActive(!EnemyLinks::Difficulty().IsOn(DifficultySettings::ID::OMEGA_SAW_GUARD));
    if (m_BoppableCollider) m_BoppableCollider->SetActive(true);
    // This lambda must stay without captures. The closure is a temporary that is gone once the
    // call ends, while the routine is still waiting, so a captured value would be read after its
    // lifetime.
    StartRoutine([]() -> engine::Routine {
        co_await engine::WaitSeconds(kIncomingDelaySeconds);
        SoundManager::Play(kIncomingSound, 0.7f, false, 8, false, 1.0f, 128);
    }());
}

// Each accepted bop refills the timer, but a new routine starts only when none is running. A
// second bop during a wobble therefore lengthens it, and two routines never write the guard's
// position at once.
void DK_BigRidur::BounceOnMe(const Destructible::HitData& hitData)
{
    if (!hitData.bopped || m_WristguardBopCount > m_MaxWristguardBops) return;
    m_WobbleTimer = m_WobbleTime;
    if (!m_WobbleRoutine) m_WobbleRoutine = StartRoutine(WobbleWristGuard());
    SoundManager::Play(kBoppedSound, 0.7f, false, 8, false, 1.0f, 128);
}

// Shakes the guard's look by a new random offset every frame until the timer that BounceOnMe
// refills has run out.
engine::Routine DK_BigRidur::WobbleWristGuard()
{
    while (m_WobbleTimer > 0.0f) {
        if (m_WristGuard_sr) {
            engine::Vec2 p = engine::Random::InsideUnitCircle() * kWobbleReach;
            const float length = std::sqrt(p.x * p.x + p.y * p.y);
            // Short offsets are stretched to length 1, so a frame rarely shows no movement: (0.3,
            // 0.4) has length 0.5 and becomes (0.6, 0.8). Longer ones stay as drawn, and a
            // near-zero one becomes zero because dividing by its length would blow up.
            if (length < 0.00001f) p = {0.0f, 0.0f};
            else if (length < 1.0f) p = p * (1.0f / length);
            m_WristGuard_sr->GetObject().SetLocalPosition(engine::Vec3{p.x, p.y, 0.0f});
        }
        m_WobbleTimer -= static_cast<float>(engine::Time::DeltaTime());
        co_await engine::NextFrame();
    }
    // The last random offset would otherwise stay on the guard. The routine handle is emptied
    // below so that the next bop can start a new wobble.
    if (m_WristGuard_sr) m_WristGuard_sr->GetObject().SetLocalPosition(engine::Vec3{});
    m_WobbleTimer = 0.0f;
    m_WobbleRoutine = {};
}

// Sounds and the camera offset live outside this object and would go on after it is switched off,
// so they are ended here.
void DK_BigRidur::OnDisable()
{
    if (CameraController* camera = CameraController::Instance()) camera->ResetCenterYOffset();
    FadeOutRidurLoop();
    StopRidurGrindLoopSFX();
    StopScrewdriverSpinLoopSFX();
}

// Places the arm target on the first-phase point at once instead of sweeping to it. Start and end
// are the same, so the sweep that follows only waits there for the duration given to distance
// zero, half as long again on the first call after enabling.
void DK_BigRidur::SetTarget(bool /*playerBouncing*/)
{
    m_TargetPos = engine::Vec3{m_Phase0Target.x, m_Phase0Target.y, 0.0f};
    if (m_TargetIK) m_TargetIK->SetPosition(m_TargetPos);
    m_StartPos = m_EndPos = m_TargetPos;
    m_Time = 0.0f;
    m_DurationToTarget = SweepSeconds(0.0f) * (firstTimeSet ? 1.0f : 1.5f);
    firstTimeSet = true;
    if (m_IK) {
        // The solver is stepped right here, so the hand already matches the new target when other
        // code reads its position before the next update.
        m_IK->UpdateLengths();
        m_IK->Step();
    }
}

// Starts a sweep from wherever the arm target is now, so changing the goal halfway causes no jump.
// The duration comes from the straight distance between the two points.
void DK_BigRidur::SetTarget(engine::Vec2 target)
{
    m_TargetPos = m_EndPos = engine::Vec3{target.x, target.y, 0.0f};
    m_StartPos = m_TargetIK ? m_TargetIK->Position() : m_StartPos;
    m_Time = 0.0f;
    m_DurationToTarget = SweepSeconds((m_EndPos - m_StartPos).Length());
}

// Moves the target without touching the sweep's start, end or clock. A sweep that is not paused
// will overwrite this position in its next step, which is why OpenArmour also pauses it.
void DK_BigRidur::SetAtTarget(engine::Vec3 pos)
{
    if (m_TargetIK) m_TargetIK->SetPosition(pos);
    m_TargetPos = pos;
    if (m_IK) m_IK->Step();
}

void DK_BigRidur::TurnOffDamage()
{
    if (m_RidurCollider) m_RidurCollider->SetActive(false);
}

bool DK_BigRidur::DamageOn() const { return m_RidurCollider && m_RidurCollider->ActiveSelf(); }

// Compares x and y separately and ignores depth. With no arm target there is nothing to wait for,
// so the answer is yes.
bool DK_BigRidur::ArrivedAtEnd() const
{
    if (!m_TargetIK) return true;
    const engine::Vec3 p = m_TargetIK->Position();
    return std::abs(p.x - m_EndPos.x) < kArrived && std::abs(p.y - m_EndPos.y) < kArrived;
}

// Tests the head as a circle against the view, with the camera's WIDTH and HEIGHT taken as half
// sizes. With inPart the head counts as off only when it is wholly outside; without it, one edge
// over the border is enough. With radius 54 and a right border at 100, that means beyond x 154 or
// beyond x 46. A positive marginY lowers the top border, and a missing camera or hand counts as
// off screen.
bool DK_BigRidur::IsOffScreen(bool inPart, float marginY) const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera || !m_Hand) return true;
    const engine::Vec3 c = camera->GetFloatPosition();
    const engine::Vec3 h = m_Hand->Position();
    const float r = m_RidurColliderRadius;
    const float top = c.y + camera->HEIGHT, bottom = c.y - camera->HEIGHT;
    const float left = c.x - camera->WIDTH, right = c.x + camera->WIDTH;
    if (inPart) {
        return h.y + r < bottom || h.y - r > top - marginY || h.x - r > right || h.x + r < left;
    }
    return h.y - r < bottom || h.y + r > top - marginY || h.x + r > right || h.x - r < left;
}

void DK_BigRidur::RemoveMe() { engine::Destroy(&GetObject()); }

// Closes 8 % of the gap to the target per call, or 4 % while the screw is being turned: from 0
// toward 100 it gives 8, then 15.36. Such an approach never quite arrives, so a result less than 2
// away snaps to the target.
float DK_BigRidur::SpinStep(float speed, float target, bool screwTurning)
{
    const float k = screwTurning ? 0.04f : 0.08f;
    const float next = k * target + (1.0f - k) * speed;
    return std::abs(next - target) < 2.0f ? target : next;
}

// The flag lets OnFixedUpdate call this on every step while only the first call starts the loop.
// The stop and fade calls use the same flag and do nothing when no loop is marked as running.
void DK_BigRidur::PlayRidurLoop()
{
    if (m_SFXLooping) return;
    m_SFXLooping = true;
    SoundManager::Play(kMachineLoopSound, 0.15f, true, 8, false, 1.0f, 128);
}

void DK_BigRidur::StopRidurLoop()
{
    if (!m_SFXLooping) return;
    m_SFXLooping = false;
    SoundManager::Stop(kMachineLoopSound);
}

void DK_BigRidur::FadeOutRidurLoop()
{
    if (!m_SFXLooping) return;
    // The flag drops as the fade begins, not when it ends, so a later PlayRidurLoop is not blocked
    // by a loop that is dying away.
    m_SFXLooping = false;
    if (SoundManager* sound = SoundManager::Instance()) sound->FadeOutSound(kMachineLoopSound);
}

// Works over several fixed steps, each call looking at the current clip. The first call finds the
// closed shell and starts the opening; a later one finds the opening frame reached, hides the
// shell and switches the damage on. Calls in between, or after the shell is hidden, change
// nothing.
void DK_BigRidur::OpenArmour()
{
    if (!m_Armour) return;
    engine::SceneObject& armour = m_Armour->GetObject();
    if (m_Armour->GetCurrentAnimation() == "closed") {
        // SpinArmour has left the closed shell at an arbitrary angle, so it is set to a fixed one
        // before the opening clip plays.
        armour.SetLocalRotation(90.0f);
        m_Armour->PlayAnimation("open", true);
        // The hand can lag behind or fall short of the arm target. Pulling the target back to the
        // hand keeps the arm still during the pause.
        if (m_Hand) SetAtTarget(m_Hand->Position());
        m_SweepPaused = true;
        m_SweepPauseCounter = 0;
        StopRidurLoop();
    } else if (armour.ActiveSelf() && m_Armour->GetCurrentFrame() == kArmourOpenFrame) {
        armour.SetActive(false);
        // Once the screwdriver has hit, damage stays off: the shell still opens, the drill no longer hurts.
        if (m_RidurCollider && !m_HasBeenHitByMagicScrewdriver) m_RidurCollider->SetActive(true);
    }
}

void DK_BigRidur::SpinRidurBit()
{
    // On its haywire way up the bit holds whatever turn it had.
    if (m_Breakdown == Breakdown::TO_TOP) return;
    // Full speed is the default. Turning the screw brings the bit down to a stop, and a paused
    // sweep slows it to the minimum, but only before the screwdriver has hit; after that a pause
    // no longer matters.
    float target = m_RidurMaxSpinSpeed;
    if (m_BeingHitByMagicScrewdriver) target = 0.0f;
    else if (!m_HasBeenHitByMagicScrewdriver && m_SweepPaused) target = m_RidurMinSpinSpeed;
    m_RidurSpinSpeed = SpinStep(m_RidurSpinSpeed, target, m_BeingHitByMagicScrewdriver);
    if (m_RidurBit) m_RidurBit->SetLocalRotation(m_RidurBit->LocalRotation() - m_RidurSpinSpeed * MachineDt());
}

void DK_BigRidur::SpinArmour()
{
    if (!m_Armour) return;
    engine::SceneObject& armour = m_Armour->GetObject();
    armour.SetLocalRotation(armour.LocalRotation() + kMachineArmourTurn * MachineDt());
}

// The order matters: the breakdown can take over the whole step, the view test comes before the
// armour and sound that depend on it, and all movement comes after the hold check. A held machine
// therefore still opens or closes its armour but does not travel.
void DK_BigRidur::OnFixedUpdate()
{
    ++m_OwnSteps;
    // The faster chase's nightmare look, shared with the chasing drill.
    if (EnemyLinks::Difficulty().IsOn(DifficultySettings::ID::OMEGA_SAW_CHASE_SPEED)) {
        PersistentRidur::ZirovemareEffects(m_JointAnimated, m_RidurBit, m_Armour, m_ZirovemareScrewOpacity, m_ZirovemareScrewLayer,
                                           m_RidurScrew_sr, m_Hand);
    }
    if (m_HasBeenHitByMagicScrewdriver && BreakdownStep()) return;
    // Swaps between the two second-phase points whenever the current one is reached. A height of
    // -1 or 1 leads to the high point and any other value to the low one, so from -1 the goals run
    // high, low, high.
    if (m_IsInPhase2 && !m_HasBeenHitByMagicScrewdriver && ArrivedAtEnd()) {
        if (m_Height == -1 || m_Height == 1) {
            m_Height = 2;
            SetTarget(m_Phase2TargetHigh);
        } else {
            m_Height = 1;
            SetTarget(m_Phase2TargetLow);
        }
    }
    if (m_DKDefeated) {
        m_ReverseUp = true;
        FadeOutRidurLoop();
        // The test asks for the whole head to be outside, so the machine is not removed while a
        // part of it still shows. The return keeps the rest of the step from working on an object
        // already marked for destruction.
        if (IsOffScreen(true, 0.0f)) {
            RemoveMe();
            return;
        }
    }
    const bool offScreen = IsOffScreen(true, 0.0f);
    if (!offScreen) {
        if (m_IsInPhase2) OpenArmour();
        if (!m_SweepPaused && !m_HasBeenHitByMagicScrewdriver) PlayRidurLoop();
    } else if (m_Armour && !m_Armour->GetObject().ActiveSelf()) {
        // Out of view the armour closes over the head again; it reopens when the head comes back.
        m_Armour->GetObject().SetActive(true);
        TurnOffDamage();
        m_Armour->PlayAnimation("closed", true);
    }
    // The result is kept from step to step so that the log gets a line only when the hold begins
    // or ends. The call also turns the bit while holding, so it belongs here once per step and not
    // in a plain query.
    const bool held = IsHeldByPlay();
    if (held != m_WasHeld) engine::Log::Info(held ? "drill machine: holds still while the hero cannot play" : "drill machine: moves on");
    m_WasHeld = held;
    if (held) return;
    // The anchor moves before the sweep. The arm target is built as a child of the root, so moving
    // the root afterwards would drag the target off the point the sweep had just set.
    RootPositionUpdate();
    if (m_SweepPaused) {
        // With the default gap of 30 the pause ends when the counter reaches 31, and the arm moves
        // again in the following step because this branch takes the place of the sweep.
        if (++m_SweepPauseCounter > m_SweepGap) m_SweepPaused = false;
    } else {
        RidurPositionUpdate();
        if (!offScreen && !m_BeenOnScreen) {
            m_BeenOnScreen = true;
            SoundManager::Play(kMachineCloseSound, 0.5f, false, 8, false, 1.0f, 128);
        }
        DigDirt(offScreen);
    }
    // The bit turns once the shell is absent, hidden or opening. While the shell is closed the
    // shell turns instead, and the bit keeps its angle underneath.
    if (!m_Armour || !m_Armour->GetObject().ActiveSelf() || m_Armour->GetCurrentAnimation() != "closed") SpinRidurBit();
    else SpinArmour();
}

// Tells whether the machine must stand still because play is interrupted: the camera is panning,
// the hero is absent or dead, or input is locked. The bit goes on turning during the hold, so the
// machine does not look frozen.
bool DK_BigRidur::IsHeldByPlay()
{
    // Without a stage (a bare world) nothing holds the machine.
    const StageController* stage = StageController::Instance();
    if (!stage) return false;
    const CameraController* camera = CameraController::Instance();
    const Player* hero = stage->m_Player;
    const bool locked = PlayerInput::instance && PlayerInput::instance->DisabledInput();
    if ((camera && camera->Panning()) || !hero || hero->IsDead() || locked) {
        SpinRidurBit();
        // A beaten boss's machine still leaves, and a broken one still breaks down.
        if (!m_DKDefeated && !m_HasBeenHitByMagicScrewdriver) return true;
    }
    // A stage without a second player passes this test; only one who is present and dead holds the
    // machine.
    if (stage->m_Player2 && stage->m_Player2->IsDead()) {
        SpinRidurBit();
        return true;
    }
    return false;
}

void DK_BigRidur::OnLateUpdate()
{
    // The screws hang under the hand and would tilt with the arm. A world rotation of zero keeps
    // them upright, along with the effects attached to them.
    for (engine::SceneObject* screw : m_RidurScrews) {
        if (screw) screw->SetRotation(0.0f);
    }
    if (m_Background) {
        if (const CameraController* camera = CameraController::Instance()) {
            const engine::Vec3 c = camera->GetObject().Position();
            // The shade is a child of the root, which moves and is turned as the shoulder joint.
            // It is put back over the camera every frame, keeping its own depth.
            m_Background->SetPosition(engine::Vec3{c.x, c.y, m_Background->Position().z});
            m_Background->SetRotation(0.0f);
        }
    }
}

// Lets the anchor follow the camera at a limited speed, toward a point 32 units above the top of
// the view and 32 units inside one side of it. When leaving it only rises and ignores the camera.
void DK_BigRidur::RootPositionUpdate()
{
    engine::SceneObject& root = GetObject();
    engine::Vec3 p = root.Position();
    const float step = m_DownwardSpeed * MachineDt();
    if (m_ReverseUp) {
        root.SetPosition(engine::Vec3{p.x, p.y + step, p.z});
        return;
    }
    if (const CameraController* camera = CameraController::Instance()) {
        const engine::Vec3 c = camera->GetFloatPosition();
        const float goalY = c.y + camera->HEIGHT + 32.0f;
        if (std::abs(p.y - goalY) > 8.0f) {
            // The arm target holds its point while the anchor moves.
            if (m_TargetIK) m_TargetIK->SetPosition(m_TargetPos);
            p.y = MachineMoveToward(p.y, goalY, step);
        }
        // The side is the one the anchor is already on, so it does not cross the view. With the
        // camera at x 500, a half width of 320 and the anchor at 400, the goal is 500 - 288 = 212.
        // The 8-unit tolerance below stops small camera movements from causing constant
        // corrections.
        const float goalX = c.x > p.x ? c.x - (camera->WIDTH - 32.0f) : c.x + (camera->WIDTH - 32.0f);
        if (std::abs(p.x - goalX) > 8.0f) p.x = MachineMoveToward(p.x, goalX, step);
    }
    // The anchor may not sink below the hand, so the arm keeps hanging down from its shoulder.
    if (m_Hand) p.y = std::max(p.y, m_Hand->Position().y);
    root.SetPosition(p);
}

// Advances the sweep by time: elapsed over duration goes through the curve, and the result blends
// start and end. From x 0 to 200 an eased value of 0.25 gives 50.
void DK_BigRidur::RidurPositionUpdate()
{
    if (!m_TargetIK) return;
    if (m_ReverseUp) {
        if (m_TargetIK->Parent() == &GetObject()) return;   // the rising anchor carries it
        const engine::Vec3 t = m_TargetIK->Position();
        m_TargetIK->SetPosition(engine::Vec3{t.x, t.y + m_DownwardSpeed * MachineDt(), t.z});
        return;
    }
    m_Time += MachineDt();
    // A duration of zero or less counts as finished, which avoids the division.
    const float p = m_DurationToTarget > 0.0f ? m_Time / m_DurationToTarget : 1.0f;
    // The clamp cuts off any overshoot in a curve from the data, so the target never leaves the
    // line between start and end.
    const float eased = std::clamp(m_Curve.Evaluate(p), 0.0f, 1.0f);
    m_NextPos = m_StartPos + (m_EndPos - m_StartPos) * eased;
    // The end of the sweep starts the pause that OnFixedUpdate counts down. The position is still
    // written below, so the last step of the movement is not lost.
    if (p >= 1.0f) {
        m_SweepPaused = true;
        m_SweepPauseCounter = 0;
        StopRidurLoop();
    }
    m_TargetIK->SetPosition(m_NextPos);
}

void DK_BigRidur::DigDirt(bool offScreen)
{
    ++m_Counter;
    // The falling head digs its way down to the floor with its collider already off.
    const bool cutting = DamageOn() || m_Breakdown == Breakdown::FALLING;
    // The terrain is cut only on every kDigEvery-th counted step. The result stays in m_Digging
    // until the next cut, so dirt and sound carry on through the steps between.
    if (m_Counter % kDigEvery == 0 && !offScreen && cutting && !m_BeingHitByMagicScrewdriver && m_Hand) {
        const engine::Vec3 at = m_Hand->Position();
        // The hole is slightly smaller than the head: 50 for the default radius of 54.
        const float radius = m_RidurColliderRadius - 4.0f;
        // An installed observer stands in for the real dig and its answer is used as the result,
        // so no stage or level is needed then.
        if (s_DigObserver) {
            m_Digging = s_DigObserver({at.x, at.y}, radius);
        } else {
            const StageController* stage = StageController::Instance();
            Level* level = stage ? stage->m_CurrentLevel : nullptr;
            Vazovi* shovel = level ? Vazovi::Instance() : nullptr;
            m_Digging = shovel && shovel->Dig(at, &level->TerrainLink(), radius, true, false, kMachineDigKinds).digging;
        }
    }
    if (!m_Digging) return;
    if (!offScreen) DigDirtSFX();
    ThrowDigDirt();
}

void DK_BigRidur::ThrowDigDirt()
{
    // The draws in their order: place across and up, the sign, then the 40 % chance.
    const float r1 = engine::Random::Value();
    const float r2 = engine::Random::Value();
    const float r3 = engine::Random::Value();
    // The place is drawn before this test, so every call uses up the same first four random values
    // whether or not dirt is thrown. Moving the test up would shift the random sequence for
    // everything after it.
    if (engine::Random::Value() <= kDigDirtMissBelow || !m_Hand) return;
    const int variant = static_cast<int>(std::floor(engine::Random::Value() * static_cast<float>(kDigDirtVariants)));
    const float speed = engine::Random::Range(kDigDirtSpeedMin, kDigDirtSpeedMax);
    // Rounding a value between 0 and 1 gives 0 or 1, which this turns into -1 or 1: the dirt flies
    // left or right at the drawn speed.
    const float side = 2.0f * std::nearbyint(engine::Random::Value()) - 1.0f;
    const float up = engine::Random::Range(kDigDirtUpMin, kDigDirtUpMax);
    const float r = m_RidurColliderRadius;
    const engine::Vec3 hand = m_Hand->Position();
    // The height runs from 20 above the hand to the full radius: with radius 54 and r3 at 0.5 it
    // is 37. Across, the rounding gives -1, 0 or 1, so an r2 of 0.5 places the dirt straight above
    // the hand.
    const engine::Vec3 at{hand.x + r * r1 * std::nearbyint(r2 * 2.0f - 1.0f), hand.y + (r - 20.0f) * r3 + 20.0f, hand.z};
    // A draw of exactly 1 would give variant 5, one past the last, so the index is capped at 4.
    // The pool may return nothing, in which case no velocity is set.
    engine::SceneObject* dirt = ObjectPool::CreateIfPooled(kDigDirtParticle, std::min(variant, kDigDirtVariants - 1), at);
    if (engine::Rigidbody* body = dirt ? dirt->GetComponent<engine::Rigidbody>() : nullptr) body->SetVelocity({speed * side, up});
    if (s_DigDirtObserver) s_DigDirtObserver(at, {speed * side, up});
}

namespace {

engine::SpritePtr MachineSprite(const char* name, int w, int h, engine::PlaceholderShape shape, engine::Color color)
{
    engine::PlaceholderDesc art;
    art.width = w;
    art.height = h;
    art.shape = shape;
    art.hasColor = true;
    art.color = color;
    return engine::SpriteLibrary::Get(name, art);
}

engine::SpriteRenderer& MachinePicture(engine::SceneObject& object, const char* name, int w, int h, engine::PlaceholderShape shape,
                                engine::Color color)
{
    engine::SpriteRenderer& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(MachineSprite(name, w, h, shape, color));
    sprite.SetSortingLayerName("Effects");
    return sprite;
}

Shake& MachineShake(engine::SceneObject& object)
{
    Shake& shake = object.AddComponent<Shake>();
    shake.SetScaledTime(true);
    return shake;
}

// Still looping clips of one picture each, for the parts whose look is switched by clip name.
Animated& MachineClips(engine::SceneObject& object, std::initializer_list<std::pair<const char*, engine::SpritePtr>> clips)
{
    Animated& anim = object.AddComponent<Animated>();
    for (const auto& [name, sprite] : clips) {
        Animated::ANIMATION clip;
        clip.name = name;
        clip.loop = true;
        clip.sprites.assign(4, sprite);
        anim.AddAnimation(std::move(clip));
    }
    return anim;
}

// The sweep's ease: keys of [time, value, in tangent, out tangent]. Fewer than two whole keys keep
// the plain ease in and out.
AnimationCurve ReadSweepCurve(const engine::Value& curve)
{
    std::vector<Keyframe> keys;
    for (const engine::Value& k : curve.Items()) {
        if (!k.IsArray() || k.Items().size() != 4) {
            // One malformed key discards those already read as well, so the result is the plain
            // ease and not a curve missing part of its shape.
            keys.clear();
            break;
        }
        keys.push_back({k[0].AsFloat(), k[1].AsFloat(), k[2].AsFloat(), k[3].AsFloat()});
    }
    if (keys.size() < 2) {
        engine::Log::Error("drill machine: the sweep \"curve\" needs two or more keys of [time, value, in, out]; the plain ease is used");
        return AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    }
    return AnimationCurve(std::move(keys));
}

} // namespace

// The machine: root (the anchor and shoulder), elbow, hand with the bit and the armour, and the
// arm target; the values come from data/templates/DK_BigRidur.json.
void DK_BigRidur::BuildTemplate(engine::SceneObject& root, const engine::Value& v)
{
    DK_BigRidur& machine = root.AddComponent<DK_BigRidur>();
    machine.m_RidurColliderRadius = v["radius"].AsFloat(54.0f);
    machine.m_SweepGap = v["sweepGap"].AsInt(30);
    machine.m_DownwardSpeed = v["downwardSpeed"].AsFloat(15.0f);
    // Without a curve in the data the component keeps the one it was constructed with;
    // ReadSweepCurve and its error message apply only to a curve that is present.
    if (const engine::Value& curve = v["curve"]; !curve.IsNull()) machine.m_Curve = ReadSweepCurve(curve);
    const float upper = v["upperArm"].AsFloat(150.0f);
    const float lower = v["lowerArm"].AsFloat(150.0f);
    // The shoulder's look, and each arm segment laid along its joint's x axis as the solver turns it.
    engine::SceneObject& shoulder = root.CreateChild("joint 2");
    MachinePicture(shoulder, "dk big ridur shoulder", 30, 30, engine::PlaceholderShape::ROUND, engine::Color{0.4f, 0.38f, 0.45f, 1.0f});
    machine.m_Joint2Shake = &MachineShake(shoulder);
    engine::SceneObject& armTop = root.CreateChild("arm top");
    // Pictures are centred on their object, so half the segment's length puts one end on the
    // shoulder and the other on the elbow.
    armTop.SetLocalPosition(engine::Vec3{upper * 0.5f, 0.0f, 0.0f});
    MachinePicture(armTop, "dk big ridur arm top", static_cast<int>(upper), 14, engine::PlaceholderShape::BOX,
                   engine::Color{0.5f, 0.47f, 0.52f, 1.0f})
        .SetSortingOrder(-1);
    engine::SceneObject& elbow = root.CreateChild("elbow");
    elbow.SetLocalPosition(engine::Vec3{upper, 0.0f, 0.0f});
    // The joint's look sits on its own child, so that its shake never fights the arm's solver.
    engine::SceneObject& jointLook = elbow.CreateChild("joint");
    engine::SpriteRenderer& joint =
        MachinePicture(jointLook, "dk big ridur joint", 40, 40, engine::PlaceholderShape::ROUND, engine::Color{0.45f, 0.42f, 0.5f, 1.0f});
    const engine::SpritePtr jointSpin = MachineSprite("dk big ridur joint spin", 40, 40, engine::PlaceholderShape::COG,
                                                      engine::Color{0.6f, 0.55f, 0.5f, 1.0f});
    const engine::SpritePtr jointEmpty = MachineSprite("dk big ridur joint empty", 40, 40, engine::PlaceholderShape::RING,
                                                       engine::Color{0.35f, 0.33f, 0.38f, 1.0f});
    machine.m_JointAnimated = &MachineClips(jointLook, {{"idle", joint.GetSprite()}, {"spin", jointSpin}, {"empty", jointEmpty}});
    machine.m_JointAnimated->PlayAnimation("idle", true);
    machine.m_JointShake = &MachineShake(jointLook);
    engine::SceneObject& armBottom = elbow.CreateChild("arm bottom");
    armBottom.SetLocalPosition(engine::Vec3{lower * 0.5f, 0.0f, 0.0f});
    MachinePicture(armBottom, "dk big ridur arm bottom", static_cast<int>(lower), 12, engine::PlaceholderShape::BOX,
                   engine::Color{0.5f, 0.47f, 0.52f, 1.0f})
        .SetSortingOrder(-1);
    machine.m_ArmBtmShake = &MachineShake(armBottom);
    engine::SceneObject& hand = elbow.CreateChild("hand");
    hand.SetLocalPosition(engine::Vec3{lower, 0.0f, 0.0f});
    engine::SceneObject& bit = hand.CreateChild("bit");
    // The picture is as wide as the damage circle, 108 for the default radius of 54, so what is
    // seen matches what hurts.
    const int size = static_cast<int>(machine.m_RidurColliderRadius * 2.0f);
    engine::SpriteRenderer& bitLook =
        MachinePicture(bit, "dk big ridur bit", size, size, engine::PlaceholderShape::COG, engine::Color{0.75f, 0.78f, 0.82f, 1.0f});
    // The bit gets a newly created material, so a flash on it does not tint other sprites.
    bitLook.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    machine.m_CircleRidur_sr = &bitLook;
    machine.m_CircleRidurShake = &MachineShake(bit);
    const engine::SpritePtr nightmareBit = MachineSprite("dk big ridur bit zirovemare", size, size, engine::PlaceholderShape::COG,
                                                         engine::Color{0.55f, 0.2f, 0.6f, 1.0f});
    MachineClips(bit, {{"normal", bitLook.GetSprite()}, {"zirovemare", nightmareBit}}).PlayAnimation("normal", true);
    engine::SceneObject& armour = hand.CreateChild("armour");
    armour.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
    Animated& shell = armour.AddComponent<Animated>();
    for (const char* clip : {"closed", "open"}) {
        const std::string library = std::string("dk big ridur armour ") + clip;
        if (!engine::AnimationLibrary::Find(library)) {
            engine::Log::Error("drill machine: animation \"" + library + "\" is missing; the armour shows nothing");
            continue;
        }
        // The clip takes the short name because OpenArmour and OnFixedUpdate compare against
        // "closed"; under the library's longer name those tests would fail.
        shell.AddAnimationFromLibrary(library).name = clip;
    }
    shell.PlayAnimation("closed", true);
    engine::SceneObject& damage = hand.CreateChild("drill damage");
    damage.SetTag(std::string(StageController::KILL_PLAYER));
    damage.SetLayer(BossParts::LayerOr("enemy", 0));
    engine::CircleCollider& circle = damage.AddComponent<engine::CircleCollider>();
    circle.SetRadius(machine.m_RidurColliderRadius);
    circle.SetTrigger(true);
    // Damage is a separate object so that it can be switched as a whole. It starts off, matching
    // the closed shell, and OpenArmour switches it on.
    damage.SetActive(false);
    // The wrist guard just behind the drill head; the hero's bops on it make it wobble.
    engine::SceneObject& guard = hand.CreateChild("wrist guard");
    guard.SetLocalPosition(engine::Vec3{-62.0f, 0.0f, 0.0f});
    machine.m_WristGuardShake = &MachineShake(guard);
    // The wobble moves only this child. The hittable part is its sibling, so the surface the hero
    // bounces on does not jump about with the picture.
    engine::SceneObject& guardLook = guard.CreateChild("wrist guard look");
    machine.m_WristGuard_sr = &MachinePicture(guardLook, "dk big ridur wrist guard", 14, 56, engine::PlaceholderShape::BOX,
                                              engine::Color{0.55f, 0.5f, 0.45f, 1.0f});
    engine::SceneObject& boppable = guard.CreateChild("wrist guard hittable");
    boppable.SetTag(std::string(Vazovi::DESTRUCTIBLE_TAG));
    boppable.AddComponent<engine::BoxCollider>().SetSize({12.0f, 48.0f});
    Destructible& bopTarget = boppable.AddComponent<Destructible>();
    bopTarget.m_Boppable = true;
    // The callback keeps a plain reference to the component, so it must not outlive it. The
    // hittable part is a child of the root that owns the component, and should stay so.
    bopTarget.m_OnHitEvent.Add([&machine](const Destructible::HitData& hit) { machine.BounceOnMe(hit); });
    machine.m_BoppableCollider = &boppable;
    // The screw sits on the wrist, just behind the drill head: low enough to be in view in the sweeps.
    engine::SceneObject& screw = hand.CreateChild("screwdriver target");
    screw.SetLocalPosition(engine::Vec3{-40.0f, 0.0f, 0.0f});
    machine.m_RidurScrew_sr =
        &MachinePicture(screw, "dk big ridur screw", 12, 12, engine::PlaceholderShape::ROUND, engine::Color{0.7f, 0.68f, 0.6f, 1.0f});
    machine.m_RidurScrews.push_back(&screw);
    engine::SceneObject& nightmareScrew = screw.CreateChild("zirovemare");
    MachinePicture(nightmareScrew, "dk big ridur screw zirovemare", 12, 12, engine::PlaceholderShape::ROUND,
                   engine::Color{0.6f, 0.2f, 0.7f, 1.0f});
    nightmareScrew.SetActive(false);
    machine.m_ZirovemareScrewLayer = &nightmareScrew;
    engine::SceneObject& sparks = screw.CreateChild("screw sparks");
    sparks.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
    Animated& spark = sparks.AddComponent<Animated>();
    if (engine::AnimationLibrary::Find("dk big ridur screw spark")) {
        spark.AddAnimationFromLibrary("dk big ridur screw spark").name = "spark";
        // The pointer is set only when the clip exists, so a null here is how the other code
        // learns that there is no spark animation to wait for.
        machine.m_ScrewSparks = &spark;
    } else {
        engine::Log::Error("drill machine: animation \"dk big ridur screw spark\" is missing; the screw comes out at once");
    }
    sparks.SetActive(false);
    engine::SceneObject& ping = screw.CreateChild("screw ping");
    const engine::SpritePtr pingLook =
        MachineSprite("dk big ridur screw ping", 16, 16, engine::PlaceholderShape::RING, engine::Color{1.0f, 0.95f, 0.7f, 1.0f});
    MachinePicture(ping, "dk big ridur screw ping", 16, 16, engine::PlaceholderShape::RING, engine::Color{1.0f, 0.95f, 0.7f, 1.0f});
    machine.m_ScrewPingEffects = &MachineClips(ping, {{"idle", pingLook}});
    ping.SetActive(false);
    engine::SceneObject& screwDebris = hand.CreateChild("screw debris");
    // The spare screw has the same picture and place as the real one, so swapping one for the
    // other shows no jump. Being kinematic and inactive, it rides with the hand without falling.
    screwDebris.SetLocalPosition(screw.LocalPosition());
    MachinePicture(screwDebris, "dk big ridur screw", 12, 12, engine::PlaceholderShape::ROUND, engine::Color{0.7f, 0.68f, 0.6f, 1.0f});
    machine.m_ScrewDebris = &screwDebris.AddComponent<engine::Rigidbody>();
    machine.m_ScrewDebris->SetKinematic(true);
    // An unknown layer name gives a negative number, and the object then keeps the layer it has.
    if (const int debris = engine::Layers::NameToLayer("Debris"); debris >= 0) screwDebris.SetLayer(debris);
    screwDebris.SetActive(false);
    // A faint shade over the view behind the room's objects.
    engine::SceneObject& backdrop = root.CreateChild("background");
    engine::SpriteRenderer& shade = MachinePicture(backdrop, "dk big ridur background", 1024, 576, engine::PlaceholderShape::BOX,
                                                   engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    shade.SetSortingLayerName("Default");
    shade.SetSortingOrder(-50);
    // The picture itself is black, so the white tint leaves its colour alone and only the alpha
    // counts: 0.2 darkens the view behind by a fifth.
    shade.SetColor({1.0f, 1.0f, 1.0f, v["backgroundShade"].AsFloat(0.2f)});
    machine.m_Background = &backdrop;
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    // The root is placed directly by RootPositionUpdate, so physics forces and gravity must not
    // move it as well.
    body.SetKinematic(true);
    body.SetGravityScale(0.0f);
    machine.m_Body = &body;
    engine::SceneObject& target = root.CreateChild("arm target");
    // The target starts at full reach, 300 with the default lengths, which is exactly where the
    // hand was built. The arm therefore begins straight and the solver has nothing to correct.
    target.SetLocalPosition(engine::Vec3{upper + lower, 0.0f, 0.0f});
    InverseKinematicArm& arm = root.AddComponent<InverseKinematicArm>();
    // The root itself is the first joint, so the solver turns the whole machine object; a child
    // that must not tilt has to reset its own rotation, as OnLateUpdate does for the shade.
    arm.Joint0 = &root;
    arm.Joint1 = &elbow;
    arm.Hand = &hand;
    arm.Target = &target;
    machine.m_IK = &arm;
    machine.m_TargetIK = &target;
    machine.m_Hand = &hand;
    machine.m_RidurBit = &bit;
    machine.m_Armour = &shell;
    machine.m_RidurCollider = &damage;
    machine.m_MagicScrewDriverTargetPosition = &screw;
}

void DK_BigRidur::RegisterTemplates() { engine::Templates::Register(std::string(kTemplate), BuildTemplate); }

} // namespace Enemies::ZoridOzavuv
