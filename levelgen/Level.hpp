#pragma once
// One room of a stage (or of the hub): owns a front and a back tile grid, the wall and dirt tiles
// entered in them, the objects built from its level chunk file, and the room's identity.
// The importer reads the chunk into it; BuildNextStep then makes the visible dirt and wall objects
// in batches.
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/Int2.hpp"
#include "levelgen/BlockChallengeLevelLinks.hpp"
#include "levelgen/generator/KeyElement.hpp"
#include "levelgen/generator/LevelGeneratorTypes.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/objects/IGroundLevel.hpp"

class AutoTile;
class BubbleBlock;
class BubbleBlockGroup;
class RidurCapsule;
class IAmbushBomb;
class IAmbushPlatform;
class AutoTilingSet;
class DiggableTile;
class DiggableTileSet;
class ILevelContext;
class IPathFollower;
class IProductionLineMouth;
class IPortalEnd;
class IWarpDoor;
class ObjectImporter;
class StateMachine;
class Reset;
class TileGrid;
class WallCrack;

// The vault rooms' own events (the floor opening, the floor debris), owned by the bosses' folder: the
// cutscene that opens the floor and the drill machine reach them through the level.
class IVaultRoomEvents {
public:
    virtual ~IVaultRoomEvents() = default;
    virtual void OpenFloor() = 0;
    virtual void SpawnRandomDebris() = 0;
};

class Level : public engine::Component, public ITerrainLevel, public IMovingLevel, public IGroundLevel {
public:
    // A chunk cell whose visible object is made later, step by step.
    struct STORED_TILE {
        std::string layer;
        std::string name;
        int xT = 0;   // editor tiles, as placed
        int yT = 0;
        int rotation = 0;
        bool flippedX = false;
    };
    // A possible side exit after the room's choice; the room exit code turns these into exits.
    struct SIDE_EXIT_CHOICE {
        STORED_TILE cell;
        bool isExtraSideExitToDelete = false;
    };
    struct MERGED_TILE_GROUP {
        engine::Rect rect;   // grid cells of the room: x, y (top row), width, height
        const AutoTilingSet* tileset = nullptr;
    };

    // Wall set indices a level asks for.
    static constexpr int kFrontWallSet = 0;
    static constexpr int kSecondFrontWallSet = 1;   // "Tile_16_2"
    static constexpr int kBackWallSet = 2;

    static constexpr int kBuildStepTiles = 100;
    static constexpr int kBuildAllAtOnceExtraTiles = 2000;

    Level();
    ~Level() override;

    // The stage's services for every level. Never null: a default stands in until the stage sets one.
    static ILevelContext& Context();
    // Passing nullptr restores the default. The caller keeps the context alive while it is set.
    static void SetContext(ILevelContext* context);
    // Whether a context other than the default is installed.
    static bool HasContext();

    // Raised for every parameter cell ("Editor_slow", ...) with the room, its editor tile and the name.
    static engine::Event<Level&, Int2, const std::string&> OnEditorParameterEvent;

    // Sizes both grids to 2x by 2y cells (x, y in editor tiles).
    void CreateGrid(int x, int y);
    const AutoTilingSet* GetAutoTileSet(int index) const;
    const DiggableTileSet* GetDiggableTileSet() const;
    int GetObjectPositionId(int xT, int yT) const { return xT + yT * m_Width; }

    // Portals: the room has portal ends; the room below has; a world point lies in one of them.
    bool HasPortal() const;
    bool NextLevelHasPortal() const;
    bool IsPointInPortal(engine::Vec3 position) const;
    bool IsPointInPortal(engine::Vec2 worldPoint) const override { return IsPointInPortal(engine::Vec3{worldPoint.x, worldPoint.y, 0.0f}); }
    // Every portal end builds its opening, in the order the room placed them.
    void BuildPortals() override;

    // Builds one chunk cell (x, y as placed); answers the object made, or nullptr.
    engine::SceneObject* CreateObject(std::string_view layer, const std::string& name, int xT, int yT, int rotation,
                                      bool flippedX);
    // Places the template for a cell name on editor tile (xT, yT); nullptr when there is none.
    engine::SceneObject* InstantiateObjectAtGridPosition(const std::string& name, int xT, int yT,
                                                         bool flippedXInEditor, int rotation);
    // Records a merged wall group and, with addTilesToGrid, fills its cells with wall tiles.
    void AddMergedTileGroup(const engine::Rect& rect, const AutoTilingSet* tileset, bool addTilesToGrid,
                            bool waterColumns, bool isEntrancePlate);
    // The four dirt tiles of the editor tile holding grid cell (xT, yT), stored for a later build.
    std::vector<DiggableTile*> BuildDiggableTile(int xT, int yT, bool indestructible, bool isFromHardDirt);
    // Builds the next batch of stored tiles; true once the room is fully built.
    bool BuildNextStep(bool allAtOnce);
    // Draws how many spores the room gets and takes each with a drawn variant.
    void CreateSpores();
    // Fifteen surface patches at candidates drawn from m_PatchList, after plain walls of the
    // start and end rooms are marked.
    void AddPatches();
    // The dirt border objects a room with that many initial-border dirt tiles adds to the stage's pool.
    static int DirtBorderPoolSize(int initialBorderTiles);

    // What the resettable objects and the removal events ask of their level.
    void AddResetObject(engine::SceneObject& object) override;
    void RemoveResetObject(engine::SceneObject& object) override;
    int SpecialRoomType() const override { return static_cast<int>(m_SpecialType); }
    // The level of the front grid directly below, or nullptr.
    ILevelLink* LevelBelow() const override;
    // Each walks the reset list in order, dropping destroyed entries first. Deactivate and
    // Activate also set m_Activated; Reset leaves it alone.
    void Reset();
    void Deactivate();
    void Activate(int enemyLogicDelay);

    // The level as terrain code sees it (the same object: one chain with ILevelLink).
    ITerrainLevel& TerrainLink() { return *this; }
    engine::SceneObject& LevelObject() override { return GetObject(); }
    int LevelWidth() const override { return m_Width; }
    int LevelHeight() const override { return m_Height; }
    bool IsMirrored() const override { return m_FlippedX; }
    const std::string& LevelName() const override { return m_LevelName; }
    // The chunk's name, or the object's for a room read from no chunk (for log lines).
    const std::string& DisplayName() const { return m_LevelName.empty() ? GetObject().Name() : m_LevelName; }
    bool IsSideRoomLevel() const override { return m_IsSideRoom; }
    bool IsBossLevel() const override { return m_IsBossLevel; }
    bool HasTunnelEntrance() const override { return m_HasTunnelEntrance; }
    TileGrid* FrontTileGrid() const override { return m_TileGrid; }
    TileGrid* BackTileGrid() const override { return m_TileGrid_back; }
    std::vector<DiggableTile*>& SpikeyDirtTiles() override { return m_SpikeyDirtTiles; }
    std::vector<AutoTile*>& PatchList() override { return m_PatchList; }
    std::vector<DiggableTile*>& DiggableTilesForInitialBorders() override { return m_DiggableTilesForInitialBorders; }
    std::vector<engine::SceneObject*>& DelayedActivationObjects() override { return m_DelayedActivationObjects; }
    DiggableTile& NewOwnedDiggableTile() override;
    void AddMergedTileGroup(const engine::Rect& rect, const AutoTilingSet* tileset) override
    {
        AddMergedTileGroup(rect, tileset, false, false, false);
    }

    TileGrid* FrontGrid() const { return m_TileGrid; }
    TileGrid* BackGrid() const { return m_TileGrid_back; }

    // Identity and placement.
    int m_Width = 0;    // editor tiles
    int m_Height = 0;
    bool m_FlippedX = false;
    std::string m_LevelName;
    int m_LevelIndex = 0;
    int m_ProgressionValue = 0;
    bool m_IsTutorialChunk = false;
    bool m_IsSideRoom = false;
    // A room played on its own (a test room, no stage around it): it may have no entrance.
    bool m_PlayedAlone = false;
    ::SpecialRoomType m_SpecialType = ::SpecialRoomType::NONE;
    bool m_ForcedSimpleCrack = false;
    bool m_ForceTinyExitForRegularShrunkLevel = false;
    bool m_ReducedGems = false;
    int m_GroupID = 0;
    engine::RandomState m_RandomState;
    int m_RandomizedSet = 0;   // 0 or 1: which of the A/B switch variants this room builds
    bool m_Activated = true;
    // Objects whose Reset component this level resets, deactivates and reactivates; each joins when it starts.
    std::vector<engine::Handle<engine::SceneObject>> m_ResetObjects;

    // Grids and building.
    TileGrid* m_TileGrid = nullptr;
    TileGrid* m_TileGrid_back = nullptr;
    std::vector<STORED_TILE> m_StoredTiles;
    int buildIndex = 0;
    std::vector<DiggableTile*> m_DiggableTilesForInitialBorders;
    std::vector<DiggableTile*> m_SpikeyDirtTiles;
    std::vector<AutoTile*> m_PatchList;
    std::vector<engine::SceneObject*> m_DelayedActivationObjects;
    // Extra wall quads outside the room (a decision room's side walls).
    std::vector<engine::Handle<engine::SceneObject>> m_FillingSquares;
    std::vector<MERGED_TILE_GROUP> m_MergedTileGroups;
    bool m_MergedTilesInXml = false;
    std::vector<int> m_DontInstantiateAtXY;

    // Filled while the cells are built.
    std::vector<IPathFollower*> m_PathObjects;
    std::vector<IProductionLineMouth*> m_ProductionLineMouths;
    std::vector<IPortalEnd*> m_PortalEnds;
    std::vector<IPathFollower*> m_Mushdooms;
    std::vector<ObjectImporter*> m_ConnectionObjects;
    std::vector<STORED_TILE> m_PossibleSideExits;
    std::vector<SIDE_EXIT_CHOICE> m_SideExitChoices;
    bool m_HasAnyForcedOpenExit = false;
    int m_ContinuousThreat1Value = 0;
    int m_ContinuousThreat2Value = 0;
    bool m_NoEvent = false;
    // The room's bubble blocks in placement order, and the groups that keep their timers in step.
    std::vector<engine::Handle<BubbleBlock>> m_BubbleBlocks;
    std::vector<std::shared_ptr<BubbleBlockGroup>> m_BubbleBlockGroups;

    // Openings (made by RoomExit::Create). Normal exits come first, newest first; side-room exits
    // follow in the order made; a warp door's exit stays last.
    std::shared_ptr<RoomExit> m_Entrance;
    std::vector<std::shared_ptr<RoomExit>> m_Exits;
    std::vector<std::shared_ptr<RoomExit>> m_Exits_save;
    RoomExit::GEOMETRY m_EntranceGeometry_Save = RoomExit::GEOMETRY::NONE;
    bool bottomExitIsOnTheRight = false;
    SideRoomInfo m_SideRoomInfo;   // LevelGenerator::SIDE_ROOM_INFO
    // The shop templates the room's "Didarod_chest" cells became, in order.
    std::vector<std::string> m_ShopTypes;
    // The room's warp door, set by the door when it is set up; none until then.
    IWarpDoor* m_WarpDoor = nullptr;
    // Turns the warp door of a side room reached through one towards the room's middle.
    void AddWarpDoorToSideRoom();
    // This side room's door faces the room's middle and leads back to the front room; the front
    // room's door leads here and takes the same mirroring.
    void CoupleWarpDoorWith(const Level& front);
    // What the stage generator filtered this room's chunk by (main-path rooms).
    std::vector<std::string> m_ThemeFilter;
    std::vector<std::string> m_BannedFilter;
    std::vector<std::string> m_AddedBannedList;

    // The stage chain: set by the stage generator as it links each new level to the one it was
    // reached from.
    Level* m_PreviousLevel = nullptr;
    std::vector<Level*> m_NextLevels;
    bool m_HasSetNextLevels = false;
    bool m_IsSacrificeRoom = false;
    bool m_IsBossConnectionLevel = false;
    // The drill capsule serving this level, from its set-up until it is destroyed.
    RidurCapsule* m_RidurCapsule = nullptr;
    bool m_LockCameraToCenter = false;
    bool m_IsVurezuvarLevel = false;   // the hub's shop
    bool m_HasSideRidurGameplay = false;
    bool m_HasLanceGameplay = false;
    bool m_HasQueenBeeGameplay = false;
    bool m_ForceMainElement = false;
    // Camera limits (the stage controller computes them): whether the camera stops at an edge,
    // and by how much it is pulled in there (world units).
    bool m_CameraStopsRight = false;
    bool m_CameraStopsLeft = false;
    bool m_CameraStopsUp = false;
    bool m_CameraStopsDown = false;
    float DECAL_RIGHT = 0.0f;
    float DECAL_LEFT = 0.0f;
    float DECAL_UP = 0.0f;
    float DECAL_DOWN = 0.0f;
    engine::Vec2 LevelPosition() const override;
    int WidthTiles() const override { return m_Width; }
    int HeightTiles() const override { return m_Height; }
    LevelCameraStops CameraStops() const override
    {
        return {m_CameraStopsLeft, m_CameraStopsRight, m_CameraStopsUp, m_CameraStopsDown,
                DECAL_LEFT,        DECAL_RIGHT,        DECAL_UP,        DECAL_DOWN};
    }
    bool IsSideRoom() const override { return m_IsSideRoom; }
    int LocationId() const override { return m_LocationId; }
    // The camera's level change asks whether the hero leaves through an exit or back through the
    // entrance on that side (warp openings have no side).
    bool HasExit(LevelSide side) const override;
    bool HasEntrance(LevelSide side) const override;

    // Entrance queries answer false (logged once) in a room without an entrance.
    bool HasTopEntrance() const;
    bool HasBottomEntrance() const;
    bool HasLeftEntrance() const;
    bool HasRightEntrance() const;
    bool HasTopExit() const;
    bool HasBottomExit() const;
    bool HasLeftExit() const;
    bool HasRightExit() const;
    bool HasWideBottomExit() const;
    bool HasWideLeftExit() const;
    bool HasWideRightExit() const;
    bool IsSpecialLevel() const;
    // Closes every opening for the queries (the walls stay); a second lock before a restore does nothing.
    void LockExitsInLevel();
    void RestoreExitsInLevel();
    // The way down out of a beaten boss room: a wide bottom exit at the front of the list.
    void ConnectBossRoomToNextRoom();
    // The importer's side-exit choices become side-room exits.
    void CreateSideExitsFromChoices();
    // One log line per room and template name for a template not registered yet.
    void LogSkippedTemplate(const std::string& name);

    // Moving terrain: belts, moving dirt, paths and platforms.
    ITerrainLevel& Terrain() override { return *this; }
    bool IsLevelActivated() const override { return m_Activated; }
    bool IsVaultRoom() const override { return m_SpecialType == ::SpecialRoomType::VAULT; }
    bool IsInfiniteMagicZone() const override { return m_IsInfiniteMagicZone; }
    bool IsAmbushRoom() const override { return m_IsAmbushRoom; }
    bool IsAmbushActivated() const override { return m_AmbushIsActivated; }
    ConveyorLevelState& Conveyors() override { return m_ConveyorState; }
    const DiggableTileSet* ConveyorDirtSet() const override;
    const DiggableTileSet* MovingDirtSet() const override;
    const DiggableTileSet* ThemeDirtSet() const override;
    std::vector<MovingDiggableTileGroup*>& MovingGroups() override { return m_MovingGroups; }
    std::vector<ConveyorWallRoll*>& ConveyorWallRolls() override { return m_ConveyorWallRolls; }
    std::vector<MovingPlatform*>& MovingPlatforms() override { return m_MovingPlatforms; }
    std::vector<FlameThrower*>& FlameThrowers() override { return m_FlameThrowers; }
    std::vector<PDirt*>& PDirts() override { return pDirts; }
    std::vector<ProductionLineMouth*>& LineMouths() override { return m_LineMouths; }
    void StoreTile(std::string_view layer, const std::string& name, int xT, int yT, int rotation,
                   bool flippedX) override;
    engine::SceneObject* CreateLevelObject(std::string_view layer, const std::string& name, int xT, int yT,
                                           int rotation, bool flippedX) override
    {
        return CreateObject(layer, name, xT, yT, rotation, flippedX);
    }
    void DoChangeConveyorDirection() override;
    // The vault room's conveyor walls slide in (dressing/ConveyorSlideIn.cpp); false, with nothing
    // started, while a slide already runs.
    bool SlideInConveyors();
    bool m_SlidingInConveyors = false;
    int m_SlideInSteps = 0;   // steps of sliding so far, over every slide of the room
    // The conveyor boss room's patterns: the developer folder in editor mode, else the catalogue's.
    void ReadConveyorDirtPatterns(bool editorMode, const std::filesystem::path& developerLevelsRoot);
    ConveyorLevelState m_ConveyorState;
    std::vector<MovingDiggableTileGroup*> m_MovingGroups;
    std::vector<ConveyorWallRoll*> m_ConveyorWallRolls;
    std::vector<MovingPlatform*> m_MovingPlatforms;
    std::vector<FlameThrower*> m_FlameThrowers;
    std::vector<PDirt*> pDirts;
    std::vector<ProductionLineMouth*> m_LineMouths;   // the mouths moving terrain builds
    bool m_AmbushIsActivated = false;

    // Enemies and the variants of cell names.
    struct WayPoint {
        engine::Vec3 position{};   // room-local
        int priority = 0;
    };
    static bool SortWayPointByPriority(const WayPoint& a, const WayPoint& b);
    // Per spawn value 1 to 6: build this many of every that many walker or flyer placeholders.
    static constexpr std::array<std::pair<int, int>, 6> m_SpawnValues = {
        {{1, 1}, {3, 4}, {2, 3}, {1, 2}, {2, 5}, {1, 3}}};
    static constexpr float kDirtPileChestPercent = 17.5f;
    std::string m_Walker;
    std::string m_Flyer;
    float m_WalkerSpawnCount = 0.0f;
    float m_FlyerSpawnCount = 0.0f;
    std::vector<WayPoint> m_WayPoints;
    std::vector<WayPoint> m_AltWayPoints;
    engine::Handle<engine::SceneObject> m_Boss;
    bool m_IsBossLevel = false;
    // The walker and flyer this room fills its placeholders with: a draw from the theme filter's
    // entries found in each list; no filter, no draw.
    void SelectEnemyTypes(const std::vector<std::string>* themeFilter, const std::vector<std::string>& walkers,
                          const std::vector<std::string>& flyers);
    void AssignBoss(engine::SceneObject& bossObj, bool isBlackZiroveBoss);
    // The name a cell builds after its variants; nullopt when it builds nothing.
    std::optional<std::string> ReplaceCellName(const std::string& name);

    // Records of marker cells.
    struct DOVOVI_BLOCK_NUMBER {
        Int2 grid;
        std::string name;
    };
    struct PAGE_PILE {
        Int2 tile;
        bool yellow = false;
    };
    std::vector<DOVOVI_BLOCK_NUMBER> m_DovoviBlockNumbers;
    std::vector<PAGE_PILE> m_MagicBookPagePiles;
    // The magic books and book circles placed in this room, in placement order (the circles take
    // the books placed before them).
    std::vector<engine::Handle<engine::Component>> m_MagicBooks;
    std::vector<engine::Handle<engine::Component>> m_MagicBookCircles;
    bool m_HasLavaTide = false;
    int m_LavaTileY = 0;
    bool m_IsInfiniteMagicZone = false;
    std::vector<engine::Vec2> m_ScrapZiroveThrowPositions;
    std::vector<engine::Vec2> m_ScrapZirovePortalExitPositions;
    std::vector<Int2> m_PreventPortalBorderCoords;
    engine::Handle<engine::SceneObject> m_CutsceneAnchor;
    // Set on the first entry's cutscene check, so a level entered again starts nothing.
    bool m_HasCheckedForCutscene = false;
    // The level's tutorial prompt object (digging or jumping taught on phones), when it has one.
    engine::Handle<engine::SceneObject> m_TutorialObject;
    std::vector<Int2> m_NPCCoords;
    // The characters standing in this room (the hub's `NPC` components), in the order they joined.
    std::vector<engine::Handle<engine::Component>> m_NPCsInLevel;
    int bigLaserFilter = 0;   // bit 0 right, bit 1 left, bit 2 middle: big lasers kept out
    std::optional<Int2> m_EditorOwlCoords;
    std::optional<Int2> m_EditorOwlOnChestCoords;
    // The genie boss room's layout, kept for the genie fight.
    std::vector<WayPoint> m_GenieBossArmWayPoints;
    std::vector<engine::Vec3> m_GenieBossArmNoUpPoints;
    std::vector<engine::Vec3> m_GenieBossArmNoDownPoints;
    std::vector<engine::Vec3> m_GenieBossArmNoLeftPoints;
    std::vector<engine::Vec3> m_GenieBossArmNoRightPoints;
    bool m_GenieBossElectricBarsAreDiagonal = false;
    // The genie's part slot groups of this room (the chunk objects that joined it), in placement order.
    std::vector<engine::Handle<engine::Component>> m_GenieBossPartSlotGroups;
    // The genie's cloud blocks of this room, in creation order.
    std::vector<engine::Handle<engine::Component>> m_GenieBossCloudPlatforms;
    int m_GenieBossRoomType = 0;   // none, passive, two_arms, elec_pair, lamp_start, lamp_handle, lamp_spout, cage_locked, cage_unlocked

    // Tunnels, the hero's start and hidden walls.
    Int2 m_PlayerTilePos{};
    bool m_HasPlayerTile = false;   // a hero or entry cell set m_PlayerTilePos; without one it is the corner
    bool m_HasTunnelEntrance = false;
    engine::Vec3 m_TunnelBottomPosition{};
    bool m_HasTunnelBottom = false;
    std::vector<engine::Vec3> m_TunnelTopPositions;
    std::vector<engine::Handle<engine::SceneObject>> m_TunnelTops;
    std::vector<engine::Handle<engine::SceneObject>> m_InvisibleTiles;
    // Doors that close when the room's ambush starts.
    std::vector<engine::Handle<engine::SceneObject>> m_AmbushDoors;
    // The room's door trigger and path doors, set by each as it is placed.
    engine::Handle<engine::SceneObject> m_DoorTrigger;
    std::vector<engine::Handle<engine::SceneObject>> m_ShiedDoors;
    // The ambush (dressing/Ambush.cpp): what joins it, and whether it has been let loose.
    std::vector<IAmbushPlatform*> m_AmbushPlatforms;
    std::vector<IAmbushBomb*> m_Bombs;
    // The room's buried mines, each added as it starts and dropped as it is destroyed.
    std::vector<engine::Handle<engine::SceneObject>> m_Mines;
    // The familiar kinds of the nests already in the room (each nest adds its own once drawn).
    std::vector<int32_t> m_NestTypes;
    // Lets the ambush loose, once: its enemies, moving platforms and bombs, and the camera's filter.
    void ActivateAmbush();
    void SpawnAmbushEnemies();
    void ActivateBombsForAmbush();
    // The editor's maze start room closes its doors (which starts their ambush) this way.
    void OpenAmbushDoorsWithDelayForEditor();

    // Side rooms, hard dirt and item swaps (dressing/SideRoomOpening.cpp).
    bool m_SideRoomsOpen = false;
    std::vector<engine::Handle<engine::SceneObject>> m_SwapOnTheGoItems;
    // Once: a bombed side room whose wall got no bomb opens; the grid's stored destructions play.
    void OpenSideRooms() override;
    // Once per side room: each chest becomes a food plate on a draw at most 0.9 x the health need.
    void SwapItemsAccordingToPlayerNeeds();
    static bool SwapsChest(float draw, float healthNeed);
    // What the cells of the room's chunk add up is counted again when the room is read again.
    void ClearForRebuild();
    std::vector<engine::Handle<engine::SceneObject>> m_BossRoomDestructs;
    IVaultRoomEvents* m_VaultRoomEvents = nullptr;   // vault and vault entrance only
    // The tomb room's scenery events (owned by the bosses' folder), which the cutscenes switch.
    engine::Handle<engine::Component> m_TombRoomEvents;

    // Dressing once the stage exists (dressing/LevelDressing.cpp): decorations the chunk does not
    // place cell by cell.
    // The hive's goo on the back layer, on a 32-cell world raster.
    void AddGloopOnTexture();
    // The castle's windows along both walls of the room, every 16 rows.
    void AddWindowsOnWalls();
    // Once: the magic landfill's hanging objects on 30 drawn wall tiles.
    void AddMagicLandfillObjectsOnWalls() override;
    bool m_MLWallObjectsAdded = false;
    // The sign beside an open side exit, and the room dug out around it.
    void AddSideExitSigns() override;
    void AddSideExitSign(RoomExit& exit, KeyElement keyElement);
    // The lantern health toll's field beside an open side exit.
    void AddLanternElectricFields();
    void AddLanternElectricField(RoomExit& exit);
    // The tower platforms the ravada vuzazi stands on: each run's colliders go on or off.
    struct TOD_PLATFORM {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        std::vector<engine::Handle<engine::SceneObject>> objects;   // the run's platforms, left-most first
    };
    std::vector<TOD_PLATFORM> m_TOD_Platforms;
    void SetTODPlatformCollidersEnabled(int x, int y, bool platformEnabled);
    // The genie's wish: big gems (but "Gem_big_2" ones) become genie gems.
    void TurnBigGemsIntoGenieGems();
    // The curse that makes spikes hurt more: the room's cursed spikes change, once per room.
    void ChangeSpikeDamage();
    // The wish that turns every spike of the room into a flower; flowers in view sparkle.
    void TurnSpikesIntoFlowers();
    // The genie boss room's environment runs from the current state of this machine while the
    // room is awake (dressing/GenieRoom.cpp); the genie boss sets it and its room data's clean-up drops it.
    void SetGenieBossLevelStateMachine(std::shared_ptr<StateMachine> stateMachine);
    void CleanUpForGenieBoss();
    std::shared_ptr<StateMachine> genieBossLevelStateMachine;

    // Stones and catalysts while the hero holds the pop-rock buff (dressing/Stones.cpp).
    // The loose pebbles, stones and coal lumps of the room, in the order built.
    std::vector<engine::Handle<engine::SceneObject>> m_Stones;
    // One in five loose pebbles off screen becomes a stone of the theme.
    void TurnSomePebblesIntoStones();
    void TurnStonesIntoCatalysts();
    void RevertStonesToNormal();
    static inline engine::Event<> OnTurnStonesIntoCatalystsEvent;
    static inline engine::Event<> OnRevertStonesToNormalEvent;

    // Rebuilding in place and the endless tower (rebuild/LevelRebuild.cpp).
    // Reads the room again from its chunk text into this object, starting the generator from the
    // state saved at creation, and builds it at once; the one-off creation options are dropped.
    void RebuildLevel(const std::string& textAsset, bool repoositionPlayerNearEntrance);
    // Moves the hero above the first four free columns of grid rows 0 and 2 and digs it a way in;
    // without a hero, or without such columns, nothing moves.
    void RepositionPlayerNearEntrance();
    // Digs a way in above the first four free columns of grid rows 0 and 2 and answers where the hero
    // drops in (world units); none without such columns.
    std::optional<engine::Vec2> OpenEntranceForHero();
    // The first grid column of four with no wall in rows 0 and 2 of the front grid.
    std::optional<int> EntranceColumn() const;
    // Hangs the room below the current tower room and builds it over frames.
    void BuildTODIncrementally(Level& currentLevel);
    // The tower platform cells built, in order (editor tiles).
    std::vector<Int2> AddTODPlatformRows();
    // The runs of platforms side by side in a row join m_TOD_Platforms, left-most first.
    void AddTODPlatformRuns(std::vector<std::pair<Int2, engine::SceneObject*>> platforms);
    // Empties every list the room's cells fill, for a read into the same object.
    void ClearConstructionLists();
    // The worms the hero left behind re-form at their start with the health they had
    // (rebuild/MushDoomRebuild.cpp).
    void RebuildMushDooms() override;
    // The camera left: a room holding challenge blocks puts them back (BlockChallengeLevelLinks).
    void ResetBlockChallengeIfAny() override;
    // The camera came up into this genie room: its bottom-exit clouds give the long warning.
    void SetLongCloudWarning() override;
    // A challenge block's wall tile over the editor tile whose top-left cell is (cellX, cellY): one
    // tile of a group in all four cells, reeds kept off. Nullptr outside the grid.
    AutoTile* AddBlockChallengeTile(const AutoTilingSet* tileSet, int cellX, int cellY);
    // The challenge's block types of this room (filled as its blocks are created).
    BlockChallengeLevelLinks::TileTypeTable m_TileTypeData;
    static std::string_view TunnelBottomTemplate(ThemeId theme);
    static std::string_view TunnelTopTemplate(ThemeId theme);

    // Waking, sleeping and the level's own step.
    static constexpr int kNoLavaSparksAboveStage = 0;   // the hub has none
    static constexpr int kSparkOddsWithLavaTide = 2;
    static constexpr int kSparkOddsWithFlameJump = 4;
    static constexpr int kSparkOddsInSmeltWorks = 9;
    static constexpr float kSparkSpeed = 30.0f;
    bool HasBeenActivated = false;
    bool m_IsAmbushRoom = false;
    bool m_HasChangedSpikeDamage = false;
    int m_LocationId = 0;
    int m_Timer = 0;
    int m_NotCurrentLocationTimer = 0;
    bool m_IsBlackZiroveBossLevel = false;
    // The lava's height in the black zirove boss room (the boss sets it as the lava rises).
    float m_BlackZiroveLavaY = 0.0f;
    bool ItemsHaveBeenSwapped = false;
    bool ShouldOpenSideRoomsDueToWish = false;
    bool AmbushIsCompleted = false;
    bool WasCreatedWithDebugChunk = false;
    int TotalRegularDirtPilesInGuildSecretRoom = 0;
    int NotCurrentLocationIdTimer() const { return m_NotCurrentLocationTimer; }
    // Drops initial-border dirt entries whose tiles are gone.
    void Clear();

    // --- Objects in the ground (levelgen/ground/LevelGround.cpp); Terrain() above serves them too.
    std::vector<HardDirt*>& HardDirts() override { return m_HardDirts; }
    std::vector<DiggableTile*> BuildHardDirtCells(int xT, int yT) override { return BuildDiggableTile(xT, yT, true, true); }
    std::vector<GemDirtShape*>& GemDirtShapes() override { return m_GemDirtShapes; }
    bool& GemDirtShapeDoFlash() override { return m_GemDirtShapeDoFlash; }
    int& GemDirtShapeLastFlashTime() override { return m_GemDirtShapeLastFlashTime; }
    int LevelTimer() const override { return m_Timer; }
    std::vector<InsideWallSecret*>& SecretItems() override { return m_SecretItems; }
    bool IsTutorialChunk() const override { return m_IsTutorialChunk; }
    bool& DontTriggerNextSpikeDirt() override { return m_DontTriggerNextSpikeDirt; }
    int& GuildFloorPileCount() override { return TotalRegularDirtPilesInGuildSecretRoom; }
    bool OpensAtTop() const override { return m_Entrance && HasTopEntrance(); }
    bool AmbushWaiting() const override { return m_IsAmbushRoom && !m_AmbushIsActivated && !AmbushIsCompleted; }
    int SideRoomElement() const override { return static_cast<int>(m_SideRoomInfo.element); }
    bool SideRoomExitIsWarpDoor() const override { return m_SideRoomInfo.exitType == SideExitType::WARP_DOOR; }
    bool VerticalChunkHasWarpDoor() const override;
    std::string WarpDoorRoomQuest() const override { return m_SideRoomInfo.warpDoorRoomQuestID; }
    // Secrets left inaccessible lie in plain-looking wall: their connected cracks go.
    void SetCracksForSecretItems();
    // Joins 2 x 2 blocks of small slabs into big slabs, top-left first in list order (once per level).
    void SetHardDirtSizes();
    // The spiky dirt of the level, as the stage's cycle calls it.
    void TriggerAllDirtSpikes();
    void RetractAllDirtSpikes();
    void ResetAllDirtSpikes();
    // Skipped for the whole level when its first spiky cell lies below the camera's view.
    void AllDirtSpikesWarning(bool fast);
    // The shared spiky-dirt look: 0 rest, 1 the warning's other picture, 2 spikes out.
    void DirtSpikeState(int state);
    static inline int s_DirtSpikeLook = 0;
    // The P-dirt spots of the level appear and go one after another with the stage's P state
    // (dressing/PDirtStates.cpp). A routine cut off by the level switching off starts again from
    // the top of the list when it comes back on; spots already done cost no wait.
    enum class P_DIRT_STATE { HIDDEN = 0, CREATING = 1, VISIBLE = 2, REMOVING = 3 };
    void CreatePDirt();
    void RemovePDirts();
    void StopPDirtCoroutines();
    void UpdatePDirtOnLevelEnabled();
    P_DIRT_STATE curPDirtState = P_DIRT_STATE::HIDDEN;
    engine::RoutineHandle createPDirtCor;
    engine::RoutineHandle removePDirtCor;
    // Told of every CreatePDirt (true) and RemovePDirts (false) call, for tools and tests.
    static inline void (*s_PDirtHook)(Level& level, bool create) = nullptr;
    // Sets the look on the shared spiky-dirt material once materials can be named.
    static inline void (*s_ApplyDirtSpikeLook)(int state) = nullptr;
    std::vector<HardDirt*> m_HardDirts;
    std::vector<GemDirtShape*> m_GemDirtShapes;
    bool m_GemDirtShapeDoFlash = false;
    int m_GemDirtShapeLastFlashTime = 0;
    std::vector<InsideWallSecret*> m_SecretItems;
    bool m_DontTriggerNextSpikeDirt = false;

    // The chunk text the room was read from, kept so the room can be rebuilt from it.
    std::string m_TextAsset;
    // Where the log lines of this room's import point (the chunk file's name).
    std::string m_SourceName;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AutoTile& NewAutoTile();
    DiggableTile& NewDiggableTile();
    void BuildDirtCell(const std::string& name, int x, int y, bool inGameFlip, std::string_view layer);
    void BuildWallCell(const std::string& name, int x, int y, std::string_view layer);
    void AddWallBlock(TileGrid& grid, const AutoTilingSet* tileSet, int x, int y, bool breakable);
    void BuildStoredTile(const STORED_TILE& tile);
    engine::Routine ChangeConveyorDirectionCor();
    engine::Routine BuildTODIncrementallyCor(Level& currentLevel);
    engine::Routine CreatePDirtCor();
    engine::Routine SlideInConveyorsCor();
    engine::Routine RemovePDirtCor();
    void AddRoomObject(std::string_view name, engine::Vec3 localPosition);
    void AddVaultRoomEvents();
    void AddTombRoomEvents();
    void LogMissingTemplate(const std::string& name);
    // The Reset components of the live reset objects, in list order, after dropping the dead ones.
    std::vector<::Reset*> LiveResets();
    // Logs once per set and template when the template is not registered.
    bool HasTemplateOrLog(const std::string& templateName, const std::string& setName);
    // The template a cell name builds, after the random and theme variants; nullopt when none.
    std::optional<std::string> ChooseTemplate(const std::string& name) const;

    // The walls and dirt entered in the grids belong to the room. They come by the thousand (a
    // merged wall rectangle enters one per cell): kept in blocks, one allocation per block.
    template <class T>
    struct TileBlocks {
        static constexpr size_t kBlockSize = 64;
        std::vector<std::unique_ptr<T[]>> blocks;
        size_t usedInLast = 0;
        T& New()
        {
            if (blocks.empty() || usedInLast == kBlockSize) {
                // Default-initialised: every field has its initialiser, so the block is written once.
                // Built in place: GCC 12 reads a moved-from temporary's destructor as a use after free.
                blocks.emplace_back(new T[kBlockSize]);
                usedInLast = 0;
            }
            return blocks.back()[usedInLast++];
        }
    };
    TileBlocks<AutoTile> m_OwnedAutoTiles;
    TileBlocks<DiggableTile> m_OwnedDiggableTiles;
    std::vector<std::unique_ptr<DiggableTile>> m_MadeInPlay;   // slopes made in play
    std::set<std::string, std::less<>> m_MissingTemplates;
    bool HasEntranceOrLog() const;
    // Table cells that are not a plain template; handled tells whether the name was one of them.
    // The catalogue object of a name; an enemy is placed and initialised as one (handled then
    // means nothing else is to be tried when nothing was built).
    engine::SceneObject* BuildObjectOrEnemy(const std::string& name, int xT, int yT, int rotation, bool flippedX,
                                            bool inGameFlip, bool& handled);
    void PlaceAtGridPosition(engine::SceneObject& object, int xT, int yT, bool flippedXInEditor, int rotation);
    engine::SceneObject* BuildSpecialCell(const std::string& name, int xT, int yT, int rotation, bool flippedX,
                                          bool inGameFlip, bool& handled);
    engine::SceneObject* BuildSingleBlock(const std::string& name, int xT, int yT, bool inGameFlip);
    std::optional<std::string> SpawnPlaceholder(const std::string& name, const std::string& enemy, float& count);
    void DropLavaSparks();
    // The developer print of a main-path room whose side exit is not secret although its chunk's
    // cracks are always secret; nothing for any other room.
    void LogLevelData() const;
    // A crack overlay placed on a wall cell becomes that wall's crack link.
    void BindCrack(WallCrack& crack, int xT, int yT);
    mutable bool m_LoggedNoEntrance = false;
    bool m_Awoken = false;
    bool m_BuildComplete = false;
};
