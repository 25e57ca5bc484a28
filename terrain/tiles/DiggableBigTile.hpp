#pragma once
// The block object of one editor tile of dirt: one quad (shared by all blocks), one box collider and an optional
// decoration drawing its four cells until the first dig touches one of them; then it divides and
// the cells show their own quarter objects. The built-in block makes those quarter objects only then
// (or when something asks for a cell's object): most blocks never divide.
#include <array>
#include <string_view>

#include "engine/core/Object.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Texture.hpp"

namespace engine {
class BoxCollider;
class MeshRenderer;
class SpriteRenderer;
}
class DiggableTile;
class DiggableTileSet;
class ITerrainLevel;
class MovingDiggableTileGroup;

class DiggableBigTile : public engine::Component {
public:
    // The template a dirt set names as its block object unless it names its own.
    static constexpr std::string_view kTemplateName = "tile_16_dirt";
    static constexpr float kSize = 16.0f;
    // Children of the block template.
    static constexpr std::string_view kTopSpriteChild = "top";
    static constexpr std::array<std::string_view, 4> kQuarterChildren = {"tile TL", "tile TR", "tile BR", "tile BL"};

    // Registers the block template ("tile_16_dirt": mesh, collider; the four quarters are made
    // when first needed, the top picture's child when the block first draws one).
    static void RegisterTemplate();
    // The block template's parts, for templates that build on it (moving and conveyor blocks, which
    // add parts to the quarters: theirs are made at once unless quartersOnDemand).
    static void BuildTemplateObject(engine::SceneObject& root, bool quartersOnDemand = false);
    // True for the quad the block template's quarters share until they draw on their own.
    static bool IsSharedQuarterMesh(const engine::MeshPtr& mesh);
    // True for the quad every block of the template draws (each through its own texture rectangle).
    static bool IsSharedBlockMesh(const engine::MeshPtr& mesh);

    // Binds the block to the cells at (xT, yT) ... (xT + 1, yT + 1) of the level's grid.
    void Init(ITerrainLevel* level, int xT, int yT, bool textureFlippedX, MovingDiggableTileGroup* movingTileGroup,
              const DiggableTileSet* tileset);
    // A whole block made at once over the editor tile with top-left cell (xTopLeft, yTopLeft) of
    // the level's grid: old dirt there goes quietly, four new cells of the set take its place,
    // and slopes and borders around it follow. nullptr when the set's block template is missing.
    static engine::SceneObject* CreateInstantly(ITerrainLevel& level, int xTopLeft, int yTopLeft,
                                                const DiggableTileSet& tileSet);
    // The same from a top-left corner in the level's own coordinates.
    static engine::SceneObject* CreateInstantly(ITerrainLevel& level, engine::Vec2 localTopLeft,
                                                const DiggableTileSet& tileSet);
    // Sets the texture coordinates the block shows: a texture rectangle on the shared quad, or its
    // own mesh's coordinates once it has one.
    void CalculateUVCoordinates(float xOffset, float yOffset);
    // The block's own mesh, made now (showing what the block showed) when it still draws the shared
    // quad: for whatever rewrites the block's texture coordinates. Null without a mesh renderer.
    const engine::MeshPtr& OwnMesh();
    // Quarter index's object (0 TL, 1 TR, 2 BR, 3 BL), made now if it was not yet; nullptr when the
    // block has none there.
    engine::SceneObject* Quarter(int index);
    // Where quarter index's centre is in the world, whether or not its object is made.
    engine::Vec2 QuarterCentre(int index) const;
    // The top picture's renderer, made with its child on first use for the built-in template (also
    // for what crawls through the block and leaves a trail on it); none when the block has no top.
    engine::SpriteRenderer* TopSpriteRenderer();
    void Divide(bool calculateUVForSmallTiles);
    // Gives each quarter its renderer (the shared quad, the block's texture) if it has none yet:
    // quarters draw only once their block divides, and most blocks never do.
    void MakeQuarterRenderers();
    void RemoveBigTile(bool destroyForReal);
    void Clear();

    // Links to the template's parts (found by name when the block wakes).
    engine::MeshRenderer* m_MeshRenderer = nullptr;
    engine::SpriteRenderer* m_TopSpriteRenderer = nullptr;
    engine::BoxCollider* m_Collider = nullptr;
    engine::Handle<engine::SceneObject> m_TopVariationObject;
    const DiggableTileSet* m_DiggableTileSet = nullptr;
    bool m_HasCalculatedUVCoordinates = false;
    std::array<engine::SceneObject*, 4> m_SmallTiles{};   // TL, TR, BR, BL
    std::array<engine::MeshRenderer*, 4> m_QuarterRenderers{};
    std::array<DiggableTile*, 4> m_DiggableTiles{};
    bool m_TextureFlippedX = false;
    bool m_Divided = false;
    engine::MeshPtr m_Mesh;   // its own mesh (OwnMesh), or none while it draws the shared quad
    ITerrainLevel* m_Level = nullptr;

protected:
    void OnAwake() override;

private:
    void FindParts();
    engine::MeshRenderer* BlockRenderer();
    void AddInternalEdge(int xT, int yT);
    bool m_PartsFound = false;
    bool m_TopMadeOnDemand = false;
    bool m_QuartersOnDemand = false;
    engine::TexturePtr m_QuarterTexture;   // the set's texture Init gave the quarters
};
