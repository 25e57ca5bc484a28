// How an enemy ends as a kill: the death record, effects, leaving the registry and the drops.
#include <cmath>

#include "engine/core/Log.hpp"
#include "foundation/util/Utilities.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/framework/HeroRelicKills.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "save/DigResults.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageFlowLinks.hpp"
#include "stage/StageController.hpp"
#include "terrain/DiggableTile.hpp"
#include "terrain/DiggableTileSet.hpp"
#include "terrain/TileGrid.hpp"

namespace {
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
constexpr std::string_view kTinyKillFeat = "TINYKILL";
constexpr std::string_view kEntrapmentFeat = "ENTRAPMENT";

void UnlockFeat(std::string_view feat)
{
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    if (hooks.unlockFeat) hooks.unlockFeat(std::string(feat));
}
} // namespace

void Enemy::CountRelicKill(const DoDamage* doDamage)
{
    const StageController* stage = StageController::Instance();
    if (!doDamage || doDamage->m_RelicId.empty() || !stage || !stage->m_Player) return;
    HeroRelicKills& kills = HeroRelicKills::Of(stage->m_Player->GetObject());
    if (!kills.Add(doDamage->m_RelicId)) return;
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    const std::string feat(HeroRelicKills::kUseRelicsFeat);
    const std::optional<int> target = hooks.featTarget ? hooks.featTarget(feat) : std::nullopt;
    if (target && static_cast<int>(kills.m_RelicsThatKilledEnemies.size()) >= *target) UnlockFeat(feat);
}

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

bool Enemy::BombTest(Level& level, int xT, int yT)
{
    TileGrid* grid = level.FrontGrid();
    return !grid || !grid->GetAutoTile(xT, yT);
}

bool Enemy::KeyTest(Level& level, int xT, int yT)
{
    TileGrid* grid = level.FrontGrid();
    return !grid || !grid->GetDiggableTile(xT, yT, false);
}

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
    const int column = static_cast<int>(std::trunc(point.x - origin.x)) / static_cast<int>(kCellSize);
    const int row = static_cast<int>(std::trunc(origin.y - point.y)) / static_cast<int>(kCellSize);
    const bool inside = point.x >= origin.x && point.x <= origin.x + level->LevelWidth() * 16.0f &&
                        point.y <= origin.y && point.y >= origin.y - level->LevelHeight() * 16.0f;
    return condition(*level, column, row) && inside;
}

void Enemy::PlayDeadAnim()
{
    if (!m_Anim) return;
    if (m_Anim->GetCurrentAnimation() != m_DeadAnimName) m_Anim->PlayAnimation(m_DeadAnimName);
    PlaySound(m_StartDeadAnimSoundName, 1.0f, 128);
}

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
    const bool forced = forceSpawningGems || (doDamage && Explosion::IsBlast(doDamage->GetObject(), Explosion::kSkeletonBombId));
    Level* level = DropLevel();
    const bool maze = level && (level->m_SpecialType == SpecialRoomType::MAZE_START ||
                                level->m_SpecialType == SpecialRoomType::MAZE_NORMAL);
    if ((forced || byHero) && !maze && StageController::Stage != 0 && CanSpawnItems(&Enemy::GemTest)) {
        SpawnGems(bopped ? HOR_DIRECTION::NONE : m_PushedDirection);
        if (m_GemValue >= 1) {
            if (Vazovi* shovel = Vazovi::Instance()) {
                shovel->Dig(GetObject().Position() + engine::Vec3{0.0f, kDropDigLift, 0.0f}, level,
                            engine::Vec2{kDropDigSize, kDropDigSize}, false, 0, kDropDigDustPuffs);
            }
        }
    }
    if (m_DestroyOnDeath) engine::Destroy(&GetObject());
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
    if (!canSpawn || !cursed || !m_AllowBombCurse) {
        player->SetKillsWithoutChainExplode(player->KillsWithoutChainExplode() + 1);
        return;
    }
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec3 at{p.x + m_CenterOffset.x, p.y + m_CenterOffset.y, 0.0f};
    if (Level* level = TrackCurrentLevel::GetLevelAtPosition(engine::Vec2{at.x, at.y})) {
        if (Vazovi* shovel = Vazovi::Instance()) shovel->Dig(at, level, kCurseBombDigRadius, false, false, 0);
    }
    drops.SpawnCurseBomb(*player, at, chainNumber);
    player->SetKillsWithoutChainExplode(0);
    PlaySound(kBombCurseSound, kCurseBombVolume, 128);
}

void Enemy::SpawnGems(HOR_DIRECTION direction)
{
    if (m_IsBoss) return;
    StageController* stage = StageController::Instance();
    if (m_GemKillCap >= 0 && !m_GemKillCapID.empty()) {
        if (!stage || !stage->OnGemSpawnCappedEnemySpawnGems(m_GemKillCapID, m_GemKillCap)) return;
    }
    IEnemyDropLink& drops = EnemyLinks::Drops();
    const int maxFood = (m_GemValue != 0 || drops.MoreFoodAsNecessity()) && !IsSpawnedDuringSnowGlobe ? 1 : 0;
    const float multiplier = drops.EnemyGemMultiplier();
    const int gems = static_cast<int>(std::floor(multiplier * static_cast<float>(m_GemValue)));
    const engine::Vec3 at = GetObject().Position() + RotatedCentreOffset(m_CenterOffset + engine::Vec2{0.0f, kDropLift});
    const HOR_DIRECTION dir = IsSpawnedDuringSnowGlobe ? HOR_DIRECTION::LEFT : direction;
    const bool potion = m_GemValue >= 1 && !IsSpawnedDuringSnowGlobe && drops.PotionAvailable();
    if (DelayedGemsSpawn >= 1 && stage) {
        stage->DelayGem(static_cast<float>(DelayedGemsSpawn) / kStepsPerSecond, gems, at, static_cast<int>(dir), kDelayedGemMinHeight,
                        kDelayedGemMaxHeight, kDelayedGemCollectDelay, maxFood, potion);
    } else {
        drops.SpawnGems(gems, at, dir, maxFood, potion);
    }
}
