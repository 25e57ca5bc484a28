#pragma once
// One wall tile of a grid. It fills a whole editor tile (2 x 2 cells); the same tile is entered in
// all four cells. Until its visible object is attached it is data only.
#include "engine/core/Object.hpp"

class AutoTilingSet;
class TileGrid;
class Level;

class AutoTile {
public:
    void Init(const AutoTilingSet* autoTileSet, TileGrid* tileGrid, Level* level, int xTopLeft, int yTopLeft,
              bool breakable);
    // Binds the tile's visible object (made later, step by step) and places it on its editor tile.
    void AttachPrefab(engine::SceneObject* object);

    const AutoTilingSet* m_AutoTileSet = nullptr;
    engine::Handle<engine::SceneObject> m_Object;
    TileGrid* m_TileGrid = nullptr;
    Level* m_Level = nullptr;
    int xT = 0;   // top-left cell
    int yT = 0;
    bool m_Breakable = false;
    bool m_BelongsToGroup = false;
    bool m_HasExtraLayerTile = false;
};
