/*
 * Binds a wall tile to its grid cell and later moves its visible object there; Init must come
 * first, because AttachPrefab reads xT and yT.
 */
#include "terrain/AutoTile.hpp"

void AutoTile::Init(const AutoTilingSet* autoTileSet, TileGrid* tileGrid, Level* level, int xTopLeft,
                    int yTopLeft, bool breakable)
{
    m_AutoTileSet = autoTileSet;
    m_TileGrid = tileGrid;
    m_Level = level;
    xT = xTopLeft;
    yT = yTopLeft;
    m_Breakable = breakable;
}

void AutoTile::AttachPrefab(engine::SceneObject* object)
{
    m_Object = object;
    if (!object) return;
    const engine::Vec3 p = object->LocalPosition();
    // The centre of a 16-unit tile: cell (2, 4) gives (24, -40).
    object->SetLocalPosition(engine::Vec3{8.0f * xT + 8.0f, -8.0f * yT - 8.0f, p.z});
}
