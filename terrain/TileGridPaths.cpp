// Breadth-first searches over the grid: the dirt-path field of tunnelling enemies and the wall
// flood fill that finds whole cracks.
#include <unordered_set>

#include "terrain/tiles/AutoTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"

void TileGrid::GenerateDirtPathData(engine::Vec2 playerPosition, int numSide, int numDown, int numUp)
{
    const engine::Vec2 level = m_TerrainLevel ? m_TerrainLevel->LevelObject().Position2D() : engine::Vec2{};
    const int c0 = static_cast<int>((playerPosition.x - level.x) / kCellSize) & ~1;
    const int r0 = -static_cast<int>((playerPosition.y - level.y) / kCellSize) & ~1;
    // Too close to the level's top or bottom: the old field stays.
    if (r0 - numUp < 0 || r0 + numDown >= m_Height) return;

    for (int y = 0; y < m_Height; y += 2) {
        for (int x = 0; x < m_Width; x += 2) CellAt(x, y)->m_DirtPathValue = kUnreachedPathValue;
    }
    m_PathCurrentList.clear();
    for (int i = -numSide; i <= numSide; i += 2) {
        for (int j = -numUp; j <= numDown; j += 2) CheckTileForPath(c0 + i, r0 + j, 0);
    }
    while (!m_PathCurrentList.empty()) {
        const Int2 cell = m_PathCurrentList.front();
        const int next = CellAt(cell.x, cell.y)->m_DirtPathValue + 2;
        if (cell.x + 2 < m_Width) CheckTileForPath(cell.x + 2, cell.y, next);
        if (cell.x - 2 >= 0) CheckTileForPath(cell.x - 2, cell.y, next);
        if (cell.y + 2 < m_Height) CheckTileForPath(cell.x, cell.y + 2, next);
        if (cell.y - 2 >= 0) CheckTileForPath(cell.x, cell.y - 2, next);
        m_PathCurrentList.pop_front();
    }
}

void TileGrid::CheckTileForPath(int x, int y, int value)
{
    if (!IsFullDiggableTile(x, y) || GetProperty(x, y, SNAKE_BODY)) return;
    // A full block found through the chain lies in a neighbour; the field is this grid's own.
    if (!IsInside(x, y)) return;
    Cell* cell = CellAt(x, y);
    if (value >= cell->m_DirtPathValue) return;
    cell->m_DirtPathValue = value;
    m_PathCurrentList.push_back(Int2{x, y});
}

bool TileGrid::IsFullDiggableTile(int x, int y) const
{
    return GetTile(x, y).m_DiggableTile && GetTile(x + 1, y).m_DiggableTile && GetTile(x, y + 1).m_DiggableTile &&
           GetTile(x + 1, y + 1).m_DiggableTile;
}

std::vector<AutoTile*> TileGrid::FloodFillFromTile(AutoTile* tile, const FloodFillCondition& floodFillCondition,
                                                   const AddToListCondition& addToListCondition, int tileSize) const
{
    std::vector<AutoTile*> result;
    std::deque<AutoTile*> queue;
    std::unordered_set<int> visited;
    auto offer = [&](AutoTile* t, AutoTile* previous) {
        if (!t) return;
        const int key = t->xT + m_Width * t->yT;
        if (visited.count(key) || !floodFillCondition(t, previous)) return;
        queue.push_back(t);
        visited.insert(key);
        if (addToListCondition(t, previous)) result.push_back(t);
    };
    offer(tile, nullptr);
    while (!queue.empty()) {
        AutoTile* w = queue.front();
        AutoTile* previous = GetAutoTile(w->xT, w->yT);
        offer(GetAutoTile(w->xT - tileSize, w->yT), previous);
        offer(GetAutoTile(w->xT + tileSize, w->yT), previous);
        offer(GetAutoTile(w->xT, w->yT - tileSize), previous);
        offer(GetAutoTile(w->xT, w->yT + tileSize), previous);
        queue.pop_front();
    }
    return result;
}
