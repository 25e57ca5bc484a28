#pragma once
// One wall tile of a grid. It fills a whole editor tile (2 x 2 cells); the same tile is entered in
// all four cells. From the walls around it it computes an eight-neighbour mask and shows one
// border piece for that mask. Until its visible object is attached it is data only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Mesh.hpp"
#include "terrain/tiles/TileNeighbours.hpp"

namespace engine {
class MeshRenderer;
class SpriteRenderer;
}
class AutoTilingSet;
class Destructible;
class ITerrainLevel;
class TileGrid;

// What a breakable wall's crack object tells its wall; the crack object fills it in.
class IWallCrackLink {
public:
    virtual ~IWallCrackLink() = default;
    // The crack replaces the wall's side piece ("side crack").
    virtual bool ReplacesAutotileBorder() const = 0;
    virtual void Hide() = 0;
    virtual void Hit() = 0;
};

class AutoTile : public TileNeighbours {
public:
    static constexpr int kFullMask = 255;

    // Template names and children of the wall tile object.
    static constexpr std::string_view kTemplateName = "tile_16";
    static constexpr std::string_view kBackRendererChild = "tile_16_back";
    static constexpr std::string_view kAddedLayerChild = "tile_16_l1";
    // The hive's walls of kind 1 carry a second back layer drawn with the same texture window.
    static constexpr std::string_view kHiveBackLayerChild = "tile_16_back_layer 2";
    static constexpr std::string_view kBorderObjectName = "tile border";

    // The border piece a mask shows: its name ("" for none) and whether it is mirrored.
    struct BorderChoice {
        std::string name;
        bool flipX = false;
        bool sidePiece = false;
    };

    void Init(const AutoTilingSet* autoTileSet, engine::SceneObject* go, engine::MeshRenderer* meshRenderer,
              TileGrid* tileGrid, ITerrainLevel* level, int xTopLeft, int yTopLeft, bool breakable);
    // Binds the tile's visible object and its renderer, and places it on its editor tile.
    void AttachPrefab(engine::SceneObject* go, engine::MeshRenderer* meshRenderer);

    int CalculateBitTileValue();
    // The piece for a mask under the side-piece rules (wall above, crack, "side top" pictures).
    BorderChoice ChooseBorder(int mask) const;
    void CalculateUVCoordinates();
    void GenerateBorders();
    void CreateBorder(std::string_view name, bool flipX);
    // Breaks the wall (and the chain of breakable walls of its kind it touches).
    void Hit(bool allAtOnce, bool allowStoreForActivation, float delayFactor);

    // Tries one surface patch starting here.
    void AddPatch();

    bool TileIsFlipped() const { return m_TileIsFlipped; }
    void SetTileIsFlipped(bool flipped) { m_TileIsFlipped = flipped; }

    const AutoTilingSet* m_AutoTileSet = nullptr;
    engine::Handle<engine::SceneObject> m_GameObject;
    engine::SpriteRenderer* m_BorderSpriteRenderer = nullptr;
    engine::SpriteRenderer* m_AddedSprite = nullptr;
    engine::MeshRenderer* m_MeshRenderer = nullptr;
    ITerrainLevel* m_Level = nullptr;
    TileGrid* m_TileGrid = nullptr;
    engine::Handle<engine::SceneObject> m_AddedLayerObject;
    IWallCrackLink* m_Destructible = nullptr;
    bool m_DestructibleShouldBeDisabled = false;
    bool m_Breakable = false;
    std::vector<engine::Handle<engine::SceneObject>> m_SecretsInside;
    engine::Handle<engine::SceneObject> m_ReedClumpOnTop;
    engine::Handle<engine::SceneObject> m_HangingBanner;
    bool m_BelongsToGroup = false;
    int xT = 0;   // top-left cell
    int yT = 0;
    int m_BitTileValue = 0;
    int m_Id = 0;
    int SIZE = 1;
    bool m_HasExtraLayerTile = false;
    engine::Handle<engine::SceneObject> m_BorderObject;
    engine::MeshPtr m_Mesh;
    engine::MeshPtr m_BackLayerMesh;

private:
    std::string SidePiece(int code) const;
    bool m_TileIsFlipped = false;
};
