/*
 * Ties a placed object to the block of two by two dirt cells under its editor tile. Init finds the
 * level, InitState decides whether there is dirt, and InitInsideDirt makes the cells point at the
 * object. OnDestroy undoes those pointers while the level's object still exists.
 */
#include "terrain/objects/DirtObject.hpp"

#include "engine/core/Log.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"
#include "terrain/objects/IGroundLevel.hpp"

void DirtObject::Init(const ObjectImporter::INIT_DATA& data)
{
    IGroundLevel* level = GroundLevelOf(data.level);
    if (!level) {
        engine::Log::Error("DirtObject: '" + data.name + "' placed without its level; it stays outside dirt");
        m_InsideDirt = false;
        return;
    }
    InitState(&level->Terrain(), data.xEditorTile, data.yEditorTile);
}

void DirtObject::InitState(ITerrainLevel* level, int editorXT, int editorYT)
{
    m_Level = level;
    m_LevelObject = level ? &level->LevelObject() : nullptr;
    TileGrid* grid = level ? level->FrontTileGrid() : nullptr;
    // One editor tile spans two cells each way, so tile (3, 5) covers cells (6, 10) to (7, 11).
    // Only the top left cell decides whether the object counts as inside dirt.
    if (grid && grid->GetDiggableTile(2 * editorXT, 2 * editorYT, true)) {
        InitInsideDirt(editorXT, editorYT);
    } else {
        m_InsideDirt = false;
    }
}

void DirtObject::InitInsideDirt(int editorXT, int editorYT)
{
    m_InsideDirt = true;
    m_XT = 2 * editorXT;
    m_YT = 2 * editorYT;
    TileGrid* grid = m_Level ? m_Level->FrontTileGrid() : nullptr;
    if (!grid) return;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            // Cells of the block that hold no diggable tile are passed over, so a partly filled
            // block still works.
            if (DiggableTile* tile = grid->GetDiggableTile(m_XT + dx, m_YT + dy, true)) tile->m_ObjectInside = this;
        }
    }
    DiggableTile* topLeft = grid->GetDiggableTile(m_XT, m_YT, true);
    // On a belt the object rides with the dirt around it.
    if (topLeft && topLeft->m_MovingDiggableTileGroup) topLeft->m_MovingDiggableTileGroup->AddObjectInsideDirt(GetObject());
}

void DirtObject::OnDestroy()
{
    if (!m_InsideDirt || !m_Level) return;
    // The cells keep no pointer to an object that is gone (they belong to the level, which may
    // already be on its way out with the scene).
    engine::SceneObject* levelObject = m_LevelObject.Get();
    if (!levelObject || levelObject->IsDestroyed()) return;
    TileGrid* grid = m_Level->FrontTileGrid();
    if (!grid) return;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            DiggableTile* tile = grid->GetDiggableTile(m_XT + dx, m_YT + dy, true);
            // A cell may have been given to another object since, so only a pointer to this one is
            // cleared.
            if (tile && tile->m_ObjectInside == this) tile->m_ObjectInside = nullptr;
        }
    }
}
