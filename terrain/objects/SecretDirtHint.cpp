/*
 * Shows a hint over a secret and takes it away once the dirt there is dug. InitInLevel stores the
 * placement and level that the fixed step needs to look up the dirt cells; RemoveReferences clears
 * them again, after which the step does nothing.
 */
#include "terrain/objects/SecretDirtHint.hpp"

#include "engine/core/Random.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/IGroundLevel.hpp"

void SecretDirtHint::Init(const ObjectImporter::INIT_DATA& data) { InitInLevel(GroundLevelOf(data.level), data); }

namespace {
// Which of its two looks a hint shows is only for the eye.
engine::SystemRandom& Cosmetic()
{
    // A generator of its own keeps this choice from using up draws of engine::Random.
    static engine::SystemRandom s_Random;
    return s_Random;
}
} // namespace

void SecretDirtHint::InitInLevel(IGroundLevel* level, const ObjectImporter::INIT_DATA& data)
{
    m_Data = data;
    m_Level = level;
    m_LevelObject = level ? &level->Terrain().LevelObject() : nullptr;
    if (m_Anim) m_Anim->PlayAnimation(Cosmetic().NextDouble() > 0.5 ? "A" : "B", true);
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
    // The handle tells whether the level's object still exists before the raw m_Level is followed.
    if (!m_Level || !m_LevelObject.Get()) return;
    TileGrid* grid = m_Level->Terrain().FrontTileGrid();
    if (!grid) return;
    TileGrid::GetSmallDiggableTiles(*grid, m_Data.xEditorTile, m_Data.yEditorTile, m_SmallTiles);
    if (m_SmallTiles[0]) return;
    // Without a pool the hint is merely switched off.
    if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->Remove(GetObject());
    } else {
        GetObject().SetActive(false);
    }
}
