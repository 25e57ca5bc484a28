#include "terrain/objects/SecretDirtHint.hpp"

#include "foundation/assets/ObjectPool.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/IGroundLevel.hpp"

void SecretDirtHint::Init(const ObjectImporter::INIT_DATA& data) { InitInLevel(GroundLevelOf(data.level), data); }

void SecretDirtHint::InitInLevel(IGroundLevel* level, const ObjectImporter::INIT_DATA& data)
{
    m_Data = data;
    m_Level = level;
    m_LevelObject = level ? &level->Terrain().LevelObject() : nullptr;
}

void SecretDirtHint::RemoveReferences()
{
    m_Data = {};
    m_Level = nullptr;
    m_LevelObject = nullptr;
    for (DiggableTile*& t : m_SmallTiles) t = nullptr;
}

void SecretDirtHint::OnFixedUpdate()
{
    if (!m_Level || !m_LevelObject.Get()) return;
    TileGrid* grid = m_Level->Terrain().FrontTileGrid();
    if (!grid) return;
    TileGrid::GetSmallDiggableTiles(*grid, m_Data.xEditorTile, m_Data.yEditorTile, m_SmallTiles);
    if (m_SmallTiles[0]) return;
    if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->Remove(GetObject());
    } else {
        GetObject().SetActive(false);
    }
}
