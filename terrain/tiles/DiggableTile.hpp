#pragma once
// One dirt cell (8 x 8 units) of a grid. It is drawn as a quarter of its 2 x 2 block until the
// block is first hit, then by its own quarter object. It decides what a dig of it does, which
// cells a dig leaves isolated, how its neighbours count for its borders, and its texture
// coordinates. A plain object: the level owns it, the grid cell points at it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Mesh.hpp"
#include "foundation/util/Int2.hpp"
#include "terrain/tiles/TileNeighbours.hpp"
#include "foundation/links/Hook.hpp"

class Animated;
class Collectible;
class DiggableBigTile;
class CircularFloodFill;
class DiggableTileSet;
class DirtObject;
class ITerrainLevel;
class MovingDiggableTileGroup;
class Projectile;
class TileGrid;

class DiggableTile : public TileNeighbours {
public:
    static constexpr std::string_view kDustPuffPool = "dust puff";
    static constexpr float kDustPuffDepth = 0.5f;
    static constexpr std::string_view kBorderTemplate = "tile_dig_border";
    static constexpr std::string_view kBorderObjectName = "Dirt border";

    struct BORDER_TILE {
        std::string name;
        engine::Handle<engine::SceneObject> go;
        bool flipX = false;
    };

    // Binds the cell to the level's front grid at (xT, yT) and registers it there. A row above or
    // below the grid moves the cell into the chained grid on that side; with no grid there the
    // cell is logged and left unregistered.
    void Init(ITerrainLevel* level, engine::SceneObject* go, const DiggableTileSet* tileset, bool isTriangle, int xT,
              int yT, bool addToList);
    // As Init, into a given grid (which need not belong to a level yet).
    void InitInGrid(ITerrainLevel* level, TileGrid* grid, engine::SceneObject* go, const DiggableTileSet* tileset,
                    bool isTriangle, int xT, int yT, bool addToList);

    // The cut of this cell; the shovel only names the digger.
    void HitTile(const engine::SceneObject* shovel, bool forceDustPuff);
    void DestroyDirtObject(bool createDebris, bool freeGems, bool forceDustPuff, bool destroyForReal);
    void CreateDebris();
    bool CheckForElementToRemove(bool freeGems);
    // Filled by the items folder: frees a pickup whose dirt was dug, at once.
    static inline Hook<void(Collectible& pickup)> s_FreeBuriedPickup{
        "DiggableTile.s_FreeBuriedPickup", LinkOwner::kItems};
    // Filled by the items folder: removes a pickup whose dirt went without being dug.
    static inline Hook<void(Collectible& pickup)> s_RemoveBuriedPickup{
        "DiggableTile.s_RemoveBuriedPickup", LinkOwner::kItems};

    // Filled by the enemy framework: frees a throwable whose dirt went.
    static inline Hook<void(Projectile& throwable)> s_FreeBuriedProjectile{
        "DiggableTile.s_FreeBuriedProjectile", LinkOwner::kEnemies};

    static void RemoveIsolatedTilesFromPosition(ITerrainLevel& level, int xT, int yT, int rangeX, int rangeY);
    // True when the cell went.
    bool CheckForTileToRemove();
    int GetNumberOfSurroundingTiles(bool includeDiagonals) const;
    DiggableTile* oppositeDiagonalTile() const;

    // 0 open, 1 same-set slope, 2 filled; position is one neighbour bit.
    int GetTilesInfo(int position) const;
    int GetBitTileInfo(bool withinLevelOnly) const;

    // Border pass over a rectangle (as the isolated-cell pass clamps it), and one cell's choice.
    static void GenerateBordersFromPosition(ITerrainLevel& level, int xT, int yT, int rangeX, int rangeY,
                                            bool forceCanCreateGround, bool withinLevelOnly);
    bool GenerateBorders(bool forceCanCreateGround, bool withinLevelOnly);
    void CreateBorder(std::string_view name, bool flipX, bool additive);
    void ReturnBorderPieces();

    // Coal fire: this cell catches and passes the fire on to its four sides.
    void BurnAndSpreadSpreadFireAround();
    // The burn delays of the coal body around this cell for a fire started at (x, y) of tileGrid:
    // depth first to the right, left, below and above, at most 500 cells from the call with
    // initCount. Cells whose delay this fire shortens join list and leave every other running fill.
    void SpreadFireFromPositionInstantly(int x, int y, TileGrid& tileGrid, std::vector<DiggableTile*>& list,
                                         std::vector<DiggableTile*>& flagList, bool initCount,
                                         const CircularFloodFill* owner = nullptr);

    // Puts the dirt body 4-connected to this cell into a moving group (a new "moving tile group"
    // under the level when group is nullptr); answers the group.
    MovingDiggableTileGroup* FloodTileForMovingGroup(MovingDiggableTileGroup* group);
    // Spiky dirt: its border pieces' spikes and its block's spiky top picture.
    void TriggerSpikes();
    void RetractSpikes();
    void ResetSpikes();
    void SpikeWarning(bool fast);

    void SetTriangleTileAngle(float angle);
    void CalculateUVCoordinatesFromGlobalPosition();
    void CalculateUVCoordinatesFromBigTile();

    // Same set means the same set ID.
    bool HasSameSet(const DiggableTile& other) const;
    int SetId() const;
    // The cell's world centre (its object's when it has one).
    engine::Vec2 WorldCenter() const;
    // The cell's object: its block's quarter is made now if the block has not made it yet.
    engine::SceneObject* Object() const;
    // Whether the cell still stands with an object (made or waiting in its undivided block).
    bool HasObject() const { return m_Go || (m_AwaitsQuarter && m_BigTile); }
    // The neighbour cell's offset for a neighbour bit (inline: the border passes ask eight times a cell).
    static constexpr Int2 NeighbourOffset(int position)
    {
        switch (position) {
        case TOP_LEFT: return {-1, -1};
        case TOP: return {0, -1};
        case TOP_RIGHT: return {1, -1};
        case LEFT: return {-1, 0};
        case RIGHT: return {1, 0};
        case BOTTOM_LEFT: return {-1, 1};
        case BOTTOM: return {0, 1};
        case BOTTOM_RIGHT: return {1, 1};
        default: return {0, 0};
        }
    }

    // The cell's object; empty while m_AwaitsQuarter (its block makes the quarter when first needed).
    engine::Handle<engine::SceneObject> m_Go;
    bool m_AwaitsQuarter = false;
    int m_Quarter = -1;   // which quarter of m_BigTile the cell is
    const DiggableTileSet* m_DiggableTileSet = nullptr;
    bool m_IsTriangle = false;
    float ANGLE = 0.0f;
    TileGrid* m_TileGrid = nullptr;
    engine::Handle<DiggableBigTile> m_BigTile;
    MovingDiggableTileGroup* m_MovingDiggableTileGroup = nullptr;
    Collectible* m_CollectibleInside = nullptr;
    Projectile* m_ProjectileInside = nullptr;
    DirtObject* m_ObjectInside = nullptr;
    bool m_SpawnParticlesWhenDestroyed = true;
    ITerrainLevel* m_Level = nullptr;
    std::vector<BORDER_TILE> m_BorderTiles;
    bool m_HasBeenFloodFilledForPath = false;
    bool m_Indestructible = false;
    bool m_IsHardDirt = false;
    engine::MeshPtr m_Mesh;
    int xT = 0;
    int yT = 0;
    bool m_CanCreateGround = false;
    bool m_RotateTriangle = true;
    bool m_Burnt = false;
    bool m_ScheduledToBeBurntByFloodFill = false;
    bool m_InstantFloodFilled = false;
    float m_DelayedBurnTimer = -1.0f;
    int m_BurningTimer = 0;
    bool m_Crumbling = false;
    bool m_InsideIsDeadly = false;
    static inline int safeCount = 0;
    bool m_AllowBordersNextToSolidTiles = false;
    int m_BitTileInfo = -1;
    bool m_HasBorders = true;

private:
    // The block's spiky top picture when this cell speaks for its undivided block.
    Animated* TopVariationAnimator() const;
    Animated* BlockTopAnimator() const;
    DiggableTile* NeighbourDirt(int position, bool withinLevelOnly = false) const;
    bool DestroysForReal() const;
};
