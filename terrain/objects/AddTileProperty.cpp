/*
 * Marks a rectangle of grid cells around its object with the bits in m_Properties and takes the
 * same cells back later. The level comes from Init, from a position lookup or from the enemy hook,
 * and SetLevel keeps a handle to the level's object beside the raw pointer so that a vanished
 * level is noticed. SetProperties works out the rectangle and passes each cell to Stamp, which
 * records it in m_TileList. RemoveProperties walks that list, so m_Properties has to hold the same
 * bits then as when the cells were stamped.
 */
#include "terrain/objects/AddTileProperty.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/IGroundLevel.hpp"

namespace {

// Turns v counter-clockwise for positive degrees with y pointing up: (1, 0) turned by 90 becomes
// about (0, 1).
engine::Vec2 Rotate(engine::Vec2 v, float degrees)
{
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace

void AddTileProperty::Init(const ObjectImporter::INIT_DATA& data)
{
    IGroundLevel* level = GroundLevelOf(data.level);
    SetLevel(level ? &level->Terrain() : nullptr);
}

void AddTileProperty::SetLevel(ITerrainLevel* level)
{
    m_Level = level;
    m_LevelObject = level ? &level->LevelObject() : nullptr;
}

// The position lookup replaces a level set by Init, even when it finds none; the enemy hook is
// asked only if there is still no level. Without any level nothing is stamped here and no error is
// logged.
void AddTileProperty::OnStart()
{
    if (m_InitAutomatically) {
        const engine::Vec3 p = GetObject().Position();
        SetLevel(dynamic_cast<ITerrainLevel*>(StageLink::LevelAtPosition({p.x, p.y})));
    }
    if (!m_FlipTransform) m_FlipTransform = &GetObject();
    if (!m_Level && s_EnemyLevel) SetLevel(s_EnemyLevel(GetObject()));
    if (m_Level) SetProperties();
}

// Cells outside the grid are dropped, and a cell stamped again is listed only once, so the list
// names each marked cell once.
void AddTileProperty::Stamp(TileGrid& grid, int x, int y)
{
    if (!grid.IsInside(x, y)) return;
    grid.SetProperties(x, y, m_Properties);
    const Int2 cell{x, y};
    if (std::find(m_TileList.begin(), m_TileList.end(), cell) == m_TileList.end()) m_TileList.push_back(cell);
}

// Cells stamped by an earlier call stay marked and listed until RemoveProperties runs, so a caller
// that moves the mark has to remove the old one first.
void AddTileProperty::SetProperties(Int2 overrideSize)
{
    TileGrid* grid = m_Level && m_LevelObject.Get() ? m_Level->FrontTileGrid() : nullptr;
    if (!grid) {
        if (!m_LoggedNoLevel) {
            engine::Log::Error("AddTileProperty on '" + GetObject().Name() + "': no level to mark; nothing stamped");
            m_LoggedNoLevel = true;
        }
        return;
    }
    // A call made before OnStart may find m_FlipTransform unset, hence the fallback to the object
    // itself.
    engine::SceneObject& flip = m_FlipTransform ? *m_FlipTransform : GetObject();
    const float rotation = flip.LocalRotation();
    const Int2 size = overrideSize.x == 0 && overrideSize.y == 0 ? m_SizeInTiles : overrideSize;
    // The authored offsets are turned afresh on every call, so a repeated call marks the same cells.
    engine::Vec2 offset = m_CenterOffset;
    if (m_RotatesWithTransform) offset = Rotate(offset, rotation);
    const engine::Vec3 scale = flip.LocalScale();

    if (!m_UseNewCode) {
        Int2 extra = m_ExtraCenterOffsetInTiles;
        if (m_RotatesWithTransform) {
            const engine::Vec2 turned = Rotate({static_cast<float>(extra.x), static_cast<float>(extra.y)}, rotation);
            extra = Int2{static_cast<int>(std::trunc(turned.x)), -static_cast<int>(std::trunc(turned.y))};
        }
        // This path brings the scale to unit length: (1, 1, 1) becomes about 0.577 per axis, so an
        // offset of 16 counts as about 9.2. The other path multiplies by the scale as it is.
        const float length = std::sqrt(scale.x * scale.x + scale.y * scale.y + scale.z * scale.z);
        const engine::Vec3 s = length > 0.00001f ? engine::Vec3{scale.x / length, scale.y / length, scale.z / length}
                                                 : engine::Vec3{};
        const engine::Vec3 local = GetObject().LocalPosition();
        const Int2 c = TileGrid::GridPositionFromPosition({local.x + offset.x * s.x, local.y + offset.y * s.y});
        // A negative x scale mirrors the columns around c.x: width 4 covers c.x - 2 to c.x + 1
        // normally and c.x - 1 to c.x + 2 when mirrored.
        const int d = GetObject().LocalScale().x >= 0.0f ? 1 : -1;
        for (int i = -size.x / 2; i <= size.x / 2 - 1; ++i) {
            for (int j = -size.y / 2; j <= size.y / 2 - 1; ++j) Stamp(*grid, extra.x + c.x + d * i, extra.y + c.y + j);
        }
        return;
    }

    // The cell has to be worked out relative to the level. The local position serves when the
    // level is the object's parent; otherwise the level's world position is subtracted.
    engine::Vec2 reference;
    if (m_UseLevelAsParentForLocalPosition) {
        const engine::Vec3 local = GetObject().LocalPosition();
        reference = {local.x, local.y};
    } else {
        const engine::Vec3 world = GetObject().Position();
        const engine::Vec3 levelPos = m_Level->LevelObject().Position();
        reference = {world.x - levelPos.x, world.y - levelPos.y};
    }
    const Int2 c = TileGrid::GridPositionFromPosition({reference.x + offset.x * scale.x, reference.y + offset.y * scale.y});
    Int2 wh = size;
    if (m_RotatesWithTransform) {
        const engine::Vec2 turned = Rotate({static_cast<float>(size.x), static_cast<float>(size.y)}, rotation);
        // Rounding absorbs the error of the float rotation and abs drops the sign: size (4, 2)
        // turned by 90 degrees gives about (-2, 4) and ends as 2 by 4.
        wh = Int2{std::abs(static_cast<int>(std::nearbyint(turned.x))), std::abs(static_cast<int>(std::nearbyint(turned.y)))};
    }
    // The halves are integer divisions, so a width of 4 runs from -2 to 1 and a width of 3 from -1
    // to 0.
    for (int i = -wh.x / 2; i <= wh.x / 2 - 1; ++i) {
        for (int j = -wh.y / 2; j <= wh.y / 2 - 1; ++j) Stamp(*grid, c.x + i, c.y + j);
    }
}

// The list is cleared even when the level is gone, so a second call, such as OnDestroy after
// OnDisable, has nothing left to do.
void AddTileProperty::RemoveProperties()
{
    TileGrid* grid = m_Level && m_LevelObject.Get() && !m_LevelObject->IsDestroyed() ? m_Level->FrontTileGrid() : nullptr;
    if (grid) {
        for (const Int2& cell : m_TileList) grid->RemoveProperties(cell.x, cell.y, m_Properties);
    }
    m_TileList.clear();
}

void AddTileProperty::OnDisable()
{
    // Only the object itself being switched off takes its mark away: switching off the component,
    // or the level around it going to sleep, keeps it (nothing would stamp it again on waking).
    if (!GetObject().ActiveSelf()) RemoveProperties();
}

void AddTileProperty::OnDestroy()
{
    if (m_RemovePropertyOnDestroy) RemoveProperties();
}
