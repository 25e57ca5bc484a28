/*
 * Counts fixed steps and, once the count reaches an interval, searches the current level's grid
 * for surface spots and instantiates one goon at a chosen spot. InitThreatInLevel sets the pace
 * and switches the component on; from then on OnFixedUpdate drives GetSpawnPoints, GetSpawnPoint
 * and Spawn, or calls Fail when the cap is reached or no spot passes. GetSpawnPoints judges tiles
 * alone; GetSpawnPoint filters its results by hero, camera and neighbours. The tile tests read
 * m_Grid, m_GridLevel and m_Bounds, which GetSpawnPoints fills, so a search must run before them.
 * Grid rows count downwards while world y points up.
 */
#include "enemies/ground/walkers/TrashGoonManager.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/ground/walkers/TrashGoon.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageEnemy.hpp"
#include "stage/session/GameSessionController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace {
// GetSpawnPoints skips tiles carrying this bit value before running any of the surface tests on
// them.
constexpr int kEnclosed = 255;
constexpr float kCell = static_cast<float>(TileGrid::kCellSize);

// False when there is no current generator or it has no well parameters, so the normal pace is the
// fallback.
bool HarderWell()
{
    const LevelGenerator* generator = LevelGenerator::Current();
    return generator && generator->m_WellParameters && generator->m_WellParameters->moreContinuousThreat;
}

std::string PointText(engine::Vec2 p)
{
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}
} // namespace

void TrashGoonManager::RegisterOnStage()
{
    StageController::RegisterThreatManager("TrashGoonManager", [](engine::SceneObject& stage) {
        // The component is added disabled; InitThreatInLevel is what enables it.
        stage.AddComponent<TrashGoonManager>().SetEnabled(false);
    });
}

// When the generator has this threat in the stage, an ordinary level with a top entrance (or any
// ordinary level in editor mode) counts as at least 1, so a stored 0 becomes 1 while 2 and 3 stay
// as they are. Elsewhere the stored value is returned unchanged.
int TrashGoonManager::GetContinuousValue(const Level& level)
{
    const int v = level.m_ContinuousThreat1Value;
    const LevelGenerator* generator = LevelGenerator::Current();
    if (generator && generator->m_ContinuousThreatInStage_1 && !level.IsSpecialLevel() &&
        (level.HasTopEntrance() || GameSessionController::EditorMode)) {
        return v >= 2 ? v : 1;
    }
    return v;
}

// Also asked about the level below, when a ceiling spot sits on the last rows of this one.
bool TrashGoonManager::LevelCanHaveGoon(const Level& level)
{
    return GetContinuousValue(level) != 0 && !level.m_NoEvent;
}

void TrashGoonManager::InitThreatInLevel(Level& level)
{
    const int value = GetContinuousValue(level);
    if (StageController::Theme != StageController::THEME_ID::MAGIC_LANDFILL || value == 0 || level.m_NoEvent) {
        SetEnabled(false);   // the clock keeps its count for the next landfill level
        return;
    }
    SetEnabled(true);
    // Higher values mean shorter waits: 1 gives 90 steps, 2 gives 70 and 3 gives 50. Any other
    // value leaves m_Frequency as it stands, and the harder setting below replaces the result.
    if (value >= 1 && value <= 3) m_Frequency = 110 - 20 * value;
    HARDER = HarderWell();
    if (HARDER) {
        m_Frequency = kHarderFrequency;
        m_MaxTrashGoons = kHarderMaxGoons;
    }
    // Only the first landfill level presets the clock, so that the first attempt comes after about
    // 20 steps: with a frequency of 70 the count starts at 50. Later levels carry on from the
    // count they inherit.
    if (!hasInitOnce) m_Timer = std::max(0, m_Frequency - kRetrySteps);
    hasInitOnce = true;
}

void TrashGoonManager::AddGoon(TrashGoon& goon)
{
    // Adding a goon twice must not count it twice against m_MaxTrashGoons.
    for (const auto& h : trashGoonsInPlay) {
        if (h.Get() == &goon) return;
    }
    trashGoonsInPlay.emplace_back(&goon);
}

void TrashGoonManager::RemoveGoon(TrashGoon& goon)
{
    // Handles whose goon no longer exists are dropped in the same pass.
    std::erase_if(trashGoonsInPlay, [&goon](const engine::Handle<TrashGoon>& h) {
        const TrashGoon* g = h.Get();
        return !g || g == &goon;
    });
}

// Prunes dead handles before counting, so a goon that vanished without calling RemoveGoon does not
// hold a place under the cap.
int TrashGoonManager::GoonsInPlay()
{
    std::erase_if(trashGoonsInPlay, [](const engine::Handle<TrashGoon>& h) { return !h.Get(); });
    return static_cast<int>(trashGoonsInPlay.size());
}

// While this is true the clock stands still but is not reset, so counting resumes where it
// stopped. The level names are matched as substrings, so "start" anywhere in the name is enough.
bool TrashGoonManager::Holds(const Level& level) const
{
    if (level.m_IsBossLevel) return true;
    if (level.m_LevelName.find("start") != std::string::npos) return true;
    if (level.m_LevelName.find("end_of_stage") != std::string::npos) return true;
    const StageController* stage = StageController::Instance();
    const CameraController* camera = stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance();
    if (camera && camera->Panning()) return true;
    if (stage && stage->m_Player && stage->m_Player->IsDead()) return true;
    return AmbushNotRunning(level);
}

void TrashGoonManager::OnFixedUpdate()
{
    StageController* stage = StageController::Instance();
    curLevel = stage ? stage->m_CurrentLevel : nullptr;
    if (!curLevel || Holds(*curLevel)) return;

    ++m_Timer;
    // The floor of 20 matters at the harder pace: 25 with a rand of -10 would give 15, and is
    // raised to 20.
    const int interval = std::max(kRetrySteps, m_Frequency + rand);
    if (m_Timer < interval) return;

    const TileGrid* grid = curLevel->m_TileGrid;
    // A grid that has not finished its first activation is not searched; the clock is set back for
    // another try in 20 steps, without a message.
    if (!grid || !grid->m_FirstActivationIsComplete) {
        m_Timer = std::max(0, m_Frequency + rand - kRetrySteps);
        return;
    }
    // Runs before the cap is checked, so the search moves on to its next quarter of the tiles even
    // when no goon may be added.
    GetSpawnPoints();
    if (GoonsInPlay() >= m_MaxTrashGoons) {
        Fail(kMaxGoonsMessage);
        return;
    }
    const std::optional<SpawnPoint> point = GetSpawnPoint();
    if (!point) {
        Fail(kNoSpotMessage);
        return;
    }
    Spawn(*point);
}

void TrashGoonManager::Fail(std::string_view message)
{
    // Sets the clock 20 steps short of the interval and keeps rand, so the interval itself does
    // not change. With a frequency of 90 and a rand of 5 the count becomes 75 against an interval
    // of 95.
    m_Timer = std::max(0, m_Frequency + rand - kRetrySteps);
    if (debug) engine::Log::Info(message);
}

void TrashGoonManager::Spawn(const SpawnPoint& point)
{
    std::string name(TrashGoon::kTemplate);
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasEnemy(name)) {
        name = catalogue->GetEnemy(name);
    }
    engine::SceneObject* object = nullptr;
    if (engine::Templates::Has(name)) {
        object = &engine::Templates::Instantiate(name, {}, &curLevel->GetObject());
    } else {
        // Static, so a missing template is logged once and not at every attempt.
        static bool reported = false;
        if (!reported) {
            reported = true;
            engine::Log::Error("trash goon threat: template \"" + name + "\" is missing; no goon comes out");
        }
    }
    if (object) {
        // The spot is relative to the level, and the object was instantiated as the level's child,
        // so the local position is the one to set.
        object->SetLocalPosition(engine::Vec3{point.spawnPosition_Local.x, point.spawnPosition_Local.y, 0.0f});
        object->SetLocalRotation(static_cast<float>(point.rotation));
        if (debug) {
            const engine::Vec3 world = object->Position();
            const engine::Vec3 levelAt = curLevel->GetObject().Position();
            engine::Log::Info("Trash Goon spawned at world position: " + PointText({world.x, world.y}) +
                              ", local position: " + PointText(point.spawnPosition_Local) + ", calculated: " +
                              PointText(engine::Vec2{levelAt.x, levelAt.y} + point.spawnPosition_Local));
        }
        if (Enemy* enemy = object->GetComponent<Enemy>()) enemy->Init(curLevel, false);
        // Initialise takes effect once per goon, so passing true here, right after instantiation,
        // is what makes it a continuous enemy.
        if (TrashGoon* goon = object->GetComponent<TrashGoon>()) goon->Initialise(true, debug);
    }
    // Reached even if no object was made, so a missing template costs a full interval instead of a
    // quick retry.
    m_Timer = 0;
    rand = engine::Random::Range(-10, 10);
    // About one harder spawn in three is followed up quickly. The count starts at 20, so with a
    // rand of 0 the next attempt comes after 5 steps instead of 25.
    if (HARDER && Utilities::GetRandomPercent(kQuickFollowUpPercent)) m_Timer = std::max(0, m_Frequency - 5);
}

// --- the search -------------------------------------------------------------------------------

bool TrashGoonManager::HasDirt(int x, int y) const { return m_Grid->GetDiggableTile(x, y, false) != nullptr; }

bool TrashGoonManager::HasWall(int x, int y) const { return m_Grid->GetAutoTile(x, y) != nullptr; }

// A surface of an editor tile: a wall in its top-left cell, or dirt in both cells of one row or
// column (first: that row or column's first cell from the top-left; along: the step to the second).
bool TrashGoonManager::EdgeHoldsSurface(int x, int y, Int2 first, Int2 along) const
{
    if (HasWall(x, y)) return true;
    const int x0 = x + first.x;
    const int y0 = y + first.y;
    return HasDirt(x0, y0) && HasDirt(x0 + along.x, y0 + along.y);
}

bool TrashGoonManager::EditorTileStopsTrashGoons(int x, int y) const
{
    // A mark in either cell of the tile's left column is enough to rule it out.
    return m_Grid->GetProperty(x, y, TileGrid::STOP_TRASHGOON_SPAWNING) ||
           m_Grid->GetProperty(x, y + 1, TileGrid::STOP_TRASHGOON_SPAWNING);
}

bool TrashGoonManager::EditorTileIsVacant(int x, int y) const
{
    // Dirt is looked for in all four cells of the 2 x 2 editor tile, while walls, the water
    // properties and generic tiles are read from its top-left cell only.
    if (HasWall(x, y)) return false;
    if (m_Grid->GetProperty(x, y, TileGrid::DESTROYS_WATER) || m_Grid->GetProperty(x, y, TileGrid::BLOCKS_WATER)) return false;
    if (HasDirt(x, y) || HasDirt(x + 1, y) || HasDirt(x, y + 1) || HasDirt(x + 1, y + 1)) return false;
    return m_Grid->GetGenericTile(x, y) == nullptr;
}

// The floor spot stands on the surface tile's lower row and the ceiling spot hangs from its upper
// row: the level data is laid out for that pairing.
bool TrashGoonManager::TileIsSuitableFor0Goon(int x, int y) const
{
    const Bounds& b = m_Bounds;
    if (x < b.minX + 1 || x > b.maxX - 1 || y < b.minY || y > b.maxY) return false;
    // Three editor tiles side by side must hold the surface, each with two vacant tiles above it:
    // six cells of floor under four rows of free space.
    for (int tx : {x - 2, x, x + 2}) {
        if (!EdgeHoldsSurface(tx, y, {0, 1}, {1, 0})) return false;   // lower row
        if (!EditorTileIsVacant(tx, y - 2) || !EditorTileIsVacant(tx, y - 4)) return false;
    }
    return true;
}

bool TrashGoonManager::TileIsSuitableFor180Goon(int x, int y) const
{
    const Bounds& b = m_Bounds;
    if (x < b.minX + 1 || x > b.maxX - 1 || y < b.minY || y > b.maxY) return false;
    // The surface is the grid's last editor row, so the open space lies in the level below. That
    // level must exist and be able to have goons itself.
    if (y + 2 == m_Grid->Height()) {
        const bool below = m_Grid->m_NextVerticalGrid && m_GridLevel && !m_GridLevel->m_NextLevels.empty() &&
                           m_GridLevel->m_NextLevels.front() && LevelCanHaveGoon(*m_GridLevel->m_NextLevels.front());
        if (!below) return false;
    }
    for (int tx : {x - 2, x, x + 2}) {
        if (!EdgeHoldsSurface(tx, y, {0, 0}, {1, 0})) return false;   // upper row
        if (!EditorTileIsVacant(tx, y + 2) || !EditorTileIsVacant(tx, y + 4)) return false;
    }
    return true;
}

bool TrashGoonManager::TileIsSuitableFor90Goon(int x, int y) const
{
    const Bounds& b = m_Bounds;
    if (x < b.minX || x > b.maxX || y < b.minYForHorGoon || y > b.maxYForHorGoon) return false;
    // The wall must span three editor tiles vertically, with the free space to its left; a goon
    // turned by 90 therefore has its surface on its right.
    for (int ty : {y - 2, y, y + 2}) {
        if (!EdgeHoldsSurface(x, ty, {0, 0}, {0, 1})) return false;   // left column
        if (!EditorTileIsVacant(x - 2, ty) || !EditorTileIsVacant(x - 4, ty)) return false;
    }
    return true;
}

bool TrashGoonManager::TileIsSuitableFor270Goon(int x, int y) const
{
    const Bounds& b = m_Bounds;
    if (x < b.minX || x > b.maxX || y < b.minYForHorGoon || y > b.maxYForHorGoon) return false;
    for (int ty : {y - 2, y, y + 2}) {
        if (!EdgeHoldsSurface(x, ty, {1, 0}, {0, 1})) return false;   // right column
        if (!EditorTileIsVacant(x + 2, ty) || !EditorTileIsVacant(x + 4, ty)) return false;
    }
    return true;
}

engine::Vec2 TrashGoonManager::SpawnPositionFor(int editorX, int editorY, int rotation)
{
    // Takes the vacant tile next to the surface, not the surface tile, and returns the middle of
    // the edge they share. For a floor tile at (12, 10) the caller passes (12, 8), and the spot is
    // the middle of that tile's bottom edge.
    const engine::Vec2 corner = TileGrid::TopLeftAtGridPosition({editorX, editorY});
    switch (rotation) {
    case 0: return corner + engine::Vec2{kCell, -2.0f * kCell};
    case 180: return corner + engine::Vec2{kCell, 0.0f};
    case 90: return corner + engine::Vec2{2.0f * kCell, -kCell};
    default: return corner + engine::Vec2{0.0f, -kCell};
    }
}

void TrashGoonManager::AddSpawnPoint(engine::Vec2 local, int rotation)
{
    // Takes the first free slot; once all 40 are filled, further points are dropped.
    for (auto& slot : validSpawnPoints) {
        if (!slot) {
            slot = SpawnPoint{local, rotation};
            return;
        }
    }
}

void TrashGoonManager::GetSpawnPoints()
{
    validSpawnPoints.fill(std::nullopt);
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    const TileGrid* grid = level ? level->m_TileGrid : nullptr;
    if (!grid) return;
    m_Grid = grid;
    m_GridLevel = level;

    const int w = grid->Width();
    const int h = grid->Height();
    Bounds& b = m_Bounds;
    // The side margins keep the tests' sideways reach inside the grid. With a width of 40, walls
    // may use x from 8 to 31 and floors and ceilings, one cell tighter, from 9 to 30.
    b.minX = 8;
    b.maxX = w - 9;
    if (level->HasTopEntrance()) {
        b.minY = 0;
        b.maxY = h;
    } else {
        b.minY = 6;
        b.maxY = h - 6;
    }
    // Wall spots also test the tiles above and below, so they keep at least four rows from the top
    // even where a top entrance opens the full height.
    b.minYForHorGoon = std::max(b.minY, 4);
    b.maxYForHorGoon = std::min(h - 4, b.maxY);

    // Each search takes the editor tiles of one phase, and four searches in a row cover them all.
    // A tile at (10, 8) has remainders 2 and 0, so it is looked at when checkOffset is 2.
    checkOffset = (checkOffset + 1) % 4;
    static constexpr int kPhase[4][2] = {{0, 2}, {0, 0}, {2, 0}, {2, 2}};
    const int fx = kPhase[checkOffset][0];
    const int fy = kPhase[checkOffset][1];

    auto consider = [&](int x, int y, bool isWall) {
        if (x % 2 != 0 || y % 2 != 0) return;
        if (x % 4 != fx || y % 4 != fy) return;
        if (EditorTileStopsTrashGoons(x, y)) return;
        if (isWall && grid->GetProperty(x, y, TileGrid::PORTAL)) return;
        // A tile yields at most one point: floor is tried first, then ceiling, then the two wall
        // sides.
        if (TileIsSuitableFor0Goon(x, y)) AddSpawnPoint(SpawnPositionFor(x, y - 2, 0), 0);
        else if (TileIsSuitableFor180Goon(x, y)) AddSpawnPoint(SpawnPositionFor(x, y + 2, 180), 180);
        else if (TileIsSuitableFor90Goon(x, y)) AddSpawnPoint(SpawnPositionFor(x - 2, y, 90), 90);
        else if (TileIsSuitableFor270Goon(x, y)) AddSpawnPoint(SpawnPositionFor(x + 2, y, 270), 270);
    };
    // Walls go first, so they have first claim on the 40 slots.
    for (const AutoTile* tile : grid->m_AutoTiles) {
        if (!tile || tile->m_BitTileValue == kEnclosed) continue;
        consider(tile->xT, tile->yT, true);
    }
    for (const DiggableTile* tile : grid->m_DiggableTiles) {
        if (!tile || tile->m_BitTileInfo == kEnclosed) continue;
        consider(tile->xT, tile->yT, false);
    }
    debug_LevelWithSpawnPoints = stage->m_CurrentLevel;
}

std::optional<TrashGoonManager::SpawnPoint> TrashGoonManager::GetSpawnPoint()
{
    // Shuffles all slots, empty ones included, so that the first one to pass below is a random
    // choice and not the earliest tile in the grid's lists.
    for (int k = kSlots - 1; k >= 1; --k) {
        const int j = engine::Random::Range(0, k);
        std::swap(validSpawnPoints[static_cast<size_t>(j)], validSpawnPoints[static_cast<size_t>(k)]);
    }
    StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (!level) return std::nullopt;
    const CameraController* camera = stage->m_Camera ? stage->m_Camera : CameraController::Instance();
    const engine::Vec3 levelAt = level->GetObject().Position();
    GoonsInPlay();

    for (const auto& slot : validSpawnPoints) {
        if (!slot) continue;
        const SpawnPoint& sp = *slot;
        // Outside the harder setting, ceiling and wall spots are skipped half the time, which
        // favours floors.
        if (!HARDER && sp.rotation != 0 && Utilities::GetRandomPercent(50)) continue;
        const engine::Vec2 p = engine::Vec2{levelAt.x, levelAt.y} + sp.spawnPosition_Local;
        const Player* hero = stage->GetNearestPlayer(p.x, p.y);
        if (!hero) continue;
        const engine::Vec3 down = TrashGoon::GetLocalDownFromRot(sp.rotation);
        // Steps 16 units out of the surface to the goon's centre: a floor spot at y 100 is
        // measured from y 116.
        const engine::Vec2 c = p - engine::Vec2{down.x, down.y} * 16.0f;
        const engine::Vec3 heroAt = hero->GetObject().Position();
        const float dx = c.x - heroAt.x;
        float nearLimit = kNearLimit;
        // The hero must be at least 112 units away sideways, or 128 for a ceiling spot. A floor
        // spot behind his back may be as near as 80, so one at 90 passes behind him but not ahead.
        if (sp.rotation == 180) nearLimit += kCeilingExtra;
        const bool behind = (dx > 0.0f && !hero->m_GoingRight) || (dx < 0.0f && hero->m_GoingRight);
        if (sp.rotation == 0 && behind) nearLimit -= kBehindAllowance;
        if (std::fabs(dx) < nearLimit || std::fabs(dx) > kFarLimit) continue;
        const float dy = std::fabs(c.y - heroAt.y);
        // A floor spot must be within 20 units of the hero's height; other surfaces allow 176.
        if (dy > (sp.rotation == 0 ? kFloorHeightWindow : kFarLimit)) continue;
        if (camera) {
            const float cy = camera->GetObject().Position().y;
            if (p.y <= cy - camera->HEIGHT || p.y >= cy + camera->HEIGHT) continue;
        }
        bool crowded = false;
        for (const auto& h : trashGoonsInPlay) {
            const TrashGoon* goon = h.Get();
            // Only goons on the same kind of surface crowd each other, so a floor goon and a
            // ceiling goon may face each other at close range.
            if (!goon || goon->ZRot != sp.rotation) continue;
            const engine::Vec3 local = goon->GetObject().LocalPosition();
            if (engine::Vec2::Distance({local.x, local.y}, sp.spawnPosition_Local) < kApartByRotation) {
                crowded = true;
                break;
            }
        }
        if (crowded) continue;
        // Floor spots must also keep 32 units from every listed enemy, measured in world space
        // from the goon's centre.
        if (sp.rotation == 0) {
            for (IStageEnemy* enemy : stage->EnemyList()) {
                if (!enemy) continue;
                const engine::Vec3 e = enemy->EnemyComponent().GetObject().Position();
                if (engine::Vec2::Distance({e.x, e.y}, c) < kFloorEnemyClearance) {
                    crowded = true;
                    break;
                }
            }
            if (crowded) continue;
        }
        return sp;
    }
    return std::nullopt;
}
