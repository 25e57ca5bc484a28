/*
 * Answers the terrain code's questions about a room by forwarding them to the Level it refers to,
 * so terrain can work through the ILevelLink interface. The list getters return references to the
 * level's own vectors, which means a change made through them changes the level itself. The link's
 * one store of its own is the dirt tiles made in play, which it owns.
 */
#include "levelgen/LevelTerrainLink.hpp"

#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"

void LevelTerrainLink::AddResetObject(engine::SceneObject& /*object*/) {}
void LevelTerrainLink::RemoveResetObject(engine::SceneObject& /*object*/) {}
int LevelTerrainLink::SpecialRoomType() const { return static_cast<int>(m_Level.m_SpecialType); }

// Follows the front grid's link to the next vertical grid and returns the level behind it; null
// when there is no front grid or nothing is linked.
ILevelLink* LevelTerrainLink::LevelBelow() const
{
    const TileGrid* grid = m_Level.FrontGrid();
    return grid && grid->m_NextVerticalGrid ? grid->m_NextVerticalGrid->m_TerrainLevel : nullptr;
}

engine::SceneObject& LevelTerrainLink::LevelObject() { return m_Level.GetObject(); }
int LevelTerrainLink::LevelWidth() const { return m_Level.m_Width; }
int LevelTerrainLink::LevelHeight() const { return m_Level.m_Height; }
bool LevelTerrainLink::IsMirrored() const { return m_Level.m_FlippedX; }
const std::string& LevelTerrainLink::LevelName() const { return m_Level.m_LevelName; }
bool LevelTerrainLink::IsSideRoomLevel() const { return m_Level.m_IsSideRoom; }
TileGrid* LevelTerrainLink::FrontTileGrid() const { return m_Level.FrontGrid(); }
TileGrid* LevelTerrainLink::BackTileGrid() const { return m_Level.BackGrid(); }
std::vector<DiggableTile*>& LevelTerrainLink::SpikeyDirtTiles() { return m_Level.m_SpikeyDirtTiles; }
std::vector<AutoTile*>& LevelTerrainLink::PatchList() { return m_Level.m_PatchList; }
std::vector<DiggableTile*>& LevelTerrainLink::DiggableTilesForInitialBorders()
{
    return m_Level.m_DiggableTilesForInitialBorders;
}
std::vector<engine::SceneObject*>& LevelTerrainLink::DelayedActivationObjects()
{
    return m_Level.m_DelayedActivationObjects;
}

void LevelTerrainLink::AddMergedTileGroup(const engine::Rect& rect, const AutoTilingSet* tileset)
{
    m_Level.AddMergedTileGroup(rect, tileset, false, false, false);
}

// Each tile is allocated separately, so references handed out earlier stay valid when the vector
// grows. They last only as long as this link keeps the tile, so callers must not delete it.
DiggableTile& LevelTerrainLink::NewOwnedDiggableTile()
{
    m_MadeInPlay.push_back(std::make_unique<DiggableTile>());
    return *m_MadeInPlay.back();
}
