/*
 * Marks the diggable tiles inside a world-space rectangle as indestructible and remembers them so
 * the marks can be lifted again. MarkAll drives the cycle: ResetTiles, Init, then
 * UpdateIndestructibleTiles. Disabling the component also lifts its marks.
 */
#include "bosses/enchantress/body/EnchantressPreventDiggingUnderHead.hpp"

#include <cmath>

#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace {
// Floor, not integer division, keeps negative values snapping outwards: -13 becomes -16, where
// truncation would give -8.
int GuardFloorToCell(float v) { return static_cast<int>(std::floor(v / EnchantressPreventDiggingUnderHead::kCell)) * EnchantressPreventDiggingUnderHead::kCell; }
int GuardCeilToCell(float v) { return static_cast<int>(std::ceil(v / EnchantressPreventDiggingUnderHead::kCell)) * EnchantressPreventDiggingUnderHead::kCell; }
// Halves go away from zero.
int GuardNearest(float v) { return static_cast<int>(std::round(v)); }
// An unset reference reads as 0, so the bounds are then taken around the world origin.
float GuardXOf(const engine::Handle<engine::SceneObject>& o) { return o ? o->Position().x : 0.0f; }
float GuardYOf(const engine::Handle<engine::SceneObject>& o) { return o ? o->Position().y : 0.0f; }
} // namespace

// With the origin at 100 and a range of 96, the edges 52 and 148 snap to 48 and 152, giving 13
// columns.
int EnchantressPreventDiggingUnderHead::GetMinX() const { return GuardFloorToCell(GuardXOf(m_Origin) - m_RangeX / 2.0f); }
int EnchantressPreventDiggingUnderHead::GetMaxX() const { return GuardCeilToCell(GuardXOf(m_Origin) + m_RangeX / 2.0f); }
int EnchantressPreventDiggingUnderHead::GetMinY() const { return GuardFloorToCell(GuardYOf(m_MinHeightMustBeCovered)); }
int EnchantressPreventDiggingUnderHead::GetMaxY() const { return GuardCeilToCell(GuardYOf(m_MaxHeightMustBeCovered)); }

size_t EnchantressPreventDiggingUnderHead::TilesNeeded() const
{
    // For 13 columns and 7 rows this asks for 15 by 9, or 135 entries, more than the 91 that can
    // be marked.
    const int w = GuardNearest(static_cast<float>(GetMaxX() - GetMinX()) / kCell) + 2;
    const int h = GuardNearest(static_cast<float>(GetMaxY() - GetMinY()) / kCell) + 2;
    return w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
}

void EnchantressPreventDiggingUnderHead::Init()
{
    if (m_Init) return;
    m_Init = true;
    m_ModifiedTiles.assign(TilesNeeded(), nullptr);
}

void EnchantressPreventDiggingUnderHead::ResetTiles()
{
    if (!m_Init) return;
    // The marks live in the level's tiles; once its grid is gone (the level torn down first) there is
    // nothing left to clear.
    const bool gridAlive = static_cast<bool>(m_Grid);
    for (int i = 0; i < m_NumTilesBeingModified; ++i) {
        if (gridAlive && m_ModifiedTiles[static_cast<size_t>(i)]) m_ModifiedTiles[static_cast<size_t>(i)]->m_Indestructible = false;
        m_ModifiedTiles[static_cast<size_t>(i)] = nullptr;
    }
    m_NumTilesBeingModified = 0;
}

void EnchantressPreventDiggingUnderHead::UpdateIndestructibleTiles(TileGrid* tileGrid)
{
    // Marks still in place block a new pass, so ResetTiles has to come first or the rectangle
    // stays at its old position.
    if (!m_Init || m_NumTilesBeingModified >= 1 || !tileGrid) return;
    m_Grid = tileGrid;
    const int minX = GetMinX();
    const int maxY = GetMaxY();
    const engine::Vec3 gridAt = tileGrid->GetObject().Position();
    // The start cell is the top left corner, made relative to the grid's own position. Rows are
    // then counted downwards from it.
    const Int2 g = TileGrid::GridPositionFromPosition({static_cast<float>(minX) - gridAt.x, static_cast<float>(maxY) - gridAt.y});
    const int columns = GuardNearest(static_cast<float>(GetMaxX() - minX) / kCell);
    const int rows = GuardNearest(static_cast<float>(maxY - GetMinY()) / kCell);
    // The rectangle may have grown since Init: the list grows with it rather than being overrun.
    if (TilesNeeded() > m_ModifiedTiles.size()) m_ModifiedTiles.resize(TilesNeeded(), nullptr);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            DiggableTile* tile = tileGrid->GetDiggableTile(g.x + i, g.y + j, false);
            // Cells without a diggable tile take no entry, which keeps the marked ones packed at
            // the front of the list.
            if (!tile) continue;
            tile->m_Indestructible = true;
            m_ModifiedTiles[static_cast<size_t>(m_NumTilesBeingModified++)] = tile;
        }
    }
}

void EnchantressPreventDiggingUnderHead::MarkAll(const engine::SceneObject& figure, TileGrid* tileGrid)
{
    std::vector<EnchantressPreventDiggingUnderHead*> protectors = figure.GetComponentsInChildren<EnchantressPreventDiggingUnderHead>();
    // Clearing is a pass of its own. If two rectangles overlap, resetting one after the other was
    // marked would wipe the shared tiles.
    for (EnchantressPreventDiggingUnderHead* p : protectors) {
        if (p->IsActiveAndEnabled()) p->ResetTiles();
    }
    for (EnchantressPreventDiggingUnderHead* p : protectors) {
        if (!p->IsActiveAndEnabled()) continue;
        // Must precede the marking, which does nothing on a protector that is not initialised.
        p->Init();
        p->UpdateIndestructibleTiles(tileGrid);
    }
}
