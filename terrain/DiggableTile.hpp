#pragma once
// One dirt tile of a grid: one cell. Four of them form one big tile (an editor tile).
// Until the dirt code gives it a look and a collider it is data only.
#include "engine/core/Object.hpp"

class DiggableTileSet;
class TileGrid;

class DiggableTile {
public:
    void Init(const DiggableTileSet* tileSet, TileGrid* tileGrid, int cellX, int cellY);

    const DiggableTileSet* m_DiggableTileSet = nullptr;
    TileGrid* m_TileGrid = nullptr;
    engine::Handle<engine::SceneObject> m_BigTileObject;   // the 16-unit object drawing this tile's block
    int xT = 0;
    int yT = 0;
    bool m_IsTriangle = false;
    bool m_Indestructible = false;
    bool m_IsHardDirt = false;
};
