/*
 * Starts and runs coal fires in the front grid of a level. The two launchers turn a world point
 * into a grid cell, make a fill from the template and hand it over to FloodFillFromPosition, which
 * collects the waiting cells once. From then on OnFixedUpdate counts steps and burns each cell
 * when its delay has passed. A list shared by the fills holds those still running, from OnAwake
 * until they end or are destroyed.
 */
#include "terrain/CircularFloodFill.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TileGrid.hpp"

namespace {

std::vector<CircularFloodFill*>& RunningFills()
{
    static std::vector<CircularFloodFill*> fills;
    return fills;
}

bool HasBurntSide(const DiggableTile& tile)
{
    if (!tile.m_TileGrid) return false;
    for (Int2 o : {Int2{1, 0}, Int2{-1, 0}, Int2{0, 1}, Int2{0, -1}}) {
        const DiggableTile* n = tile.m_TileGrid->GetDiggableTile(tile.xT + o.x, tile.yT + o.y, false);
        if (n && n->m_Burnt) return true;
    }
    return false;
}

} // namespace

const std::vector<CircularFloodFill*>& CircularFloodFill::Running() { return RunningFills(); }

void CircularFloodFill::OnAwake() { RunningFills().push_back(this); }

// A fill that ended by itself has already left the list; erasing it again finds nothing.
void CircularFloodFill::OnDestroy() { std::erase(RunningFills(), this); }

bool CircularFloodFill::LaunchFireSpread(ITerrainLevel* level, engine::Vec2 worldPoint, int xCells, int yCells)
{
    TileGrid* grid = level ? level->FrontTileGrid() : nullptr;
    if (!grid) return false;
    const engine::Vec3 origin = level->LevelObject().Position();
    // Grid cells count from the level's own origin, so the world point is made relative to it
    // first.
    const Int2 c = TileGrid::GridPositionFromPosition({worldPoint.x - origin.x, worldPoint.y - origin.y});
    for (int x = c.x - xCells; x <= c.x + xCells; ++x) {
        for (int y = c.y - yCells; y <= c.y + yCells; ++y) {
            // A fill starts only from a dirt cell; testing first spares making and dropping one per empty cell.
            if (!grid->GetDiggableTile(x, y, false)) continue;
            engine::SceneObject* object = engine::Templates::TryInstantiate(kTemplateName, engine::Vec3{worldPoint.x, worldPoint.y, 0.0f});
            CircularFloodFill* fill = object ? object->GetComponent<CircularFloodFill>() : nullptr;
            if (!fill) return false;
            if (fill->FloodFillFromPosition(*grid, x, y)) return true;
            // The fill never started, so its object would otherwise stay behind with nothing to
            // burn.
            engine::Destroy(object);
        }
    }
    return false;
}

int CircularFloodFill::LaunchFireSpreadOnCircle(ITerrainLevel* level, engine::Vec2 worldPoint, int xCells, int yCells)
{
    TileGrid* grid = level ? level->FrontTileGrid() : nullptr;
    if (!grid) return 0;
    const engine::Vec3 origin = level->LevelObject().Position();
    const Int2 c = TileGrid::GridPositionFromPosition({worldPoint.x - origin.x, worldPoint.y - origin.y});
    int started = 0;
    for (int k = 0; k < kCircleAttempts; ++k) {
        const double angle = k * std::numbers::pi / 8.0;
        // Truncation pulls both offsets towards zero: with xCells = 3, k = 1 gives 2.77, so 2, and
        // x = c.x + 1. On small rings several angles land on the same cell, and each of them can
        // start a fill there.
        const int x = c.x - 1 + static_cast<int>(std::trunc(std::cos(angle) * xCells));
        const int y = c.y - 1 + static_cast<int>(std::trunc(std::sin(angle) * yCells));
        if (!grid->GetDiggableTile(x, y, false)) continue;
        engine::SceneObject* object = engine::Templates::TryInstantiate(kTemplateName, engine::Vec3{worldPoint.x, worldPoint.y, 0.0f});
        CircularFloodFill* fill = object ? object->GetComponent<CircularFloodFill>() : nullptr;
        if (!fill) return started;
        if (fill->FloodFillFromPosition(*grid, x, y)) {
            ++started;
        } else {
            engine::Destroy(object);
        }
    }
    return started;
}

bool CircularFloodFill::FloodFillFromPosition(TileGrid& grid, int xT, int yT)
{
    DiggableTile* start = grid.GetDiggableTile(xT, yT, false);
    if (!start) return false;
    m_TileGrid = &grid;
    SoundManager::Play("coal_dirt_fire", 1.0f, false, 8);
    start->SpreadFireFromPositionInstantly(xT, yT, grid, m_Tiles, m_Visited, true, this);
    // The mark sits on the tile, not in the fill, so it is cleared here to keep it from carrying
    // over to a later fill.
    for (DiggableTile* tile : m_Visited) tile->m_InstantFloodFilled = false;
    return true;
}

void CircularFloodFill::OnFixedUpdate()
{
    ++m_Timer;
    // Runs backwards so that erasing entry i doesn't shift the entries still to be looked at.
    for (size_t i = m_Tiles.size(); i-- > 0;) {
        DiggableTile* tile = m_Tiles[i];
        // The grid must still hold this very tile, with its object; a cell dug away or replaced
        // while it waited is dropped without burning.
        const bool stillThere = tile->m_TileGrid && tile->m_TileGrid->GetDiggableTile(tile->xT, tile->yT, true) == tile &&
                                tile->Object();
        if (!stillThere) {
            m_Tiles.erase(m_Tiles.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A delay of 2.9 waits through steps 1 and 2 and is handled on step 3.
        if (tile->m_DelayedBurnTimer > static_cast<float>(m_Timer)) continue;
        m_Tiles.erase(m_Tiles.begin() + static_cast<std::ptrdiff_t>(i));
        // Only a cell with zero delay may catch by itself. Any other needs a burnt neighbour at
        // its moment, so the fire can't jump a gap; without one it has already left the list and
        // this fill won't try it again.
        if (!tile->m_Burnt && (tile->m_DelayedBurnTimer == 0.0f || HasBurntSide(*tile))) {
            tile->BurnAndSpreadSpreadFireAround();
        }
    }
    if (m_Tiles.empty()) {
        std::erase(RunningFills(), this);
        engine::Destroy(&GetObject());
    }
}
