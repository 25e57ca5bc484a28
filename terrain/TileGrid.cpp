#include "terrain/TileGrid.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace {
constexpr size_t kSpareCellArrays = 8;   // a stage's rooms, front and back

// Rooms are built and dropped all game long. Their cell arrays (hundreds of kilobytes each) are
// kept for the next room rather than handed back, so a new room does not fault in fresh pages.
std::vector<std::vector<TileGrid::TILE>>& SpareCellArrays()
{
    static auto* s_Spares = new std::vector<std::vector<TileGrid::TILE>>();   // outlives every grid
    return *s_Spares;
}
} // namespace

namespace {
// A position far past any grid (or not a number) stays a cell far past it, never an overflow.
int CellIndex(float units)
{
    constexpr float kFar = 1.0e9f;   // inside int, with room to negate and add to
    const float cells = std::trunc(units / TileGrid::kCellSize);
    if (!(cells > -kFar)) return cells != cells ? 0 : -static_cast<int>(kFar);
    return cells < kFar ? static_cast<int>(cells) : static_cast<int>(kFar);
}
} // namespace

Int2 TileGrid::GridPositionFromPosition(engine::Vec2 pos) { return {CellIndex(pos.x), -CellIndex(pos.y)}; }

Int2 TileGrid::GridPositionFromPositionAllowNegative(engine::Vec2 pos)
{
    Int2 p = GridPositionFromPosition(pos);
    if (pos.y > 0.0f) p.y -= 1;
    return p;
}

engine::Vec2 TileGrid::TopLeftAtGridPosition(Int2 gridPosition)
{
    return {static_cast<float>(kCellSize * gridPosition.x), static_cast<float>(-kCellSize * gridPosition.y)};
}

void TileGrid::CreateGrid(int w, int h)
{
    BM_ASSERT(w >= 0 && h >= 0);
    m_Width = std::max(0, w);
    m_Height = std::max(0, h);
    const size_t cells = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    std::vector<std::vector<TILE>>& spares = SpareCellArrays();
    if (m_Grid.capacity() < cells) {
        auto fits = std::find_if(spares.begin(), spares.end(), [&](const std::vector<TILE>& v) { return v.capacity() >= cells; });
        if (fits != spares.end()) {
            m_Grid.swap(*fits);
            spares.erase(fits);
        }
    }
    m_Grid.assign(cells, TILE{});
}

int TileGrid::ShiftTo(const TileGrid& neighbour) const
{
    const float ownX = GetObjectPtr() ? GetObject().Position().x : 0.0f;
    const float otherX = neighbour.GetObjectPtr() ? neighbour.GetObject().Position().x : 0.0f;
    return static_cast<int>(std::trunc((ownX - otherX) / kCellSize));
}

const TileGrid::TILE* TileGrid::ChainedCell(int xT, int yT, bool& outsideTile) const
{
    outsideTile = false;
    if (xT < 0 || xT >= m_Width) {
        outsideTile = true;
        return nullptr;
    }
    if (yT >= 0 && yT < m_Height) return CellAt(xT, yT);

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
    if (y < 0 || y >= neighbour->m_Height) return nullptr;
    return neighbour->CellAt(x, y);
}

std::optional<TileGrid::TILE> TileGrid::GetTile(int xT, int yT, bool& outsideTile) const
{
    const TILE* cell = ChainedCell(xT, yT, outsideTile);
    if (!cell) return std::nullopt;
    return *cell;
}

TileGrid::TILE TileGrid::GetTile(int xT, int yT) const
{
    bool outside = false;
    const TILE* cell = ChainedCell(xT, yT, outside);
    return cell ? *cell : TILE{};
}

AutoTile* TileGrid::GetAutoTile(int xT, int yT) const
{
    bool outside = false;
    return GetAutoTile(xT, yT, outside);
}

AutoTile* TileGrid::GetAutoTile(int xT, int yT, bool& outsideTile) const
{
    const TILE* cell = ChainedCell(xT, yT, outsideTile);
    return cell ? cell->m_AutoTile : nullptr;
}

AutoTile* TileGrid::GetAutoTileWithinLevel(int xT, int yT) const
{
    return IsInside(xT, yT) ? CellAt(xT, yT)->m_AutoTile : nullptr;
}

DiggableTile* TileGrid::GetChainedDiggableTile(int xT, int yT) const
{
    bool outside = false;
    const TILE* cell = ChainedCell(xT, yT, outside);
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
    return IsInside(xT, yT) ? CellAt(xT, yT)->m_PortalLiquid : nullptr;
}

bool TileGrid::GetProperty(int xT, int yT, uint32_t property) const
{
    bool outside = false;
    const TILE* cell = ChainedCell(xT, yT, outside);
    return !cell || (cell->m_Properties & property) != 0;
}

bool TileGrid::GetProperties(int xT, int yT, uint32_t properties) const
{
    bool outside = false;
    const TILE* cell = ChainedCell(xT, yT, outside);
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

void TileGrid::RemoveTile(int xT, int yT)
{
    if (!IsInside(xT, yT)) return;
    TILE* cell = CellAt(xT, yT);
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
    CellAt(xT, yT)->m_PortalLiquid = portalEnd;
}

void TileGrid::SetAddedLayer(int xT, int yT)
{
    if (AutoTile* tile = GetAutoTile(xT, yT)) tile->m_HasExtraLayerTile = true;
}

void TileGrid::OnDestroy()
{
    ReleaseWaterTiles();
    m_AutoTiles.clear();
    m_DiggableTiles.clear();
    m_TopBorderTiles.clear();
    m_Grid.clear();
    UnlinkNeighbours();
}

TileGrid::~TileGrid()
{
    UnlinkNeighbours();
    std::vector<std::vector<TILE>>& spares = SpareCellArrays();
    if (m_Grid.capacity() > 0 && spares.size() < kSpareCellArrays) {
        m_Grid.clear();
        spares.push_back(std::move(m_Grid));
    }
}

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
