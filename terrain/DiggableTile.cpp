/*
 * Binds a dirt tile to its set, grid and cell.
 */
#include "terrain/DiggableTile.hpp"

void DiggableTile::Init(const DiggableTileSet* tileSet, TileGrid* tileGrid, int cellX, int cellY)
{
    m_DiggableTileSet = tileSet;
    m_TileGrid = tileGrid;
    xT = cellX;
    yT = cellY;
}
