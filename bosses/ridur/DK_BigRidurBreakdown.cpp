// The giant drill machine's breakdown: the magic screwdriver turns its screw out through seven
// sparks, the machine goes haywire, rises to the top, shudders, drops onto the vault floor, grinds
// over it and falls out of the level while the true ending starts.
#include <cmath>

#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/ridur/DK_BigRidurMachine.hpp"
#include "bosses/ridur/VaultRoomEvents.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/motion/InverseKinematicArm.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/relics/thrown/MagicScrewdriver.hpp"
#include "items/Inventory.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "story/feats/FeatsManager.hpp"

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
constexpr float kExtraGroundBlastChance = 0.33f;
constexpr float kGroundBlastSpreadX = 26.0f;
constexpr float kGroundBlastSpreadY = 16.0f;
constexpr int kGroundBlastParts = 3;
constexpr float kGroundBlastPartSpread = 20.0f;
constexpr float kGroundBlastPartGapSeconds = 0.04f;

// Stand-ins for the cutscene player and the enchantress questline, each logged.
bool PlayerHasFiveGems() { return false; }

} // namespace

int DK_BigRidur::Step() const
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->Timer() : m_OwnSteps;
}

void DK_BigRidur::OnScrewdriverStart(MagicScrewdriver& magicScrewdriver)
{
    if (m_HasBeenHitByMagicScrewdriver || m_DKDefeated) return;
    if (Player* hero = StageController::CurrentHero(); hero && hero->IsDead()) hero->ReviveOnBossDefeat();
    if (Inventory* inventory = Inventory::Player1Inventory) inventory->RemoveCurrentRelicWithID(MagicScrewdriver::kRelicId);
    m_HasBeenHitByMagicScrewdriver = true;
    m_BeingHitByMagicScrewdriver = true;
    magicScrewdriverInstance = &magicScrewdriver;
    m_Breakdown = Breakdown::TURNING;
    count = 0;
    m_SweepPaused = true;
    m_SweepPauseCounter = 0;
    if (m_Hand) SetTarget(m_Hand->Position2D());
    if (m_ScrewSparks) {
        m_ScrewSparks->GetObject().SetActive(true);
        m_ScrewSparks->SetEndOfAnimDelegate("spark", [this] { OnSparkStart(); });
        m_ScrewSparks->PlayAnimation("spark", true);
    }
    TurnOffDamage();
    // The guard's bop target is solid: on the falling body it would come to rest on the floor and
    // hold the fall for good. The hero's input is locked from here, so no bop is lost.
    if (m_BoppableCollider) m_BoppableCollider->SetActive(false);
    if (m_ZoridOzavuv) m_ZoridOzavuv->OnScrewdriverStart();
    engine::Log::Info("drill boss story: subquest destroy drill machine");
    if (FeatsManager::HasInstance()) FeatsManager::Instance().UnlockFeat(FeatsManager::FEAT_ID::RIDUR_THRILL, true);
    if (m_ZoridOzavuv) {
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
    if (m_Breakdown != Breakdown::TURNING) return;
    if (++count >= kSparkCycles) {
        OnScrewdriverStop();
        return;
    }
}

void DK_BigRidur::OnScrewdriverStop()
{
    if (m_Breakdown != Breakdown::TURNING) return;
    m_Breakdown = Breakdown::SCREW_OUT;
    if (magicScrewdriverInstance) magicScrewdriverInstance->manualReturn = true;
    magicScrewdriverInstance = nullptr;
    if (m_ScrewSparks) m_ScrewSparks->GetObject().SetActive(false);
    StopScrewdriverSpinLoopSFX();
    m_LooseRidurBitTimer = 0;
    engine::Log::Info("drill machine: the screw is out");
    StartRoutine([](DK_BigRidur* self) -> engine::Routine {
        co_await engine::WaitSeconds(kHaywireDelay);
        self->StartGoingHaywire();
    }(this));
}

void DK_BigRidur::StartGoingHaywire()
{
    m_Breakdown = Breakdown::TO_TOP;
    m_BeingHitByMagicScrewdriver = false;
    if (m_Hand) SetAtTarget(m_Hand->Position());
    const CameraController* camera = CameraController::Instance();
    const float x = camera ? camera->GetFloatPosition().x : (m_Hand ? m_Hand->Position().x : 0.0f);
    m_SweepPaused = false;
    SetTarget(engine::Vec2{x, m_CeilingY});
    engine::Log::Info("drill machine: goes haywire");
    if (m_ZoridOzavuv) m_ZoridOzavuv->OnBigRidurStartsGoingHaywire();
}

bool DK_BigRidur::BreakdownStep()
{
    if (m_Breakdown == Breakdown::AT_TOP || m_Breakdown == Breakdown::FALLING) OpenArmour();
    if (m_LooseRidurBitTimer >= 0) UpdateLooseRidurBitSFX(m_LooseRidurBitTimer);
    const int s = Step();
    switch (m_Breakdown) {
    case Breakdown::NONE:
    case Breakdown::TURNING:
    case Breakdown::SCREW_OUT:
        return false;
    case Breakdown::TO_TOP:
        if (s % 12 == 0) BreakdownShake(1.0f);
        if (ArrivedAtEnd()) {
            m_Breakdown = Breakdown::AT_TOP;
            m_PeakStartTime = s;
        }
        return false;
    case Breakdown::AT_TOP:
        if (s == m_PeakStartTime + 50) {
            BreakdownShake(13.0f);
            m_LooseRidurBitTimer = -1;
        }
        if (s >= m_PeakStartTime + 100) SpinRidurBit();
        if (s > m_PeakStartTime + kPeakSteps) {
            m_Breakdown = Breakdown::FALLING;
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
        if (m_Hand && m_Hand->Position().y < m_GroundY + 10.0f) {
            if (m_Body) {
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
            PlayHitFloorDebris();
            HitFloorSFX();
            StartDestroyFloorSFX();
            engine::Log::Info("drill machine: hits the floor");
        }
        return true;
    case Breakdown::OVER_GROUND:
        SpinRidurBit();
        if (s > m_RidurOverGroundStartTime + 50 && s % 17 == 0) {
            Level* level = m_ZoridOzavuv ? m_ZoridOzavuv->CurrentLevel() : nullptr;
            if (level && level->m_VaultRoomEvents) level->m_VaultRoomEvents->SpawnRandomDebris();
        }
        if (s > m_RidurOverGroundStartTime + 50) {
            if (s % kGroundBlastEvery == 0) DoExplosionOverGround();
            if (s % kExtraGroundBlastEvery == 0 && engine::Random::Value() < kExtraGroundBlastChance) DoExplosionOverGround();
        }
        if (s > m_RidurOverGroundStartTime + 250) {
            if (m_Body) m_Body->SetVelocity({0.0f, -0.5f});
            if (s % 4 == 0) DoExplosionOverRidur(m_IK, CameraController::Instance(), false);
        }
        if (s >= m_RidurOverGroundStartTime + kOverGroundSteps) {
            m_Breakdown = Breakdown::FALLING_OFF;
            m_LeaveStartTime = s;
            const int cutscene = PlayerHasFiveGems() ? 10 : 11;
            engine::Log::Info("drill boss: true ending cutscene " + std::to_string(cutscene) +
                              " (the cutscene is not built: the fight ends as a defeat)");
            if (m_ZoridOzavuv) m_ZoridOzavuv->OnTrueEndingCutscene();
        }
        return true;
    case Breakdown::FALLING_OFF:
        SpinRidurBit();
        if (s < m_LeaveStartTime + 50) {
            if (m_Body) {
                m_Body->SetKinematic(true);
                m_Body->SetVelocity({0.0f, -0.5f});
            }
        } else if (m_Body && m_Body->IsKinematic()) {
            if (m_ZoridOzavuv) m_ZoridOzavuv->OnQZAndDKGetInPositionForCutscene();
            m_Body->SetKinematic(false);
            m_Body->SetGravityScale(40.0f);
        }
        if (!IsOffScreen(true, 0.0f) && s % 4 == 0) DoExplosionOverRidur(m_IK, CameraController::Instance(), false);
        if (m_Hand && m_Hand->Position().y < m_GroundY - kRemoveBelow) {
            engine::Log::Info("drill machine: gone");
            RemoveMe();
        }
        return true;
    }
    return false;
}

void DK_BigRidur::PlayHitFloorDebris()
{
    const CameraController* camera = CameraController::Instance();
    const float middle = camera ? camera->GetFloatPosition().x : (m_Hand ? m_Hand->Position().x : 0.0f);
    const float floor = m_ZoridOzavuv ? m_ZoridOzavuv->GroundY : m_GroundY;
    // A look only: its draws stay off the run's generator.
    const WarningDebris::LookOnlyScope lookOnly;
    for (const float side : {-1.0f, 1.0f}) {
        const int bits = Utilities::srand(kHitFloorDebrisMin, kHitFloorDebrisMax + 1);
        for (int i = 0; i < bits; ++i) {
            const float x = middle + side * Utilities::srand(kHitFloorDebrisNear, kHitFloorDebrisFar);
            engine::SceneObject* bit = ObjectPool::CreateIfPooled(ZoridOzavuv::WARNING_DEBRIS, 0, engine::Vec3{x, floor, 0.0f});
            WarningDebris* debris = bit ? bit->GetComponent<WarningDebris>() : nullptr;
            if (!debris) continue;
            debris->AlwaysSpawnDust = true;
            debris->SetVel(side * Utilities::srand(kHitFloorDebrisSpeedMin, kHitFloorDebrisSpeedMax),
                           -Utilities::srand(kHitFloorDebrisSpeedMin, kHitFloorDebrisSpeedMax));
        }
    }
}

void DK_BigRidur::DoExplosionOverGround()
{
    const float middle = m_ZoridOzavuv ? (m_ZoridOzavuv->WallLeftX + m_ZoridOzavuv->WallRightX) * 0.5f
                                       : (m_Hand ? m_Hand->Position().x : 0.0f);
    const engine::Vec3 at{middle + engine::Random::Range(-kGroundBlastSpreadX, kGroundBlastSpreadX),
                          m_GroundY + engine::Random::Range(-kGroundBlastSpreadY, kGroundBlastSpreadY), 0.0f};
    BreakdownShake(4.0f);
    if (StageController* stage = StageController::Instance()) {
        stage->SpawnParticles(std::string(kExplosionStandard), at, kGroundBlastParts, kGroundBlastPartSpread, kGroundBlastPartGapSeconds);
    } else if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->Create(kExplosionStandard, 0, at);
    }
    SoundManager::Play("explode", 0.7f, false, 8, false, 1.0f, 128);
    if (s_GroundBlastObserver) s_GroundBlastObserver(at);
}

} // namespace Enemies::ZoridOzavuv
