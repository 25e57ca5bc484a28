#pragma once
// The cell model of one level: what wall, dirt, water or solid object sits in each 8 x 8 cell, a set
// of property bits per cell, and links to the same layer's grid of the levels above and below, so
// that a look-up leaving the level through its top or bottom edge continues there.
// Column x counts right from the level's left edge, row y counts down from its top edge.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/util/Int2.hpp"

class AutoTile;
class DelayedActivation;
class DiggableTile;
class DiggableTileSet;
class ITerrainLevel;
class Level;
class PortalEnd;
class WaterEffect;
class WaterOverlay;
class WaterTile;

// Water tiles a zap reached, as its user keeps them between steps (tiles may die meanwhile).
using WaterTileList = std::vector<engine::Handle<WaterTile>>;
struct ActiveElectricityData;

class TileGrid : public engine::Component {
public:
    static constexpr int kCellSize = 8;   // world units
    static constexpr int m_ActivateBuildStepValue = 10;
    static constexpr int m_DeactivateBuildStepValue = 6;

    TileGrid() = default;
    ~TileGrid() override;

    enum PropertyFlags : uint32_t {
        BLOCKS_WATER = 1u,
        DESTROYS_WATER = 2u,
        SNAKE_BODY = 4u,
        STOP_SCREW_PLATFORM = 8u,
        BACKGROUND_DECO = 16u,
        REED_ON_TOP = 32u,
        TINKERPLATFORM = 64u,
        PORTAL = 128u,
        BEHIND_PORTAL = 256u,
        PORTAL_WALL = 512u,
        NO_DECORATION = 1024u,
        DIRT_DESTRUCTOR = 2048u,
        GRUB = 4096u,
        TOD_PLATFORM = 8192u,
        STOP_BADGER = 16384u,
        STOP_TRASHGOON_SPAWNING = 32768u,
        STOP_GHOST_CAST = 65536u,
        TILEABLE_SPIKE = 131072u,
        PORTAL_END = 262144u,
        BLOCKS_MOLE_THIEF = 524288u,
        GENIE_BOSS_CLOUD_PLATFORM = 1048576u,
    };

    // One cell. Look-ups hand out copies; changes go through the grid.
    struct TILE {
        AutoTile* m_AutoTile = nullptr;
        DiggableTile* m_DiggableTile = nullptr;
        WaterTile* m_WaterTile = nullptr;
        WaterOverlay* m_WaterOverlay = nullptr;
        WaterEffect* m_WaterEffect = nullptr;
        engine::SceneObject* m_Go = nullptr;
        PortalEnd* m_PortalLiquid = nullptr;
        uint32_t m_Properties = 0;
        int m_DirtPathValue = 0;
        int m_FillWaterValue = 0;
        bool m_HasWaterTile = false;

        void SetWaterTile(WaterTile* tile)
        {
            m_WaterTile = tile;
            m_HasWaterTile = tile != nullptr;
        }
        void RemoveWaterTile()
        {
            m_WaterTile = nullptr;
            m_HasWaterTile = false;
        }
    };

    // Coordinate conversions, level-local (callers subtract the level's position first).
    // Both coordinates truncate toward zero.
    static Int2 GridPositionFromPosition(engine::Vec2 pos);
    // As above, but rows above the level's top edge are -1, -2, ...
    static Int2 GridPositionFromPositionAllowNegative(engine::Vec2 pos);
    static engine::Vec2 TopLeftAtGridPosition(Int2 gridPosition);

    // Sizes the grid to w x h empty cells (replacing any earlier cells).
    void CreateGrid(int w, int h);
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    bool IsInside(int xT, int yT) const { return xT >= 0 && xT < m_Width && yT >= 0 && yT < m_Height; }

    // Look-ups. "Chained" ones continue one level up or down through the vertical neighbours;
    // a column outside this grid is never looked up in a neighbour.
    std::optional<TILE> GetTile(int xT, int yT, bool& outsideTile) const;
    // Chained; an empty cell where there is none.
    TILE GetTile(int xT, int yT) const;
    // Inline for the cells of this grid, as GetDiggableTile.
    AutoTile* GetAutoTile(int xT, int yT) const
    {
        if (IsInside(xT, yT)) return CellAt(xT, yT)->m_AutoTile;
        return GetChainedAutoTile(xT, yT);
    }
    AutoTile* GetAutoTile(int xT, int yT, bool& outsideTile) const;
    AutoTile* GetAutoTileWithinLevel(int xT, int yT) const
    {
        return IsInside(xT, yT) ? CellAt(xT, yT)->m_AutoTile : nullptr;
    }
    // Inline for the cells of this grid: the border and dig passes ask for every neighbour.
    DiggableTile* GetDiggableTile(int xT, int yT, bool withinLevelOnly) const
    {
        if (IsInside(xT, yT)) return CellAt(xT, yT)->m_DiggableTile;
        return withinLevelOnly ? nullptr : GetChainedDiggableTile(xT, yT);
    }
    // The dirt and wall of the eight cells around (xT, yT), in the order of the neighbour bits
    // (top-left, top, top-right, left, right, bottom-left, bottom, bottom-right), as GetDiggableTile
    // and GetAutoTile (GetAutoTileWithinLevel when withinLevelOnly) answer them one by one. Away
    // from the edges the three rows are read directly: the border passes ask it of every dirt cell.
    struct Around {
        DiggableTile* dirt[8];
        AutoTile* wall[8];
    };
    void GetAround(int xT, int yT, bool withinLevelOnly, Around& out) const
    {
        static constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
        static constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
        if (xT >= 1 && yT >= 1 && xT + 1 < m_Width && yT + 1 < m_Height) {
            const Cell* c = CellAt(xT, yT);
            const ptrdiff_t w = m_Width;
            for (int i = 0; i < 8; ++i) {
                const Cell& n = c[kDy[i] * w + kDx[i]];
                out.dirt[i] = n.m_DiggableTile;
                out.wall[i] = n.m_AutoTile;
            }
            return;
        }
        for (int i = 0; i < 8; ++i) {
            const int x = xT + kDx[i];
            const int y = yT + kDy[i];
            out.dirt[i] = GetDiggableTile(x, y, withinLevelOnly);
            out.wall[i] = withinLevelOnly ? GetAutoTileWithinLevel(x, y) : GetAutoTile(x, y);
        }
    }
    engine::SceneObject* GetGenericTile(int xT, int yT) const;
    bool IsSolidTile(int xT, int yT) const;
    PortalEnd* GetPortalEnd(int xT, int yT) const;
    // True when the flag is set, and true where there is no cell: nothing outside may be assumed free.
    bool GetProperty(int xT, int yT, uint32_t property) const;
    bool GetProperties(int xT, int yT, uint32_t properties) const;
    bool GetPropertyWithinLevel(int xT, int yT, uint32_t property) const;
    bool GetPropertiesWithinLevel(int xT, int yT, uint32_t properties) const;
    uint32_t GetPropertyValue(int xT, int yT) const;

    // The four dirt tiles of one editor tile of the level's front grid: top-left, top-right,
    // bottom-right, bottom-left; none where the cell has no dirt or a triangle.
    static void GetSmallDiggableTiles(const TileGrid& frontGrid, int xEditorTile, int yEditorTile,
                                      DiggableTile* (&tiles)[4]);

    // Changes. Positions outside the own cells change nothing (and are caller errors for the adds).
    void AddTile(AutoTile* autoTile, int xT, int yT, bool addToList);
    // AddTile over the cells [xT, xT + count) of row yT (all inside), straight into the row: a group
    // of walls fills thousands of cells. place(x, current, listed) answers the tile for a cell
    // (current: its wall now; nullptr leaves the cell as it is) and whether it joins the tile list;
    // a placed cell also gets properties.
    template <class Place>
    void AddTilesInRow(int xT, int yT, int count, uint32_t properties, Place&& place)
    {
        if (count <= 0 || !IsInside(xT, yT) || !IsInside(xT + count - 1, yT)) return;
        Cell* cell = CellAt(xT, yT);
        for (int x = xT; x < xT + count; ++x, ++cell) {
            bool listed = false;
            AutoTile* tile = place(x, cell->m_AutoTile, listed);
            if (!tile) continue;
            cell->m_AutoTile = tile;
            cell->m_Properties |= properties;
            if (listed) m_AutoTiles.push_back(tile);
        }
    }
    void AddDiggableTile(DiggableTile* diggableTile, int xT, int yT, bool addToList);
    void AddGenericTile(engine::SceneObject* go, int xT, int yT);
    void RemoveTile(int xT, int yT);
    void RemoveGenericTile(int xT, int yT);
    // Clears the cell only; the tile stays in the dirt list.
    void RemoveDiggableTile(int xT, int yT);
    void SetProperty(int xT, int yT, uint32_t property);
    void SetProperties(int xT, int yT, uint32_t properties);
    void RemoveProperty(int xT, int yT, uint32_t property);
    void RemoveProperties(int xT, int yT, uint32_t properties);
    void SetPortalEnd(int xT, int yT, PortalEnd* portalEnd);
    void SetAddedLayer(int xT, int yT);

    // Showing and hiding the level's tiles in batches over frames.
    static constexpr int kActivateAllAtOnceStep = 100000;
    static constexpr int kDeactivationTriggerFrames = 80;
    static constexpr int kSideRoomDeactivationStart = 76;
    void ActivateTiles(bool allAtOnce);
    void DeactivateTiles();
    bool IsChunkDeactivating() const;
    engine::Routine DoActivateTiles(bool allAtOnce);
    engine::Routine DoDeactivateTiles();
    void OnActivationComplete();
    // Each live delayed-activation object of the level, in list order.
    void ForEachDelayedActivation(const std::function<void(DelayedActivation&)>& call);
    bool IsFrontGridOfItsLevel() const;

    // Slopes in the empty cells where dirt meets open ground at a right angle, around (xT, yT);
    // with addToInitialTileList only that cell is looked at and new slopes join the level's
    // initial-border list.
    void AddTriangleCornersFromPosition(int xT, int yT, int rangeX, int rangeY, bool addToInitialTileList,
                                        bool withinLevelOnly);
    engine::SceneObject* CreateTriangleCornerAtPosition(int x, int y, float angle, const DiggableTileSet* tileSet,
                                                        bool addToInitialTileList, DiggableTile& diggableTile);

    // Dressing from the grid's own cells (terrain/objects/GridDecorations.cpp): background pillars on
    // a back grid's decoration walls, reed clumps on free wall tops, banners on big breakable walls.
    void CreateBackgroundColumns();
    void AddReedsToLevel();
    void AddHangingBanners();

    // Joins the solid, unbreakable wall blocks of one kind into rectangles handed to the level.
    void MergeTiles();

    // Breaking walls, burning coal and crumbling ash.
    static constexpr float kBreakDelayStepSeconds = 0.06f;
    static constexpr float kFireSpreadSeconds = 0.11f;
    static constexpr int kBurningFrames = 30;
    static constexpr int kCrumbleFrames = 17;
    static constexpr float kCrumbleNearUnits = 10.0f;
    struct CrumbleCorData {
        engine::RoutineHandle cor;
        engine::Vec3 pos;
        int frames = kCrumbleFrames;
    };
    // A destruction kept for when the level opens its side rooms.
    struct StoredDestruction {
        AutoTile* autoTile = nullptr;
        float delay = 0.0f;
    };
    static void BreakTile(TileGrid& tilegrid, int x, int y);
    void DestroyFromPosition(AutoTile* autoTile, float delay, bool storeForWhenActive);
    void PlayCoroutines();
    engine::Routine DoDestroyFromPosition(AutoTile* autotile, float delay);
    void SpreadFireFromPosition(int xT, int yT);
    static engine::Routine DoSpreadFire(int xT, int yT, TileGrid* tileGrid, float time);
    void DelayedCrumble(engine::Vec3 pos);
    engine::Routine DoCrumble(engine::Vec3 pos, CrumbleCorData* data);

    // Burning steps of the tiles on fire, last to first (from the fixed step).
    void BurnTiles();
    std::vector<StoredDestruction> eList;
    std::vector<DiggableTile*> m_TilesOnFire;
    int m_TotalCoroutines = 0;
    std::vector<std::unique_ptr<CrumbleCorData>> m_CrumbleList;

    // Dirt paths: every full 2 x 2 dirt block gets its distance, through full dirt blocks, from the
    // blocks around the hero (0 within the seed window, +2 per block step; kUnreachedPathValue
    // where no path leads). Tunnelling enemies step toward smaller values.
    static constexpr int kUnreachedPathValue = 1000;
    void GenerateDirtPathData(engine::Vec2 playerPosition, int numSide, int numDown, int numUp);
    void CheckTileForPath(int x, int y, int value);
    bool IsFullDiggableTile(int x, int y) const;
    std::deque<Int2> m_PathCurrentList;

    // Collects the walls connected to `tile` (steps of tileSize cells) that floodFillCondition
    // accepts; of those, the ones addToListCondition accepts are listed, breadth first.
    // Previous is nullptr for the start tile.
    using FloodFillCondition = std::function<bool(AutoTile* tile, AutoTile* previous)>;
    using AddToListCondition = std::function<bool(AutoTile* tile, AutoTile* previous)>;
    std::vector<AutoTile*> FloodFillFromTile(AutoTile* tile, const FloodFillCondition& floodFillCondition,
                                             const AddToListCondition& addToListCondition, int tileSize) const;

    // Water (terrain/TileGridWater.cpp): one water step is StepWaterTiles on every active level's
    // grid, then UpdateWaterTileGrid on the same grids in the same order.
    static constexpr int kMaxWaterTiles = 249;   // past this, far-below tiles freeze and are culled
    static constexpr int kMaxCulledPerGrid = 10;
    void StepWaterTiles();
    void UpdateWaterTileGrid();
    // One water step over the grids, in their order; answers the tiles counted right after each
    // grid's step (the stage keeps it as its total for the next step).
    static int RunWaterStep(const std::vector<TileGrid*>& grids);
    // Registers the tile in its cell (when the cell is this grid's) and lists it.
    void AddWaterTile(WaterTile* tile);
    // Unlists and destroys the cell's tile; a cell outside the grid or without water changes nothing.
    void RemoveWaterTile(int xT, int yT);
    // Chained like the other look-ups; a tile being destroyed counts as none.
    WaterTile* GetWaterTile(int xT, int yT) const;
    bool HasWaterTile(int xT, int yT) const;
    // This grid's cells only: outside it there is no tile.
    WaterTile* GetWaterTileWithinLevel(int xT, int yT) const;
    bool TryGetWaterTileWithinLevel(int xT, int yT, WaterTile*& tile) const;
    // Outside the grid nothing is written.
    void SetFillWaterValue(int xT, int yT, int value);
    void SetCellWaterTile(int xT, int yT, WaterTile* tile);
    void ClearCellWaterTile(int xT, int yT);
    void SetCellWaterEffect(int xT, int yT, WaterEffect* effect);
    void SetCellWaterOverlay(int xT, int yT, WaterOverlay* overlay);
    // Edge effects and surface overlays of the grid's water (terrain/water/WaterEffect.cpp, WaterOverlay.cpp).
    void StepWaterEffects();
    void StepWaterOverlays();

    // Electricity in water and the delayed tile redraws, shared by every grid of the stage
    // (terrain/water/WaterElectricity.cpp). A user registers its zap every fixed step and hands in
    // the tiles it got last; the delayed updater spreads the zaps, redraws and switches materials.
    // Queued tiles, grids and users that die before a pass are skipped by it.
    using ElectricityCallback = std::function<void(const WaterTileList&)>;
    // sizeInTiles (0, 0) is a point search, else the half extents of a box. A user given here
    // that is gone by the pass gets no callback.
    static void RegisterElectricityData(bool active, engine::Vec3 position, TileGrid* tileGrid,
                                        WaterTileList& waterTilesElectrified, ElectricityCallback reassignCallback,
                                        Int2 sizeInTiles, engine::Component* user = nullptr);
    static void ProcessElectricityData();
    static void DoDelayedUpdateWaterSprites();
    static void DoDelayedUpdateElectrifiedMaterials();
    static void CleanStaticElectricityData();
    static void RegisterWaterTileForUpdateElectrifiedMaterial(WaterTile* tile);
    static void RegisterWaterTileForUpdateSprite(WaterTile* tile);
    static std::vector<WaterTile*> WaterTilesTouching(engine::Vec3 position, const TileGrid& grid, bool groupProcessing);
    static std::vector<WaterTile*> WaterTilesTouchingBox(engine::Vec3 position, Int2 sizeInTiles,
                                                         const TileGrid& tileGrid, bool groupProcessing);
    // The body of water connected to the tile, within the world y cut-offs.
    static std::vector<WaterTile*> WaterTilesTouching(WaterTile& waterTile, float botYCutoff, float topYCutoff,
                                                      bool groupProcessing);
    static std::vector<engine::Handle<WaterTile>> m_WaterTilesToUpdateElectrifiedMaterials;
    static std::vector<engine::Handle<WaterTile>> m_WaterTilesToUpdateSprites;
    static std::vector<ActiveElectricityData> m_ActiveElectricityDatas;
    static std::vector<engine::Handle<WaterTile>> m_WaterTilesToResetElectricityFlags;
    static inline int m_LastFrameDidDelayedUpdateElectrifiedMaterials = -1;
    static inline int m_LastFrameDidDelayedUpdateWaterSprites = -1;
    static inline int m_LastFrameProcessedActiveElectricityData = -1;

    void SetLevel(Level* level) { m_Level = level; }
    Level* GetLevel() const { return m_Level; }
    bool Activated() const { return m_Activated; }

    int m_Width = 0;
    int m_Height = 0;
    Level* m_Level = nullptr;
    ITerrainLevel* m_TerrainLevel = nullptr;   // the same level, as terrain code sees it
    std::vector<AutoTile*> m_AutoTiles;
    std::vector<DiggableTile*> m_DiggableTiles;
    std::vector<WaterTile*> m_WaterTiles;
    std::vector<WaterEffect*> m_WaterEffects;
    std::vector<AutoTile*> m_TopBorderTiles;
    TileGrid* m_PreviousVerticalGrid = nullptr;   // same layer, level directly above
    TileGrid* m_NextVerticalGrid = nullptr;       // same layer, level directly below
    bool m_Activated = false;
    bool m_FirstActivationIsComplete = false;
    int m_DelayedDeactivationTimer = 0;
    engine::RoutineHandle m_ActivateTiles;
    engine::RoutineHandle m_DeactivateTiles;
    bool debug_activating = false;
    bool debug_deactivating = false;

protected:
    void OnFixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // A cell as the grid keeps it: what building, digging and walking read, 32 bytes a cell (a
    // stage's grids hold tens of thousands and are cleared at every build)...
    struct Cell {
        AutoTile* m_AutoTile = nullptr;
        DiggableTile* m_DiggableTile = nullptr;
        engine::SceneObject* m_Go = nullptr;
        uint32_t m_Properties = 0;
        int m_DirtPathValue = 0;
    };
    // ...and its water and portal side, which a grid only has once something there is set
    // (most rooms hold neither).
    struct WaterCell {
        WaterTile* m_WaterTile = nullptr;
        WaterOverlay* m_WaterOverlay = nullptr;
        WaterEffect* m_WaterEffect = nullptr;
        PortalEnd* m_PortalLiquid = nullptr;
        int m_FillWaterValue = 0;
        bool m_HasWaterTile = false;

        void SetWaterTile(WaterTile* tile)
        {
            m_WaterTile = tile;
            m_HasWaterTile = tile != nullptr;
        }
        void RemoveWaterTile()
        {
            m_WaterTile = nullptr;
            m_HasWaterTile = false;
        }
    };

    DiggableTile* GetChainedDiggableTile(int xT, int yT) const;
    AutoTile* GetChainedAutoTile(int xT, int yT) const;
    size_t IndexOf(int xT, int yT) const { return static_cast<size_t>(yT) * m_Width + xT; }
    const Cell* CellAt(int xT, int yT) const { return &m_Grid[IndexOf(xT, yT)]; }
    Cell* CellAt(int xT, int yT) { return &m_Grid[IndexOf(xT, yT)]; }
    // The cell's water side, or nullptr while the grid has none.
    const WaterCell* WaterCellAt(int xT, int yT) const
    {
        return m_WaterCells.empty() ? nullptr : &m_WaterCells[IndexOf(xT, yT)];
    }
    // The cell's water side, made for the whole grid on first use.
    WaterCell& WaterCellFor(int xT, int yT);
    // Both sides of one own cell, as look-ups hand them out.
    TILE Composed(int xT, int yT) const;
    // The grid that holds the chained cell (this one or a vertical neighbour), with xT, yT turned
    // into its coordinates, or nullptr; sets outsideTile as the look-up rules say.
    const TileGrid* ChainedGrid(int& xT, int& yT, bool& outsideTile) const;
    // The chained cell, or nullptr.
    const Cell* ChainedCell(int xT, int yT, bool& outsideTile) const;
    int ShiftTo(const TileGrid& neighbour) const;
    void UnlinkNeighbours();
    void CleanWaterGaps();
    void AddWater(int left, int right, int bottom, int top, bool facingRight, bool falling);
    void EraseWater(int left, int right, int bottom, int top, bool withEffect);
    void ReleaseWaterTiles();
    // A new tile object from the water tile set's template, under the grid's object.
    WaterTile* CreateWaterTileObject();
    // Unlists, unregisters and destroys one tile.
    void DestroyWaterTile(WaterTile& tile);
    // Empties the cell when it still holds the tile (liveness aside: a dying tile asks too).
    void ForgetWaterTile(int xT, int yT, const WaterTile& tile);
    friend class WaterTile;

    std::vector<Cell> m_Grid;              // row-major, m_Width x m_Height
    std::vector<WaterCell> m_WaterCells;   // the same cells' water sides, or empty
};
