// TileGrid: electricity in water and the delayed redraw of water tiles, shared by every grid of
// the stage. Every queue holds handles: a tile, grid or user gone before a pass is skipped.
#include <cmath>
#include <limits>

#include "terrain/TileGrid.hpp"
#include "terrain/water/DelayedElectricityUpdater.hpp"
#include "terrain/water/WaterStageLink.hpp"
#include "terrain/water/WaterTile.hpp"
#include "terrain/water/WaterTileSet.hpp"

std::vector<engine::Handle<WaterTile>> TileGrid::m_WaterTilesToUpdateElectrifiedMaterials;
std::vector<engine::Handle<WaterTile>> TileGrid::m_WaterTilesToUpdateSprites;
std::vector<ActiveElectricityData> TileGrid::m_ActiveElectricityDatas;
// Tiles that a grouped search flagged as scanned. The flags must be false again before the next
// pass, or its searches would skip these tiles.
std::vector<engine::Handle<WaterTile>> TileGrid::m_WaterTilesToResetElectricityFlags;

namespace {

constexpr float kCell = 8.0f;
constexpr float kBoxLift = 8.0f;   // a box search looks around the point this far above the user

// Yields nullptr for a tile that is gone, no longer live or without a grid.
WaterTile* Live(const engine::Handle<WaterTile>& handle)
{
    WaterTile* tile = handle.Get();
    return tile && tile->IsLive() && tile->m_TileGrid ? tile : nullptr;
}

// Rows grow downwards while world y grows upwards, hence the minus sign. A point 20 right of and
// 13 below the grid's origin gives trunc(2.5) = 2 and -trunc(-1.625) = 1, so cell (2, 1).
// Truncation goes toward zero: a point less than a cell left of or above the origin still lands in
// column or row 0.
Int2 CellOf(engine::Vec3 position, const TileGrid& grid)
{
    const engine::Vec3 origin = grid.GetObject().Position();
    const float lx = position.x - origin.x;
    const float ly = position.y - origin.y;
    return {static_cast<int>(std::trunc(lx / kCell)), -static_cast<int>(std::trunc(ly / kCell))};
}

WaterTileList Handles(const std::vector<WaterTile*>& tiles)
{
    WaterTileList out;
    out.reserve(tiles.size());
    for (WaterTile* t : tiles) out.emplace_back(t);
    return out;
}

// The scan-line flood fill: a tile reached along a row gets its column scanned, one reached along
// a column its row.
class ConnectedSearch {
public:
    // The limits are world heights, both inclusive; infinities switch them off. With
    // groupProcessing the scanned flags outlive this search, so the searches of one pass share
    // their work.
    ConnectedSearch(float bot, float top, bool groupProcessing) : m_Bot(bot), m_Top(top), m_Group(groupProcessing) {}

    // The seed is taken without a cutoff test. In a grouped search a seed already scanned both
    // ways returns an empty list, and one scanned in a single direction is followed only in the
    // other, so a later zap in the same water gets just what earlier ones left. The result is
    // moved out, so an instance serves one run.
    std::vector<WaterTile*> Run(WaterTile& seed)
    {
        if (!(m_Group && seed.m_CheckedHorizontalForElectricityThisFrame)) {
            AddCheckHorizontal(seed);
            AddResult(seed);
        }
        if (!(m_Group && seed.m_CheckedVerticalForElectricityThisFrame)) {
            AddCheckVertical(seed);
            AddResult(seed);
        }
        // Both lists only grow, and the indices mark how far they are done. Row scans add columns,
        // column scans add rows and, across a level edge, columns. m_InResults admits a tile once,
        // which makes the loop end.
        while (m_RowNext < m_Rows.size() || m_ColumnNext < m_Columns.size()) {
            while (m_RowNext < m_Rows.size()) ScanRow(*m_Rows[m_RowNext++]);
            if (m_ColumnNext < m_Columns.size()) ScanColumn(*m_Columns[m_ColumnNext++]);
        }
        // The marker lives on the tile: left raised, it would make the next search take these
        // tiles as already found.
        for (WaterTile* t : m_Result) t->m_InResults = false;
        return std::move(m_Result);
    }

private:
    bool OutsideCutoffs(const WaterTile& w) const
    {
        const float y = w.WorldY();
        return y < m_Bot || y > m_Top;
    }
    void AddCheckHorizontal(WaterTile& w)
    {
        m_Rows.push_back(&w);
        if (m_Group) {
            w.m_CheckedHorizontalForElectricityThisFrame = true;
            TileGrid::m_WaterTilesToResetElectricityFlags.emplace_back(&w);
        }
    }
    void AddCheckVertical(WaterTile& w)
    {
        m_Columns.push_back(&w);
        if (m_Group) {
            w.m_CheckedVerticalForElectricityThisFrame = true;
            TileGrid::m_WaterTilesToResetElectricityFlags.emplace_back(&w);
        }
    }
    void AddResult(WaterTile& w)
    {
        if (w.m_InResults) return;
        w.m_InResults = true;
        m_Result.push_back(&w);
    }
    // Walks right, then left, until a cell without water or the level's edge. A tile outside the
    // cutoffs is left out of the result but does not stop the walk.
    void ScanRow(WaterTile& t)
    {
        const TileGrid& grid = *t.m_TileGrid;
        auto meet = [&](WaterTile& w) {
            if (w.m_InResults || (m_Group && w.m_CheckedVerticalForElectricityThisFrame) || OutsideCutoffs(w)) return;
            AddCheckVertical(w);
            AddResult(w);
        };
        WaterTile* w = nullptr;
        for (int x = t.xT + 1; x < grid.Width() && grid.TryGetWaterTileWithinLevel(x, t.yT, w); ++x) meet(*w);
        for (int x = t.xT - 1; x >= 0 && grid.TryGetWaterTileWithinLevel(x, t.yT, w); --x) meet(*w);
    }
    // Works like ScanRow along the column, but looks one row beyond the grid at both ends. With a
    // height of 20, row 20 is the one that counts as the neighbour grid's.
    void ScanColumn(WaterTile& t)
    {
        const TileGrid& grid = *t.m_TileGrid;
        auto meet = [&](WaterTile& w, bool neighbourGrid) {
            if (w.m_InResults || (m_Group && w.m_CheckedHorizontalForElectricityThisFrame) || OutsideCutoffs(w)) return;
            AddCheckHorizontal(w);
            AddResult(w);
            // Across the level edge the column goes on from the tile's own grid.
            if (neighbourGrid && !(m_Group && w.m_CheckedVerticalForElectricityThisFrame)) AddCheckVertical(w);
        };
        // Down to the last row and one row into the grid below; up to row 0 and one row into the grid above.
        for (int y = t.yT + 1; y <= grid.Height(); ++y) {
            WaterTile* w = grid.GetWaterTile(t.xT, y);
            if (!w) break;
            meet(*w, y == grid.Height());
        }
        for (int y = t.yT - 1; y >= -1; --y) {
            WaterTile* w = grid.GetWaterTile(t.xT, y);
            if (!w) break;
            meet(*w, y == -1);
        }
    }

    float m_Bot;
    float m_Top;
    bool m_Group;
    std::vector<WaterTile*> m_Rows;
    std::vector<WaterTile*> m_Columns;
    size_t m_RowNext = 0;
    size_t m_ColumnNext = 0;
    std::vector<WaterTile*> m_Result;
};

} // namespace

void TileGrid::RegisterWaterTileForUpdateElectrifiedMaterial(WaterTile* tile)
{
    if (tile) m_WaterTilesToUpdateElectrifiedMaterials.emplace_back(tile);
}

void TileGrid::RegisterWaterTileForUpdateSprite(WaterTile* tile)
{
    if (tile) m_WaterTilesToUpdateSprites.emplace_back(tile);
}

// First switches off the tiles in the caller's list, then either empties that list or queues a new
// zap, whose tiles arrive through reassignCallback during the pass. Tiles the zap reaches again
// are switched back on before the material pass, so they keep their electrified look.
void TileGrid::RegisterElectricityData(bool active, engine::Vec3 position, TileGrid* tileGrid,
                                       WaterTileList& waterTilesElectrified, ElectricityCallback reassignCallback,
                                       Int2 sizeInTiles, engine::Component* user)
{
    for (const engine::Handle<WaterTile>& handle : waterTilesElectrified) {
        if (WaterTile* tile = Live(handle)) {
            tile->m_Electrified = false;
            RegisterWaterTileForUpdateElectrifiedMaterial(tile);
            RegisterWaterTileForUpdateSprite(tile);
        }
    }
    if (!active) {
        waterTilesElectrified.clear();
        return;
    }
    ActiveElectricityData data;
    data.position = position;
    data.tileGrid = engine::Handle<TileGrid>(tileGrid);
    data.sizeInTiles = sizeInTiles;
    data.reassignCallback = std::move(reassignCallback);
    data.user = engine::Handle<engine::Component>(user);
    data.hasUser = user != nullptr;
    m_ActiveElectricityDatas.push_back(std::move(data));
}

void TileGrid::ProcessElectricityData()
{
    const int s = WaterStageLink::Current().StageStep();
    // Lets one pass through per stage step, until CleanStaticElectricityData resets the mark.
    if (m_LastFrameProcessedActiveElectricityData == s) return;
    m_LastFrameProcessedActiveElectricityData = s;
    // A callback may register again; it joins the next pass.
    const std::vector<ActiveElectricityData> datas = std::move(m_ActiveElectricityDatas);
    m_ActiveElectricityDatas.clear();
    for (const ActiveElectricityData& data : datas) {
        const TileGrid* grid = data.tileGrid.Get();
        if (!grid || grid->IsDestroyed()) continue;
        const bool box = data.sizeInTiles.x != 0 || data.sizeInTiles.y != 0;
        const std::vector<WaterTile*> tiles = box ? WaterTilesTouchingBox(data.position, data.sizeInTiles, *grid, true)
                                                  : WaterTilesTouching(data.position, *grid, true);
        for (WaterTile* tile : tiles) {
            // Already on from another zap: it needs no further redraw, but stays in the list
            // handed to this user.
            if (tile->m_Electrified) continue;
            tile->m_Electrified = true;
            RegisterWaterTileForUpdateElectrifiedMaterial(tile);
            RegisterWaterTileForUpdateSprite(tile);
        }
        // Also called with an empty list, when the search found nothing.
        data.ReassignToUser(Handles(tiles));
    }
    // The flags may drop only after the last zap, because they keep the searches from repeating
    // each other. Get() is used rather than Live(), so a tile that still exists but is no longer
    // live is reset too.
    for (const engine::Handle<WaterTile>& handle : m_WaterTilesToResetElectricityFlags) {
        if (WaterTile* tile = handle.Get()) {
            tile->m_CheckedHorizontalForElectricityThisFrame = false;
            tile->m_CheckedVerticalForElectricityThisFrame = false;
        }
    }
    m_WaterTilesToResetElectricityFlags.clear();
}

std::vector<WaterTile*> TileGrid::WaterTilesTouching(engine::Vec3 position, const TileGrid& grid, bool groupProcessing)
{
    const Int2 cell = CellOf(position, grid);
    WaterTile* tile = grid.GetWaterTile(cell.x, cell.y);
    if (!tile) return {};
    return WaterTilesTouching(*tile, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                              groupProcessing);
}

// Tries the cells column by column from the left, top to bottom, and fills from the first water
// tile met; other water in the box counts only if it connects to that one. The ranges leave out
// their upper end: around cell (10, 6), size (1, 2) covers columns 9 to 10 and rows 4 to 7. With a
// 0 on either axis no cell is tried.
std::vector<WaterTile*> TileGrid::WaterTilesTouchingBox(engine::Vec3 position, Int2 sizeInTiles, const TileGrid& tileGrid,
                                                        bool groupProcessing)
{
    const Int2 c = CellOf(engine::Vec3{position.x, position.y + kBoxLift, position.z}, tileGrid);
    for (int i = -sizeInTiles.x; i < sizeInTiles.x; ++i) {
        for (int j = -sizeInTiles.y; j < sizeInTiles.y; ++j) {
            if (WaterTile* tile = tileGrid.GetWaterTile(c.x + i, c.y + j)) {
                return WaterTilesTouching(*tile, -std::numeric_limits<float>::infinity(),
                                          std::numeric_limits<float>::infinity(), groupProcessing);
            }
        }
    }
    return {};
}

std::vector<WaterTile*> TileGrid::WaterTilesTouching(WaterTile& waterTile, float botYCutoff, float topYCutoff,
                                                     bool groupProcessing)
{
    if (!waterTile.IsLive() || !waterTile.m_TileGrid) return {};
    return ConnectedSearch(botYCutoff, topYCutoff, groupProcessing).Run(waterTile);
}

void TileGrid::DoDelayedUpdateWaterSprites()
{
    const int s = WaterStageLink::Current().StageStep();
    if (m_LastFrameDidDelayedUpdateWaterSprites == s) return;
    m_LastFrameDidDelayedUpdateWaterSprites = s;
    // Goes by index and reads the size each round, so a tile queued during the loop is still
    // handled in this pass.
    for (size_t i = 0; i < m_WaterTilesToUpdateSprites.size(); ++i) {
        WaterTile* tile = Live(m_WaterTilesToUpdateSprites[i]);
        // The stamp makes a tile that was queued several times redraw once per step.
        if (!tile || tile->lastFrameDidDelayedUpdateSprite == s) continue;
        tile->lastFrameDidDelayedUpdateSprite = s;
        tile->UpdateSprite();
    }
}

void TileGrid::DoDelayedUpdateElectrifiedMaterials()
{
    const int s = WaterStageLink::Current().StageStep();
    if (m_LastFrameDidDelayedUpdateElectrifiedMaterials == s) return;
    m_LastFrameDidDelayedUpdateElectrifiedMaterials = s;
    const WaterTileSet* set = WaterStageLink::Current().TileSet();
    if (!set) set = &WaterTileSet::Placeholder();
    for (size_t i = 0; i < m_WaterTilesToUpdateElectrifiedMaterials.size(); ++i) {
        WaterTile* tile = Live(m_WaterTilesToUpdateElectrifiedMaterials[i]);
        if (!tile || tile->lastFrameDidDelayedUpdateElectrifiedMaterial == s) continue;
        tile->lastFrameDidDelayedUpdateElectrifiedMaterial = s;
        // Decided by the state now, not when the tile was queued: one switched off at registration
        // and on again by the pass gets the electrified material.
        if (tile->m_Electrified) {
            tile->SetMaterial(set->m_Electrified, true);
        } else {
            tile->SetMaterial(set->m_Normal, false);
        }
    }
}

// Drops zaps still waiting as well. With steps counted from 0, the value -1 matches none, so the
// next call of each pass goes through.
void TileGrid::CleanStaticElectricityData()
{
    m_WaterTilesToUpdateElectrifiedMaterials.clear();
    m_WaterTilesToUpdateSprites.clear();
    m_ActiveElectricityDatas.clear();
    m_WaterTilesToResetElectricityFlags.clear();
    m_LastFrameDidDelayedUpdateElectrifiedMaterials = -1;
    m_LastFrameDidDelayedUpdateWaterSprites = -1;
    m_LastFrameProcessedActiveElectricityData = -1;
}
