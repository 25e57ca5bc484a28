// The giant drill machine's breakdown: the magic screwdriver turns its screw out through seven
// sparks, the machine goes haywire, rises to the top, shudders, drops onto the vault floor, grinds
// over it and falls out of the level while the true ending starts.
#include <cmath>
#include <string>

#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/ridur/DK_BigRidurMachine.hpp"
#include "bosses/ridur/VaultRoomEvents.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/motion/InverseKinematicArm.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "gear/relics/thrown/MagicScrewdriver.hpp"
#include "items/Inventory.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/CutsceneTemplate.hpp"
#include "story/feats/FeatsManager.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "ui/UICanvas.hpp"

namespace Enemies::ZoridOzavuv {

namespace {

void BreakdownShake(float strength)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(strength, strength, 1.3f, 0.82f, 1.0f, false, true);
}

// Grit thrown up from the floor on both sides of the view's middle where the machine lands.
constexpr int kHitFloorDebrisMin = 6;
constexpr int kHitFloorDebrisMax = 9;
constexpr float kHitFloorDebrisNear = 26.0f;
constexpr float kHitFloorDebrisFar = 40.0f;
constexpr float kHitFloorDebrisSpeedMin = 3.0f;
constexpr float kHitFloorDebrisSpeedMax = 6.0f;
// Blasts along the floor while the machine grinds over it.
constexpr int kGroundBlastEvery = 27;
constexpr int kExtraGroundBlastEvery = 13;
// Tried on every 13th step, this gives an extra blast about every 39 steps on average.
constexpr float kExtraGroundBlastChance = 0.33f;
constexpr float kGroundBlastSpreadX = 26.0f;
constexpr float kGroundBlastSpreadY = 16.0f;
constexpr int kGroundBlastParts = 3;
constexpr float kGroundBlastPartSpread = 20.0f;
constexpr float kGroundBlastPartGapSeconds = 0.04f;

// The parts' jolts: (x, y, constant, speed, decrease factor), the armadillo shell's and the wrist
// guard's skipped while their objects are off.
struct PartShake {
    float x, y;
    bool constant;
    float speed, decrease;
};
void Jolt(Shake* shake, const PartShake& p, bool onlyWhenActive = false)
{
    // A part that is switched off is left untouched, including any shake it was already running.
    if (!shake || (onlyWhenActive && !shake->GetObject().ActiveInHierarchy())) return;
    shake->StopShake();
    shake->StartShake(p.x, p.y, p.constant, p.speed, p.decrease);
}
// The dust puffs and smoke the machine throws while it breaks down.
constexpr float kDustPuffReach = 32.0f;
constexpr int kSmokeEvery = 12;
constexpr int kAlternatingSmokeEvery = 24;
constexpr int kDustPuffEveryOverGround = 13;
constexpr int kDustPuffEveryFallingOff = 7;
// Added on every step of the rise, so 100 steps widen the shake by 0.23 and quicken it by 0.3.
constexpr float kHaywireShakeGrowth = 0.0023f;
constexpr float kHaywireShakeSpeedGrowth = 0.003f;

constexpr std::string_view kSubquestDestroyDrillMachine = "destroy drill machine";


} // namespace

CutsceneObject::ID DK_BigRidur::TrueEndingCutscene()
{
    const EnchantressQuest* quest = EnchantressQuest::Instance();
    // Without a quest object the gems cannot be confirmed, so the failed variant is chosen.
    return quest && quest->PlayerHasFiveGems() ? CutsceneObject::ID::ZORID_OZAVUV_END_TRUE : CutsceneObject::ID::ZORID_OZAVUV_END_TRUE_FAIL;
}

int DK_BigRidur::Step() const
{
    const StageController* stage = StageController::Instance();
    // The breakdown's start times and its modulo rhythms are all read from this one count, so a
    // new timed step should use it too and not a counter of its own.
    return stage ? stage->Timer() : m_OwnSteps;
}

void DK_BigRidur::OnScrewdriverStart(MagicScrewdriver& magicScrewdriver)
{
    // The breakdown starts once: a second screwdriver, or one that arrives after the defeat,
    // changes nothing.
    if (m_HasBeenHitByMagicScrewdriver || m_DKDefeated) return;
    if (Player* hero = StageController::CurrentHero(); hero && hero->IsDead()) hero->ReviveOnBossDefeat();
    if (Inventory* inventory = Inventory::Player1Inventory) inventory->RemoveCurrentRelicWithID(MagicScrewdriver::kRelicId);
    m_HasBeenHitByMagicScrewdriver = true;
    m_BeingHitByMagicScrewdriver = true;
    magicScrewdriverInstance = &magicScrewdriver;
    m_Breakdown = Breakdown::TURNING;
    count = 0;
    // The sweep stays held through the turning and the wait after it, until StartGoingHaywire
    // releases it.
    m_SweepPaused = true;
    m_SweepPauseCounter = 0;
    // Aiming the arm at the hand's own position keeps it from travelling on to an older target
    // while the screw turns.
    if (m_Hand) SetTarget(m_Hand->Position2D());
    if (m_ScrewSparks) {
        // The sparks fly off the screw where it sits, upright, whatever the arm does; the machine
        // takes them away with itself.
        engine::SceneObject& sparks = m_ScrewSparks->GetObject();
        sparks.SetParent(nullptr, true);
        sparks.SetRotation(0.0f);
        m_LooseParts.push_back(engine::MakeHandle(&sparks));
        // The sparks wake only after they are detached and set upright, and the frame callback is
        // in place before the clip is played, so the first flare can be counted.
        sparks.SetActive(true);
        // Each spark counts as it flares, on its clip's second frame; a clip of one frame has no
        // second, so its only frame stands in (else the turning would never end).
        const Animated::ANIMATION* clip = m_ScrewSparks->GetAnimation("spark");
        const int frames = clip ? clip->FrameCount() : 0;
        if (frames < 2) engine::Log::Warning("drill machine: the \"spark\" clip has " + std::to_string(frames) + " frames; each spark counts on its first");
        m_ScrewSparks->SetAnimFrameDelegate("spark", frames < 2 ? 0 : kSparkFrame, [this] { OnSparkStart(); });
        m_ScrewSparks->PlayAnimation("spark", true);
    }
    TurnOffDamage();
    if (m_JointAnimated) m_JointAnimated->PlayAnimation("spin");
    // The guard's bop target is solid: on the falling body it would come to rest on the floor and
    // hold the fall for good. The hero's input is locked from here, so no bop is lost.
    if (m_BoppableCollider) m_BoppableCollider->SetActive(false);
    if (m_ZoridOzavuv) m_ZoridOzavuv->OnScrewdriverStart();
    // The fight is over: the display slides away and the boss's bar flashes out.
    if (UICanvas* canvas = UICanvas::UI()) {
        canvas->SlideHud(false);
        canvas->FlashAndHideBossHealthBar();
    }
    // The questline remembers the drill is beaten, the same record the chasing drill's break writes.
    IChaserNeighbours& quest = ChaserNeighboursLink::Current();
    quest.SetPersistentRidurDisabledByScrewdriver();
    quest.SetSubquestComplete(kSubquestDestroyDrillMachine);
    engine::Log::Info("drill boss story: subquest " + std::string(kSubquestDestroyDrillMachine));
    if (FeatsManager::HasInstance()) FeatsManager::Instance().UnlockFeat(FeatsManager::FEAT_ID::RIDUR_THRILL, true);
    if (m_ZoridOzavuv) {
        // The heights are copied because later stages work from the members: the ceiling is the
        // target of the rise, and the ground ends the fall and decides the removal.
        m_GroundY = m_ZoridOzavuv->GroundY;
        m_CeilingY = m_ZoridOzavuv->CeilingY;
    }
    PlayScrewdriverSpinLoopSFX();
    ScrewdriverHitRidurSFX();
    StopRidurLoop();
    engine::Log::Info("drill machine: the screwdriver turns the screw");
    // Without its spark clip the turning would never end: the screw comes out at once.
    if (!m_ScrewSparks) OnScrewdriverStop();
}

void DK_BigRidur::OnSparkStart()
{
    // The spark clip can still report a frame after the screw is out; such late calls must not
    // count or jolt anything.
    if (m_Breakdown != Breakdown::TURNING) return;
    // The count goes up before the test, so the last spark ends the turning and gives no jolt of
    // its own.
    if (++count >= kSparkCycles) {
        OnScrewdriverStop();
        return;
    }
    // Each of the first six sparks jolts the head and flashes it pink.
    Jolt(m_CircleRidurShake, {3.0f, 3.0f, false, 1.0f, 0.87f});
    Jolt(m_ArmadilloShake, {3.0f, 3.0f, false, 1.0f, 0.87f}, true);
    Jolt(m_WristGuardShake, {3.0f, 0.0f, false, 1.3f, 0.87f}, true);
    Jolt(m_JointShake, {3.0f, 3.0f, false, 1.3f, 0.87f});
    StartRoutine(FlashPink(m_CircleRidur_sr));
}

engine::Vec3 DK_BigRidur::ElbowPosition() const
{
    // The joint is looked for through its Shake, then its Animated. The hand and finally the
    // machine itself stand in, so callers always get some position.
    if (m_JointShake) return m_JointShake->GetObject().Position();
    if (m_JointAnimated) return m_JointAnimated->GetObject().Position();
    return m_Hand ? m_Hand->Position() : GetObject().Position();
}

void DK_BigRidur::PlayFireScrewSmokeBursts()
{
    const engine::Vec3 e = ElbowPosition();
    SmokeBurst({e.x + 32.0f, e.y + 32.0f, e.z}, 0.0f, false, false);
    SmokeBurst({e.x + 32.0f, e.y - 32.0f, e.z}, 0.0f, false, true);
    // The machine is passed in as an argument and not captured: an argument is kept in the
    // coroutine's frame, while a capture would be lost with the temporary lambda at the first
    // wait. The elbow is read again after each wait because the arm may have moved.
    StartRoutine([](DK_BigRidur* self) -> engine::Routine {
        co_await engine::WaitSeconds(0.5f);
        const engine::Vec3 right = self->ElbowPosition();
        SmokeBurst({right.x + 32.0f, right.y + 8.0f, right.z}, -90.0f, true, false);
        co_await engine::WaitSeconds(1.0f);
        const engine::Vec3 again = self->ElbowPosition();
        // Its mirroring is left as the pool had it.
        PlaceSmoke({again.x + 32.0f, again.y - 8.0f, again.z}, {0.0f, 0.0f, -90.0f, false});
    }(this));
}

void DK_BigRidur::PlayDustPuff()
{
    const int variant = engine::Random::Range(0, 2);
    const engine::Vec2 p = engine::Random::InsideUnitCircle();
    const engine::Vec3 joint = m_JointAnimated ? m_JointAnimated->GetObject().Position() : ElbowPosition();
    // The random point lies within a unit circle, so the puff stays within 32 units of the joint:
    // (0.5, -0.25) lands 16 to the right and 8 below.
    const engine::Vec3 at{joint.x + p.x * kDustPuffReach, joint.y + p.y * kDustPuffReach, joint.z};
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create("big drill dust puff", variant, at);
    // The observer hears of the puff even when there is no pool to make one.
    if (s_DustPuffObserver) s_DustPuffObserver(at);
}

void DK_BigRidur::OnScrewdriverStop()
{
    // Reached from the last spark, or straight from the start when there are no sparks. Leaving
    // TURNING at once makes any further call do nothing.
    if (m_Breakdown != Breakdown::TURNING) return;
    m_Breakdown = Breakdown::SCREW_OUT;
    // The screwdriver is held by handle and may already be gone, so it is told to return only if
    // it still exists.
    if (MagicScrewdriver* screwdriver = magicScrewdriverInstance.Get()) screwdriver->manualReturn = true;
    magicScrewdriverInstance = {};
    if (m_ZoridOzavuv) m_ZoridOzavuv->OnScrewdriverStop();
    if (m_ScrewSparks) m_ScrewSparks->GetObject().SetActive(false);
    if (m_ScrewPingEffects) {
        // The ping stays where the screw sat; the machine takes it away with itself.
        engine::SceneObject& ping = m_ScrewPingEffects->GetObject();
        ping.SetParent(nullptr, true);
        m_LooseParts.push_back(engine::MakeHandle(&ping));
        ping.SetRotation(0.0f);
        ping.SetActive(true);
        m_ScrewPingEffects->PlayAnimation("idle", true);
    }
    PlayFireScrewSmokeBursts();
    if (m_ScrewDebris) m_LooseParts.push_back(engine::MakeHandle(&m_ScrewDebris->GetObject()));
    // Also stops the screwdriver's spin loop and starts the grind.
    FireScrewDebris(m_ScrewDebris, m_JointAnimated,
                    {m_CircleRidurShake, m_ArmadilloShake, m_WristGuardShake, m_JointShake, m_ArmBtmShake, m_Joint2Shake});
    StartRoutine(BigFlashPink(m_CircleRidur_sr));
    // Zero starts the loose bit's sound timer, which BreakdownStep updates for as long as it is
    // not negative.
    m_LooseRidurBitTimer = 0;
    engine::Log::Info("drill machine: the screw is out");
    StartRoutine([](DK_BigRidur* self) -> engine::Routine {
        // The stage stays SCREW_OUT during this wait, so BreakdownStep does little more than keep
        // the armour open and the loose bit sounding.
        co_await engine::WaitSeconds(kHaywireDelay);
        self->StartGoingHaywire();
    }(this));
}

void DK_BigRidur::StartGoingHaywire()
{
    m_Breakdown = Breakdown::TO_TOP;
    m_BeingHitByMagicScrewdriver = false;
    // The hand's present place is set before the new target, so the way to the top is measured
    // from where the arm really is.
    if (m_Hand) SetAtTarget(m_Hand->Position());
    const CameraController* camera = CameraController::Instance();
    // The rise aims for the middle of the view. Without a camera the hand's own x is used, which
    // makes it go straight up.
    const float x = camera ? camera->GetFloatPosition().x : (m_Hand ? m_Hand->Position().x : 0.0f);
    m_SweepPaused = false;
    SetTarget(engine::Vec2{x, m_CeilingY});
    engine::Log::Info("drill machine: goes haywire");
    if (m_ZoridOzavuv) m_ZoridOzavuv->OnBigRidurStartsGoingHaywire();
}

bool DK_BigRidur::BreakdownStep()
{
    OpenArmour();
    if (m_LooseRidurBitTimer >= 0) UpdateLooseRidurBitSFX(m_LooseRidurBitTimer);
    const int s = Step();
    // The result is false through the rise, including the step that reaches the top, and true from
    // AT_TOP onwards. One stage runs per step: a change of m_Breakdown takes effect on the next
    // call.
    switch (m_Breakdown) {
    case Breakdown::NONE:
    case Breakdown::TURNING:
    case Breakdown::SCREW_OUT:
        return false;
    case Breakdown::TO_TOP:
        if (s % kSmokeEvery == 0) PlaySmokeBurstAnyDirection(m_JointShake);
        // The shudder grows all the way up.
        for (Shake* shake : {m_CircleRidurShake, m_ArmadilloShake, m_JointShake}) {
            if (!shake) continue;
            shake->SetXShake(shake->XShake() + kHaywireShakeGrowth);
            shake->SetYShake(shake->YShake() + kHaywireShakeGrowth);
            shake->SetSpeed(shake->GetSpeed() + kHaywireShakeSpeedGrowth);
        }
        if (ArrivedAtEnd()) {
            m_Breakdown = Breakdown::AT_TOP;
            // The stay at the top is timed from this step. With a start of 1000, smoke comes from
            // 1008 to 1044, the machine gives out at 1050, and the spinning starts at 1100 with
            // smoke again from 1104.
            m_PeakStartTime = s;
        }
        return false;
    case Breakdown::AT_TOP:
        if (s < m_PeakStartTime + 50 && s % kSmokeEvery == 0) PlaySmokeBurstAnyDirection(m_JointShake);
        if (s == m_PeakStartTime + 50) {
            // It gives out: a last hard jolt of every part, a flash and four puffs about the elbow.
            for (Shake* shake : {m_CircleRidurShake, m_ArmadilloShake, m_JointShake}) {
                // Stopping all three first matters for the armadillo shell: it gets no new jolt
                // below, so this is what ends its growing shudder.
                if (shake) shake->StopShake();
            }
            Jolt(m_CircleRidurShake, {8.0f, 8.0f, false, 1.3f, 0.87f});
            Jolt(m_JointShake, {4.0f, 4.0f, false, 1.3f, 0.87f});
            Jolt(m_WristGuardShake, {6.0f, 0.0f, false, 1.3f, 0.87f}, true);
            Jolt(m_ArmBtmShake, {6.0f, 0.0f, false, 1.3f, 0.87f});
            Jolt(m_Joint2Shake, {6.0f, 6.0f, false, 1.3f, 0.87f});
            BreakdownShake(13.0f);
            StartRoutine(BigFlashPink(m_CircleRidur_sr));
            PlayFinalGiveOutBursts(ElbowPosition());
            // A negative value switches the loose bit's sound updates off.
            m_LooseRidurBitTimer = -1;
        }
        if (s >= m_PeakStartTime + 100) {
            SpinRidurBit();
            if (s % kSmokeEvery == 0) PlaySmokeBurstAnyDirection(m_JointShake);
        }
        if (s > m_PeakStartTime + kPeakSteps) {
            m_Breakdown = Breakdown::FALLING;
            // The arm solver has to let go before the body is handed to gravity, or both would try
            // to place the same machine.
            if (m_IK) m_IK->m_CanUpdate = false;
            if (m_Body) {
                m_Body->SetKinematic(false);
                m_Body->SetGravityScale(240.0f);
            }
            FallSFX();
            engine::Log::Info("drill machine: falls");
        }
        return true;
    case Breakdown::FALLING:
        SpinRidurBit();
        DigDirt(false);
        // The test is for having passed a height, not for meeting it exactly, as a fast fall can
        // skip past any one value. With the ground at -200, the landing comes once the hand is
        // below -190.
        if (m_Hand && m_Hand->Position().y < m_GroundY + 10.0f) {
            if (m_Body) {
                // Gravity is taken away again and the speed cleared, so the machine holds its
                // height on the floor until the slow sinking begins.
                m_Body->SetKinematic(true);
                m_Body->SetVelocity({});
            }
            m_Breakdown = Breakdown::OVER_GROUND;
            m_RidurOverGroundStartTime = s;
            if (m_ZoridOzavuv) m_ZoridOzavuv->OnBigRidurHitsFloor();
            if (VaultRoomEvents* room = VaultRoomEvents::Of(m_ZoridOzavuv ? m_ZoridOzavuv->CurrentLevel() : nullptr)) {
                room->ShowFloorBreakEffects();
            }
            BreakdownShake(23.0f);
            // These shakes have the constant flag set, unlike the earlier jolts, for the grinding
            // that follows.
            Jolt(m_CircleRidurShake, {4.0f, 0.0f, true, 0.6f, 0.87f});
            Jolt(m_ArmadilloShake, {4.0f, 0.0f, true, 0.6f, 0.87f}, true);
            Jolt(m_JointShake, {4.0f, 0.0f, true, 0.6f, 0.87f});
            Jolt(m_WristGuardShake, {4.0f, 0.0f, true, 1.0f, 0.87f}, true);
            Jolt(m_ArmBtmShake, {4.0f, 0.0f, true, 1.0f, 0.87f});
            Jolt(m_Joint2Shake, {4.0f, 4.0f, true, 1.0f, 0.87f});
            PlayHitFloorDebris();
            HitFloorSFX();
            StartDestroyFloorSFX();
            engine::Log::Info("drill machine: hits the floor");
        }
        return true;
    case Breakdown::OVER_GROUND:
        SpinRidurBit();
        PlayAlternatingVerticalSmokeBursts(kAlternatingSmokeEvery, m_JointShake);
        if (s % kDustPuffEveryOverGround == 0) PlayDustPuff();
        // Falling debris waits for the first 50 steps after the landing, then comes on every step
        // count that divides by 17.
        if (s > m_RidurOverGroundStartTime + 50 && s % 17 == 0) {
            Level* level = m_ZoridOzavuv ? m_ZoridOzavuv->CurrentLevel() : nullptr;
            if (level && level->m_VaultRoomEvents) level->m_VaultRoomEvents->SpawnRandomDebris();
        }
        if (s > m_RidurOverGroundStartTime + 50) {
            if (s % kGroundBlastEvery == 0) DoExplosionOverGround();
            // The two rhythms are independent, so on a multiple of 351 (27 times 13) both can fire
            // and give two blasts in one step.
            if (s % kExtraGroundBlastEvery == 0 && engine::Random::Value() < kExtraGroundBlastChance) DoExplosionOverGround();
        }
        if (s > m_RidurOverGroundStartTime + 250) {
            // The body is still kinematic here, so this speed alone moves it: it sinks steadily by
            // half a unit per second while the blasts run.
            if (m_Body) m_Body->SetVelocity({0.0f, -0.5f});
            if (s % 4 == 0) DoExplosionOverRidur(m_IK, CameraController::Instance(), false);
        }
        if (s >= m_RidurOverGroundStartTime + kOverGroundSteps) {
            m_Breakdown = Breakdown::FALLING_OFF;
            m_LeaveStartTime = s;
            // The ending is picked at this moment, so the gems count as they stand when the
            // machine starts to leave, not when the screw came out.
            const CutsceneObject::ID ending = TrueEndingCutscene();
            engine::Log::Info("drill boss: true ending cutscene " + std::to_string(static_cast<int>(ending)));
            if (m_ZoridOzavuv) m_ZoridOzavuv->OnTrueEndingCutscene(ending);
        }
        return true;
    case Breakdown::FALLING_OFF:
        SpinRidurBit();
        if (s < m_LeaveStartTime + 50) {
            if (m_Body) {
                // For 50 more steps the slow sinking goes on unchanged, so the cutscene starts
                // before the machine really drops.
                m_Body->SetKinematic(true);
                m_Body->SetVelocity({0.0f, -0.5f});
            }
        } else if (m_Body && m_Body->IsKinematic()) {
            // This branch runs once: making the body dynamic below turns its own condition false
            // for the following steps.
            if (m_ZoridOzavuv) m_ZoridOzavuv->OnQZAndDKGetInPositionForCutscene();
            m_Body->SetKinematic(false);
            // A gentler drop than the first one, which used a scale of 240.
            m_Body->SetGravityScale(40.0f);
        }
        // Smoke, puffs and blasts stop once the machine has left the view, while the fall itself
        // goes on to the removal height.
        if (!IsOffScreen(true, 0.0f)) {
            PlayAlternatingVerticalSmokeBursts(kAlternatingSmokeEvery, m_JointShake);
            if (s % kDustPuffEveryFallingOff == 0) PlayDustPuff();
            if (s % 4 == 0) DoExplosionOverRidur(m_IK, CameraController::Instance(), false);
        }
        if (m_Hand && m_Hand->Position().y < m_GroundY - kRemoveBelow) {
            engine::Log::Info("drill machine: gone");
            RemoveMe();
        }
        return true;
    }
    // Every listed stage returns inside the switch, so this line only serves a value outside the
    // enum's names.
    return false;
}

void DK_BigRidur::PlayHitFloorDebris()
{
    const CameraController* camera = CameraController::Instance();
    const float middle = camera ? camera->GetFloatPosition().x : (m_Hand ? m_Hand->Position().x : 0.0f);
    const float floor = m_ZoridOzavuv ? m_ZoridOzavuv->GroundY : m_GroundY;
    for (const float side : {-1.0f, 1.0f}) {
        // The number of bits is drawn for each side separately, so left and right may differ.
        const int bits = engine::Random::Range(kHitFloorDebrisMin, kHitFloorDebrisMax + 1);
        for (int i = 0; i < bits; ++i) {
            // All three drawn before the bit is made, so a missing pool leaves the run's draws alone.
            const float x = middle + side * engine::Random::Range(kHitFloorDebrisNear, kHitFloorDebrisFar);
            // The side's sign is applied to both place and speed, so bits fly away from the
            // middle. With the middle at 100, the left side and a draw of 30, a bit starts at 70;
            // an outward draw of 4 becomes -4.
            const float out = engine::Random::Range(kHitFloorDebrisSpeedMin, kHitFloorDebrisSpeedMax);
            const float down = engine::Random::Range(kHitFloorDebrisSpeedMin, kHitFloorDebrisSpeedMax);
            engine::SceneObject* bit = ObjectPool::CreateIfPooled(ZoridOzavuv::WARNING_DEBRIS, 0, engine::Vec3{x, floor, 0.0f});
            WarningDebris* debris = bit ? bit->GetComponent<WarningDebris>() : nullptr;
            if (!debris) continue;
            debris->AlwaysSpawnDust = true;
            debris->SetVel(side * out, -down);
        }
    }
}

void DK_BigRidur::DoExplosionOverGround()
{
    // Blasts centre on the midpoint between the vault's walls, not on the machine: walls at 40 and
    // 200 give 120. The hand's x is the substitute when the boss is not set.
    const float middle = m_ZoridOzavuv ? (m_ZoridOzavuv->WallLeftX + m_ZoridOzavuv->WallRightX) * 0.5f
                                       : (m_Hand ? m_Hand->Position().x : 0.0f);
    const engine::Vec3 at{middle + engine::Random::Range(-kGroundBlastSpreadX, kGroundBlastSpreadX),
                          m_GroundY + engine::Random::Range(-kGroundBlastSpreadY, kGroundBlastSpreadY), 0.0f};
    BreakdownShake(4.0f);
    // The stage can spawn a spread group with a gap between its parts; without a stage the pool
    // gives a single explosion at the same spot.
    if (StageController* stage = StageController::Instance()) {
        stage->SpawnParticles(std::string(kExplosionStandard), at, kGroundBlastParts, kGroundBlastPartSpread, kGroundBlastPartGapSeconds);
    } else if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->Create(kExplosionStandard, 0, at);
    }
    SoundManager::Play("explode", 0.7f, false, 8, false, 1.0f, 128);
    if (s_GroundBlastObserver) s_GroundBlastObserver(at);
}

} // namespace Enemies::ZoridOzavuv
