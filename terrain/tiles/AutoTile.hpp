#pragma once
// One wall tile of a grid. It fills a whole editor tile (2 x 2 cells); the same tile is entered in
// all four cells. From the walls around it it computes an eight-neighbour mask and shows one
// border piece for that mask. Until its visible object is attached it is data only.
#include <memory>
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

    // What few walls carry (a secret inside, decorations on top, a surface patch, the hive's second
    // back layer). A room builds thousands of wall cells, so these sit apart, made on first write.
    struct Extras {
        engine::SpriteRenderer* m_AddedSprite = nullptr;
        engine::Handle<engine::SceneObject> m_AddedLayerObject;
        std::vector<engine::Handle<engine::SceneObject>> m_SecretsInside;
        engine::Handle<engine::SceneObject> m_ReedClumpOnTop;
        engine::Handle<engine::SceneObject> m_HangingBanner;
        engine::MeshPtr m_BackLayerMesh;
    };
    // Read-only view: a wall without any answers an empty record (nothing is made).
    const Extras& GetExtras() const;
    Extras& EditExtras();
    bool HasExtras() const { return m_Extras.p != nullptr; }

    const AutoTilingSet* m_AutoTileSet = nullptr;
    engine::Handle<engine::SceneObject> m_GameObject;
    engine::SpriteRenderer* m_BorderSpriteRenderer = nullptr;
    engine::MeshRenderer* m_MeshRenderer = nullptr;
    ITerrainLevel* m_Level = nullptr;
    TileGrid* m_TileGrid = nullptr;
    IWallCrackLink* m_Destructible = nullptr;
    bool m_DestructibleShouldBeDisabled = false;
    bool m_Breakable = false;
    bool m_BelongsToGroup = false;
    bool m_HasExtraLayerTile = false;
    int xT = 0;   // top-left cell
    int yT = 0;
    int m_BitTileValue = 0;
    int m_Id = 0;
    int SIZE = 1;
    engine::Handle<engine::SceneObject> m_BorderObject;
    engine::MeshPtr m_Mesh;

private:
    std::string SidePiece(int code) const;
    // A copied wall gets its own copy of the record.
    struct ExtrasBox {
        std::unique_ptr<Extras> p;
        ExtrasBox() = default;
        ExtrasBox(const ExtrasBox& o) : p(o.p ? std::make_unique<Extras>(*o.p) : nullptr) {}
        ExtrasBox(ExtrasBox&&) noexcept = default;
        ExtrasBox& operator=(const ExtrasBox& o)
        {
            if (this != &o) p = o.p ? std::make_unique<Extras>(*o.p) : nullptr;
            return *this;
        }
        ExtrasBox& operator=(ExtrasBox&&) noexcept = default;
    };
    ExtrasBox m_Extras;
    bool m_TileIsFlipped = false;
};
