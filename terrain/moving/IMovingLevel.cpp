/*
 * Tells moving terrain whether its level may move yet and which level an object belongs to; a
 * missing front grid counts as not ready.
 */
#include "terrain/moving/IMovingLevel.hpp"

#include "engine/core/Object.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"

bool IMovingLevel::IsReadyToMove()
{
    if (!IsLevelActivated()) return false;
    const TileGrid* grid = Terrain().FrontTileGrid();
    return grid && grid->m_FirstActivationIsComplete;
}

IMovingLevel* IMovingLevel::Of(const engine::SceneObject& object)
{
    return object.GetComponentInParent<IMovingLevel>(true);
}
