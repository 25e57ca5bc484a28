// TileGrid: rounded inner corners of dirt (slope cells).
#include <algorithm>
#include <set>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"

namespace {

constexpr int kRowLimit = 1000;
constexpr float kCellUnits = 8.0f;

struct CornerRule {
    int targetDx;
    int neighbourDy;   // +1: B below, -1: A above
    float angle;
};
// In test order: target beside T, the vertical neighbour and the diagonal must be full dirt.
constexpr CornerRule kCorners[4] = {{1, 1, 0.0f}, {-1, 1, 90.0f}, {-1, -1, 180.0f}, {1, -1, -90.0f}};

} // namespace

void TileGrid::AddTriangleCornersFromPosition(int xT, int yT, int rangeX, int rangeY, bool addToInitialTileList,
                                              bool withinLevelOnly)
{
    int x0 = xT, x1 = xT, y0 = yT, y1 = yT;
    if (!addToInitialTileList) {
        if (rangeY == -1) rangeY = rangeX;
        const int lastColumn = m_TerrainLevel ? 2 * m_TerrainLevel->LevelWidth() - 1 : m_Width - 1;
        x0 = std::clamp(xT - rangeX, 0, lastColumn);
        x1 = std::clamp(xT + rangeX, 0, lastColumn);
        y0 = std::clamp(yT - rangeY, -kRowLimit, kRowLimit);
        y1 = std::clamp(yT + rangeY, -kRowLimit, kRowLimit);
    }
    auto full = [&](int x, int y) -> DiggableTile* {
        DiggableTile* t = GetDiggableTile(x, y, withinLevelOnly);
        return t && !t->m_IsTriangle ? t : nullptr;
    };
    auto empty = [&](int x, int y) {
        if (GetDiggableTile(x, y, withinLevelOnly)) return false;
        return (withinLevelOnly ? GetAutoTileWithinLevel(x, y) : GetAutoTile(x, y)) == nullptr;
    };
    int made = 0;
    for (int c = x0; c <= x1; ++c) {
        for (int d = y0; d <= y1; ++d) {
            DiggableTile* t = full(c, d);
            if (!t) continue;
            // Filled on both sides, a cell has no target for any corner: nearly every dirt cell of
            // a build stops here, so its two sides are read straight from the row.
            if (c >= 1 && c + 1 < m_Width && d >= 0 && d < m_Height) {
                const Cell* cell = CellAt(c, d);
                const auto filled = [](const Cell& side) { return side.m_DiggableTile || side.m_AutoTile; };
                if (filled(cell[-1]) && filled(cell[1])) continue;
            }
            for (const CornerRule& rule : kCorners) {
                const int tx = c + rule.targetDx;
                if (tx < 0 || tx >= m_Width || !empty(tx, d)) continue;
                DiggableTile* vertical = full(c, d + rule.neighbourDy);
                DiggableTile* diagonal = full(tx, d + rule.neighbourDy);
                if (!vertical || !diagonal || vertical->SetId() != t->SetId() || diagonal->SetId() != t->SetId()) continue;
                const DiggableTileSet* set = vertical->m_DiggableTileSet;
                if (!set || !set->m_AddRoundedCorners) continue;
                if (!m_TerrainLevel) return;   // slopes belong to a level
                DiggableTile& slope = m_TerrainLevel->NewOwnedDiggableTile();
                engine::SceneObject* object =
                    CreateTriangleCornerAtPosition(tx, d, rule.angle, set, addToInitialTileList, slope);
                ++made;
                // A slope on moving dirt rides with it, placed beside and over (or under) its support.
                // Dirt moving up or down carries it with the diagonal it rests on; any other way
                // with the tile it grew from.
                if (const MovingDiggableTileGroup* support = vertical->m_MovingDiggableTileGroup) {
                    const bool vertically = support->m_Direction == MovingProperty::DIRECTION::UP ||
                                            support->m_Direction == MovingProperty::DIRECTION::DOWN;
                    MovingDiggableTileGroup* group =
                        vertically ? diagonal->m_MovingDiggableTileGroup : t->m_MovingDiggableTileGroup;
                    if (object) {
                        const engine::Vec2 at = vertical->WorldCenter();
                        object->SetPosition(engine::Vec3{at.x + kCellUnits * rule.targetDx,
                                                         at.y + kCellUnits * rule.neighbourDy, object->Position().z});
                    }
                    slope.m_MovingDiggableTileGroup = group;
                    if (group) {
                        if (object) group->m_TilesObjectsToMove.emplace_back(object);
                        group->m_DiggableTiles.push_back(&slope);
                    }
                }
            }
        }
    }
    // The slopes' colliders reach the physics world at once, so they can be switched off again.
    if (made > 0) {
        if (engine::World* world = engine::World::Current()) engine::Physics::Of(*world).SyncTransforms();
    }
}

engine::SceneObject* TileGrid::CreateTriangleCornerAtPosition(int x, int y, float angle, const DiggableTileSet* tileSet,
                                                              bool addToInitialTileList, DiggableTile& diggableTile)
{
    engine::SceneObject* levelObject = m_TerrainLevel ? &m_TerrainLevel->LevelObject() : GetObjectPtr();
    engine::SceneObject* object = nullptr;
    if (tileSet && !tileSet->m_TriangleTile_prefab.empty() && engine::Templates::Has(tileSet->m_TriangleTile_prefab)) {
        object = engine::Templates::TryInstantiate(tileSet->m_TriangleTile_prefab, {}, levelObject);
    } else if (tileSet) {
        static std::set<std::string> logged;
        if (logged.insert(tileSet->m_Name).second) {
            engine::Log::Error("dirt set \"" + tileSet->m_Name + "\" names no registered slope template (\"" +
                               tileSet->m_TriangleTile_prefab + "\"); its slopes draw nothing");
        }
    }
    if (object) {
        object->SetLocalPosition(engine::Vec3{8.0f * x + 4.0f, -8.0f * y - 4.0f, 0.0f});
        if (auto* renderer = object->GetComponent<engine::MeshRenderer>(); renderer && !tileSet->m_TextureName.empty()) {
            renderer->SetTexture(engine::SpriteLibrary::GetTexture(tileSet->m_TextureName));
        }
    }
    diggableTile.InitInGrid(m_TerrainLevel, this, object, tileSet, true, x, y, true);
    diggableTile.SetTriangleTileAngle(angle);
    diggableTile.CalculateUVCoordinatesFromGlobalPosition();
    if (addToInitialTileList && diggableTile.m_Level) diggableTile.m_Level->DiggableTilesForInitialBorders().push_back(&diggableTile);
    return object;
}
