/*
 * Holds the boss together and leaves its behaviour to state objects. OnInit picks the tier and
 * role, adjusts the enemy and builds the state machine; OnStart gathers the level's targets and
 * enters the bone pile. After that, physics steps, hits, deaths and dialogue lines are passed to
 * the current state, which calls back into the helpers here for body shapes, health bar, bops,
 * dust and sounds. The tier decides which states and target lists exist, so the tier checks in
 * BuildStateMachine and GatherTargets have to agree. Freezing is counted, and the body is held
 * from the first request to the last release.
 */
#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonBulletOrigin.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonLanternGlow.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonProjectile.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonShockwave.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/LocalPool.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "stage/maze/MazeManager.hpp"
#include "stage/maze/MazeRoom.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/UICanvas.hpp"

namespace Enemies::Super_Skeleton {

namespace {
constexpr float kBopBufferSeconds = 0.35f;
constexpr float kPathOfTheDeadReactGrowth = 70.0f;
constexpr float kDustRadius = 1.0f;
constexpr float kDustScatter = 4.0f;
constexpr std::string_view kDustPuff = "dust puff";
constexpr engine::Color kWeakerShade{0.78f, 0.86f, 1.0f, 1.0f};

void Play(std::string_view key, float volume, int gap, int priority) { SoundManager::Play(key, volume, false, gap, false, 1.0f, priority, -1); }

template <class T>
void AddState(StateMachine::StateMap& map, SuperSkeleton& owner)
{
    // The key is made from the state's own name, and ChangeState calls must build theirs the same
    // way to find it.
    map.emplace_back(Rules::StateKey(T::kName), std::make_shared<T>(owner));
}
template <class T>
void AddHookedState(StateMachine::StateMap& map, SuperSkeleton& owner)
{
    map.emplace_back(Rules::StateKey(T::kName), std::make_shared<T>(owner, true));
}
} // namespace

const std::vector<std::string_view>& SuperSkeleton::BodyShapeNames()
{
    static const std::vector<std::string_view> names = {
        BODY_SHAPE_DEFAULT,          BODY_SHAPE_DEFAULT_HARMLESS, BODY_SHAPE_DIALOGUE,         BODY_SHAPE_JUMP,
        BODY_SHAPE_JUMP_CROUCH,      BODY_SHAPE_JUMP_HARMLESS,    BODY_SHAPE_LANTERN_SLAM_TEL, BODY_SHAPE_LANTERN_SLAM_END,
        BODY_SHAPE_BONE_PILE,        BODY_SHAPE_PASS_THROUGH,
    };
    return names;
}

const std::vector<std::string_view>& SuperSkeleton::DialogueNames()
{
    static const std::vector<std::string_view> names = {
        "dialogueSuperSkeletonIntroSkeleton1",  "dialogueSuperSkeletonIntroSkeleton2",  "dialogueSuperSkeletonIntroSkeleton3",
        "dialogueSuperSkeletonIntroSkeleton4",  "dialogueSuperSkeletonDefeatSkeleton1", "dialogueSuperSkeletonDefeatSkeleton2",
        "dialogueSuperSkeletonDefeatSkeleton3", "dialogueSuperSkeletonDefeatSkeleton4", "dialoguePOTDSuperSkeletonUnleash",
    };
    return names;
}

CharacterDialogue* SuperSkeleton::DialogueNamed(std::string_view field)
{
    // Paired with DialogueNames by position: entry i here is the field called names[i]. Both lists
    // hold nine entries in the same order, and a line added to one must be added to the other at
    // the same place, or the lookup returns the wrong dialogue or reads past the end.
    CharacterDialogue* fields[] = {&dialogueSuperSkeletonIntroSkeleton1,  &dialogueSuperSkeletonIntroSkeleton2,
                                   &dialogueSuperSkeletonIntroSkeleton3,  &dialogueSuperSkeletonIntroSkeleton4,
                                   &dialogueSuperSkeletonDefeatSkeleton1, &dialogueSuperSkeletonDefeatSkeleton2,
                                   &dialogueSuperSkeletonDefeatSkeleton3, &dialogueSuperSkeletonDefeatSkeleton4,
                                   &dialoguePOTDSuperSkeletonUnleash};
    const std::vector<std::string_view>& names = DialogueNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == field) return fields[i];
    }
    return nullptr;
}

engine::Event<>& SuperSkeleton::OnDefeatEvent()
{
    // One event for the whole program, created on first use, so listeners can subscribe before a
    // skeleton exists. It outlives them, which is why they must remove their tokens.
    static engine::Event<> event;
    return event;
}

SuperSkeleton* SuperSkeleton::FindIn(const Level& level) { return level.GetObject().GetComponentInChildren<SuperSkeleton>(true); }

bool SuperSkeleton::IsAnyMoveStillActive()
{
    // These counts belong to the classes, not to this skeleton, so moves left behind by another
    // one would count too.
    return SuperSkeletonProjectile::NumActive() > 0 || SuperSkeletonShockwave::NumActive() > 0 || SuperSkeletonBulletOrigin::NumActive() > 0;
}

Level* SuperSkeleton::SkeletonLevel() const { return enemy ? enemy->m_Level : nullptr; }

Player* SuperSkeleton::Hero()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_Player : nullptr;
}

int SuperSkeleton::StageStep()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_Timer : 0;
}

SuperSkeleton::SuperSkeletonState* SuperSkeleton::CurrentState() const
{
    // Null before OnInit has built the machine, and also when the current state is of some other
    // type; the callers here test for it.
    return stateMachine ? dynamic_cast<SuperSkeletonState*>(stateMachine->GetCurrentState()) : nullptr;
}

std::string SuperSkeleton::CurrentStateName() const
{
    const SuperSkeletonState* s = CurrentState();
    return s ? std::string(s->Name()) : std::string();
}

void SuperSkeleton::OnInit(Level* level)
{
    // The tier comes first because the animation, delay, health and state list below depend on it.
    // A theme tier of 0 becomes 1 and one of 7 becomes 5.
    currentTier = std::clamp(StageController::GetTierForTheme(StageController::Theme), 1, 5);
    animation.Init(currentTier);
    if (enemy) enemy->m_BodBufferTime = kBopBufferSeconds;
    delayMult = Rules::DelayMult(currentTier);

    const bool mazeStart = level && level->m_SpecialType == SpecialRoomType::MAZE_START;
    const Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::SUPER_SKELETON);
    // The role has to be settled before the health, health bar, recolouring and body shapes, which
    // are chosen by it.
    currentQuestBehaviour = Rules::ChooseRole(mazeStart, quest && quest->HasStarted(), quest && quest->IsComplete());
    engine::Log::Info("super skeleton role: " + std::string(Rules::RoleName(currentQuestBehaviour)));
    if (IsPathOfTheDead() && enemy) {
        enemy->m_PushPlayerWhenHit = false;
        enemy->m_AllowPlayerDigMoveWhenBeingHit = true;
        // Added to the existing distances, so running this set-up twice would widen them twice.
        enemy->m_ReactFrontDist += kPathOfTheDeadReactGrowth;
        enemy->m_ReactTopDist += kPathOfTheDeadReactGrowth;
        if (level) MazeRoom::Of(*level).m_SuperSkeleton = &GetObject();
        animation.PathOfTheDead_SetToBackground();
    }
    useHealthBar = currentQuestBehaviour == Quests::QuestId::SUPER_SKELETON;
    if (enemy) {
        enemy->m_Health = Rules::AdjustedHealth(enemy->m_Health, currentTier, currentQuestBehaviour);
        // Copied after the adjustment, so both totals shown by the health bar start from the same
        // figure. SetHealth keeps the pair equal in the same way.
        enemy->HealthWithoutZirovemare = enemy->m_Health;
    }
    if (recolour) recolour->SetActive(currentQuestBehaviour == Quests::QuestId::NONE);
    // The weaker skeleton wears a colder shade of bone; its lantern keeps its colour.
    if (currentQuestBehaviour == Quests::QuestId::NONE && animation.bodyRenderer) animation.bodyRenderer->SetColor(kWeakerShade);

    // In the Path of the Dead role the last argument makes each shape invincible whatever its own
    // flag says, so OnBopped counts nothing there once a shape is active.
    for (EnemyBodyShape& shape : bodyStates) shape.Init(enemy, zOffsetTransform, IsPathOfTheDead());
    BuildStateMachine();
}

// Fourteen states exist at every tier. Tier 2 adds two for throwing, tier 3 five for the slam, and
// tier 4 two for the bullet hell with its pool, giving 16, 21 and 23. A state from a higher tier
// is not in the map at a lower one, so code that changes state must respect the tier.
void SuperSkeleton::BuildStateMachine()
{
    StateMachine::StateMap map;
    AddState<Idle>(map, *this);
    AddState<JumpPrep>(map, *this);
    AddState<Jump>(map, *this);
    AddState<Fall>(map, *this);
    AddState<Land>(map, *this);
    AddHookedState<Crumble>(map, *this);
    AddState<BonePile>(map, *this);
    AddState<RiseTele>(map, *this);
    AddHookedState<Rise>(map, *this);
    AddState<TalkToPlayer>(map, *this);
    AddState<JumpOffscreen>(map, *this);
    AddState<Laugh>(map, *this);
    AddState<DefeatRecoil>(map, *this);
    AddState<Die>(map, *this);
    if (currentTier > 1) {
        AddState<ThrowProjectilesTele>(map, *this);
        AddState<ThrowProjectiles>(map, *this);
    }
    if (currentTier > 2) {
        AddState<SuperSlamJumpTele>(map, *this);
        AddState<SuperSlamJump>(map, *this);
        AddState<SuperSlamFallTele>(map, *this);
        AddState<SuperSlamFall>(map, *this);
        AddState<SuperSlamLand>(map, *this);
    }
    if (currentTier > 3) {
        AddState<BulletHellTel>(map, *this);
        AddState<BulletHell>(map, *this);
        bulletPool = std::make_shared<LocalPool>(std::vector<std::string>{std::string(kBulletTemplate)});
    }
    stateMachine = std::make_unique<StateMachine>(map, nullptr);
    // These are borrowed pointers into the machine's states. Replacing the machine makes the old
    // ones stale, so the list is emptied and refilled straight after.
    moveStartStates.clear();
    for (State* s : stateMachine->GetStates()) {
        auto* state = dynamic_cast<SuperSkeletonState*>(s);
        if (state && state->IsMoveStartState()) moveStartStates.push_back(state);
    }
}

void SuperSkeleton::GatherTargets()
{
    const Level* level = SkeletonLevel();
    if (!level) return;
    const engine::Vec3 origin = level->GetObject().Position();
    if (currentTier > 1) {
        for (int p : waypointPrioritiesForProjectiles) {
            // Cleared before filling, so gathering again does not double the targets. A priority
            // that no waypoint has leaves an empty set.
            std::vector<engine::Vec3>& set = projectileTargetSets[p];
            set.clear();
            for (const Level::WayPoint& w : level->m_WayPoints) {
                // Waypoints are relative to the level. With the level at (100, 200) and a waypoint
                // at (48, -64), the projectile target is (148, 120), 16 below the waypoint; a
                // bullet hell start there would be (148, 128).
                if (w.priority == p) set.push_back(origin + w.position + engine::Vec3{0.0f, -16.0f, 0.0f});
            }
        }
    }
    if (currentTier > 3) {
        bulletHellStartPositions.clear();
        for (const Level::WayPoint& w : level->m_WayPoints) {
            // Only the first listed priority is used for the bullet hell, and the list must not be
            // empty.
            if (w.priority == waypointPrioritiesForBulletHell.front()) {
                bulletHellStartPositions.push_back(origin + w.position + engine::Vec3{0.0f, -8.0f, 0.0f});
            }
        }
    }
}

void SuperSkeleton::OnStart()
{
    if (!stateMachine) return;   // no set-up ran (a template built outside a level)
    // Targets are gathered before the first state is entered, so they are in place when it starts.
    GatherTargets();
    stateMachine->ChangeState(Rules::StateKey(BonePile::kName));
    animation.OnSetupComplete();
    // OnDeactivate and OnReactivate ignore calls until this is set.
    hasCompletedSetup = true;
}

void SuperSkeleton::OnEnable()
{
    if (m_Subscribed) return;
    m_Subscribed = true;
    // The callbacks hold a plain pointer to this object, so OnDisable must remove both tokens
    // before it goes. The flag keeps a repeated enable from subscribing twice and losing the first
    // tokens.
    SuperSkeleton* self = this;
    m_RevealToken = MazeManager::OnRevealSuperSkeletonEvent().Add([self] { self->OnRevealedInPathOfTheDead(); });
    m_LineToken = DialogueBox::OnStartLineEvent().Add([self](const std::string& term) { self->OnStartDialogueLine(term); });
}

void SuperSkeleton::OnDisable()
{
    if (!m_Subscribed) return;
    m_Subscribed = false;
    MazeManager::OnRevealSuperSkeletonEvent().Remove(m_RevealToken);
    DialogueBox::OnStartLineEvent().Remove(m_LineToken);
}

void SuperSkeleton::OnStartDialogueLine(const std::string& term)
{
    if (SuperSkeletonState* s = CurrentState()) s->OnStartDialogueLine(term);
}

void SuperSkeleton::OnPhysicsUpdate()
{
    if (stateMachine) stateMachine->OnFixedUpdate();
}

void SuperSkeleton::OnFixedUpdate()
{
    SuperSkeletonState* s = CurrentState();
    if (!s) return;
    // A freeze stops the first hook but not the second. The state is fetched once, so if the first
    // hook changes state, the second still runs on the state that was left.
    if (!freezeRequests.IsRequested()) s->OnUnpausedUnfrozenFixedUpdate();
    s->OnUnpausedFixedUpdate();
}

void SuperSkeleton::OnHit(Enemy::TakeHitData* data)
{
    if (SuperSkeletonState* s = CurrentState()) s->OnHit(data);
}

void SuperSkeleton::OnDeath(Enemy::DeathData* data)
{
    if (SuperSkeletonState* s = CurrentState()) {
        s->OnDie(data);
    } else if (data) {
        // With no state to play out a defeat, the death is refused; otherwise the current state
        // decides.
        data->DontDie();
    }
}

void SuperSkeleton::OnReset()
{
    if (!stateMachine) return;
    // Each state is reset, not just the current one, and before the change, so the bone pile is
    // entered after its own reset.
    for (State* s : stateMachine->GetStates()) {
        if (auto* state = dynamic_cast<SuperSkeletonState*>(s)) state->OnReset();
    }
    stateMachine->ChangeState(Rules::StateKey(BonePile::kName));
}

void SuperSkeleton::OnDeactivate()
{
    if (!hasCompletedSetup) return;
    freezeRequests.Request();
    // Requests are counted, and the body is held only when the count reaches 1. With two requests
    // the second holds nothing, the first release leaves 1 and does nothing, and the second
    // release lets the body go.
    if (freezeRequests.Value() == 1 && enemy && enemy->m_Body) heldBody.Hold(*enemy->m_Body);
}

void SuperSkeleton::OnReactivate()
{
    // A reactivation without a matching request is ignored, which keeps the count from going below
    // zero.
    if (!hasCompletedSetup || !freezeRequests.IsRequested()) return;
    freezeRequests.Unrequest();
    if (!freezeRequests.IsRequested() && enemy && enemy->m_Body) heldBody.Release(*enemy->m_Body);
}

bool SuperSkeleton::IsProbeGrounded(const GroundProbe& probe) const
{
    const Level* level = SkeletonLevel();
    const TileGrid* grid = level ? level->m_TileGrid : nullptr;
    if (!grid) return false;
    const engine::Vec2 origin = level->GetObject().Position2D();
    const engine::Vec2 feet = GetObject().Position2D();
    const float cell = static_cast<float>(TileGrid::kCellSize);
    // Three points are tested across the probe's width, and one hit is enough, so the skeleton
    // still counts as grounded with its middle over a gap.
    for (float dx : {-probe.halfWidth, 0.0f, probe.halfWidth}) {
        const int x = static_cast<int>(std::floor((feet.x + dx - origin.x) / cell));
        // Rows count downwards from the level's origin, hence the reversed subtraction. If cells
        // were 16 units, an origin of 0, feet at -30 and a probe.y of -4 would give 34 / 16, row
        // 2. Rounding down rather than truncating keeps points just left of or above the level at
        // -1 instead of 0.
        const int y = static_cast<int>(std::floor((origin.y - feet.y - probe.y) / cell));
        bool outside = false;
        const std::optional<TileGrid::TILE> tile = grid->GetTile(x, y, outside);
        const DiggableTile* dirt = tile ? tile->m_DiggableTile : nullptr;
        const bool magic = dirt && dirt->m_DiggableTileSet && dirt->m_DiggableTileSet->m_Id == DiggableTileSet::MAGIC;
        // A diggable probe accepts ordinary dirt only. The other kind accepts a cell with no tile,
        // an auto tile, a generic tile or magic dirt, so magic dirt counts as solid ground and
        // never as diggable.
        if (probe.diggable) {
            if (dirt && !magic) return true;
        } else if (!tile || tile->m_AutoTile || grid->GetGenericTile(x, y) || magic) {
            return true;
        }
    }
    return false;
}

// A name that matches no shape switches them all off and leaves currentBodyShape null, while the
// enemy keeps the hit settings of the shape before.
void SuperSkeleton::SetBodyShape(std::string_view name) { currentBodyShape = EnemyBodyShape::Activate(name, bodyStates); }

void SuperSkeleton::ShowHealthBar()
{
    if (!useHealthBar || isShowingHealthBar || !enemy) return;
    UICanvas* canvas = UICanvas::UI();
    if (!canvas) return;
    // Set only once a canvas is found, so a call made too early can be repeated later.
    isShowingHealthBar = true;
    canvas->ShowBossHealthBar();
    canvas->UpdateBossHealthTotalSlots(Rules::HalfRoundedToEven(enemy->m_Health), 0, Rules::HalfRoundedToEven(enemy->HealthWithoutZirovemare));
    canvas->UpdateBossHealthBar(static_cast<int>(enemy->m_Health));
}

void SuperSkeleton::HideHealthBar()
{
    if (!isShowingHealthBar) return;
    isShowingHealthBar = false;
    if (UICanvas* canvas = UICanvas::UI()) canvas->FlashAndHideBossHealthBar();
}

void SuperSkeleton::SetHealth(float health)
{
    if (!enemy) return;
    enemy->m_Health = health;
    enemy->HealthWithoutZirovemare = health;
    engine::Log::Info("super skeleton: health set to " + std::to_string(static_cast<int>(health)));
    if (isShowingHealthBar) {
        // ShowHealthBar returns early while the bar is showing, so the flag is dropped first to
        // make it redraw the slots and the fill from the new health.
        isShowingHealthBar = false;
        ShowHealthBar();
    }
}

void SuperSkeleton::OnBopped()
{
    // Counts only bops that would hurt under the current body shape, so bouncing on a harmless or
    // invincible shape does not push the skeleton towards evading.
    if (!enemy || enemy->m_Invincible || !enemy->m_GetsHurtWhenBopped) return;
    bops.OnBopped(StageStep());
}

bool SuperSkeleton::ShouldEvadeBop() const { return bops.ShouldEvadeBop(StageStep()); }

void SuperSkeleton::EvadedBop() { bops.EvadedBop(); }

void SuperSkeleton::SpawnLandingDust(const std::vector<engine::SceneObject*>& points)
{
    engine::World* world = engine::World::Current();
    if (!world || !detectionGround) return;
    const engine::QueryFilter filter = engine::QueryFilter::Solid(detectionGround->m_GroundLayer);
    for (engine::SceneObject* point : points) {
        if (!point) continue;
        const engine::Vec2 at = point->Position2D();
        const int n = engine::Physics::Of(*world).OverlapCircle(at, kDustRadius, filter, landingDustResults);
        for (int i = 0; i < n; ++i) {
            const engine::Collider* c = landingDustResults[static_cast<size_t>(i)];
            // Triggers are passed over, and the first real collider ends the search with the break
            // below, so each point gives at most one puff and points over empty air give none.
            if (!c || c->IsTrigger()) continue;
            // Where the puff sits is cosmetic.
            engine::SystemRandom& random = Utilities::SystemRandom();
            const float angle = static_cast<float>(random.NextDouble()) * 6.2831853f;
            // The square root spreads the puffs evenly over the disc instead of crowding its
            // middle: a draw of 0.25 gives a distance of 2 out of 4.
            const float r = kDustScatter * std::sqrt(static_cast<float>(random.NextDouble()));
            const engine::Vec3 p{at.x + r * std::cos(angle), at.y + r * std::sin(angle), point->Position().z};
            engine::SceneObject* puff = ObjectPool::CreateIfPooled(kDustPuff, 0, p);
            // About half the puffs are mirrored. The pool may return none, in which case no
            // mirroring draw is made.
            if (puff && random.Next(2) == 0) puff->SetLocalScale({-1.0f, 1.0f, 1.0f});
            break;
        }
    }
}

void SuperSkeleton::FlashBackground()
{
    const Level* level = SkeletonLevel();
    if (!level) return;
    const engine::Vec3 o = level->GetObject().Position();
    // The level extends right and down from its origin, so a width of 40 and a height of 30 put
    // the centre 320 to the right and 240 below.
    const engine::Vec3 centre{o.x + level->m_Width * 8.0f, o.y - level->m_Height * 8.0f, 0.0f};
    engine::Templates::TryInstantiate(SuperSkeletonBackgroundFlash::kTemplate, centre);
}

void SuperSkeleton::RiseSFX()
{
    Play("superskeleton_flash_pre", 0.8f, 8, 1);
    Play("snow globe flash", 0.8f, 8, 0);
}
void SuperSkeleton::CrumbleSFX() { Play("superskeleton_collapse", 0.8f, 8, 0); }
void SuperSkeleton::JumpSFX() { Play("player_air_swoosh", 0.7f, 8, 128); }
void SuperSkeleton::LandSFX() { Play("owl_pipe_thud", 0.8f, 8, 128); }
void SuperSkeleton::LaughSFX() { Play("zorid ozavuv laugh", 0.8f, 8, 0); }
void SuperSkeleton::DefeatSFX() { Play("lullwyrm_death", 0.8f, 8, 0); }
void SuperSkeleton::ProjectileThrowTelSFX() { Play("superskeleton_lantern_flash", 0.8f, 8, 128); }
void SuperSkeleton::ProjectileThrowSFX() { Play("purple_armour_throw", 0.7f, 8, 128); }
void SuperSkeleton::ProjectileImpactSFX() { Play("coal_dirt_fire", 1.0f, 0, 128); }
void SuperSkeleton::SlamTelSFX() { Play("black_zirove_rearback_charge", 0.7f, 8, 0); }
void SuperSkeleton::SlamImpactSFX() { Play("black_zirove_downthrust_impact", 1.0f, 8, 0); }
void SuperSkeleton::SlamSpawnSFX()
{
    Play("zanzim cast fire", 0.8f, 8, 0);
    Play("qv_tiltra_banner_flyin", 0.7f, 8, 1);
}
void SuperSkeleton::UltTelSFX() { Play("big laser charge", 0.7f, 8, 128); }
void SuperSkeleton::UltTelEndSFX()
{
    // Stops by key, so this ends the charge whether UltTelSFX or UltOriginTelSFX started it.
    // UltSpawnSFX does the same before its own sound.
    SoundManager::Stop("big laser charge");
    Play("big laser charge end", 0.7f, 8, 128);
}
void SuperSkeleton::UltOriginTelSFX() { Play("big laser charge", 0.7f, 8, 128); }
void SuperSkeleton::UltSpawnSFX()
{
    SoundManager::Stop("big laser charge");
    Play("lance on", 0.7f, 8, 128);
}
void SuperSkeleton::UltDisappearSFX() { Play("lance off", 0.7f, 8, 128); }

void ListenForSuperSkeletonDefeat::OnEnable()
{
    if (m_Subscribed) return;
    m_Subscribed = true;
    ListenForSuperSkeletonDefeat* self = this;
    // Passes the shared defeat event on to this object's own event, so whatever listens here needs
    // no pointer to the skeleton. The callback holds a plain pointer, so OnDisable has to remove
    // the token.
    m_Token = SuperSkeleton::OnDefeatEvent().Add([self] { self->onDefeatEvent.Invoke(); });
}

void ListenForSuperSkeletonDefeat::OnDisable()
{
    if (!m_Subscribed) return;
    m_Subscribed = false;
    SuperSkeleton::OnDefeatEvent().Remove(m_Token);
}

} // namespace Enemies::Super_Skeleton
