/*
 * Steers a thrown screwdriver through a set of states: it flies straight, homes on a target it
 * finds, comes back to the hero and despawns. OnFixedUpdate picks the state and speed first and
 * moves the object once at the end. In flight it tries the drill machine, then the chasing drill,
 * then at intervals an enemy; a find fills curTarget and curTargetOffset, which steering, lodging
 * and the way back share. The drills are reached through functions in RelicLinks, and
 * InstallChasingDrillLinks supplies the chasing drill's, so it has to run before that drill can be
 * found.
 */
#include "gear/relics/thrown/MagicScrewdriver.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "items/Inventory.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageEnemy.hpp"

namespace {
// Reaches are squared to compare with SqrLength without a root. Cones are the least dot product
// between the flight direction and the unit vector to the target, so a smaller number is a wider
// cone.
constexpr float kChasingDrillReachSqr = 102400.0f;   // 320 units
constexpr float kChasingDrillCone = 0.5f;             // 60 degrees
// About 37 degrees to either side of the flight.
constexpr float kEnemyCone = 0.8f;
// Anything not behind the screwdriver passes, 90 degrees to either side.
constexpr float kTowerCone = 0.0f;
constexpr float kEnemyReachSqr = 25600.0f;            // 160 units
constexpr float kTowerReachSqr = 102400.0f;           // 320 units
constexpr int kEnemyHomingSteps = 30;
constexpr float kEnemySpeedUp = 0.1f;
// Turn values are the share of the remaining angle taken each step: 90 degrees off at 0.06 turns
// 5.4 degrees, then less as the gap closes.
constexpr float kEnemyTurn = 0.06f;
constexpr int kDrillHomingSteps = 30;
constexpr float kDrillSpeedUp = 0.3f;
constexpr float kDrillTurn = 0.1f;
constexpr float kDrillLodgeSqr = 576.0f;              // 24 units
constexpr int kDrillLodged = 50;
constexpr float kMachineTurn = 0.15f;
constexpr float kMachineLodgeSqr = 1024.0f;           // 32 units
constexpr int kMachineHomingSteps = 50;
constexpr int kMachineLodged = 150;
constexpr float kReturnSpeedUp = 1.3f;
constexpr float kReturnTopSpeed = 12.0f;
constexpr float kCatchSqr = 400.0f;                   // 20 units
constexpr float kTrailAlong = 4.0f;
constexpr float kTrailAcross = 13.0f;
constexpr float kDespawnSpread = 16.0f;
constexpr int kDespawnParticleFrames = 5;
constexpr int kParticleVariants = 6;

void Play(std::string_view clip)
{
    SoundManager::Play(clip, 0.7f);
}

void Particle(int variant, engine::Vec2 at)
{
    ObjectPool* pool = ObjectPool::Instance();
    const std::string name(MagicScrewdriver::SCREWDRIVER_PARTICLE);
    // Without a pool, or without an entry for the name ending in 0, the particle is skipped and
    // the flight goes on.
    if (!pool || !pool->objNames.count(name + "0")) return;
    pool->Create(name, variant, {at.x, at.y, 0.0f});
}

// Turns unit vector from toward unit vector to by a fraction of the angle between them.
engine::Vec2 Slerp(engine::Vec2 from, engine::Vec2 to, float t)
{
    // The cross and dot products give a signed angle, so the turn takes the shorter way round.
    // From (1, 0) to (0, 1) they are 1 and 0, which is 90 degrees, and a t of 0.1 turns 9.
    const float angle = std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y) * t;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The result is fed back in step after step, so it is normalized to keep rounding from
    // changing its length and with it the speed.
    return engine::Vec2{from.x * c - from.y * s, from.x * s + from.y * c}.Normalized();
}

// The point is not above the top of the view.
bool BelowViewTop(engine::Vec2 point)
{
    CameraController* camera = CameraController::Instance();
    return !camera || point.y <= camera->GetObject().Position().y + camera->HEIGHT;
}

Level* StageLevel()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}
} // namespace

void MagicScrewdriver::Init(bool goingRight, Player* hero)
{
    curDirection = {goingRight ? 1.0f : -1.0f, 0.0f};
    if (hero) m_Hero = engine::MakeHandle(&hero->GetObject());
    if (!animated) return;
    animated->PlayAnimation(ANIM_SPIN, true);
    // The delegate holds a handle rather than this, so it does nothing if the object is gone when
    // the animation ends.
    engine::Handle<engine::SceneObject> self(&GetObject());
    animated->SetEndOfAnimDelegate(ANIM_DESPAWN, [self] {
        if (engine::SceneObject* o = self.Get()) engine::Destroy(o);
    });
}

Player* MagicScrewdriver::Hero() const
{
    engine::SceneObject* object = m_Hero.Get();
    return object ? object->GetComponent<Player>() : nullptr;
}

// Without a target this is the zero vector, which the steering code takes as a sign to keep the
// present direction.
engine::Vec2 MagicScrewdriver::ToTarget() const
{
    const engine::SceneObject* target = curTarget.Get();
    if (!target) return {};
    return target->Position2D() + curTargetOffset - GetObject().Position2D();
}

void MagicScrewdriver::StartMoveSFX()
{
    Play("player_air_swoosh");
    Play("player_follow_glass_key_break");
}

void MagicScrewdriver::DespawnSFX() { Play("player_platter_bounce"); }

void MagicScrewdriver::OnDamageEnemy()
{
    // A further hit on the way back must not restart the hover, and one during the despawn must
    // not bring the screwdriver back.
    if (curState != STATE::RETURNING && curState != STATE::DESPAWNING) SetReturning(kHitHover);
}

void MagicScrewdriver::SetReturning(int delay)
{
    Player* hero = Hero();
    const Inventory* inventory = Inventory::Player1Inventory;
    // The way back needs a hero who still has the relic; otherwise the screwdriver despawns where
    // it is.
    if (!hero || !inventory || !inventory->HasRelicOfID(kRelicId)) {
        curState = STATE::DESPAWNING;
        return;
    }
    // From here the hero is the target, so ToTarget and the distance check serve the way back too.
    curTarget = engine::MakeHandle(&hero->GetObject());
    curTargetOffset = {};
    returnDelay = delay;
    // With a delay the sound waits until the countdown in OnFixedUpdate reaches zero.
    if (delay == 0) StartMoveSFX();
    curState = STATE::RETURNING;
}

// Unlike the chasing drill, the machine has no reach or cone test: once offered and not above the
// view, it is taken from anywhere.
bool MagicScrewdriver::TryDrillMachine()
{
    const std::optional<ScrewdriverDrill> machine = RelicLinks::Get().drillMachine();
    if (!machine || !machine->object || !BelowViewTop(machine->point)) return false;
    curTarget = engine::MakeHandle(machine->object);
    // The aim point is kept relative to the object, so it follows when the object moves.
    curTargetOffset = machine->point - machine->object->Position2D();
    curState = STATE::HOMING_ON_DK_RIDUR;
    if (attackTriggerObject) attackTriggerObject->SetActive(false);
    return true;
}

bool MagicScrewdriver::TryChasingDrill()
{
    const std::optional<ScrewdriverDrill> drill = RelicLinks::Get().chasingDrill();
    if (!drill || !drill->object || drill->training || !BelowViewTop(drill->point)) return false;
    const engine::Vec2 to = drill->point - GetObject().Position2D();
    if (to.SqrLength() >= kChasingDrillReachSqr) return false;
    // Flying along (1, 0), a point 100 ahead and 200 up is within reach but has a dot product of
    // about 0.45, so it is refused.
    if (to.Normalized().x * curDirection.x + to.Normalized().y * curDirection.y < kChasingDrillCone) return false;
    curTarget = engine::MakeHandle(drill->object);
    curTargetOffset = drill->point - drill->object->Position2D();
    curState = STATE::HOMING_ON_RIDUR;
    return true;
}

// Sets the target but not the state, which is left to the caller, unlike the two drill tries
// above.
bool MagicScrewdriver::SearchEnemy()
{
    StageController* stage = StageController::Instance();
    Level* level = StageLevel();
    if (!stage) return false;
    const bool tower = level && level->m_SpecialType == SpecialRoomType::ENDLESS_TOWER;
    const float cone = tower ? kTowerCone : kEnemyCone;
    const float reach = tower ? kTowerReachSqr : kEnemyReachSqr;
    const engine::Vec2 at = GetObject().Position2D();
    IStageEnemy* chosen = nullptr;
    // Starting from the reach makes one comparison serve as both range limit and nearest test. At
    // equal distance the first enemy found stays chosen.
    float best = reach;
    for (IStageEnemy* enemy : stage->GetEnemiesInAdjacentLevels(level, true)) {
        if (!enemy || enemy->IsHidden()) continue;
        const engine::Vec2 to = enemy->EnemyComponent().GetObject().Position2D() - at;
        const engine::Vec2 unit = to.Normalized();
        if (unit.x * curDirection.x + unit.y * curDirection.y < cone) continue;
        const float d = to.SqrLength();
        // A boss inside the cone ends the search whatever its distance: at 200 units it is taken,
        // while an ordinary enemy there is beyond the usual 160.
        if (enemy->IsBoss()) {
            chosen = enemy;
            break;
        }
        if (d < best) {
            best = d;
            chosen = enemy;
        }
    }
    if (!chosen) return false;
    curTarget = engine::MakeHandle(&chosen->EnemyComponent().GetObject());
    curTargetOffset = chosen->CenterOffset();
    return true;
}

void MagicScrewdriver::TurnTowardTarget(float factor)
{
    const engine::Vec2 to = ToTarget();
    if (to.SqrLength() > 0.0f) curDirection = Slerp(curDirection, to.Normalized(), factor);
}

void MagicScrewdriver::OnFixedUpdate()
{
    // Whatever the state, losing the hero ends the flight, lodged or not.
    if (curState != STATE::DESPAWNING && !Hero()) curState = STATE::DESPAWNING;
    bool lodged = false;
    bool hovering = false;
    switch (curState) {
    case STATE::FLYING:
        ++flyTime;
        // A find returns before the move at the end, so the screwdriver stays put for this step
        // and starts homing on the next.
        if (TryDrillMachine() || TryChasingDrill()) return;
        // flyTime was raised just above, so with an interval over 1 the first search falls on the
        // first step of flight.
        if (flyTime % kSearchEvery == 1 && SearchEnemy()) {
            curState = STATE::HOMING_ON_ENEMY;
            return;
        }
        if (flyTime >= kSlowFrom) {
            curSpeed = std::max(0.0f, curSpeed - kSlowing);
            if (curSpeed <= 0.0f) SetReturning(0);
        }
        break;
    case STATE::HOMING_ON_ENEMY:
        ++homingTimer;
        // No case here leads back to FLYING, so homingTimer serves a single chase. A full one of
        // 30 steps adds 3 to the speed.
        if (!curTarget.Get() || homingTimer > kEnemyHomingSteps) {
            SetReturning(0);
            break;
        }
        curSpeed += kEnemySpeedUp;
        TurnTowardTarget(kEnemyTurn);
        break;
    case STATE::HOMING_ON_RIDUR:
        // A value above zero marks the screwdriver as lodged and skips the steering and the step
        // limit below.
        if (hitRidurTimer > 0) {
            lodged = true;
            break;
        }
        ++homingTimer;
        if (homingTimer > kDrillHomingSteps || !curTarget.Get()) {
            SetReturning(0);
            break;
        }
        curSpeed += kDrillSpeedUp;
        TurnTowardTarget(kDrillTurn);
        if (SqrDistToTarget() < kDrillLodgeSqr) {
            // The drill is asked for again because it may have gone or changed since it was
            // chosen; without a fitting answer homing goes on until its steps run out.
            const std::optional<ScrewdriverDrill> drill = RelicLinks::Get().chasingDrill();
            if (drill && !drill->training) {
                RelicLinks::Get().chasingDrillScrewdriverStart(*this);
                hitRidurTimer = kDrillLodged;
                lodged = true;
            }
        }
        break;
    case STATE::HOMING_ON_DK_RIDUR:
        if (hitRidurTimer > 0) {
            lodged = true;
            break;
        }
        ++homingTimer;
        if (!curTarget.Get()) {
            SetReturning(0);
            break;
        }
        curSpeed += kDrillSpeedUp;
        TurnTowardTarget(kMachineTurn);
        // The distance is tested before the step limit, so arriving on the very step that passes
        // the limit still lodges.
        if (SqrDistToTarget() < kMachineLodgeSqr) {
            Player* hero = Hero();
            // A machine already defeated, or a hero dead while holding off the boss's death, sends
            // the screwdriver back instead of starting the drill sequence.
            const bool heroHolds = hero && !(hero->IsDeadAndPreventingBossDeath());
            if (!RelicLinks::Get().drillMachineDefeated() && heroHolds) {
                RelicLinks::Get().drillMachineScrewdriverStart(*this);
                hitRidurTimer = kMachineLodged;
                lodged = true;
            } else {
                SetReturning(0);
            }
        } else if (homingTimer > kMachineHomingSteps) {
            SetReturning(0);
        }
        break;
    case STATE::RETURNING:
        if (returnDelay > 0) {
            // The step that reaches zero still hovers: a delay of 3 holds for three steps and the
            // move starts on the fourth.
            if (--returnDelay == 0) StartMoveSFX();
            hovering = true;
            break;
        }
        // From a standstill the top speed is reached on the tenth step. At 12 units a step it
        // stays below the 20-unit catch radius, so it cannot jump past the hero.
        curSpeed = std::min(kReturnTopSpeed, curSpeed + kReturnSpeedUp);
        // The way back points straight at the hero instead of turning by a share, so it cannot end
        // up circling.
        if (const engine::Vec2 to = ToTarget(); to.SqrLength() > 0.0f) curDirection = to.Normalized();
        if (SqrDistToTarget() < kCatchSqr) curState = STATE::DESPAWNING;
        break;
    case STATE::DESPAWNING: break;
    }
    if (lodged) {
        if (engine::SceneObject* target = curTarget.Get()) GetObject().SetPosition(target->Position2D() + curTargetOffset);
        // The flag is read here, while lodged, so a request from the drill takes effect on the
        // screwdriver's own step.
        if (manualReturn) SetReturning(0);
        return;
    }
    // Checked after the switch, so a catch or a refused return begins its despawn in the same
    // step.
    if (curState == STATE::DESPAWNING) {
        Despawning();
        return;
    }
    if (engine::Time::FixedStepCount() % 2 == 0) SpawnTrail();
    // Hovering before the way back holds still.
    if (hovering) return;
    // Speed is in units per fixed step, not per second.
    GetObject().SetPosition(GetObject().Position2D() + curDirection * curSpeed);
}

void MagicScrewdriver::SpawnTrail() const
{
    // Run draws, in order: variant, along, across.
    const int variant = engine::Random::Range(0, kParticleVariants);
    const float along = engine::Random::Range(-kTrailAlong, kTrailAlong);
    const float acrossBy = engine::Random::Range(-kTrailAcross, kTrailAcross);
    // The direction turned by 90 degrees, so the particles spread 13 units to each side of the
    // path but just 4 along it.
    const engine::Vec2 across{-curDirection.y, curDirection.x};
    Particle(variant, GetObject().Position2D() + curDirection * along + across * acrossBy);
}

void MagicScrewdriver::Despawning()
{
    // This runs on each despawning step, so particles go on through the early frames of the
    // animation and stop after frame 5.
    if (engine::Time::FixedStepCount() % 4 == 0 && (!animated || animated->GetCurrentFrame() <= kDespawnParticleFrames)) {
        const int variant = engine::Random::Range(0, kParticleVariants);
        const engine::Vec2 offset = engine::Random::InsideUnitCircle() * kDespawnSpread;
        Particle(variant, GetObject().Position2D() + offset);
    }
    // The sound and the animation must start once; restarting the animation each step would keep
    // it from reaching the end that destroys the object.
    if (m_DespawnStarted) return;
    m_DespawnStarted = true;
    DespawnSFX();
    if (animated && animated->HasAnimation(ANIM_DESPAWN)) {
        animated->PlayAnimation(ANIM_DESPAWN, true);
    } else {
        // With no despawn animation the end delegate set in Init would never fire, so the object
        // is destroyed here.
        engine::Destroy(&GetObject());
    }
}

// ---------------------------------------------------------------- the chasing drill

namespace {

// What the drill keeps of the screwdriver in its screw. It lives on the drill, so the drill's pointer
// stays good; the screwdriver is reached through a handle, as it may be gone when the screw comes off.
class ChasingDrillScrewdriver : public engine::Component, public IMagicScrewdriver {
public:
    engine::Handle<MagicScrewdriver> screwdriver;
    void ManualReturn() override
    {
        // This raises a flag instead of changing the state itself. Clearing the handle afterwards
        // makes a second call do nothing.
        if (MagicScrewdriver* s = screwdriver.Get()) s->manualReturn = true;
        screwdriver = {};
    }
};

PersistentRidur* ChasingDrillNow()
{
    PersistentChasing* chaser = PersistentChasing::instance;
    return chaser ? chaser->GetPersistentRidur() : nullptr;
}

} // namespace

void MagicScrewdriver::InstallChasingDrillLinks()
{
    RelicLinks::Get().chasingDrill = []() -> std::optional<ScrewdriverDrill> {
        PersistentRidur* drill = ChasingDrillNow();
        engine::SceneObject* screw = drill ? drill->MagicScrewdriverTarget() : nullptr;
        if (!screw) return std::nullopt;
        // The training flag travels with the answer, and both the search and the lodging test turn
        // such a drill down.
        return ScrewdriverDrill{screw, screw->Position2D(), drill->m_Type == PersistentRidur::DOVOVI_TRAINING};
    };
    RelicLinks::Get().chasingDrillScrewdriverStart = [](MagicScrewdriver& screwdriver) {
        PersistentRidur* drill = ChasingDrillNow();
        if (!drill) return;
        engine::SceneObject& object = drill->GetObject();
        // The component is reused when the drill already has one, so repeated hits do not pile
        // them up.
        ChasingDrillScrewdriver* held = object.GetComponent<ChasingDrillScrewdriver>();
        if (!held) held = &object.AddComponent<ChasingDrillScrewdriver>();
        // A drill already screwed open keeps the screwdriver it holds.
        if (!drill->m_HasBeenHitByMagicScrewdriver) held->screwdriver = engine::MakeHandle(&screwdriver);
        drill->OnScrewdriverStart(held);
    };
}
