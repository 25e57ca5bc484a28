// Building a room outside the ordinary road of a stage: rebuilding it in place from its chunk text,
// putting the hero back near its entrance, and the endless tower's room built over frames.
#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TerrainDig.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// The hero's way back in: four free columns in grid rows 0 and 2, then a shovel dig.
constexpr int kFreeColumns = 4;
constexpr float kCellSize = 8.0f;
constexpr float kHeroDropAboveRoom = 32.0f;
constexpr float kShovelRadius = 30.0f;

// The endless tower's rooms.
constexpr std::string_view kTowerPlatformCell = "TOD_platform_auto";
constexpr std::string_view kTowerPlatformLayer = "a";
constexpr int kTowerPlatformRowStep = 7;   // editor tiles between platform rows
constexpr int kTowerBordersPerFrame = 30;
constexpr int kTowerWallsPerFrame = 60;
// The strip under the tower room's top whose dirt borders are redone once the room is in.
constexpr int kTowerTopStripX = 10;
constexpr int kTowerTopStripWidth = 56;
constexpr int kTowerTopStripHeight = 4;

bool HasWall(const TileGrid& grid, int xT, int yT) { return grid.IsInside(xT, yT) && grid.GetAutoTileWithinLevel(xT, yT); }

} // namespace

void Level::ClearConstructionLists()
{
    ClearForRebuild();
    m_StoredTiles.clear();
    m_DiggableTilesForInitialBorders.clear();
    m_PatchList.clear();
    m_DelayedActivationObjects.clear();
    m_ResetObjects.clear();
    m_FillingSquares.clear();
    m_MergedTileGroups.clear();
    m_MergedTilesInXml = false;
    m_DontInstantiateAtXY.clear();
    m_PathObjects.clear();
    m_ProductionLineMouths.clear();
    m_PortalEnds.clear();
    m_Mushdooms.clear();
    m_Stones.clear();
    m_TOD_Platforms.clear();
    m_ConnectionObjects.clear();
    m_PossibleSideExits.clear();
    m_SideExitChoices.clear();
    m_HasAnyForcedOpenExit = false;
    m_Entrance.reset();
    m_Exits.clear();
    m_Exits_save.clear();
    m_ShopTypes.clear();
    m_MovingGroups.clear();
    m_ConveyorWallRolls.clear();
    m_MovingPlatforms.clear();
    m_FlameThrowers.clear();
    pDirts.clear();
    m_LineMouths.clear();
    m_HardDirts.clear();
    m_GemDirtShapes.clear();
    m_SecretItems.clear();
    m_WayPoints.clear();
    m_AltWayPoints.clear();
    m_DovoviBlockNumbers.clear();
    m_MagicBookPagePiles.clear();
    m_MagicBooks.clear();
    m_MagicBookCircles.clear();
    m_NPCCoords.clear();
    m_TunnelTops.clear();
    m_TunnelTopPositions.clear();
    m_InvisibleTiles.clear();
    m_BossRoomDestructs.clear();
    m_BuildComplete = false;
}

void Level::RebuildLevel(const std::string& textAsset, bool repoositionPlayerNearEntrance)
{
    if (textAsset.empty()) {
        engine::Log::Error("level '" + m_LevelName + "' has no chunk text to rebuild from; left as it is");
        return;
    }
    // The state saved before the room's creation draws: the A/B switch and enemy types stay as
    // drawn, and every later draw follows from here.
    engine::Random::SetState(m_RandomState);

    // The grids go with everything entered in them; the new read makes fresh ones.
    for (TileGrid* grid : {m_TileGrid, m_TileGrid_back}) {
        if (grid) engine::Destroy(grid);
    }
    m_TileGrid = nullptr;
    m_TileGrid_back = nullptr;
    ClearConstructionLists();
    // The one-off options of the room's creation are not given again.
    m_ForcedSimpleCrack = false;
    m_ForceTinyExitForRegularShrunkLevel = false;
    m_ReducedGems = false;

    const engine::Vec3 position = GetObject().Position();
    GetObject().SetPosition(engine::Vec3{});
    buildIndex = 0;
    ILevelContext& context = Context();
    context.RecreateLevel(*this, textAsset);
    GetObject().SetPosition(position);
    context.BuildLevelAtOnce(*this);

    if (repoositionPlayerNearEntrance) RepositionPlayerNearEntrance();
    context.RelinkVerticalGrids();
}

std::optional<int> Level::EntranceColumn() const
{
    if (!m_TileGrid) return std::nullopt;
    const TileGrid& grid = *m_TileGrid;
    for (int x = 0; x + kFreeColumns <= grid.Width(); ++x) {
        bool free = true;
        for (int dx = 0; dx < kFreeColumns && free; ++dx) {
            free = !HasWall(grid, x + dx, 0) && !HasWall(grid, x + dx, 2);
        }
        if (free) return x;
    }
    return std::nullopt;
}

std::optional<engine::Vec2> Level::OpenEntranceForHero()
{
    const std::optional<int> column = EntranceColumn();
    if (!column) return std::nullopt;
    const engine::Vec3 room = GetObject().Position();
    const engine::Vec2 target{room.x + kCellSize * static_cast<float>(*column + 3), room.y - kHeroDropAboveRoom};
    TerrainDig::Dig(TerrainLink(), DigShape::Circle(target, kShovelRadius));
    return target;
}

void Level::RepositionPlayerNearEntrance()
{
    if (!StageLink::HeroPosition()) return;
    if (const std::optional<engine::Vec2> target = OpenEntranceForHero()) Context().MoveHeroTo(*this, *target);
}

void Level::BuildTODIncrementally(Level& currentLevel)
{
    StartRoutine(BuildTODIncrementallyCor(currentLevel));
}

std::vector<Int2> Level::AddTODPlatformRows()
{
    std::vector<Int2> built;
    std::vector<std::pair<Int2, engine::SceneObject*>> made;
    // Both runs may meet along a wall under the whole row: each cell gets one platform.
    auto build = [&](int x, int y) {
        if (std::find_if(built.begin(), built.end(), [&](Int2 c) { return c.x == x && c.y == y; }) != built.end()) return;
        engine::SceneObject* platform = CreateObject(kTowerPlatformLayer, std::string(kTowerPlatformCell), x, y, 0, false);
        built.push_back({x, y});
        if (platform) made.push_back({{x, y}, platform});
    };
    for (int y = 0; y < m_Height; y += kTowerPlatformRowStep) {
        if (m_Width <= 0) break;
        // A platform runs on from each side while the wall it rests on goes on.
        for (int x = 0; x < m_Width; ++x) {
            build(x, y);
            if (!m_TileGrid || !HasWall(*m_TileGrid, 2 * x + 2, 2 * y)) break;
        }
        for (int x = m_Width - 1; x >= 0; --x) {
            build(x, y);
            if (!m_TileGrid || !HasWall(*m_TileGrid, 2 * x - 2, 2 * y)) break;
        }
    }
    AddTODPlatformRuns(made);
    return built;
}

void Level::AddTODPlatformRuns(std::vector<std::pair<Int2, engine::SceneObject*>> platforms)
{
    // Row by row, left to right: side by side platforms make one run, recorded by its left end.
    std::sort(platforms.begin(), platforms.end(), [](const auto& a, const auto& b) {
        return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
    });
    const engine::Vec2 origin = GetObject().Position2D();
    for (size_t i = 0; i < platforms.size();) {
        const Int2 left = platforms[i].first;
        TOD_PLATFORM run;
        run.x = 16.0f * static_cast<float>(left.x) + origin.x;
        run.y = -16.0f * static_cast<float>(left.y) + origin.y;
        size_t j = i;
        while (j < platforms.size() && platforms[j].first.y == left.y &&
               platforms[j].first.x == left.x + static_cast<int>(j - i)) {
            run.objects.emplace_back(platforms[j].second);
            ++j;
        }
        run.width = 16.0f * static_cast<float>(j - i);
        m_TOD_Platforms.push_back(std::move(run));
        i = j;
    }
}

engine::Routine Level::BuildTODIncrementallyCor(Level& currentLevel)
{
    currentLevel.m_NextLevels.push_back(this);
    m_PreviousLevel = &currentLevel;
    if (currentLevel.m_TileGrid && m_TileGrid) {
        currentLevel.m_TileGrid->m_NextVerticalGrid = m_TileGrid;
        m_TileGrid->m_PreviousVerticalGrid = currentLevel.m_TileGrid;
    }
    AddTODPlatformRows();
    while (!BuildNextStep(false)) co_await engine::NextFrame();

    // Slopes first (new ones join the list while it is walked), then the borders of every cell.
    int handled = 0;
    for (size_t i = 0; i < m_DiggableTilesForInitialBorders.size(); ++i) {
        DiggableTile* tile = m_DiggableTilesForInitialBorders[i];
        if (tile && tile->m_TileGrid) tile->m_TileGrid->AddTriangleCornersFromPosition(tile->xT, tile->yT, 0, 0, true, false);
    }
    for (size_t i = 0; i < m_DiggableTilesForInitialBorders.size(); ++i) {
        DiggableTile* tile = m_DiggableTilesForInitialBorders[i];
        if (tile && tile->m_TileGrid) tile->GenerateBorders(false, false);
        if (++handled % kTowerBordersPerFrame == 0) co_await engine::NextFrame();
    }
    DiggableTile::GenerateBordersFromPosition(TerrainLink(), kTowerTopStripX, 0, kTowerTopStripWidth,
                                              kTowerTopStripHeight, false, false);

    for (TileGrid* grid : {m_TileGrid, m_TileGrid_back}) {
        if (!grid) continue;
        handled = 0;
        for (size_t i = 0; i < grid->m_AutoTiles.size(); ++i) {
            AutoTile* tile = grid->m_AutoTiles[i];
            tile->CalculateBitTileValue();
            tile->GenerateBorders();
            if (++handled % kTowerWallsPerFrame == 0) {
                co_await engine::NextFrame();
                // The list may have changed during the wait: go on after the same tile.
                auto it = std::find(grid->m_AutoTiles.begin(), grid->m_AutoTiles.end(), tile);
                if (it != grid->m_AutoTiles.end()) i = static_cast<size_t>(it - grid->m_AutoTiles.begin());
            }
        }
    }
}
