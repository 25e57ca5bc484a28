#pragma once
// The one scene component that runs a stage: the overworld (stage 0) or a run stage. Its static
// fields are the run's memory across scenes; the instance holds the stage's levels, heroes,
// named freezes and registries. Behaviour is added stage feature by stage feature.
#include <array>
#include <map>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/DestroyMeEvents.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/links/FamiliarTarget.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/assets/ThemeTileSet.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "engine/core/Routine.hpp"
#include "engine/render/Material.hpp"
#include "stage/objects/CutsceneRooms.hpp"
#include "stage/links/StageEnemy.hpp"
#include "terrain/TerrainStageLink.hpp"
#include "terrain/objects/IGroundStage.hpp"
#include "levelgen/IStageBuilder.hpp"
#include "stage/StageLevelContext.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/StageMusic.hpp"
#include "stage/portals/SavedLayerStore.hpp"

class Level;
class Player;
class CameraController;
class Enemy;
class AutoTile;
class IContinuousThreat;
class ILevelThreat;
class ILavaTide;
class LevelGenerator;
class BackgroundElementGenerator;

class StageController : public engine::Component,
                        public IStageLink,
                        public ITerrainStageLink,
                        public IStageBuilder,
                        public IGroundStage {
public:
    using THEME_ID = ::ThemeId;
    using THEME_TILE_SET = ::ThemeTileSet;
    enum class FORCE_FADE_OUT_STATE : int32_t { NONE = 0, OUT = 1, IN = 2 };
    enum class OBJECT_PAIR_TYPE : int32_t { LOCK = 0, NEST = 1, BOMB = 2 };

    struct TIER {
        std::vector<THEME_ID> themes;
    };
    struct OBJECT_PAIR_MATCH {
        engine::Handle<engine::SceneObject> objectToMatch;
        bool matched = false;
        bool hasBeenMatched = false;
        bool veravaPathLock = false;
    };

    // Tags, layers and object names used across gameplay code.
    static constexpr std::string_view BOP_ATTACK = "bop attack";
    static constexpr std::string_view VAZOVI_SIDE_ATTACK = "vazovi side attack";
    static constexpr std::string_view VAZOVI_DOWN_ATTACK = "vazovi down attack";
    static constexpr std::string_view VAZOVI_AIR_ATTACK = "vazovi air attack";
    static constexpr std::string_view VAZOVI_AIR_ATTACK_SIDE = "vazovi air attack side";
    static constexpr std::string_view LAVA_TILE = "lava_tile";
    static constexpr std::string_view BLACK_ZIROVE_BOSS_LAVA_TILE = "black_zirove_boss_lava_tile";
    static constexpr std::string_view PLAYER = "Player";
    static constexpr std::string_view KILL = "kill";
    static constexpr std::string_view KILL_PLAYER = "kill player";
    static constexpr std::string_view KILL_ENEMIES = "kill enemies";
    static constexpr std::string_view KILL_ALL = "kill all";
    static constexpr std::string_view DEADLY = "deadly";
    static constexpr std::string_view DEADLY_PROTECTED = "deadly protected";
    static constexpr std::string_view DESTRUCTIBLE = "destructible";
    static constexpr std::string_view DIRT = "dirt";
    static constexpr std::string_view PROJECTILE = "projectile";
    static constexpr std::string_view COFFER = "coffer";
    static constexpr std::string_view UNTAGGED = "Untagged";
    static constexpr std::string_view PORTAL = "portal";
    static constexpr std::string_view INSIDE_SHELL = "inside shell";
    static constexpr std::string_view DEFAULT = "Default";
    static constexpr std::string_view EFFECTS = "Effects";
    static constexpr std::string_view DEBRIS_FOREGROUND = "Debris foreground";
    static constexpr std::string_view SPIKES = "Spike";
    static constexpr std::string_view DOORS = "Doors";
    static constexpr std::string_view BOSS_DEFEAT_SEQUENCE = "Boss Defeat Sequence";

    static constexpr std::string_view kTemplateName = "Stage Controller";
    static constexpr int32_t kStartHealth = 8;   // four pips

    // Registers the "Stage Controller" template.
    static void RegisterTemplate();
    // Adds a threat manager to every stage the template builds, before the controller collects
    // them; the same name registered again replaces its adder (managers keep registration order).
    using ThreatManagerAdder = std::function<void(engine::SceneObject&)>;
    static void RegisterThreatManager(std::string name, ThreatManagerAdder add);
    // Adds every registered threat manager to a controller's object built without the template.
    static void AddThreatManagers(engine::SceneObject& controllerObject);

    // Static run state, kept across scene loads.
    static inline bool TwoPlayersActive = false;
    static inline bool BigRidurDisabled = false;
    static inline int32_t& Stage = StageLink::StageNumber();   // 0 is the overworld
    static inline bool inTitleScreen = true;
    static inline int32_t GoldInRun = 0;
    static inline int32_t totalGold = 0;
    static inline int32_t health = kStartHealth;
    static inline bool m_PlayerUsedVialOfRevival = false;
    static inline bool lvl1JewelCollected = false;
    static inline bool lvl2JewelCollected = false;
    static inline bool lvl3JewelCollected = false;
    static inline bool lvl4JewelCollected = false;
    static inline bool lvl5JewelCollected = false;
    static inline bool lvl6JewelCollected = false;
    static inline std::string version = "1";
    static inline THEME_ID& Theme = StageLink::Theme();
    static const std::array<TIER, 5> Tiers;
    static inline bool BuildAllAtOnce = true;
    static inline int32_t TotalGemsCollectedInRun = 0;
    static inline bool ApplicationIsShuttingDown = false;
    static inline bool DEBUG_BOSS = false;
    // Developer switch: the camera's zirovemare filter shows while it is set, outside nightmare runs too.
    static inline bool ZirovemareTest = false;
    static inline int32_t DataCollectCount = 0;
    static inline engine::Event<> OnReadyForNextSceneAction;
    static inline std::vector<std::string> SignSymbolIDsToUnlock;
    static inline engine::Event<float> OnDKCastleShakeEvent;
    static inline engine::Event<DestroyMeEvents::DESTROY_EVENT_TYPE>& OnDestroyElementEvent =
        DestroyMeEvents::OnDestroyElementEvent();

    static StageController* Instance() { return s_instance; }
    // The first player's hero of the running stage, or none.
    static Player* CurrentHero() { return s_instance ? s_instance->m_Player : nullptr; }
    static int32_t goldInRun() { return GoldInRun; }
    static int32_t Health() { return health; }
    // Negative values are stored as 0.
    static void SetHealth(int32_t value) { health = value < 0 ? 0 : value; }

    // Tiers: the zero-based index of the first tier listing the theme (0 when none does).
    static int GetTier(THEME_ID theme);
    // The tier after the theme's (the last when none follows), then one of its themes (one draw).
    static THEME_ID GetRandomNextTheme(THEME_ID theme);
    // Tier number counted from 1; an empty list outside 1 to 5.
    static std::vector<THEME_ID> GetThemesForTier(int tier);
    static int GetTierForTheme(THEME_ID theme);

    // Continuous objects (Reset objects under no level).
    void ResetContinuousObjects();
    void DeactivateContinuousObjects();
    void ReactivateContinuousObjects(int enemyLogicDelay);

    // Releases the temporary assets the current stage no longer needs (end of every fade).
    void UnloadBundles();

    int32_t Timer() const { return m_Timer; }
    // The behind-portal layers saved per teleportable; every read drops destroyed teleportables.
    SavedLayerStore& SavedLayerDatasPerTeleportable()
    {
        m_SavedLayerDatasPerTeleportable.DropDestroyed();
        return m_SavedLayerDatasPerTeleportable;
    }

    // Builds one level's tiles: its stored cells, the first dirt borders, its activation (levels 0
    // and 1 of a run stage), the wall masks and borders, then its dressing. Waits a frame between
    // build steps and every 60 wall tiles unless buildAtOnce.
    engine::Routine BuildLevel(Level& level, int index, bool buildAtOnce);
    static constexpr int kWallBordersPerFrame = 60;

    // ITerrainStageLink
    void AddToDirtTileBorderPool(engine::SceneObject& piece, const DiggableTileSet* set) override;
    engine::SceneObject* GetDirtBorderFromPool(engine::SceneObject* parent = nullptr) override;
    void AddTrackedMesh(const engine::MeshPtr& mesh) override;
    void ClearTrackedMesh(const engine::MeshPtr& mesh) override;
    int& DirtSpikeTimer() override { return m_DirtSpikeTimer; }
    int& SecretsLeft() override { return TotalSecretsLeft; }
    int StageNumber() const override { return Stage; }
    size_t DirtBorderPoolSize() const { return m_DirtTileBorderPool.size(); }
    size_t TrackedMeshCount() const { return m_TrackedMeshes.size(); }

    // IStageLink
    TimeScaleBypass::FreezeList& FreezeList() override { return m_FreezeList; }
    bool IsPaused() const override { return m_IsPaused; }
    // Steps before the input service and the hero, so its step stamps are the ones they read.
    int ExecutionOrder() const override { return -100; }
    IHeroLink* Hero(int index) const override { return index >= 0 && index < 2 ? m_HeroLinks[index] : nullptr; }
    void AddContinuousResetObject(engine::SceneObject& object) override;
    void RemoveContinuousResetObject(engine::SceneObject& object) override;

    // Instance state.
    Player* m_Player = nullptr;
    // The hub's controller (the hub folder's `Overworld`) while the hub is the stage.
    engine::Handle<engine::Component> m_Overworld;
    Player* m_Player2 = nullptr;
    // The same heroes as the camera and other foundation code see them (each hero registers itself).
    IHeroLink* m_HeroLinks[2] = {nullptr, nullptr};
    CameraController* m_Camera = nullptr;
    Level* m_CurrentLevel = nullptr;
    std::vector<Level*> levels;
    std::vector<engine::Handle<engine::SceneObject>> m_ResetContinuousObjects;
    bool DEBUG_FLIGHT_MODE = false;
    bool m_PauseDisabled = false;
    bool m_IsPaused = false;
    bool m_TimeScaleIsTemporary = false;
    float m_LastTimeScale = 1.0f;
    int32_t m_TotalGearsCollectedInStage = 0;
    TimeScaleBypass::FreezeList m_FreezeList;
    int32_t m_Timer = 0;
    SavedLayerStore m_SavedLayerDatasPerTeleportable;
    std::vector<IStageEnemy*> m_EnemyList;
    int32_t m_TotalPlacedGemsValue = 0;
    int32_t m_DamageTakenInStage = 0;
    int32_t m_GemsCollectedInStage = 0;
    int32_t m_DirtSpikeTimer = 0;
    std::vector<OBJECT_PAIR_MATCH> KeyLockMatches;
    // The skeleton door a protect-the-key quest room leaves on the main path.
    engine::Handle<engine::SceneObject> m_SideRoomBlockadeForOwl;
    engine::Handle<engine::SceneObject> m_SideRoomBlockadeForRavadaVuzazi;
    // The stage's omega driver relic, which the owl comes for.
    engine::Handle<engine::SceneObject> m_ScrewDriverRelicForOwl;
    // The owl's pipe in this stage's side room, when one was made.
    engine::Handle<engine::SceneObject> m_OwlPipeInstance;
    std::vector<OBJECT_PAIR_MATCH> EggNestMatches;
    std::vector<OBJECT_PAIR_MATCH> BombWallMatches;
    bool movingToNextStage = false;
    int32_t TotalVazoviSwings = 0;
    int32_t TotalSecretsLeft = 0;
    int32_t NumberOfKeysCreated = 0;
    int32_t NumberOfEggsCreated = 0;
    int32_t NumberOfBombsCreated = 0;
    std::vector<engine::Handle<engine::SceneObject>> m_DirtTileBorderPool;
    std::vector<engine::MeshPtr> m_TrackedMeshes;

    // The scene start on the first frame: counters, backdrop, the carried final-guard item, seen
    // sign symbols and the hand-over flags for the next stage; logs the stage-start line.
    void StartScene();
    // The developer shortcut of the stage start: hero, camera and activation in the named room.
    void SkipToDebugRoom(CutsceneObject::ROOM room);

    // The "Stage Controller" template's stage: the session's stage step, then the stage creation
    // with the session's seed and hand-over record (a room view builds no stage).
    bool m_CreatesStage = false;
    void CreateStage();
    // Foundation's level locator (the level tracker's query) and hero locator (the first hero).
    static void InstallLocators();

    // --- Stage start, level creation, camera limits and the world bookkeeping (StageCreation.cpp).
    using CREATE_LEVEL_INIT = ::CreateLevelInit;
    // An object removed while its level was built; one may later hide a blueprint.
    struct DISCARDED_OBJECT {
        AutoTile* tile = nullptr;
        engine::Handle<engine::SceneObject> gameObject;
        Level* level = nullptr;
    };
    static constexpr std::string_view kWorldsCompletedKey = "WORLDS COMPLETED";
    static constexpr std::string_view kWorldsReachedKey = "WORLDS REACHED";
    static constexpr std::string_view kLevelTemplate = "level_prefab";
    static inline int32_t DEBUG_SKIP_TO_LEVEL_TYPE = 0;   // CutsceneObject::ROOM
    // Real time since program start times 60, rounded down: keeps counting while the game is frozen.
    static int32_t SixtyFPSCounter();
    static void CompleteWorld(THEME_ID theme);
    static bool IsWorldComplete(THEME_ID theme);
    void ReachWorldForSmuggler(THEME_ID theme);
    bool HasWorldBeenreachedForSmuggler(THEME_ID theme) const;
    int HighestTierReached() const;
    int HighestLevelReached() const;

    bool IsFlameJumpActive() const { return m_IsFlameJumpActive; }
    // Re-applies the hero's flame-jump effects on every write.
    void SetIsFlameJumpActive(bool active);
    bool IsBombVortexActive() const { return m_IsBombVortexActive; }
    // These two act only when the value changes.
    void SetIsBombVortexActive(bool active);
    bool IsPoisonStage() const { return m_IsPoisonStage; }
    void SetIsPoisonStage(bool poison);
    bool IsMoleThiefStage() const { return m_IsMoleThiefStage; }
    void SetIsMoleThiefStage(bool moleThief) { m_IsMoleThiefStage = moleThief; }
    const std::vector<DISCARDED_OBJECT>& DiscardedObjects() const { return m_DiscardedObjects; }

    // The stage start of a "game" scene: the seed, the run history, then the generator builds the
    // stage (or the hub) and, for a stage built at once, it exists on return.
    void RunStageCreation();
    // The generator's report: grids linked to their vertical neighbours, then the level build.
    void OnStageGenerated(bool forCreditsOrFlyby) override;
    // A flyby leg's stage: its one level from the leg's chunk, the hero put away; false when no
    // flyby leg is due or its chunk is missing (the stage is generated as usual then).
    bool BuildFlybyLeg();
    engine::Routine BuildLevels();
    // While the theme's blueprint is in the game, one discarded wall object is chosen (one draw);
    // in the hive the "Blueprint" pickup floats 24 above it.
    void PlaceBlueprint();
    static constexpr std::string_view kFindBlueprintLandfill = "FIND_ML";
    static constexpr std::string_view kFindBlueprintHive = "FIND_HIVE";
    static constexpr std::string_view kBlueprintTemplate = "Blueprint";
    std::string m_Blueprint_prefab{kBlueprintTemplate};
    static constexpr float kBlueprintRise = 24.0f;
    static constexpr float kBlueprintDepth = 4.0f;
    static constexpr std::string_view kBlueprintSortingLayer = "Solid";
    static constexpr int kBlueprintSortingOrder = -1;
    // The first of the level's next levels entered from the top (TOP_WIDE or TOP_NARROW), or nullptr.
    static Level* VerticalNeighbourBelow(const Level& level);
    // Each level's front and back grids point to the grids of the vertical neighbours above and below.
    void LinkVerticalGrids();
    // A room read again into its own object with the options it was created with (StageRebuild.cpp);
    // the one-off ones (forced simple crack, tiny exit, reduced gems) are not given again.
    void RecreateLevel(Level& level, const std::string& textAsset);
    // The stage's build routine, every stored tile in one go.
    void BuildLevelAtOnce(Level& level);
    // The endless tower's next room, hung below the room entered and built over frames
    // (StageTower.cpp); its start chunk while the stage's last room is not a tower room yet.
    Level* AddTowerLevel(Level& entered);
    // The seed of a stage: run seed + theme x 30 + stage x 10 - 10.
    static int StageSeed(int runSeed, THEME_ID theme, int stage);

    Level* CreateLevel(const CREATE_LEVEL_INIT& init) override;
    // The rebuild's form: answers the level's object.
    engine::SceneObject* CreateLevel(LevelTextAssetPtr textAsset, std::string_view levelName, bool fromSpecificFolder,
                                     bool flippedX, int levelProgressionValue, bool isSideRoom,
                                     const SideRoomInfo& sideRoomInfo, SpecialRoomType specialRoomType,
                                     bool isTutorialChunk, Level* levelToRebuild);
    Level* CreateLevel(LevelTextAssetPtr textAsset, bool flippedX, int levelProgressionValue, bool isSideRoom,
                       const SideRoomInfo& sideRoomInfo, SpecialRoomType specialRoomType, bool isTutorialChunk);
    Level* CreateLevel(std::string_view levelName, bool fromLocalEditorModeTestFolder, bool flippedX,
                       int levelProgressionValue, bool isSideRoom, const SideRoomInfo& sideRoomInfo,
                       SpecialRoomType specialRoomType, bool isTutorialChunk);
    Level* CreateMagicBagLevel(const LevelTextAssetPtr& textAsset, int levelProgressionValue) override;
    Level* CreateMagicBagLevelForEditorMode(std::string_view levelName, int levelProgressionValue) override;
    void CalculateLevelLimits(Level& level, bool forceHorizontal);
    static float CalculateVeravaRoomDecalDown(const StageLinks::CameraView& camera);
    void LockCameraForBoss(Level& level);

    // IStageBuilder
    std::vector<Level*>& StageLevels() override { return levels; }
    void SetStageCurrentLevel(Level* level) override { m_CurrentLevel = level; }
    void ActivateLevelAtOnce(Level& level) override;
    bool BuildsAllAtOnce() const override { return BuildAllAtOnce; }
    bool IsDebugBoss() const override { return DEBUG_BOSS; }
    bool IsEditorMode() const override { return m_LevelContext.IsEditorMode(); }
    void SetKeyAndEggQuotas() override;
    void LeaveEditorModeForHub() override;
    // The session's developer test chunk, with the type it is tried as.
    std::optional<DeveloperTestChunk> TestChunk() const override;
    // IStageLink: the camera's view of the stage's levels.
    ILevelLink* CurrentLevel() const override;
    // The camera placed on a level makes it the stage's current level too.
    void SetCurrentLevel(ILevelLink* level) override;
    ILevelLink* FirstLevel() const override;
    void CalculateLevelLimits() override;

    StageLevelContext m_LevelContext{*this};
    LevelGenerator* m_LevelGenerator = nullptr;
    std::vector<IContinuousThreat*> m_ContinuousThreats;
    // The side drills, the lance row and the chaser, in the order they are called.
    std::vector<ILevelThreat*> m_LevelThreats;
    // Fills both threat lists from the components of the controller's own object.
    void CollectThreats();
    // The level threats for the level that just became current (after the continuous threats).
    void InitLevelThreats(Level& level);
    // The calls a move into the level makes: the continuous threats, then the level threats.
    void InitAllThreatsForLevel(Level& level);
    // Objects the level threats keep outside the levels go with the controller (stage change, reset).
    void KeepLevelThreatObjectsWithStage();
    // The lava tide put on the stage by the enemies folder (none on a stage built without it).
    ILavaTide* m_LavaTide = nullptr;
    bool m_IsFlameJumpActive = false;
    bool m_IsBombVortexActive = false;
    bool m_IsPoisonStage = false;
    bool m_IsMoleThiefStage = false;
    std::vector<DISCARDED_OBJECT> m_DiscardedObjects;
    DISCARDED_OBJECT m_SelectedDiscardedObject;
    float m_VerticalDecalLeft_save = 0.0f;
    float StageStartTimer = 0.0f;
    int32_t NumberOfLocksLeftToForce = 0;
    int32_t PlayerNumberOfKeysOnStageStart = 0;
    int32_t NumberOfNestsLeftToForce = 0;
    int32_t PlayerNumberOfEggsOnStageStart = 0;
    // The stage's generation has reported back.
    bool m_StageGenerated = false;


    // --- Moving along the level chain (LevelChain.cpp).
    // Makes a level live: its object, a first sideways visit of another location starting
    // switched off, then its tiles (at once or over frames).
    void ActivateLevel(Level& level, bool allAtOnce);
    // Takes a level's tiles out (after 76 steps for a side room); its object stays active.
    void DeactivateLevel(Level& level);
    void DeactivateAllLevels();
    void MoveToNextLevel(CameraPanningDirection direction, IHeroLink& hero) override;
    void MoveToNextLevelAt(CameraPanningDirection direction, engine::Vec2 heroPosition);
    void MoveToPreviousLevel() override;
    void CheckForCutscenesAndNPCs();
    // Entering a level (LevelEntry.cpp): a new shaft's threats and its infinite-magic draw, and the
    // features of the level entered, which the chain reaches through its levelEntered hook.
    static void InstallLevelEntry();
    void EnterNewShaft(Level& previous, Level& current);
    void StartLevelFeatures(Level& current);
    void TrySpawnRidurCapsule(Level& current);
    void FinishLevelEntry(Level& current);
    void RefreshMagicCounter();
    void DeactivateLevelGroup(ILevelLink& level) override;
    void ActivateLevelGroup(ILevelLink& level, int enemyLogicDelayFrames) override;
    void ResetLevelGroup(ILevelLink& level) override;
    // The hero is in a next level: strict, with 64 below and 80 above for a vertical move, 64 to
    // either side for a sideways one.
    static bool IsHeroInNextLevel(const Level& level, CameraPanningDirection direction, engine::Vec2 heroPosition);
    bool IsNormalWellStage() const;
    std::vector<Level*> m_SideRoomsEntered;
    int32_t m_SecretRoomsDiscovered = 0;
    bool m_HasSpawnedRidurCapsule = false;
    // A relics well's reward was given at its bottom.
    bool m_HasCompletedRelicRoom = false;
    bool m_TutorialPassed = false;
    // The hero has left the tutorial chunks: stored and saved at once, so later runs skip the
    // tutorial stage, and reported as the PASS_TUTORIAL feat.
    static void TutorialPassed();
    // The tunnel transition holds the chain: no moving back while it runs.
    bool m_TunnelLocked = false;

    // --- Stage end and run reset (StageEnd.cpp).
    // Ends the stage once: the run history, Stage and Theme, and the session's hand-over record.
    void MoveToNextStage(THEME_ID nextTheme, int32_t nextStage, bool digAgainOption, bool isEndOfGameSequence,
                         bool stopEndOfGameSequence);
    // The finished stage's feats (cogs, food, secrets, swings, gems, damage, the move-master
    // values); the jump and bop counts start again at every stage end.
    void UnlockFeatsOnStageComplete(bool completingTheme);
    // One step of the ending's flyby chain: the next world's flyby level behind a fade, or, after
    // the last, the run reset.
    static void MoveToNextWorldForFlyby(bool isRidurFlyby);
    // Back to the hub at the start of a run: Health 8, no gold, a record without the tunnel.
    static void ResetGameFromStart(bool backToTitleScreen, bool saveDigResults, bool resetCutsceneStatics,
                                   bool runWasInterrupted, bool isEndOfGameSequence);
    // The old stage steps aside for the one the tunnel loads behind it: the stage, terrain and
    // level links go to the next controller.
    void LeaveForNextScene();

    // --- Arrival in a run stage without the tunnel (StageArrival.cpp): the carried hero joins
    // the stage at the first level's tunnel bottom (the middle of its top edge without one).
    void PlaceCarriedHero();
    static engine::Vec3 ArrivalPoint(const Level& level);

    // --- Buff use (services/BuffUse.cpp).
    // The switch on an item's ID, with adding true when the hero gains the item and false when it
    // goes. moveType is the item's move kind (0 for none). An ID no row names does nothing of its own.
    void UseBuffEvent(std::string_view itemId, int moveType, bool adding);
    // A newer move of a kind replaces the older one among the temporary items.
    void OverrideVaruzuVevoruMove(std::string_view itemId, int moveType);
    // The save's bit set of items ever picked up (bit = the item's catalogue index).
    static constexpr std::string_view kPickedUpItemsKey = "PICKED UP ITEMS";
    // The first pick-up ever of an item shows its notice and sets its bit: true then, else false.
    bool TryPickupBuffFirstTime(std::string_view itemId, int catalogueIndex);
    // The blast of the hero's war horn at its position (x on the 8-unit grid).
    void TriggerWarHorn(bool isFromPlayer);

    // --- Stage step, pause and gold in the run (StageStep.cpp).
    // Every change of the run's gems: never below 0; gains count towards the run's total (the
    // regimented armour heals at every 10,000).
    static void UpdateGoldInRun(int dif);
    // With the gem-decay feature, every 100 steps the run loses 3 gems while the hero can act.
    void DecayGems();
    bool CanPauseGame() const;
    // Refused while pausing is disabled or the hero is dead; a temporary time scale comes back on
    // unpausing.
    void PauseGame(bool allowTimeBypass);
    void UnpauseGame();
    void AdjustTimeScale(float newTimeScale);
    // Where the screenshots of a HUD mode go (0 "HUD", 1 "NO_HUD", 2 "IOS_HUD").
    static std::filesystem::path ScreenshotFolder(const std::filesystem::path& userDir, int hudMode);
    struct SCREENSHOT_INFO {
        int w = 0;
        int h = 0;
        std::string name;
        int scale = 1;
    };
    static const std::array<SCREENSHOT_INFO, 11> kScreenshotSizes;
    // Year, month and day written together, then "_" hour "_" minute "_" second, no leading zeros.
    static std::string ScreenshotTimeStamp(const std::tm& local);
    static std::string ScreenshotFileName(const std::string& stamp, const SCREENSHOT_INFO& size);
    // folder/fileName, or with "_2", "_3", ... before the extension when that file exists: a later
    // screenshot never overwrites an earlier one.
    static std::filesystem::path UniqueScreenshotPath(const std::filesystem::path& folder, const std::string& fileName);
    // The developer's screenshots in the three HUD modes: every store size with all, else one
    // "game.png" each. Developer switch only; false when refused.
    bool TakeScreenshot(bool all);
    engine::Routine TakeScreenshotRoutine(bool all);
    // The per-frame convenience keys: Tab or "ZR" swaps the conjurer's coat's relic (not while
    // paused), "ZL" swaps the follow items; none while the developer console is shown.
    void InputKeysAndButtons();

    // --- Stage music (StageMusic.cpp).
    void UpdateMusic(bool instant);
    // Silences the music for a number of frames (jingles, notifications), then brings it back.
    void FadeOutMusicForDuration(int duration);
    // One frame of the forced fade.
    void StepForcedMusicFade();
    StageMusic::FORCE_FADE_OUT_STATE m_CurForceFadeOutState = StageMusic::FORCE_FADE_OUT_STATE::NONE;
    int m_ForceFadeOutMusicTimer = 0;
    bool m_HasPlayedOverworldMusic = false;
    // --- Stage utility services (services/StageServices.cpp).
    // The spiky-dirt cycle: a slow warning, the fast one from 100, spikes out at 140, back in past 151.
    static constexpr int32_t kDirtSpikeFastWarningStep = 100;
    static constexpr int32_t kDirtSpikesOutStep = 140;
    static constexpr int32_t kDirtSpikesInStep = 152;
    // Starts the cycle unless it runs (the shovel touching spiky dirt).
    void AllDirtSpikesStartWarning();
    // Cancels a running cycle: spikes out go back in, others return to rest.
    void ResetAllDirtSpikes();
    // One fixed step of the cycle while it runs.
    void StepDirtSpikes();
    // The fixed step's theme effects: the magic landfill's camera parameters, the crystal core's
    // lightning and its colour-swap cycle (read at the step counter before this step's increase).
    void StepThemeEffects();
    void StepCrystalCoreLightning();
    void StepCrystalCoreColourSwap(int cycleStep);
    // The cursed spikes' pulse (between 0.25 and 0.70) while spikes deal more damage.
    void StepCursedSpikePulse();
    static constexpr int kColourSwapPeriod = 200;
    // The theme's extra materials (the tile set's list, made on first use); nullptr past its end.
    engine::Material* ExtraMaterial(size_t index);
    // Made from the current theme's tile set unless set before first use (tests, tools).
    std::vector<engine::MaterialPtr> m_ExtraMaterials;
    bool m_ExtraMaterialsReady = false;
    static std::vector<engine::MaterialPtr> MakeThemeExtraMaterials(THEME_ID theme);
    static engine::MaterialPtr MakeThemeMaterial(std::string name);
    engine::MaterialPtr m_CursedSpikeMaterial = engine::Material::Create(engine::Shaders::kTintFlash, "cursed spikes");
    static constexpr std::string_view kThemeMaterialShader = "Tiles/ThemeExtra";
    void StepGenieOrb();
    // The genie's lead into its boss is under way.
    bool IsPlayingEndSequenceToGenieBoss = false;
    // The stage's infinite-magic well while the hero is in the genie's arena (which has none).
    bool m_SavedIsInfiniteMagicWellForGenie = false;
    // The genie's confession in its lamp room: the music fades while it plays; its later part
    // (time passing) forbids the pause.
    bool IsGenieConfession = false;
    bool IsGenieConfessionEightHoursLater = false;
    int32_t m_LightningTimer = 0;
    int32_t m_GenieOrbTimer = 0;
    // "_Intensity" of the theme's two dirt materials, as the cycle last set it.
    float m_DirtMaterialIntensity = 0.0f;
    // Sets it on the theme's extra materials 0 and 1 (and through the hook below).
    void SetDirtMaterialIntensity(float value);
    // Sets it on the shared materials once materials can be named.
    static inline void (*s_ApplyDirtMaterialIntensity)(float intensity) = nullptr;
    // The water theme's grid steps (each fixed step and each rendered frame).
    void StepWater();
    void StepWaterOverlays();
    std::vector<Level*> WaterLevels() const;
    // The flame jump reads the stage's flag and levels through its stage answers.
    static void InstallFlameJumpStage();
    int32_t m_TotalWaterTiles = 0;
    int32_t WaterElectrifyLastFrame = -1;   // stage step of the electrified water's last frame change
    bool m_HasUpdatedWaterOverlayInThisFrame = false;
    // The P-dirt state for pTime seconds; a second trigger restarts the time only.
    void TriggerPDirt(float pTime, engine::Vec3 origin);
    engine::Routine PDirtCor(float pTime);
    bool IsPDirtActive() const { return m_PDirtRunning; }
    engine::RoutineHandle m_PCoroutine;
    bool m_PDirtRunning = false;
    float m_PSoundTimer = 0.0f;
    float m_NextPSoundTime = 0.0f;
    float m_PSoundStep = 0.5f;
    // Effects and drops after a delay of game time.
    void DelayGem(float delayInSeconds, int value, engine::Vec3 position, int direction, float minHeight,
                  float maxHeight, int allowCollectTimer, int maxFood, bool potionAvail);
    void DelayRelic(float delayInSeconds, float x, float y, engine::SceneObject* parent);
    void DelayExplosion(engine::Vec3 position, float time);
    void SpawnParticles(std::string name, engine::Vec3 position, int total, float randomRange, float delayTime);
    // The hero's landing slam on a new stage starts the well's stage effect (the first that applies).
    void OnPlayerLandOnLandingPlatform();
    void CallDestroyElementEvent(DestroyMeEvents::DESTROY_EVENT_TYPE type);
    engine::Routine CallDestroyElementEventWithDelayCor(float delay, DestroyMeEvents::DESTROY_EVENT_TYPE type);
    // Kept only when theme is the current theme.
    void AddDiscardedObject(const DISCARDED_OBJECT& record, THEME_ID theme);
    // The water-tile pool: a parked tile (x beyond 900) moved under parent, or nullptr.
    static constexpr int kWaterTilePoolSearch = 500;
    engine::SceneObject* CreateWaterTile(engine::SceneObject* parent);
    void RemoveWaterTile(engine::SceneObject& tile);
    std::vector<engine::Handle<engine::SceneObject>> m_WaterTilePool;
    // The background elements of each location id.
    std::map<int, std::vector<engine::Handle<engine::SceneObject>>> m_BackgroundAreaList;
    // Created at stage start on run stages from the theme's "backgroundElements" template.
    engine::Handle<BackgroundElementGenerator> m_BackgroundElementGenerator;
    void CreateBackgroundElementGenerator();
    void PopulateWorldBackground();
    void ActivateBackgroundElementsInArea(bool active, int locationId) override;
    // The tower of dusk's far layer of a location goes dark (the ending's cutscene hides the tower).
    void DeactivateTowerOfDuskBackground(int locationId);

    // --- Secret items and forced pairs (services/SecretItems.cpp).
    // A pair of the type that wants its item at position (marked matched), or nullptr.
    static OBJECT_PAIR_MATCH* ShouldForceMatch(engine::Vec3 position, OBJECT_PAIR_TYPE type);
    static constexpr float kPairAboveLimit = 48.0f;
    static constexpr float kPairDistance = 1040.0f;
    static constexpr float kVeravaPairDistanceStage3 = 2880.0f;
    static constexpr float kVeravaPairDistance = 1400.0f;
    static constexpr float kPairChancePercent = 10.0f;
    // The item made for a pair; it may release the pair again.
    static void SetItem(OBJECT_PAIR_MATCH& pair, const std::string& itemName);
    std::vector<OBJECT_PAIR_MATCH>& PairList(OBJECT_PAIR_TYPE type);
    // Called once per list when the stage is generated (dirt piles, secret items, big gems).
    void PickRandomSecretItems(std::vector<engine::Handle<engine::SceneObject>>& list);
    // Up to three big gems, at most one per level, that become the stage's cogs.
    void ChooseCogs(const std::vector<engine::Handle<engine::SceneObject>>& gemList,
                    std::vector<engine::Handle<engine::SceneObject>>& cogChoices);
    // The cogs in their levels' progression order, appended to m_Cogs.
    void NumberCogs(std::vector<engine::Handle<engine::SceneObject>>& cogChoices);
    // The ground's part of the stage generation: pile variants, secrets in walls, big slabs.
    void OnStageGeneratedGround();
    std::vector<engine::Handle<engine::SceneObject>> m_NonSideRoomSecretItems;
    std::vector<engine::Handle<engine::SceneObject>> m_NonSideRoomHighValueGems;
    std::vector<engine::Handle<engine::SceneObject>> m_DirtPiles;
    std::vector<engine::Handle<engine::SceneObject>> m_Cogs;
    // IGroundStage
    void AddDirtPile(engine::SceneObject& pile) override { m_DirtPiles.emplace_back(&pile); }
    void AddPairObject(engine::SceneObject& object, int kind) override
    {
        PairList(static_cast<OBJECT_PAIR_TYPE>(kind)).push_back({engine::Handle<engine::SceneObject>(&object)});
    }
    int ForceMatch(engine::Vec3 position, int kind) override;
    void SetPairItem(int kind, int pair, std::string_view itemName) override;
    void OfferSideRoomBlockade(engine::SceneObject& object, const Level* level, std::string_view questId) override;
    void CountEggCreated() override { ++NumberOfEggsCreated; }
    void CountKeyCreated() override { ++NumberOfKeysCreated; }
    int GuildSavedObjectIndex(const Level* level, int xEditorTile, int yEditorTile) const override;

    // Enemy registry and stage-wide queries (EnemyRegistry.cpp).
    // The registry without entries whose enemy is being destroyed.
    const std::vector<IStageEnemy*>& EnemyList();
    void AddEnemyToList(IStageEnemy& enemy);
    void RemoveEnemyFromList(IStageEnemy& enemy);
    // Every enemy up to the level's progression (all with none); far off-screen ones leave quietly.
    void KillAllEnemies(Level* upToLevel);
    engine::Routine KillAllEnemiesWithDelayCor(float delaySeconds, Level* upToLevel);
    void KillOnscreenEnemies(float padding, int bossDamage, bool useOriginAndRadius, engine::Vec3 origin, float radius,
                             bool ignoreBosses, bool isFromPlayer);
    std::vector<IStageEnemy*> GetEnemiesOnScreen(float padding, bool includeEnemiesNotChildOfLevel);
    std::vector<IStageEnemy*> GetEnemiesInLevel(const Level* level, bool includeEnemiesNotChildOfLevel);
    std::vector<IStageEnemy*> GetEnemiesInAdjacentLevels(const Level* level, bool includeEnemiesNotChildOfLevel);
    const std::vector<IStageEnemy*>& GetEnemiesBeingAttackedByFairies();
    // Targets a figure companion is running an action on; the others leave them alone.
    std::vector<IFamiliarTarget*> m_CurrentAmiiboTargets;
    void AddEnemyBeingAttackedByFairy(IStageEnemy* enemy);
    void RemoveEnemyBeingAttackedByFairy(IStageEnemy* enemy);
    // Counts one kill of the id; true while the count is within the cap.
    bool OnGemSpawnCappedEnemySpawnGems(const std::string& id, int cap);
    bool IsAmbushActive() const;
    bool IsPointOffscreen(engine::Vec3 position, float margin) const;
    bool IsObjectOffscreen(const engine::SceneObject& object, float margin) const;
    // An enemy at height y left more than distance beyond the top of the view.
    bool IsEnemyLeftAboveView(float y, float distance) const;
    // A second hero for development and multiplayer tests, through SecondPlayerLink; one at most.
    void AddPlayer2();
    void RemovePlayer2();
    Player* GetPlayer(int p) const { return p == 1 ? m_Player : m_Player2; }
    Player* GetNearestPlayer(float x, float y) const;
    Player* GetNearestPlayer(float x, float y, float& sqrDist) const;
    // The hero the camera follows (the second player's link when it leads).
    IHeroLink* GetPlayerAhead() const override;
    std::vector<IStageEnemy*> enemiesAttackedByFairies;
    std::map<std::string, int, std::less<>> m_GemSpawnCappedEnemyKillCounts;
    static constexpr float kKillAllOffscreenMargin = 25.0f;
    static constexpr float kSweepDamage = 9999.0f;
    static constexpr std::string_view kQueenBeeName = "Queen_bee";

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void ApplyTimeScaleRule();
    template <class Fn>
    void ForEachContinuousReset(Fn&& fn);

    static inline StageController* s_instance = nullptr;
};
