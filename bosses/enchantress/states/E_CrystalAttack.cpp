/*
 * Runs one crystal attack from entry to recoil. Entry needs an arm that can attack and a crystal,
 * either an idle one near the head or one from the generator's pool, and goes back to Think if it
 * lacks either. Fixed steps then follow m_CurrentState: while sucking, the arm turns to the
 * crystal, waits and draws it in; while shooting, m_AimTimer leads through tracking, a locked
 * direction, the shot and the recoil. Arm and crystal are looked up through their handles in each
 * step, since either can be gone by then.
 */
#include "bosses/enchantress/states/E_CrystalAttack.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/enchantress/crystals/CrystalContThreatGenerator.hpp"
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/body/EnchantressHand.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/crystals/FloatingCrystal.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kAboveViewMargin = 64.0f;
constexpr float kAboveViewJitterLow = -16.0f;
constexpr float kAboveViewJitterHigh = 32.0f;
constexpr float kShotShake = 16.0f;
constexpr float kShotShakeOffscreen = 8.0f;
constexpr float kOffscreenAimScale = 0.75f;
constexpr float kOffscreenAimSpeedUp = 3.0f;
constexpr float kOffscreenAimShift = 80.0f;
constexpr float kTinkerAimDrop = 64.0f;
constexpr float kLockedSq = 1e-10f;

// Stand-in clips of the sound table until her own are recorded.
constexpr std::string_view kSuckCrystalMoveSFX = "player_reverse_axe";
constexpr std::string_view kSuckCrystalStartChargeSFX = "big laser charge";
constexpr std::string_view kShootCrystalSFX = "big laser charge end";

float AttackStep() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

float AngleOf(engine::Vec3 d) { return std::atan2(d.y, d.x) * engine::math::kRad2Deg; }

// Smallest turn between two angles in degrees, from 0 to 180. std::fmod keeps the sign of its
// first argument, hence the added 360: a = 350 and b = 10 give -340, which becomes 20. The other
// way round, 340 is past 180 and turns into -20, so the gap is 20 again.
float AngleGap(float a, float b)
{
    float d = std::fmod(b - a, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return std::fabs(d > 180.0f ? d - 360.0f : d);
}

void StopChargeSound()
{
    if (SoundManager* sounds = SoundManager::Instance()) sounds->FadeOutSound(kSuckCrystalStartChargeSFX, true);
}

// A room built on its own has no stage threat managers: the fight brings its generator.
CrystalContThreatGenerator* Generator()
{
    if (CrystalContThreatGenerator* g = CrystalContThreatGenerator::Instance()) return g;
    StageController* stage = StageController::Instance();
    if (!stage) return nullptr;
    engine::Log::Info("enchantress: the stage has no crystal generator; one is added for the crystal attack");
    CrystalContThreatGenerator& g = stage->GetObject().AddComponent<CrystalContThreatGenerator>();
    g.SetEnabled(false);
    return &g;
}
} // namespace

std::string_view E_CrystalAttack::Key() const { return Enchantress::kCrystalAttack; }

engine::Vec3 E_CrystalAttack::DrillPoint(const EnchantressArm& arm)
{
    // Along the arm's turn, where its drill points; the stand-in pictures of the hand do not follow it yet.
    return arm.GetObject().Position() + arm.Direction() * EnchantressArm::HAND_LENGTH;
}

// Point the crystal is drawn to, m_Offset beyond the drill tip along the arm. It reads
// m_CurrentArm, so before an arm is chosen it yields the body's position.
engine::Vec3 E_CrystalAttack::GetTargetCrystalPos() const
{
    const EnchantressArm* arm = m_CurrentArm.Get();
    if (!arm) return m_Body.GetObject().Position();
    return DrillPoint(*arm) + arm->Direction() * Enchantress::Settings().m_SuckCrystal.m_Offset;
}

void E_CrystalAttack::SetHandAnim(EnchantressArm& arm, std::string_view name)
{
    engine::SceneObject* hand = arm.GetObject().FindChild("hand");
    if (EnchantressHand* h = hand ? hand->GetComponent<EnchantressHand>() : nullptr) h->UpdateHandAnim(name, false, E_ClawAttack::ATTACK::None);
}

// Tries an idle crystal around the head's height first, then takes one from the pool. Null makes
// OnStateEnter give up the attack. With straightToHand set the caller has to place the crystal,
// because no arm has been chosen yet at this point.
FloatingCrystal* E_CrystalAttack::ChooseCrystal(bool bopStage, bool& straightToHand)
{
    straightToHand = false;
    CrystalContThreatGenerator* gen = Generator();
    if (!gen) return nullptr;
    const EnchantressMoveSettings& s = Enchantress::Settings();
    const CameraController* cam = CameraController::Instance();
    const engine::Vec3 camAt = cam ? cam->GetObject().Position() : engine::Vec3{};
    const float headY = m_Body.m_Head ? m_Body.m_Head->Position().y : m_Body.GetObject().Position().y;
    FloatingCrystal* best = gen->GetClosestBossCrystalBetween({camAt.x, headY - s.m_ChooseCrystal.m_BelowY, 0.0f}, {camAt.x, headY + s.m_ChooseCrystal.m_AboveY, 0.0f});
    if (best && !best->HasHurtBox()) best = nullptr;   // reported by the crystal itself
    if (best) return best;
    FloatingCrystal* fresh = gen->GetCrystalFromPool();
    if (!fresh) return nullptr;
    // About 8 in 100 pool crystals get a random boss type, the rest are STANDARD. The bop stage
    // replaces MOLE and HIVE here, but a crystal found by the search above keeps its type.
    FloatingCrystal::TYPE type = Utilities::GetRandomPercent(kPoolBossPercent) ? FloatingCrystal::GetRandomBossCrystalType() : FloatingCrystal::TYPE::STANDARD;
    if (bopStage && (type == FloatingCrystal::TYPE::MOLE || type == FloatingCrystal::TYPE::HIVE)) type = FloatingCrystal::TYPE::STANDARD;
    fresh->Init(type);
    // A pool crystal without a hurt box is deactivated before null is returned, as the caller gets
    // no pointer to do it with.
    if (!fresh->HasHurtBox()) {
        fresh->GetObject().SetActive(false);
        return nullptr;
    }
    if (m_Body.IsWholeBodyOffscreen()) {
        straightToHand = true;
    } else {
        const float w = cam ? cam->WIDTH : 0.0f;
        const float h = cam ? cam->HEIGHT : 0.0f;
        const float x = camAt.x + engine::Random::Range(-w, w);
        const float y = camAt.y + h + kAboveViewMargin + engine::Random::Range(kAboveViewJitterLow, kAboveViewJitterHigh);
        fresh->GetObject().SetPosition({x, y, fresh->GetObject().Position().z});
    }
    return fresh;
}

void E_CrystalAttack::OnStateEnter()
{
    EnchantressState::OnStateEnter();
    const bool bopStage = m_IsDoingBopStage;
    // The static flag is taken and cleared before any early return, so a bop stage request cannot
    // carry over into a later entry.
    m_IsDoingBopStage = false;
    m_AimTimer = m_SuckDelayTimer = m_AimTime = 0.0f;
    m_CurrentCrystal = nullptr;
    m_CurrentArm = nullptr;
    m_ShootDirection = {};
    m_CurrentState = STATE::SUCKING_CRYSTAL;
    EnchantressArm* arms[] = {m_Body.Arm(false), m_Body.Arm(true)};
    // Tested before a crystal is chosen, so none is taken from the pool when no arm could hold it.
    // The loop below repeats the test, so chosen is set when it is used.
    if (!std::any_of(std::begin(arms), std::end(arms), [](EnchantressArm* a) { return a && a->IsAbleToDoAttack(); })) {
        m_Body.ChangeState(Enchantress::kThink);
        return;
    }
    bool straightToHand = false;
    FloatingCrystal* crystal = ChooseCrystal(bopStage, straightToHand);
    if (!crystal) {
        m_Body.ChangeState(Enchantress::kThink);
        return;
    }
    // The free arm nearest the crystal (the left on a tie).
    EnchantressArm* chosen = nullptr;
    float bestD = 0.0f;
    for (EnchantressArm* a : arms) {
        if (!a || !a->IsAbleToDoAttack()) continue;
        const float d = (a->GetObject().Position() - crystal->GetObject().Position()).Length();
        if (!chosen || d < bestD) {
            chosen = a;
            bestD = d;
        }
    }
    m_CurrentArm = chosen;
    m_CurrentCrystal = crystal;
    // Needs m_CurrentArm set above, as GetTargetCrystalPos would otherwise return the body's
    // position.
    if (straightToHand) crystal->GetObject().SetPosition(GetTargetCrystalPos());
    crystal->OnSuckStart();
    const EnchantressMoveSettings& s = Enchantress::Settings();
    chosen->MoveToPosition(EnchantressArm::MOVE::localLerp, chosen->GetObject().LocalPosition() - chosen->Direction() * s.m_SuckCrystal.m_RetractDistance, s.m_SuckCrystal.m_RetractSpeed);
    SetHandAnim(*chosen, EnchantressHand::OPEN_SUCK);
}

void E_CrystalAttack::OnFixedUpdate()
{
    EnchantressArm* arm = m_CurrentArm.Get();
    if (!arm) {
        DropCrystal();
        m_Body.ChangeState(Enchantress::kThink);
        return;
    }
    const EnchantressMoveSettings& s = Enchantress::Settings();
    const bool offscreen = m_Body.IsWholeBodyOffscreen();
    FloatingCrystal* crystal = m_CurrentCrystal.Get();
    if (m_CurrentState == STATE::SUCKING_CRYSTAL) {
        if (!crystal) {
            m_Body.ChangeState(Enchantress::kThink);
            return;
        }
        const float toCrystal = AngleOf(crystal->GetObject().Position() - arm->GetObject().Position());
        arm->RotateTo(EnchantressArm::RotateType::lerp, toCrystal, s.m_SuckCrystal.m_PointSpeed);
        // The pull waits until the arm points within 3 degrees of the crystal. A crystal that
        // drifts out of line halts both the delay and the pull until the arm has caught up.
        if (AngleGap(arm->GetObject().LocalRotation(), toCrystal) > kSuckPointAngle) return;
        const float delay = offscreen ? s.m_SuckCrystal.m_Delay * 0.5f : s.m_SuckCrystal.m_Delay;
        if (m_SuckDelayTimer < delay) {
            m_SuckDelayTimer += AttackStep();
            if (m_SuckDelayTimer >= delay) SoundManager::Play(kSuckCrystalMoveSFX);
            return;
        }
        crystal->LerpToTarget(GetTargetCrystalPos(), s.m_SuckCrystal.m_MaxStep, s.m_SuckCrystal.m_Speed);
        if (!crystal->IsAtLerpTarget(kAtHand)) return;
        // Now within 2 units of the hand. The parent is the body and not the arm, so a turning arm
        // does not carry the crystal along; AimArmAtTarget places it anew in each tracking step.
        crystal->GetObject().SetParent(&m_Body.GetObject(), true);
        m_CurrentState = STATE::SHOOTING;
        // Fixed here for the whole shot, even if the body comes on screen later: an m_Time of 2
        // becomes 1.5 off screen.
        m_AimTime = s.m_ShootAim.m_Time * (offscreen ? kOffscreenAimScale : 1.0f);
        SoundManager::Play(kSuckCrystalStartChargeSFX);
        const engine::Vec3 d = arm->Direction();
        crystal->OnAimAtPlayerStart({d.x, d.y});
        return;
    }
    // SHOOTING
    m_AimTimer += AttackStep();
    // With m_AimTime 1.5 and m_LockInTime 0.25 the arm tracks the hero up to 1.25. The first step
    // after that stores the arm's direction, and later steps keep it because it is no longer zero.
    if (m_AimTimer <= m_AimTime - s.m_ShootAim.m_LockInTime) {
        AimArmAtTarget(*arm, crystal);
    } else {
        const float len = m_ShootDirection.Length();
        if (len * len < kLockedSq) m_ShootDirection = arm->Direction();
    }
    // The handle is cleared in this block, which keeps it from firing again in the steps spent
    // waiting for the recoil.
    if (m_AimTimer >= m_AimTime && crystal) {
        if (CameraController* cam = CameraController::Instance()) {
            const float a = offscreen ? kShotShakeOffscreen : kShotShake;
            cam->ScreenShake(a, a, 1.3f, 0.82f, 1.0f, false, true);
        }
        SetHandAnim(*arm, EnchantressHand::OPEN_LAUNCH);
        crystal->Shoot(m_ShootDirection);
        engine::Log::Info("enchantress: crystal shot (" + crystal->GetBossName() + ")");
        m_CurrentCrystal = nullptr;
        StopChargeSound();
        SoundManager::Play(kShootCrystalSFX);
    }
    // Off screen the recoil follows in the same step as the shot. The test below does not ask for
    // a crystal, so the state also ends when the crystal was lost while aiming.
    const float recoilDelay = offscreen ? 0.0f : s.m_ShootRecoil.m_Delay;
    if (m_AimTimer >= m_AimTime + recoilDelay) {
        arm->AsyncRecoilFromShootCrystal();
        m_Body.ChangeState(Enchantress::kThink);
    }
}

// Turns the arm toward the aim point and holds the crystal at the drill tip. Without a hero the
// aim starts on the arm's own line; a missing crystal is treated as STANDARD.
void E_CrystalAttack::AimArmAtTarget(EnchantressArm& arm, FloatingCrystal* crystal)
{
    const EnchantressMoveSettings& s = Enchantress::Settings();
    const bool offscreen = m_Body.IsWholeBodyOffscreen();
    const engine::Vec3 armAt = arm.GetObject().Position();
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->GetNearestPlayer(m_Body.GetObject().Position().x, m_Body.GetObject().Position().y) : nullptr;
    engine::Vec3 aim = hero ? hero->GetObject().Position() : armAt + arm.Direction();
    const FloatingCrystal::TYPE type = crystal ? crystal->Type() : FloatingCrystal::TYPE::STANDARD;
    const bool rightArm = &arm == m_Body.Arm(true);
    if (offscreen && (type == FloatingCrystal::TYPE::HIVE || type == FloatingCrystal::TYPE::TINKER)) {
        const CameraController* cam = CameraController::Instance();
        const float camX = cam ? cam->GetObject().Position().x : armAt.x;
        const float shifted = armAt.x + (camX > armAt.x ? kOffscreenAimShift : -kOffscreenAimShift);
        // Keeps the aim at least 80 units inward of the arm. With the right arm at x 100 and the
        // camera at 0, shifted is 20: a hero at 90 gives 20, while one at -30 is left as is.
        aim.x = rightArm ? std::min(shifted, aim.x) : std::max(shifted, aim.x);
    }
    const EnchantressArm* left = m_Body.Arm(false);
    const EnchantressArm* right = m_Body.Arm(true);
    if (left && right) {
        const float lo = std::min(left->GetObject().Position().x, right->GetObject().Position().x);
        const float hi = std::max(left->GetObject().Position().x, right->GetObject().Position().x);
        aim.x = std::clamp(aim.x, lo, hi);
    }
    if (type == FloatingCrystal::TYPE::TINKER && !offscreen) aim.y -= kTinkerAimDrop;
    const float toAim = AngleOf(aim - armAt);
    if (AngleGap(AngleOf(arm.Direction()), toAim) > s.m_ShootAim.m_Threshold) {
        arm.RotateTo(EnchantressArm::RotateType::lerp, toAim, s.m_ShootAim.m_Speed * (offscreen ? kOffscreenAimSpeedUp : 1.0f));
    }
    if (crystal) {
        crystal->GetObject().SetPosition(DrillPoint(arm) + arm.Direction() * s.m_ShootCrystal.m_Offset);
        const engine::Vec3 d = arm.Direction();
        crystal->m_AimedDir = {d.x, d.y};
    }
}

// Leaves the state running. While sucking, the next step finds no crystal and returns to Think;
// while shooting, the timer runs out without a shot and the arm still recoils.
void E_CrystalAttack::DropCrystal()
{
    if (FloatingCrystal* crystal = m_CurrentCrystal.Get()) crystal->OnDrop();
    m_CurrentCrystal = nullptr;
    StopChargeSound();
}
