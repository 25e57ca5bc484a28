/*
 * Makes textured rectangles that stand for whole areas of wall, and switches off those that would
 * cover a room. CreateFillingQuad instantiates the set's template, places and scales it, and gives
 * it texture coordinates taken from world position. AddExtraSideWallsForVeravaRoom uses it for a
 * decision room's flanks and stores the quads in the level's m_FillingSquares.
 * RemoveOverlapingFillingSquares later reads that list, so it has to run once the walls exist and
 * the rooms are at their final positions.
 */
#include "levelgen/FillingQuads.hpp"

#include <set>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainStageLink.hpp"

namespace FillingQuads {

namespace {

constexpr int kSideWallSet = 4;
constexpr float kSideWallWidth = 256.0f;
constexpr float kTileUnits = 16.0f;

void SetQuadUvs(engine::MeshRenderer& renderer, const TopLeftRect& r, float yShift, float s)
{
    // Each quad draws its own copy, so the shared template mesh is not changed.
    const engine::MeshPtr& shared = renderer.GetMesh();
    engine::MeshPtr mesh = engine::Mesh::Create();
    if (shared) {
        mesh->SetVertices(shared->Vertices());
        mesh->SetTriangles(shared->Triangles());
    }
    // World coordinates divided by the texture's size let neighbouring quads continue one picture.
    // With s 256, a rectangle at (32, 64) sized 32 x 16 spans u 0.125 to 0.25 and v 0.1875 to
    // 0.25. The order is bottom left, bottom right, top left, top right, and the template's
    // vertices must match it.
    const float y = r.y + yShift;
    mesh->SetUvs({{r.x / s, (y - r.height) / s},
                  {(r.x + r.width) / s, (y - r.height) / s},
                  {r.x / s, y / s},
                  {(r.x + r.width) / s, y / s}});
    renderer.SetMesh(mesh);
    TerrainStageLink::TrackMesh(mesh);
}

} // namespace

engine::SceneObject* CreateFillingQuad(const Level& level, const TopLeftRect& r, const AutoTilingSet& tileset,
                                       bool allowSecondLayerInHive)
{
    if (tileset.m_FillingSquare_prefab.empty() || !engine::Templates::Has(tileset.m_FillingSquare_prefab)) {
        // Keyed by the set's name and kept for the whole run, so a faulty set is reported once
        // rather than for each wall.
        static std::set<std::string> logged;
        if (logged.insert(tileset.m_Name).second) {
            engine::Log::Error("wall set \"" + tileset.m_Name + "\" names no registered filling square (\"" +
                               tileset.m_FillingSquare_prefab + "\"); its merged walls draw nothing");
        }
        return nullptr;
    }
    engine::SceneObject* quad = engine::Templates::TryInstantiate(tileset.m_FillingSquare_prefab);
    if (!quad) return nullptr;
    const ThemeId theme = Level::Context().Theme();
    engine::MeshRenderer* renderer = quad->GetComponent<engine::MeshRenderer>();
    // y is the top edge and the rectangle reaches down, so y 64 with height 16 has its centre at
    // 56. Centre as position and size as scale is also what RemoveOverlapingFillingSquares relies
    // on to recover the corners.
    const engine::Vec2 centre{r.x + r.width / 2.0f, r.y - r.height / 2.0f};
    if (tileset.m_FrontLayer) {
        quad->SetName("filling square front");
        quad->SetPosition(engine::Vec3{centre.x, centre.y, kFrontDepth});
        if (renderer && theme == ThemeId::HIVE) {
            renderer->SetSortingLayerName(TerrainLayers::kSolid);
            renderer->SetSortingOrder(0);
        }
        // A vault's front quad is still created and returned; just its renderer is off.
        if (renderer && level.m_SpecialType == SpecialRoomType::VAULT) renderer->SetEnabled(false);
    } else {
        quad->SetName("filling square back");
        quad->SetPosition(engine::Vec3{centre.x, centre.y, kBackDepth});
        if (renderer) renderer->SetSortingLayerName(TerrainLayers::kBackground);
    }
    quad->SetLocalScale(engine::Vec3{r.width, r.height, 1.0f});
    // Moves the texture alone; the quad stays where r puts it.
    const float shift = theme == ThemeId::DK_CASTLE ? kCastleTextureShiftY : 0.0f;
    const engine::TexturePtr texture =
        tileset.m_TextureName.empty() ? nullptr : engine::SpriteLibrary::GetTexture(tileset.m_TextureName);
    if (renderer) {
        SetQuadUvs(*renderer, r, shift, tileset.m_TextureSize);
        if (texture) renderer->SetTexture(texture);
    }
    // The template's first child is a second layer in the hive. It gets its own mesh with the same
    // coordinates, since it covers the same rectangle. When this condition fails, the child is
    // left as the template made it.
    if (tileset.m_FrontLayer && theme == ThemeId::HIVE && allowSecondLayerInHive &&
        level.m_SpecialType != SpecialRoomType::GENIE_BOSS && quad->ChildCount() > 0) {
        if (auto* second = quad->Child(0)->GetComponent<engine::MeshRenderer>()) {
            SetQuadUvs(*second, r, shift, tileset.m_TextureSize);
            if (texture) second->SetTexture(texture);
        }
    }
    return quad;
}

void AddExtraSideWallsForVeravaRoom(Level& level)
{
    if (level.m_SpecialType != SpecialRoomType::DECISION_ROOM) return;
    const ThemeId theme = Level::Context().Theme();
    const AutoTilingSet* set = Level::Context().GetThemeWallSet(theme, kSideWallSet);
    if (!set) {
        engine::Log::Error("theme " + std::string(ThemeIdName(theme)) + " has no wall set " +
                           std::to_string(kSideWallSet) + "; the decision room gets no side walls");
        return;
    }
    const engine::Vec3 p = level.GetObject().Position();
    const float height = static_cast<float>(level.m_Height) * kTileUnits;
    // The level's position is its top-left corner. A room 20 tiles wide at x 100 gets quads
    // starting at -156 and 420, so both touch the room's edges without entering it.
    for (float x : {p.x - kSideWallWidth, p.x + static_cast<float>(level.m_Width) * kTileUnits}) {
        engine::SceneObject* quad = CreateFillingQuad(level, {x, p.y, kSideWallWidth, height}, *set, true);
        if (!quad) continue;
        quad->SetParent(&level.GetObject(), true);
        // Being in this list is what lets RemoveOverlapingFillingSquares find the quad.
        level.m_FillingSquares.emplace_back(quad);
    }
}

void RemoveOverlapingFillingSquares(const std::vector<Level*>& levels)
{
    for (Level* owner : levels) {
        if (!owner) continue;
        for (const engine::Handle<engine::SceneObject>& handle : owner->m_FillingSquares) {
            engine::SceneObject* quad = handle.Get();
            if (!quad || quad->IsDestroyed()) continue;
            const engine::Vec3 c = quad->Position();
            const engine::Vec3 s = quad->LocalScale();
            // Rebuilds the top-left corner and pulls each side in by 1 unit. A quad that merely
            // touches a room, as a side wall does with its own room, therefore passes, while one
            // reaching in by exactly 1 unit is switched off. The owner is among the rooms tested.
            const float x = c.x - s.x / 2.0f + 1.0f;
            const float y = c.y + s.y / 2.0f - 1.0f;
            for (Level* level : levels) {
                if (!level) continue;
                const engine::Vec3 p = level->GetObject().Position();
                if (RectangleCollision(x, y, s.x - 2.0f, s.y - 2.0f, p.x, p.y, level->m_Width * kTileUnits,
                                       level->m_Height * kTileUnits, 0.0f)) {
                    quad->SetActive(false);
                    // One overlapped room is enough; the quad is deactivated, not destroyed, and
                    // its handle stays in the list.
                    break;
                }
            }
        }
    }
}

// Rules out the four ways of lying apart: second left, right, above, then below. The comparisons
// are strict, so with margin 0 touching edges count as a collision. A positive margin is the
// overlap needed: spans 0 to 10 and 8 to 18 collide at margin 0 but not at 3, since 10 - 3 = 7 is
// less than 8.
bool RectangleCollision(float x1, float y1, float width1, float height1, float x2, float y2, float width2,
                        float height2, float margin)
{
    if (x2 + width2 - margin < x1) return false;
    if (x1 + width1 - margin < x2) return false;
    if (y2 - (height2 - margin) > y1) return false;
    if (y1 - (height1 - margin) > y2) return false;
    return true;
}

} // namespace FillingQuads
