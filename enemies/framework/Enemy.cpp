/*
 * Prepares an enemy for its level and runs its fixed-step life until removal. Init scales health
 * by the difficulty rules and lists the enemy with the stage; OnStart then wires the animation
 * callbacks and hides enemies that wait for an ambush. Step counts timers down, handles pending
 * removal, and leaves early for dead or inactive enemies before it reaches sensing, effects and
 * either the push or the bound behaviour. Removal requests merely set m_DestroyTimer, which a
 * later Step acts on. The remaining methods answer questions from familiars, the hero and other
 * systems using the same health, level and animation state.
 */
#include "enemies/framework/Enemy.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyEncounters.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/EnemyWorm.hpp"
#include "enemies/framework/HitFlashShader.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/StageController.hpp"
#include "stage/doors/Door.hpp"
#include "stage/session/SessionServices.hpp"
#include "terrain/DelayedActivation.hpp"
#include "terrain/IPathFollower.hpp"
#include "terrain/objects/InsideWallSecret.hpp"

using ID = DifficultySettings::ID;

namespace {
constexpr int kBoppedFrames = 15;          // the bopped state ends itself after this
constexpr int kEncounterPhases = 60;       // encounter checks spread over this many steps
constexpr int kZirovemareStrongOneIn = 25;
constexpr int kZirovemareStrongDamage = 1000;
constexpr int kZirovemareGlowCycleFrames = 60;
constexpr float kZirovemareGlowPeak = 0.65f;
constexpr float kMoleThiefExtraHealth = 4.0f;   // whatever the factor

// A value that is not a multiple of 2 goes up by one.
float RoundUpToEven(float value)
{
    return std::fmod(value, 2.0f) != 0.0f ? value + 1.0f : value;
}
} // namespace

engine::MaterialPtr& Enemy::HitFlashMaterial()
{
    // The static initialiser runs on the first call only, so the shader is registered once, before
    // the material is created from its name, and callers share one material.
    static engine::MaterialPtr material = [] {
        HitFlashShader::Register();
        return engine::Material::Create(HitFlashShader::kName, "Enemy hit flash");
    }();
    return material;
}

void Enemy::Init(Level* level, bool worksInAmbush)
{
    // Handlers run before the level is stored and before health is read, so a handler that changes
    // m_Health changes the base that the scaling below works from.
    m_InitEvent.Invoke(level);
    m_Level = level;
    // Taken before any scaling, because the added share further down is measured against it.
    HealthWithoutZirovemare = m_BossHealthOwner ? m_BossHealthOwner->HealthWithoutDifficultyAddition() : m_Health;
    const IEnemyDifficulty& rules = EnemyLinks::Difficulty();
    using CHARACTER = CharacterCatalogue::CHARACTER_ID;
    if (m_IsBoss) {
        // The two boss rules stack in this order, each with its own rounding: 10 health at a
        // factor of 1.5 gives 15, rounded to 16, and the half-health rule then makes it 8.
        if (rules.IsOn(ID::BOSS_HP) && !IsCharacter(CHARACTER::GENIE) && !m_SkipBossHealthScaling) m_Health = RoundUpToEven(m_Health * rules.GetValue(ID::BOSS_HP));
        // An owner that halves its own health is exempt here, otherwise the rule would count
        // twice.
        const bool ownerHalves = m_BossHealthOwner && m_BossHealthOwner->HalvesItsOwnHealth();
        if (rules.IsOn(ID::ALL_BOSSES_HAVE_HALF_HEALTH) && !ownerHalves) m_Health = RoundUpToEven(m_Health * 0.5f);
    } else {
        if (rules.IsOn(ID::ENEMY_HP)) {
            if (IsCharacter(CHARACTER::MOLE_THIEF)) {
                m_Health += kMoleThiefExtraHealth;
            } else {
                m_Health *= rules.GetValue(ID::ENEMY_HP);
                if (IsCharacter(CHARACTER::SUPER_SKELETON)) m_Health = RoundUpToEven(m_Health);
            }
            // Remembers how much the ENEMY_HP rule added, so the doubling below can leave that
            // share out. It must be set before ApplyHPMultiplierCurse is called.
            ZirovemareAddedHealth = m_Health - HealthWithoutZirovemare;
        }
        if (rules.IsOn(ID::ENEMIES_DOUBLE_HP)) ApplyHPMultiplierCurse(rules.GetValue(ID::ENEMIES_DOUBLE_HP));
    }
    m_WorksInAmbush = worksInAmbush && !m_NeverWorksInAmbush;
    if (StageController* stage = StageController::Instance()) stage->AddEnemyToList(*this);
    if (m_SpriteRenderer) m_SaveNormalMaterial = m_SpriteRenderer->SharedMaterial();
    // The draw is made only when the enemy could become strong at all.
    if (rules.IsOn(ID::ENEMY_DEAL_DAMAGE) && m_AllowZirovemareStrong && !SessionServices::Story().IsEndOfGameSequence() &&
        engine::Random::Range(0, kZirovemareStrongOneIn) == 0) {
        m_IsZirovemareStrong = true;
        m_Damage = kZirovemareStrongDamage;
    }
}

// Step passes 1 to 60. For example, 9 gives 0.6, 10 to 29 hold 0.65, 30 would give 0.667 but is
// capped at 0.65, 39 gives 0.067, and 40 onwards gives 0.
float Enemy::ZirovemareGlowIntensity(int k)
{
    // Up over ten steps, held, down over ten, then dark for the rest of the cycle.
    if (k <= 9) return static_cast<float>(k) / 15.0f;
    if (k <= 29) return kZirovemareGlowPeak;
    if (k <= 39) return std::min(static_cast<float>(40 - k) / 15.0f, kZirovemareGlowPeak);
    return 0.0f;
}

namespace {
std::vector<Enemy*>& EnemyInstances()
{
    // Being local to the function, the list is built on first use, so it exists before the first
    // enemy's constructor adds to it.
    static std::vector<Enemy*> instances;
    return instances;
}
} // namespace

Enemy::Enemy() { EnemyInstances().push_back(this); }

Enemy::~Enemy()
{
    std::vector<Enemy*>& all = EnemyInstances();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// This is the live list, not a copy: creating or destroying an enemy while looping over it
// invalidates the loop's iterators. Dead, hidden and inactive enemies stay in it until their
// destructor runs.
const std::vector<Enemy*>& Enemy::Instances() { return EnemyInstances(); }

void Enemy::ApplyHPMultiplierCurse(float multiplier)
{
    // The flag makes a second call harmless; without it the multiplier would be applied again.
    if (m_HasAppliedHPMultiplier || m_IsBoss) return;
    using CHARACTER = CharacterCatalogue::CHARACTER_ID;
    if (IsCharacter(CHARACTER::SUPER_SKELETON) || IsCharacter(CHARACTER::MOLE_THIEF) || IsCharacter(CHARACTER::GENIE)) return;
    if (m_BaseId == kQueenBeeId) return;
    m_HasAppliedHPMultiplier = true;
    // Multiplies just the health from before the ENEMY_HP rule. With 10 health raised to 15 by
    // that rule, the base is 10, and a multiplier of 2 gives 15 + 20 - 10 = 25 rather than 30.
    const float base = m_Health - ZirovemareAddedHealth;
    m_Health = m_Health + base * multiplier - base;
}

int Enemy::DamageDealtToPlayer() const
{
    // Fractions are dropped: 3 damage at a factor of 0.5 becomes 1, and 1 damage becomes 0.
    return static_cast<int>(std::floor(static_cast<float>(m_Damage) *
                                       EnemyLinks::Difficulty().GetValue(ID::ENEMY_DEAL_DAMAGE)));
}

bool Enemy::ShouldDealDamageToPlayer(const Enemy* enemy)
{
    return enemy && !enemy->m_Harmless && !enemy->Frozen() && enemy->m_SpawnEffectHarmlessTimer <= 0 &&
           enemy->inactiveTimer <= 0.0f;
}

Player* Enemy::NearestPlayer()
{
    // The answer is cached so repeated questions cost one search. Step clears it before asking
    // again; an enemy whose Step returns early keeps the old answer.
    if (!m_NearestPlayerBacking) {
        if (StageController* stage = StageController::Instance()) {
            const engine::Vec3 p = GetObject().Position();
            m_NearestPlayerBacking = stage->GetNearestPlayer(p.x, p.y);
        }
    }
    return m_NearestPlayerBacking;
}

void Enemy::Flip(bool right)
{
    // Mirrors by a negative x scale and overwrites the other two axes with 1, so any other scale
    // on this object is lost. The direction is recorded even when there is no object to flip.
    if (m_FlippableObject) m_FlippableObject->SetLocalScale(engine::Vec3{right ? 1.0f : -1.0f, 1.0f, 1.0f});
    m_GoingRight = right;
}

void Enemy::AddAdditionalSpriteRenderer(engine::SpriteRenderer* renderer)
{
    m_AdditionalSpriteRenderers.emplace_back(renderer);
}

void Enemy::OnAwake()
{
    if (MoveAcrossLevels* across = GetObject().GetComponent<MoveAcrossLevels>()) m_AcrossLevels = engine::Handle<MoveAcrossLevels>(across);
}

void Enemy::OnStart()
{
    SetTintEffect(engine::Color::White(), 0.0f);
    if (!m_SaveNormalMaterial && m_SpriteRenderer) m_SaveNormalMaterial = m_SpriteRenderer->SharedMaterial();
    if (m_Anim) {
        // The callbacks hold a handle instead of a bare pointer and test it before use, since the
        // enemy may be gone when they fire.
        engine::Handle<Enemy> self(this);
        m_Anim->SetEndOfAnimDelegate(m_DeadAnimName, [self] {
            Enemy* e = self.Get();
            if (e && e->m_DieAtTheEndOfDeathAnim) e->Die(false, e->m_PlayerCausingDeath, e->m_DoDamageCausingDeath, false);
        });
        m_Anim->SetStateTimerDelegate(BOPPED, kBoppedFrames, [self] {
            if (Enemy* e = self.Get(); e && e->m_Anim) e->m_Anim->StopState(BOPPED);
        });
    }
    // The rest of the set-up still runs after hiding, so the enemy already has its id, layer and
    // starting health when the ambush shows it.
    if (WaitsForAmbush()) GetObject().SetActive(false);
    m_Teleportable = GetObject().GetComponent<Teleportable>();
    m_Id = IDCount++;
    m_EnemyLayer = engine::Layers::LayerToName(GetObject().Layer());
    // An enemy found on the collectible layer is treated as solid, which also makes it count as
    // having the new setup on the next line.
    if (m_EnemyLayer == kCollectibleLayer) m_EnemyLayer = std::string(kEnemySolidLayer);
    m_HasNewSetup = m_EnemyLayer == kEnemySolidLayer;
    if (m_HasNewSetup && !m_AttackTriggerObject) {
        engine::Log::Warning("Enemy " + GetObject().Name() +
                             " uses the new enemy setup but its m_AttackTriggerObject hasn't been set.");
    }
    StartingHealth = m_Health;
    ++EncounterDetectValue;
    // Enemies started one after another get neighbouring phases, so their on-screen checks fall on
    // different steps; the 61st shares its phase with the first.
    m_EncounterDetectTime = EncounterDetectValue % kEncounterPhases;
}

void Enemy::OnDestroy()
{
    if (StageController* stage = StageController::Instance()) stage->RemoveEnemyFromList(*this);
}

void Enemy::Step()
{
    // These two timers run ahead of the early returns, so they keep counting while the enemy is
    // inactive.
    if (m_Feat_Entrapment_GraceTimer > 0) --m_Feat_Entrapment_GraceTimer;
    if (m_SpawnEffectHarmlessTimer > 0) --m_SpawnEffectHarmlessTimer;
    m_HasBeenHitInThisFrame = false;
    if (m_IsDead) return;

    if (m_DestroyTimer > 0) {
        // The old value is tested, so a timer set to 1 triggers the removal on the next Step that
        // gets here. This sits before the inactive check, so inactive enemies can still be
        // removed.
        const int was = m_DestroyTimer++;
        if (was == 1) {
            if (StageController* stage = StageController::Instance()) stage->RemoveEnemyFromList(*this);
            CheckForAmbushDoorToOpen();
            engine::Destroy(&GetObject());
            return;
        }
    }
    if (m_Inactive || inactiveTimer > 0.0f) {
        // A timer of 3 skips three steps. It also drops below zero while m_Inactive is set, which
        // has no effect here because the tests look for values above zero.
        inactiveTimer -= 1.0f;
        return;
    }

    // A pushed enemy passes portals at its push velocity, not its body's.
    if (Teleportable* t = m_Teleportable.Get()) t->ProcessOverrideTeleportableVel(IsPushed(), m_CurrentPushedVelocity);

    StageController* stage = StageController::Instance();
    if (!m_HasEncounteredEnemy && stage && m_EncounterDetectTime == stage->m_Timer % kEncounterPhases &&
        !SessionServices::Story().IsEndOfGameSequence()) {
        DetectEnemyEncounter();
    }
    if (m_IsZirovemareStrong && m_SpriteRenderer && m_SpriteRenderer->IsEnabled()) {
        const int k = ++m_ZirovemareStrongTimer;
        SetTintEffect(engine::Color{1.0f, 0.0f, 0.0f, 1.0f}, ZirovemareGlowIntensity(k));
        if (k == kZirovemareGlowCycleFrames) m_ZirovemareStrongTimer = 0;
    }

    if (StageController::Theme == ThemeId::WATER) CheckForWaterElectrocution();
    // Dropped so the distances below use the hero who is nearest now.
    m_NearestPlayerBacking = nullptr;
    if (Player* hero = NearestPlayer()) {
        const engine::Vec3 h = hero->GetObject().Position();
        const engine::Vec3 p = GetObject().Position();
        const float dy = h.y - p.y;
        // Turns the horizontal distance into one along the facing direction, positive in front. A
        // hero 30 units to the left of an enemy facing left gives -30 * -1 = 30, compared with the
        // front distance.
        const float dx = (h.x - p.x) * (m_GoingRight ? 1.0f : -1.0f);
        m_WithinReactingZone = dy < m_ReactTopDist && -dy < m_ReactBottomDist && dx < m_ReactFrontDist &&
                               -dx < m_ReactBackDist;
    }

    if (m_DestroyPastOffscreenDistance > 0.0f && (!m_Level || !m_Level->IsSideRoomLevel()) && stage &&
        stage->m_Camera && m_DestroyTimer == 0) {
        // Only marks the enemy; the rest of this step still runs and the removal happens in a
        // later one.
        if (stage->IsEnemyLeftAboveView(GetObject().Position().y, m_DestroyPastOffscreenDistance)) m_DestroyTimer = 1;
    }

    SpawnEffectStep();
    HitFlashStep();

    if (IsPushed()) {
        PushStep();
    } else if (!(m_DieAtTheEndOfDeathAnim && m_Anim && m_Anim->GetCurrentAnimation() == m_DeadAnimName)) {
        const bool bopped = m_Anim && m_Anim->IsState(BOPPED);
        // A bop pauses the behaviour only while health remains. At zero health the behaviour keeps
        // running, bopped or not.
        if (m_Health <= 0.0f || !bopped) {
            if (!Frozen()) {
                if (m_LogicDelayTimer < 1) {
                    m_PhysicsUpdate.Invoke();
                } else {
                    // Counts down only in steps where the behaviour could have run, so being
                    // frozen, pushed or bopped prolongs the delay. A delay of 2 skips two such
                    // steps.
                    --m_LogicDelayTimer;
                }
            }
        } else {
            PlayIfHas(m_BoppedAnimName);
        }
    }
    ElectrocutionEndStep();
}

void Enemy::Reset()
{
    if (!m_Level) return;
    if (!m_Level->m_IsAmbushRoom) GetObject().SetActive(true);
}

void Enemy::Deactivate()
{
    m_Inactive = true;
    // Step returns before HitFlashStep while the enemy is inactive, so a flash left running would
    // not be advanced.
    EndHitFlash();
}

void Enemy::Reactivate(int enemyLogicDelay)
{
    m_Inactive = false;
    m_LogicDelayTimer = enemyLogicDelay;
}

void Enemy::RemoveSafely()
{
    // Destruction is deferred to Step, where the list, ambush door and object are handled in
    // order. Repeated calls change nothing once the timer has started.
    if (m_DestroyTimer == 0) m_DestroyTimer = 1;
}

bool Enemy::WaitsForAmbush() const
{
    if (!m_WorksInAmbush || !m_Level || !m_Level->m_IsAmbushRoom || m_Level->m_AmbushIsActivated) return false;
    // The hook may be unbound, so it is tested before the call; unbound means no enemy is exempt
    // from waiting.
    return !(DelayedActivation::s_IsSuperSkeleton && DelayedActivation::s_IsSuperSkeleton(GetObject()));
}

bool Enemy::HiddenInsideWall() const
{
    const InsideWallSecret* secret = GetObject().GetComponent<InsideWallSecret>();
    return secret && secret->m_InsideWall && !secret->m_HasSpawned;
}

bool Enemy::AppearsWithoutEffect() const
{
    return DelayedActivation::s_IsSuperSkeleton && DelayedActivation::s_IsSuperSkeleton(GetObject());
}

void Enemy::CheckForAmbushDoorToOpen()
{
    // The enemy has already left the stage's list, so it does not count itself.
    if (m_Level) Door::OpenIfAmbushCleared(*m_Level);
}

void Enemy::DetectEnemyEncounter()
{
    StageController* stage = StageController::Instance();
    // An off-screen enemy is not marked as encountered, so Step tries again when its phase comes
    // round, 60 steps later.
    if (!stage || stage->IsObjectOffscreen(GetObject(), 0.0f)) return;
    EnemyEncounters::PlayerSawEnemy(m_BaseId);
    m_HasEncounteredEnemy = true;
}

void Enemy::TakeSweepHit(float damage, bool isFromPlayer)
{
    TakeHit(false, damage, nullptr, nullptr, false, isFromPlayer, false, nullptr, nullptr);
}

bool Enemy::IsPushed() const { return m_Anim && m_Anim->IsState(PUSHED); }

int Enemy::StateTimer(int state) const { return m_Anim ? m_Anim->GetStateTimer(state) : -1; }

engine::Vec3 Enemy::RotatedCentreOffset(engine::Vec2 offset) const
{
    // Rotation is in degrees, while the cosine and sine need radians. At 90 degrees, an offset of
    // (0, 8) becomes about (-8, 0), so the centre follows a turned enemy.
    const float r = GetObject().Rotation() * 3.14159265f / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return engine::Vec3{offset.x * c - offset.y * s, offset.x * s + offset.y * c, 0.0f};
}

engine::Vec3 Enemy::GetOffsetForFamiliar(int /*familiarType*/, int /*familiarFacing*/) const
{
    // With an override the familiar follows that other object, so this enemy's centre offset would
    // not apply to it.
    if (m_OverrideFamiliarTransform) return {};
    return RotatedCentreOffset(m_CenterOffset);
}

engine::SceneObject* Enemy::FamiliarGetTransform() const
{
    return m_OverrideFamiliarTransform ? m_OverrideFamiliarTransform : &GetObject();
}

std::string Enemy::FamiliarGetSortingLayerName() const
{
    return m_SpriteRenderer ? m_SpriteRenderer->SortingLayerName() : std::string("Default");
}

int Enemy::FamiliarGetSortingOrder() const { return m_SpriteRenderer ? m_SpriteRenderer->SortingOrder() : 0; }

bool Enemy::FamiliarCanTarget(bool isAttack) const
{
    if (m_Health <= 0.0f || !GetObject().ActiveInHierarchy() || m_IsHidden) return false;
    // Invincibility rules out attacks alone; a familiar may still target such an enemy for other
    // purposes.
    if (isAttack && (m_Invincible || !m_IsAttackableByFamiliars)) return false;
    return true;
}

engine::Vec3 Enemy::Centre() const { return GetObject().Position() + RotatedCentreOffset(m_CenterOffset); }

void Enemy::PlayIfHas(const std::string& animation)
{
    if (m_Anim && m_Anim->HasAnimation(animation)) m_Anim->PlayAnimation(animation);
}

Level* Enemy::CurrentLevel() const
{
    // Prefers the level a travelling enemy is in now, and falls back to the one given to Init when
    // the component is absent, destroyed or has no level yet.
    if (const MoveAcrossLevels* across = m_AcrossLevels.Get(); across && !across->IsDestroyed() && across->m_CurrentLevel) {
        return across->m_CurrentLevel;
    }
    return m_Level;
}

IPathFollower* Enemy::Worm()
{
    IEnemyWorm* worm = GetObject().GetComponent<IEnemyWorm>();
    // Null tells the caller that this enemy has no worm component.
    return worm ? &worm->PathFollower() : nullptr;
}

void Enemy::InitWorm(float x, float y, std::string_view name)
{
    if (IEnemyWorm* worm = GetObject().GetComponent<IEnemyWorm>()) worm->InitWorm(x, y, name);
}
