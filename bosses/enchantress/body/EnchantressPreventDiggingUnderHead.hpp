#pragma once
// Keeps a rectangle of dirt under the enchantress's head from being dug away: on each of her steps
// the body clears the marks and lays them again around the head's current place, so the rectangle
// follows her down the shaft while her own diggers bore around it.
#include <vector>

#include "engine/core/Object.hpp"
#include "terrain/TileGrid.hpp"

class DiggableTile;

class EnchantressPreventDiggingUnderHead : public engine::Component {
public:
    static constexpr int kCell = 8;

    // Editor values.
    engine::Handle<engine::SceneObject> m_Origin;                  // the rectangle's centre in x
    engine::Handle<engine::SceneObject> m_MaxHeightMustBeCovered;  // its top
    engine::Handle<engine::SceneObject> m_MinHeightMustBeCovered;  // its bottom
    float m_RangeX = 0.0f;                                         // its width

    // Once; later calls do nothing.
    void Init();
    void ResetTiles();
    void UpdateIndestructibleTiles(TileGrid* tileGrid);
    // The body's step: every protector of the figure cleared, then marked on the grid.
    static void MarkAll(const engine::SceneObject& figure, TileGrid* tileGrid);

    // Bounds in world units, snapped outwards to the cells.
    int GetMinX() const;
    int GetMaxX() const;
    int GetMinY() const;
    int GetMaxY() const;

    bool IsInitialised() const { return m_Init; }
    int NumTilesBeingModified() const { return m_NumTilesBeingModified; }
    size_t Capacity() const { return m_ModifiedTiles.size(); }

protected:
    void OnDisable() override { ResetTiles(); }

private:
    // Entries for the rectangle at its current size, with the margin of two cells per axis.
    size_t TilesNeeded() const;

    std::vector<DiggableTile*> m_ModifiedTiles;   // the first m_NumTilesBeingModified are marked
    engine::Handle<TileGrid> m_Grid;              // whose tiles they are: gone with its level, nothing is written
    int m_NumTilesBeingModified = 0;
    bool m_Init = false;
};
