/*
 * Stores a room's cells in one flat array and answers what lies at a grid position. Water and
 * portal data sit in a second array of the same size, made on first use, so dry rooms do without
 * it. Chained lookups that run past the top or bottom row continue in the linked neighbour grid,
 * while adding, removing and setting properties touch this grid's own cells. CreateGrid sizes the
 * cells before anything is stored, and a destroyed grid unlinks itself and leaves its arrays for
 * later rooms.
 */
#include "terrain/TileGrid.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace {
// The limit holds for each cell type on its own, since each has its own list of spares.
constexpr size_t kSpareCellArrays = 8;   // a stage's rooms, front and back

// Rooms are built and dropped all game long. Their cell arrays (hundreds of kilobytes each) are
// kept for the next room rather than handed back, so a new room does not fault in fresh pages.
template <typename Cell>
std::vector<std::vector<Cell>>& SpareCellArrays()
{
    static auto* s_Spares = new std::vector<std::vector<Cell>>();   // outlives every grid
    return *s_Spares;
}

// Gives `cells` room for n cells, from a kept array when its own is too small.
template <typename Cell>
void TakeSpareFor(std::vector<Cell>& cells, size_t n)
{
    if (cells.capacity() >= n) return;
    std::vector<std::vector<Cell>>& spares = SpareCellArrays<Cell>();
    auto fits = std::find_if(spares.begin(), spares.end(), [&](const std::vector<Cell>& v) { return v.capacity() >= n; });
    if (fits == spares.end()) return;
    // The swap leaves the grid's old, smaller array in the spare slot, and the erase then frees
    // it. The array taken over is empty but has the capacity, so the caller must still assign its
    // cells.
    cells.swap(*fits);
    spares.erase(fits);
}

template <typename Cell>
void KeepAsSpare(std::vector<Cell>& cells)
{
    std::vector<std::vector<Cell>>& spares = SpareCellArrays<Cell>();
    // An array without capacity is not worth a slot, and once the list is full the array is simply
    // freed with its grid.
    if (cells.capacity() == 0 || spares.size() >= kSpareCellArrays) return;
    // Clearing keeps the capacity, which is what TakeSpareFor searches for.
    cells.clear();
    spares.push_back(std::move(cells));
}
} // namespace

namespace {
// A position far past any grid (or not a number) stays a cell far past it, never an overflow.
int CellIndex(float units)
{
    constexpr float kFar = 1.0e9f;   // inside int, with room to negate and add to
    const float cells = std::trunc(units / TileGrid::kCellSize);
    // Written as a negated test so that not-a-number, which fails every comparison, lands here too
    // and becomes 0.
    if (!(cells > -kFar)) return cells != cells ? 0 : -static_cast<int>(kFar);
    return cells < kFar ? static_cast<int>(cells) : static_cast<int>(kFar);
}
} // namespace

// Truncates towards zero and flips y: with 8-unit cells, (20, -20) gives 2.5 on each axis and so
// cell (2, 2).
Int2 TileGrid::GridPositionFromPosition(engine::Vec2 pos) { return {CellIndex(pos.x), -CellIndex(pos.y)}; }

Int2 TileGrid::GridPositionFromPositionAllowNegative(engine::Vec2 pos)
{
    Int2 p = GridPositionFromPosition(pos);
    // Truncation would put the first strip above the level into row 0 along with the real row 0.
    // With 8-unit cells, y = 4 gives 0 and becomes row -1, and y = 12 gives -1 and becomes row -2.
    if (pos.y > 0.0f) p.y -= 1;
    return p;
}

engine::Vec2 TileGrid::TopLeftAtGridPosition(Int2 gridPosition)
{
    return {static_cast<float>(kCellSize * gridPosition.x), static_cast<float>(-kCellSize * gridPosition.y)};
}

// Negative sizes end up as an empty grid, and every cell is reset, so whatever the old cells held
// is lost.
void TileGrid::CreateGrid(int w, int h)
{
    BM_ASSERT(w >= 0 && h >= 0);
    m_Width = std::max(0, w);
    m_Height = std::max(0, h);
    const size_t cells = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    TakeSpareFor(m_Grid, cells);
    m_Grid.assign(cells, Cell{});
    m_WaterCells.clear();   // made again when the new cells first get water or a portal
}

// The first call makes water cells for the whole grid, so code that only reads should use
// WaterCellAt, which gives null while there are none. The position must be inside the grid.
TileGrid::WaterCell& TileGrid::WaterCellFor(int xT, int yT)
{
    if (m_WaterCells.empty()) {
        const size_t cells = m_Grid.size();
        TakeSpareFor(m_WaterCells, cells);
        m_WaterCells.assign(cells, WaterCell{});
    }
    return m_WaterCells[IndexOf(xT, yT)];
}

// Joins the two arrays into one value, a copy whose changes do not reach the grid. The position
// must be inside this grid; without water cells the water fields keep their defaults.
TileGrid::TILE TileGrid::Composed(int xT, int yT) const
{
    const Cell& cell = *CellAt(xT, yT);
    TILE tile;
    tile.m_AutoTile = cell.m_AutoTile;
    tile.m_DiggableTile = cell.m_DiggableTile;
    tile.m_Go = cell.m_Go;
    tile.m_Properties = cell.m_Properties;
    tile.m_DirtPathValue = cell.m_DirtPathValue;
    if (const WaterCell* water = WaterCellAt(xT, yT)) {
        tile.m_WaterTile = water->m_WaterTile;
        tile.m_WaterOverlay = water->m_WaterOverlay;
        tile.m_WaterEffect = water->m_WaterEffect;
        tile.m_PortalLiquid = water->m_PortalLiquid;
        tile.m_FillWaterValue = water->m_FillWaterValue;
        tile.m_HasWaterTile = water->m_HasWaterTile;
    }
    return tile;
}

// Columns to add when stepping into the neighbour, as the two rooms may start at different x. With
// 8-unit cells, a grid at x = 160 above one at x = 0 gives 20, so column 3 here is column 23
// there.
int TileGrid::ShiftTo(const TileGrid& neighbour) const
{
    const float ownX = GetObjectPtr() ? GetObject().Position().x : 0.0f;
    const float otherX = neighbour.GetObjectPtr() ? neighbour.GetObject().Position().x : 0.0f;
    return static_cast<int>(std::trunc((ownX - otherX) / kCellSize));
}

// Finds the grid that holds the position and, when that is a neighbour, rewrites xT and yT to its
// coordinates. The column is checked against this grid's width first, then against the
// neighbour's. On a null return the coordinates are unchanged.
const TileGrid* TileGrid::ChainedGrid(int& xT, int& yT, bool& outsideTile) const
{
    outsideTile = false;
    if (xT < 0 || xT >= m_Width) {
        outsideTile = true;
        return nullptr;
    }
    if (yT >= 0 && yT < m_Height) return this;

    const TileGrid* neighbour = yT < 0 ? m_PreviousVerticalGrid : m_NextVerticalGrid;
    if (!neighbour) {
        outsideTile = true;
        return nullptr;
    }
    const int x = xT + ShiftTo(*neighbour);
    if (x < 0 || x >= neighbour->m_Width) {
        outsideTile = true;
        return nullptr;
    }
    // One level each way only: past the neighbour's far edge there is simply nothing.
    const int y = yT < 0 ? neighbour->m_Height + yT : yT - m_Height;
    // outsideTile stays false here, so callers can tell this case from a missing neighbour or a
    // column off the side.
    if (y < 0 || y >= neighbour->m_Height) return nullptr;
    xT = x;
    yT = y;
    return neighbour;
}

const TileGrid::Cell* TileGrid::ChainedCell(int xT, int yT, bool& outsideTile) const
{
    const TileGrid* grid = ChainedGrid(xT, yT, outsideTile);
    return grid ? grid->CellAt(xT, yT) : nullptr;
}

std::optional<TileGrid::TILE> TileGrid::GetTile(int xT, int yT, bool& outsideTile) const
{
    const TileGrid* grid = ChainedGrid(xT, yT, outsideTile);
    if (!grid) return std::nullopt;
    return grid->Composed(xT, yT);
}

// A position without a cell gives a default TILE, which looks the same as an empty cell; the
// overload with outsideTile tells them apart.
TileGrid::TILE TileGrid::GetTile(int xT, int yT) const
{
    bool outside = false;
    const TileGrid* grid = ChainedGrid(xT, yT, outside);
    return grid ? grid->Composed(xT, yT) : TILE{};
}

AutoTile* TileGrid::GetChainedAutoTile(int xT, int yT) const
{
    bool outside = false;
    return GetAutoTile(xT, yT, outside);
}

AutoTile* TileGrid::GetAutoTile(int xT, int yT, bool& outsideTile) const
{
    const Cell* cell = ChainedCell(xT, yT, outsideTile);
    return cell ? cell->m_AutoTile : nullptr;
}

DiggableTile* TileGrid::GetChainedDiggableTile(int xT, int yT) const
{
    bool outside = false;
    const Cell* cell = ChainedCell(xT, yT, outside);
    return cell ? cell->m_DiggableTile : nullptr;
}

engine::SceneObject* TileGrid::GetGenericTile(int xT, int yT) const
{
    return IsInside(xT, yT) ? CellAt(xT, yT)->m_Go : nullptr;
}

bool TileGrid::IsSolidTile(int xT, int yT) const
{
    return GetAutoTile(xT, yT) != nullptr || GetGenericTile(xT, yT) != nullptr;
}

PortalEnd* TileGrid::GetPortalEnd(int xT, int yT) const
{
    const WaterCell* cell = IsInside(xT, yT) ? WaterCellAt(xT, yT) : nullptr;
    return cell ? cell->m_PortalLiquid : nullptr;
}

// Where there is no cell the answer is true, so everything beyond the linked levels counts as
// having the property. GetPropertyWithinLevel answers false there instead.
bool TileGrid::GetProperty(int xT, int yT, uint32_t property) const
{
    bool outside = false;
    const Cell* cell = ChainedCell(xT, yT, outside);
    return !cell || (cell->m_Properties & property) != 0;
}

// One matching bit is enough; the cell need not have all the properties asked for.
bool TileGrid::GetProperties(int xT, int yT, uint32_t properties) const
{
    bool outside = false;
    const Cell* cell = ChainedCell(xT, yT, outside);
    return !cell || (cell->m_Properties & properties) != 0;
}

bool TileGrid::GetPropertyWithinLevel(int xT, int yT, uint32_t property) const
{
    return IsInside(xT, yT) && (CellAt(xT, yT)->m_Properties & property) != 0;
}

bool TileGrid::GetPropertiesWithinLevel(int xT, int yT, uint32_t properties) const
{
    return IsInside(xT, yT) && (CellAt(xT, yT)->m_Properties & properties) != 0;
}

uint32_t TileGrid::GetPropertyValue(int xT, int yT) const
{
    return IsInside(xT, yT) ? CellAt(xT, yT)->m_Properties : 0u;
}

// An editor tile covers 2 x 2 cells, returned clockwise from the top left: tile (3, 1) gives (6,
// 2), (7, 2), (7, 3) and (6, 3). Empty cells and slopes come back as null, so the four slots keep
// their meaning.
void TileGrid::GetSmallDiggableTiles(const TileGrid& frontGrid, int xEditorTile, int yEditorTile,
                                     DiggableTile* (&tiles)[4])
{
    const int x = 2 * xEditorTile;
    const int y = 2 * yEditorTile;
    const Int2 cells[4] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
    for (int i = 0; i < 4; ++i) {
        DiggableTile* tile = frontGrid.GetDiggableTile(cells[i].x, cells[i].y, false);
        tiles[i] = (tile && !tile->m_IsTriangle) ? tile : nullptr;
    }
}

// A null tile empties the cell and is not added to the list.
void TileGrid::AddTile(AutoTile* autoTile, int xT, int yT, bool addToList)
{
    BM_ASSERT(IsInside(xT, yT));
    if (!IsInside(xT, yT)) return;
    CellAt(xT, yT)->m_AutoTile = autoTile;
    if (addToList && autoTile) m_AutoTiles.push_back(autoTile);
}

void TileGrid::AddDiggableTile(DiggableTile* diggableTile, int xT, int yT, bool addToList)
{
    BM_ASSERT(IsInside(xT, yT));
    if (!IsInside(xT, yT)) return;
    CellAt(xT, yT)->m_DiggableTile = diggableTile;
    if (addToList && diggableTile) m_DiggableTiles.push_back(diggableTile);
}

void TileGrid::AddGenericTile(engine::SceneObject* go, int xT, int yT)
{
    BM_ASSERT(IsInside(xT, yT));
    if (!IsInside(xT, yT)) return;
    CellAt(xT, yT)->m_Go = go;
}

// Takes the tile out of both the list and its cell but does not destroy it. An empty cell or a
// position outside is quietly ignored.
void TileGrid::RemoveTile(int xT, int yT)
{
    if (!IsInside(xT, yT)) return;
    Cell* cell = CellAt(xT, yT);
    if (!cell->m_AutoTile) return;
    auto it = std::find(m_AutoTiles.begin(), m_AutoTiles.end(), cell->m_AutoTile);
    if (it != m_AutoTiles.end()) m_AutoTiles.erase(it);
    cell->m_AutoTile = nullptr;
}

void TileGrid::RemoveGenericTile(int xT, int yT)
{
    BM_ASSERT(IsInside(xT, yT));
    if (!IsInside(xT, yT)) return;
    CellAt(xT, yT)->m_Go = nullptr;
}

// Clears the cell alone; the m_DiggableTiles list is left as it is.
void TileGrid::RemoveDiggableTile(int xT, int yT)
{
    BM_ASSERT(IsInside(xT, yT));
    if (!IsInside(xT, yT)) return;
    CellAt(xT, yT)->m_DiggableTile = nullptr;
}

void TileGrid::SetProperty(int xT, int yT, uint32_t property)
{
    if (IsInside(xT, yT)) CellAt(xT, yT)->m_Properties |= property;
}

void TileGrid::SetProperties(int xT, int yT, uint32_t properties)
{
    if (IsInside(xT, yT)) CellAt(xT, yT)->m_Properties |= properties;
}

void TileGrid::RemoveProperty(int xT, int yT, uint32_t property)
{
    if (IsInside(xT, yT)) CellAt(xT, yT)->m_Properties &= ~property;
}

void TileGrid::RemoveProperties(int xT, int yT, uint32_t properties)
{
    if (IsInside(xT, yT)) CellAt(xT, yT)->m_Properties &= ~properties;
}

void TileGrid::SetPortalEnd(int xT, int yT, PortalEnd* portalEnd)
{
    BM_ASSERT(IsInside(xT, yT));
    if (!IsInside(xT, yT)) return;
    // Clearing a portal where no water cells exist would otherwise make the whole array just to
    // store a null.
    if (!portalEnd && !WaterCellAt(xT, yT)) return;
    WaterCellFor(xT, yT).m_PortalLiquid = portalEnd;
}

void TileGrid::SetAddedLayer(int xT, int yT)
{
    if (AutoTile* tile = GetAutoTile(xT, yT)) tile->m_HasExtraLayerTile = true;
}

void TileGrid::OnDestroy()
{
    // Water tiles are released first, while the cells that refer to them still exist.
    ReleaseWaterTiles();
    m_AutoTiles.clear();
    m_DiggableTiles.clear();
    m_TopBorderTiles.clear();
    // Clearing drops the contents but keeps the memory, which the destructor then passes on as a
    // spare.
    m_Grid.clear();
    m_WaterCells.clear();
    UnlinkNeighbours();
}

TileGrid::~TileGrid()
{
    // Covers a grid whose OnDestroy did not run; after OnDestroy both links are already null and
    // this does nothing.
    UnlinkNeighbours();
    KeepAsSpare(m_Grid);
    KeepAsSpare(m_WaterCells);
}

// A neighbour's link is cleared only if it still points here, so one that has since been joined to
// another grid keeps its new link.
void TileGrid::UnlinkNeighbours()
{
    // The grids above and below must not keep a pointer to this one.
    if (m_PreviousVerticalGrid && m_PreviousVerticalGrid->m_NextVerticalGrid == this) {
        m_PreviousVerticalGrid->m_NextVerticalGrid = nullptr;
    }
    if (m_NextVerticalGrid && m_NextVerticalGrid->m_PreviousVerticalGrid == this) {
        m_NextVerticalGrid->m_PreviousVerticalGrid = nullptr;
    }
    m_PreviousVerticalGrid = nullptr;
    m_NextVerticalGrid = nullptr;
}
