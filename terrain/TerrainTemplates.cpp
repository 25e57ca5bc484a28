/*
 * Registers by name the builders for terrain objects. The slope, dirt border, wall, wall patch and
 * filling square are built here from renderers and colliders, and the other templates are
 * registered by the types and groups that RegisterAll calls. Each builder here receives an empty
 * root object and ignores the value passed with it.
 */
#include "terrain/TerrainTemplates.hpp"

#include <string>

#include "engine/core/Object.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PolygonCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/SpringyMushroom.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/hazards/HazardTemplates.hpp"
#include "terrain/moving/MovingTemplates.hpp"
#include "terrain/objects/DirtGemRock.hpp"
#include "terrain/objects/DirtPile.hpp"
#include "terrain/objects/FountainHole.hpp"
#include "terrain/objects/GroundObjectTemplates.hpp"
#include "terrain/objects/ReedClump.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"
#include "terrain/objects/GemDirtShape.hpp"
#include "terrain/objects/HardDirt.hpp"
#include "terrain/water/WaterTemplates.hpp"

namespace {

// A wall tile is two cells wide, so one tile covers a block of 2 x 2 cells.
constexpr float kCell = 8.0f;
constexpr float kTile = 16.0f;
// Borders and patches share the Solid layer, where the higher order is drawn in front; the patch
// order must stay above the border order.
constexpr int kDirtBorderOrder = 2;
constexpr int kPatchOrder = 3;

// A slope's filled half: the lower-left triangle of the cell; the cell turns it to its angle.
engine::MeshPtr SlopeMesh()
{
    engine::MeshPtr mesh = engine::Mesh::Create();
    const float h = kCell * 0.5f;
    // The corners lie 4 units either side of the origin, so a turn by a quarter keeps the triangle
    // inside its cell.
    mesh->SetVertices({{-h, -h, 0.0f}, {h, -h, 0.0f}, {-h, h, 0.0f}, {h, h, 0.0f}});
    mesh->SetUvs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // The indices pick lower left (-4, -4), upper left (-4, 4) and lower right (4, -4), which runs
    // clockwise.
    mesh->SetTriangles({0, 2, 1});
    return mesh;
}

} // namespace

void TerrainTemplates::RegisterAll()
{
    DiggableBigTile::RegisterTemplate();
    engine::Templates::Register(std::string(kSlope), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::MeshRenderer>(SlopeMesh()).SetSortingLayerName(TerrainLayers::kSolid);
        const float h = kCell * 0.5f;
        // The same three corners as the mesh triangle, so the collision follows the visible slope;
        // change both together.
        root.AddComponent<engine::PolygonCollider>().SetPoints({{-h, -h}, {h, -h}, {-h, h}});
        root.SetTag("dirt");
    });
    // The piece gets its layer and order here but no sprite; whoever places it has to set one.
    engine::Templates::Register(std::string(kDirtBorder), [](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
        r.SetSortingLayerName(TerrainLayers::kSolid);
        r.SetSortingOrder(kDirtBorderOrder);
    });
    engine::Templates::Register(std::string(kWall), [](engine::SceneObject& root, const engine::Value&) {
        // Only breakable blocks are made from this template; merging leaves them out, so each holds
        // its own box until it breaks or a portal switches it off.
        root.AddComponent<engine::BoxCollider>().SetSize({kTile, kTile});
        // The children carry names from AutoTile's constants, so that they can be found by the
        // same names elsewhere.
        engine::SceneObject& back = root.CreateChild(std::string(AutoTile::kBackRendererChild));
        // The quad starts at (-8, -8) and is 16 wide and high, so it is centred and covers the
        // same area as the box collider.
        back.AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad({-kTile / 2, -kTile / 2, kTile, kTile}))
            .SetSortingLayerName(TerrainLayers::kSolid);
        engine::SceneObject& added = root.CreateChild(std::string(AutoTile::kAddedLayerChild));
        added.AddComponent<engine::SpriteRenderer>().SetSortingLayerName(TerrainLayers::kSolid);
        // The added layer starts hidden and shows nothing until it is activated.
        added.SetActive(false);
    });
    engine::Templates::Register(std::string(kWallSecondLayer), [](engine::SceneObject& root, const engine::Value&) {
        // One surface-patch piece, drawn over the wall's border.
        engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
        r.SetSortingLayerName(TerrainLayers::kSolid);
        r.SetSortingOrder(kPatchOrder);
    });
    SpringyMushroom::RegisterTemplate();
    MovingTemplates::RegisterAll();
    HardDirt::RegisterTemplate();
    DirtGemRock::RegisterTemplate();
    GemDirtShape::RegisterTemplate();
    DirtPile::RegisterTemplate();
    FountainHole::RegisterTemplate();
    BombableWall::RegisterTemplates();
    ReedClump::RegisterTemplates();
    GroundObjectTemplates::RegisterAll();
    HazardTemplates::RegisterAll();
    WaterTemplates::RegisterAll();
    // The corners at -0.5 and 0.5 put the origin in the middle: scaled to 48 by 16, the square
    // covers 48 by 16 units around the object's position, which must be the centre of the
    // rectangle.
    engine::Templates::Register(std::string(kFillingSquare), [](engine::SceneObject& root, const engine::Value&) {
        // A unit quad, scaled to the rectangle it fills.
        root.AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad({-0.5f, -0.5f, 1.0f, 1.0f}))
            .SetSortingLayerName(TerrainLayers::kSolid);
    });
}
