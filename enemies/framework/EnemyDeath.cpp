// How an enemy ends as a kill: the death record, effects, leaving the registry and the drops.
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/util/Utilities.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/Bomb.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/framework/HeroRelicKills.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "save/DigResults.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/StageController.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {
// Half the 16 units that CanSpawnItems counts per step of level width and height, so a level has
// two of these cells per step on each axis.
constexpr float kCellSize = 8.0f;
constexpr float kDropLift = 15.0f;   // gems leave from above the centre
// A kill that drops gems clears the dirt just above the body, so the drop is not buried.
constexpr float kDropDigLift = 20.0f;
constexpr float kDropDigSize = 16.0f;
constexpr int kDropDigDustPuffs = 3;
constexpr float kStepsPerSecond = 50.0f;
constexpr float kDelayedGemMinHeight = 180.0f;
constexpr float kDelayedGemMaxHeight = 280.0f;
constexpr int kDelayedGemCollectDelay = 15;
constexpr float kCurseBombDigRadius = 16.0f;   // a square of side 32 around the bomb
constexpr float kCurseBombVolume = 0.7f;
// A multiplied drop sparkles above the body.
constexpr std::string_view kChanceSuitParticle = "chance suit particle";
constexpr float kChanceParticleLift = 22.0f;
constexpr int kChanceParticleCount = 4;
constexpr float kChanceParticleSpread = 16.0f;
constexpr float kChanceParticleGapSeconds = 0.125f;
constexpr int kChanceSuitSteps = 25;
constexpr std::string_view kRelicPickupTemplate = "RelicPickup_Body";
// A key or an egg for a waiting lock or nest hops out above the body.
constexpr float kFollowItemLift = 20.0f;
constexpr float kFollowItemHopSpeed = 260.0f;
constexpr float kEggHopSideSpeed = 30.0f;
constexpr std::string_view kTinyKillFeat = "TINYKILL";
constexpr std::string_view kEntrapmentFeat = "ENTRAPMENT";

// Does nothing while the stage flow has set no unlockFeat hook, so callers need no check of their
// own.
void UnlockFeat(std::string_view feat)
{
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    if (hooks.unlockFeat) hooks.unlockFeat(std::string(feat));
}
} // namespace

// Die calls this only after the death event has let the kill stand, so a refused death adds no
// relic. Damage without a relic id, or a stage without a hero, counts nothing.
void Enemy::CountRelicKill(const DoDamage* doDamage)
{
    const StageController* stage = StageController::Instance();
    if (!doDamage || doDamage->m_RelicId.empty() || !stage || !stage->m_Player) return;
    HeroRelicKills& kills = HeroRelicKills::Of(stage->m_Player->GetObject());
    if (!kills.Add(doDamage->m_RelicId)) return;
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    const std::string feat(HeroRelicKills::kUseRelicsFeat);
    const std::optional<int> target = hooks.featTarget ? hooks.featTarget(feat) : std::nullopt;
    // Without a target the feat is never unlocked here. The test is at-least, so with a target of
    // 5 the fifth recorded relic unlocks it and a later successful Add asks again.
    if (target && static_cast<int>(kills.m_RelicsThatKilledEnemies.size()) >= *target) UnlockFeat(feat);
}

// Whether gems may appear in this cell: open space and ordinary dirt pass, while an auto tile,
// indestructible dirt and dirt of the CELLS or MAGIC sets refuse. A level without a front grid has
// nothing to bury the drop, so it passes.
bool Enemy::GemTest(Level& level, int xT, int yT)
{
    TileGrid* grid = level.FrontGrid();
    if (!grid) return true;
    if (grid->GetAutoTile(xT, yT)) return false;
    const DiggableTile* dirt = grid->GetDiggableTile(xT, yT, false);
    if (!dirt) return true;
    if (dirt->m_Indestructible) return false;
    const DiggableTileSet* set = dirt->m_DiggableTileSet;
    return !set || (set->m_Id != DiggableTileSet::CELLS && set->m_Id != DiggableTileSet::MAGIC);
}

// Looser than GemTest: dirt of whatever kind is accepted, because ProcessBombCurse digs around the
// spot before the bomb appears.
bool Enemy::BombTest(Level& level, int xT, int yT)
{
    TileGrid* grid = level.FrontGrid();
    return !grid || !grid->GetAutoTile(xT, yT);
}

// Stricter than GemTest about dirt: one diggable tile in the cell refuses the item. Die digs only
// after SpawnGems returns, so this sees the dirt as it stood before the kill cleared it.
bool Enemy::KeyTest(Level& level, int xT, int yT)
{
    TileGrid* grid = level.FrontGrid();
    return !grid || !grid->GetDiggableTile(xT, yT, false);
}

// The enemy's own level wins over the stage's current one. Null when neither exists, which makes
// CanSpawnItems refuse.
Level* Enemy::DropLevel() const
{
    if (m_Level) return m_Level;
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

bool Enemy::CanSpawnItems(SpawnItemsCondition condition) const
{
    Level* level = DropLevel();
    if (!level) return false;
    const engine::Vec3 point = Centre();
    const engine::Vec3 origin = level->GetObject().Position();
    // Columns count rightwards and rows downwards from the level's top left corner. A centre 37.9
    // right of it and 20 below gives 37 / 8 = column 4 and 20 / 8 = row 2. Truncation goes toward
    // zero, so a point 5 units left of the level also lands in column 0; the bounds test below is
    // what rejects it.
    const int column = static_cast<int>(std::trunc(point.x - origin.x)) / static_cast<int>(kCellSize);
    const int row = static_cast<int>(std::trunc(origin.y - point.y)) / static_cast<int>(kCellSize);
    const bool inside = point.x >= origin.x && point.x <= origin.x + level->LevelWidth() * 16.0f &&
                        point.y <= origin.y && point.y >= origin.y - level->LevelHeight() * 16.0f;
    // The condition runs first, even for a point outside the level, so a test passed in here must
    // cope with cells beyond the grid.
    return condition(*level, column, row) && inside;
}

void Enemy::PlayDeadAnim()
{
    if (!m_Anim) return;
    // A death clip already running is not restarted, but the sound plays on each call.
    if (m_Anim->GetCurrentAnimation() != m_DeadAnimName) m_Anim->PlayAnimation(m_DeadAnimName);
    PlaySound(m_StartDeadAnimSoundName, 1.0f, 128);
}

// Turns a fatal hit into a kill once. The death event comes before every effect, so a handler
// calling DontDie leaves the enemy registered, uncounted and able to die later. After that the
// order is effects, registry, drops, destruction, counters and last the bomb curse.
void Enemy::Die(bool bopped, Player* playerCausingDeath, DoDamage* doDamage, bool forceSpawningGems)
{
    if (m_IsDead || m_PreventDeath) return;
    DeathData death;
    death.bopped = bopped;
    death.playerCausingDeath = playerCausingDeath;
    death.doDamageCausingDeath = doDamage;
    m_DieEvent.Invoke(&death);
    if (death.dontDie) return;

    CountRelicKill(doDamage);
    if (playerCausingDeath && playerCausingDeath->m_IsSmall) UnlockFeat(kTinyKillFeat);
    PlaySound(m_DeadSoundName, 1.0f, 128);
    if (!m_IsBoss) {
        PoolEffect(m_EffectOnDeath, m_EffectOnDeathIndex, Centre());
        HitPuffs(0);
    }
    StageController* stage = StageController::Instance();
    if (stage) stage->RemoveEnemyFromList(*this);

    // Drops only for the hero's kills, and not in mazes, on the overworld or inside walls.
    const bool byHero = playerCausingDeath || (doDamage && doDamage->m_IsFromPlayer);
    // A skeleton bomb's blast counts as forced, so its victims drop gems even when the hero had no
    // part in it. Forcing replaces only the hero condition; mazes, stage 0 and GemTest still
    // refuse.
    const bool forced = forceSpawningGems || (doDamage && Explosion::IsBlast(doDamage->GetObject(), Explosion::kSkeletonBombId));
    Level* level = DropLevel();
    const bool maze = level && (level->m_SpecialType == SpecialRoomType::MAZE_START ||
                                level->m_SpecialType == SpecialRoomType::MAZE_NORMAL);
    if ((forced || byHero) && !maze && StageController::Stage != 0 && CanSpawnItems(&Enemy::GemTest)) {
        // A bopped enemy was not knocked sideways, so its gems get no direction; otherwise they
        // follow the push.
        SpawnGems(bopped ? HOR_DIRECTION::NONE : m_PushedDirection);
        if (m_GemValue >= 1) {
            if (Vazovi* shovel = Vazovi::Instance()) {
                // The level cannot be null here, since CanSpawnItems refuses without one.
                shovel->Dig(GetObject().Position() + engine::Vec3{0.0f, kDropDigLift, 0.0f}, level,
                            engine::Vec2{kDropDigSize, kDropDigSize}, false, 0, kDropDigDustPuffs);
            }
        }
    }
    // The lines below still read this object's name and position, so they rely on it outliving
    // this call.
    if (m_DestroyOnDeath) engine::Destroy(&GetObject());
    // The enemy has already left the stage's list here but m_IsDead is still false, so this check
    // cannot use that flag to discount it.
    CheckForAmbushDoorToOpen();
    m_IsDead = true;
    s_DefeatedCount++;
    if (DigResults* stats = DigResults::Instance()) stats->OnDefeatedEnemy(1);
    // Killed by the world while blown about or just after: the hero trapped it.
    const bool heroSource = doDamage && doDamage->m_IsFromPlayer;
    if (!playerCausingDeath && !heroSource &&
        ((IsPushed() && m_PushType == PUSH_TPE::WIND) || m_Feat_Entrapment_GraceTimer >= 1)) {
        UnlockFeat(kEntrapmentFeat);
    }
    engine::Log::Debug("enemy " + GetObject().Name() + " killed" + (byHero ? " by the hero" : ""));
    // Needs the hero himself as the cause; a damage source merely marked as his does not start a
    // chain. Number 0 is the chain's first link.
    if (playerCausingDeath && playerCausingDeath->BUFF_CHAIN_EXPLODE() && !m_IsBoss) ProcessBombCurse(playerCausingDeath, 0);
}

void Enemy::ProcessBombCurse(Player* player, int chainNumber)
{
    if (!player) return;
    const bool canSpawn = CanSpawnItems(&Enemy::BombTest);
    if (!canSpawn) engine::Log::Info("not spawning bomb inside wall");
    // The roll is made even where no bomb can appear, so the run's draws do not depend on the walls.
    IEnemyDropLink& drops = EnemyLinks::Drops();
    const bool cursed = Utilities::GetRandomPercent(drops.BombCurseChance(*player, chainNumber));
    // Each kill that yields no bomb, whether through the roll, a wall or an enemy that disallows
    // it, raises the hero's count by one; a bomb puts it back to 0.
    if (!canSpawn || !cursed || !m_AllowBombCurse) {
        player->SetKillsWithoutChainExplode(player->KillsWithoutChainExplode() + 1);
        return;
    }
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec3 at{p.x + m_CenterOffset.x, p.y + m_CenterOffset.y, 0.0f};
    if (Level* level = TrackCurrentLevel::GetLevelAtPosition(engine::Vec2{at.x, at.y})) {
        // Digging comes before the spawn so the bomb does not start inside dirt. With no level at
        // the point the dig is skipped and the bomb still appears.
        if (Vazovi* shovel = Vazovi::Instance()) shovel->Dig(at, level, kCurseBombDigRadius, false, false, 0);
    }
    Bomb::SpawnCurseBomb(player, at, chainNumber);
    player->SetKillsWithoutChainExplode(0);
    PlaySound(kBombCurseSound, kCurseBombVolume, 128);
}

void Enemy::SpawnGems(HOR_DIRECTION direction)
{
    if (m_IsBoss) return;
    StageController* stage = StageController::Instance();
    // The cap applies only with both an id and a value of 0 or more; the default -1 means
    // uncapped. A refusal, or a missing stage, ends the whole drop, including food, relic, key and
    // egg.
    if (m_GemKillCap >= 0 && !m_GemKillCapID.empty()) {
        if (!stage || !stage->OnGemSpawnCappedEnemySpawnGems(m_GemKillCapID, m_GemKillCap)) return;
    }
    IEnemyDropLink& drops = EnemyLinks::Drops();
    const bool snowGlobe = IsSpawnedDuringSnowGlobe;
    const int maxFood = (m_GemValue != 0 || drops.MoreFoodAsNecessity()) && !snowGlobe ? 1 : 0;
    const int value = snowGlobe ? m_SnowGlobeGemValue : m_GemValue;
    const float multiplier = drops.EnemyGemMultiplier();
    // Rounded down: 3 gems at a multiplier of 1.5 give 4, while 1 gem stays 1 and still sparkles
    // below. A result of 0 does not stop the call that follows, which may still bring food.
    const int gems = static_cast<int>(std::floor(multiplier * static_cast<float>(value)));
    if (multiplier > 1.0f && gems > 0 && stage) {
        stage->SpawnParticles(std::string(kChanceSuitParticle),
                              GetObject().Position() + RotatedCentreOffset(m_CenterOffset + engine::Vec2{0.0f, kChanceParticleLift}),
                              kChanceParticleCount, kChanceParticleSpread, kChanceParticleGapSeconds);
    }
    const bool potion = m_GemValue >= 1 && !snowGlobe && drops.PotionAvailable();
    const engine::Vec3 at = GetObject().Position() + RotatedCentreOffset(m_CenterOffset + engine::Vec2{0.0f, kDropLift});
    const HOR_DIRECTION dir = snowGlobe ? HOR_DIRECTION::LEFT : direction;
    // The delay is held in fixed steps and handed over in seconds, so 25 steps become 0.5. Without
    // a stage to hold them the gems leave at once.
    if (DelayedGemsSpawn >= 1 && stage) {
        stage->DelayGem(static_cast<float>(DelayedGemsSpawn) / kStepsPerSecond, gems, at, static_cast<int>(dir), kDelayedGemMinHeight,
                        kDelayedGemMaxHeight, kDelayedGemCollectDelay, maxFood, potion);
    } else {
        drops.SpawnGems(gems, at, dir, maxFood, potion);
    }

    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    const bool tutorial = current && current->m_IsTutorialChunk;
    const LevelGenerator* generator = stage ? stage->m_LevelGenerator : nullptr;
    const bool relicWell = generator && generator->m_WellParameters && generator->m_WellParameters->wellType == WellType::RELICS;
    GroundObjectServices& ground = GroundObjectLinks::Services();

    // A relic now and then; the roll is made only once every other condition holds.
    const float percent = drops.RelicChance(static_cast<int>(StartingHealth), m_Damage, static_cast<float>(m_OverrideRelicChance));
    if (!snowGlobe && percent > 0.0f && !relicWell && gems >= 1 && !tutorial && drops.HasRelicsToDrop() &&
        Utilities::GetRandomPercent(percent)) {
        if (engine::SceneObject* relic = engine::Templates::TryInstantiate(kRelicPickupTemplate, {}, GetObject().Parent())) {
            relic->SetPosition(at);
        }
        ground.startChanceSuitEffects(kChanceSuitSteps);
    }
    // Food has already been dealt with and a relic needs at least one gem, so only the key, the
    // egg and the closing effect are skipped.
    if (gems == 0) return;

    // A lock or a nest still waiting for its key or egg may take one from this kill.
    if (!tutorial && !relicWell && !snowGlobe && CanSpawnItems(&Enemy::KeyTest) && stage) {
        const engine::Vec3 p = GetObject().Position();
        using PAIR = StageController::OBJECT_PAIR_TYPE;
        // A negative answer means no waiting pair. Lock and nest are matched separately, so one
        // kill can supply both a key and an egg.
        const int lock = stage->ForceMatch(p, static_cast<int>(PAIR::LOCK));
        const int nest = stage->ForceMatch(p, static_cast<int>(PAIR::NEST));
        const engine::Vec3 itemAt = p + RotatedCentreOffset(engine::Vec2{0.0f, kFollowItemLift});
        Level* level = DropLevel();
        engine::SceneObject* under = level ? &level->GetObject() : nullptr;
        if (lock >= 0) {
            const std::string key = drops.RandomKeySpawn();
            ground.spawnFollowItem(key, itemAt, under, engine::Vec2{0.0f, kFollowItemHopSpeed});
            ground.startChanceSuitEffects(kChanceSuitSteps);
            ++stage->NumberOfKeysCreated;
            // Records which key was made against the matched lock, using the index ForceMatch
            // gave; the egg below does the same for its nest.
            stage->SetPairItem(static_cast<int>(PAIR::LOCK), lock, key);
        }
        if (nest >= 0) {
            const std::string egg = drops.RandomEggSpawn();
            // The egg drifts sideways by a random speed of up to 30 either way, while the key hops
            // straight up.
            const float hopX = engine::Random::Range(-kEggHopSideSpeed, kEggHopSideSpeed);
            ground.spawnFollowItem(egg, itemAt, under, engine::Vec2{hopX, kFollowItemHopSpeed});
            ++stage->NumberOfEggsCreated;
            stage->SetPairItem(static_cast<int>(PAIR::NEST), nest, egg);
        }
    }
    ground.startChanceSuitEffects(kChanceSuitSteps);
}
