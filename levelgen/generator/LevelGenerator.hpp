#pragma once
// The stage generator (a component on the stage controller's object): the special well table it
// builds when it is made, and the state that outlives a scene (the well taken, the wells already
// offered in this program run, the chunk pick's pass counter and the stage's theme filter).
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "levelgen/generator/ChunkSelection.hpp"
#include "levelgen/generator/KeyElement.hpp"
#include "levelgen/generator/LevelGeneratorTypes.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "levelgen/generator/StageGeneration.hpp"
#include "levelgen/generator/ThemeElements.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "levelgen/dressing/Tower.hpp"

// Per-run record of the special stages and rooms already made, reset by Init at a run's first stage.
struct GeneratorRunInfo {
    bool hasCreatedPathOfTheDead = false;
    bool hasCreatedDovoviStage = false;
    int dovoviTierForMission = 0;
    bool hasCreatedMoleThief = false;
    bool hasCreatedSpelunker = false;
    bool hasCreatedGenie = false;
    bool hasCreatedMagician = false;
    int genieTierForMission = -1;
    bool hasFoundGenieSecretXMark = false;
    bool hasCreatedGenieBonusStage = false;
    std::vector<int> superSkeletonAppearedInTiers;
    int totalHealthUpgrades = 0;

    // Clears the record, then plans the run's Dovovi and genie tiers (their draws) for the theme.
    void Init();
};

class IStageBuilder;
class Level;

class LevelGenerator : public engine::Component {
public:
    using SPECIAL_ROOM_TYPE = ::SpecialRoomType;
    using KEY_ELEMENT = ::KeyElement;
    using SIDE_EXIT_TYPE = ::SideExitType;
    using SIDE = ::Side;
    using SIDE_ROOM_INFO = ::SideRoomInfo;
    using WELL_TYPE = ::WellType;
    using WELL_CATEGORY = ::WellCategory;
    using WELL_PARAMETERS = ::WellParameters;
    using STAGE_ELEMENT_LIMITATION = ThemeElements::StageElementLimitation;

    LevelGenerator();
    ~LevelGenerator() override;

    // The generator of the current scene (the stage controller's), or nullptr.
    static LevelGenerator* Current();

    // The well taken at the end of the last stage; nullptr at a stage start means a plain well.
    static inline WellParametersPtr NextWellParameters;
    // Table rows already handed out, compared by ID and category; lives for the program run.
    static inline std::vector<WellParametersPtr> m_SpecialWellsDeck;
    using RUN_INFO = GeneratorRunInfo;
    static inline RUN_INFO RunInfo;
    static inline int NumPass = 0;
    static inline std::vector<std::string> ThemeFilter;
    static inline int TOTAL_SECTIONS = ThemeElements::kDefaultTotalSections;
    // Flag name to bit number, filled when the asset catalogue starts.
    static inline std::map<std::string, int> LevelFlaggedContentIndexes;
    // Back to the state of a new program run (tests).
    static void ResetStatics();

    std::vector<WellParametersPtr> m_SpecialWellList = WellTable::BuildSpecialWellList();
    std::vector<WellTable::CategoryPair> m_Choices = WellTable::Choices();
    std::vector<WellTable::CategoryPair> m_Choices_zirovemare = WellTable::ChoicesZirovemare();
    std::vector<WellTable::CategoryPair> m_LockedPathChoices = WellTable::LockedPathChoices();
    std::vector<WellTable::CategoryPair> m_LockedPathChoices_zirovemare = WellTable::LockedPathChoicesZirovemare();

    // The current stage's own well (a plain one until the stage routine takes over NextWellParameters).
    WellParametersPtr m_WellParameters = std::make_shared<WellParameters>();
    std::vector<int> m_BottomConnectionIndexes;

    // Theme element lists (the hub keeps these defaults; a run stage replaces them).
    std::vector<std::string> m_StartRooms = {"lvl_start"};
    std::vector<std::string> m_Walkers = {"Glubb", "Skeleton", "Cloddle", "ShroomGoon"};
    std::vector<std::string> m_Flyers = {"FlyingRat"};
    std::vector<std::string> m_AllContentNames = {"Glubb", "Skeleton", "Cloddle", "FlyingRat", "Mushroom_spitter",
                                                  "Mushdoom"};
    std::vector<std::string> m_GenericElements = {"Glubb", "Skeleton", "Cloddle", "FlyingRat"};
    std::array<std::optional<std::vector<std::string>>, 3> m_Theme_mustHave;
    std::vector<STAGE_ELEMENT_LIMITATION> m_StageElementLimitations;
    int m_TotalForcedMainElements = 0;
    bool m_MainElementAllowedIfNotForced = true;
    bool m_ContinuousThreatInStage_1 = false;
    bool m_ContinuousThreatInStage_2 = false;

    // Lists of the theme for the current stage, then the current well's forced element.
    void InitListForTheme(ThemeId theme);
    // nullptr for stage 0, outside 1..3, or before InitListForTheme.
    const std::vector<std::string>* GetThemeMustHave(int stage) const;
    std::string GetThemeMustHaveString(int stage) const;
    // Developer save keys (written by the developer settings): 1 switches the theme's threat on.
    static constexpr std::string_view kContinuousThreat1Key = "continuous threat 1";
    static constexpr std::string_view kContinuousThreat2Key = "continuous threat 2";
    // The theme's threats for the stage, then the well's; in developer mode the two save keys decide.
    void InitialiseContinuousThreats();
    void UpdateContinuousThreatsForNewWell();
    bool VerticalLevelWillHaveShrinkingSpores(int progressionValue) const;
    static std::string GetRecordedName(std::string_view name) { return ThemeElements::GetRecordedName(name); }

    // Chunk selection over the asset catalogue's run history.
    static LevelTextAssetPtr GetRandomFromXMLList(const ChunkSelection::LevelDataList* levelDataList, bool isSideRoom,
                                                  const ChunkSelection::Filter& filter,
                                                  ChunkSelection::PickContext context = {});
    static bool TextFileHasName(std::string_view levelTxt, std::string_view name)
    {
        return ChunkSelection::TextFileHasName(levelTxt, name);
    }
    static void CreateFlaggedContentDictionary() { ChunkSelection::CreateFlaggedContentDictionary(); }
    static bool DoesLevelHaveGenericElement(int32_t levelFlaggedContent, std::string_view element)
    {
        return ChunkSelection::DoesLevelHaveGenericElement(levelFlaggedContent, element);
    }
    std::vector<std::string> GenerateFilter(std::vector<std::string>& allGenericElements, int totalGeneric,
                                            const std::vector<std::string>& mustHave) const
    {
        return ChunkSelection::GenerateFilter(allGenericElements, totalGeneric, mustHave, m_Walkers, m_Flyers);
    }
    static bool LevelHasAnyGlubb();
    const std::vector<std::string>& GetWalkers() const { return m_Walkers; }
    const std::vector<std::string>& GetFlyers() const { return m_Flyers; }
    // The categories of the decision room's two wells: one draw over the pair table in use.
    WellTable::CategoryPair GetRandomChoice(bool hasLockedPath) const;

    // Has the asset catalogue's start-up build the content catalogue and the flag table.
    static void RegisterInitialiseSteps();

    // The decision room's two wells: index 0 is its first passage, index 1 the other.
    std::array<WellParametersPtr, 2> m_VeravaRoomWellParameters;
    // Relic challenge room chunk names (SpecialRoomLists::relicChallengeRooms).
    std::vector<std::string> m_RelicsChallengeRooms;

    void SetVeravaRoomPaths();
    // A copy of a row of the current generator's table of that category suiting (theme, stage),
    // other than other; nullptr when none suits.
    static WellParametersPtr GetRandomWellForCategory(WellCategory category, ThemeId theme, int stage,
                                                      const WellParametersPtr& other);
    static std::vector<WellParametersPtr> GetRandomWellForAllConditions(const std::vector<WellParametersPtr>& list,
                                                                        WellCategory category, ThemeId theme,
                                                                        int stage, const WellParametersPtr& other);
    void AddForcedElementsForSpecialWells(ThemeId theme, int stage, bool exclusive);
    void AddNiceMissionRelatedChoices();
    void AddNiceParametersToRiskRewardChoices();
    static void AddRandomNiceParameter(WellParameters& param);
    const UpgradeItem* SelectRelicRoomItem() const;
    // The relic challenge room name for the relic, when the room list holds it.
    std::optional<std::string> GetChallengeRoomForRelic(std::string_view itemId) const;
    std::string GetEndOfStageLevelForWellParameters() const;
    // The stage after the given one; after stage 3, stage 1 of a theme of the next world tier.
    static void GetNextStageAndTheme(ThemeId& theme, int& stage);

    static std::vector<std::string> GetListForThemeAndStage(ThemeId theme, int stage, bool exclusive)
    {
        return WellTable::GetListForThemeAndStage(theme, stage, exclusive);
    }
    // Developer console lookup: a copy of the row (IDs compared ignoring case) or a force-element
    // well; nullptr when nothing matches or no generator exists for a table ID.
    static WellParametersPtr GetWellParametersByID(std::string_view id, ThemeId theme, int stage);

    // Stage generation: the run stages, the hub and the report back to the stage.
    using FILTER_FOR_SIDEROOM = ::FilterForSideRoom;
    static constexpr std::string_view HAS_PASSED_TUTORIAL = "has passed tuto";
    static constexpr int kMaxPrevLevelSearch = 100;
    static constexpr int kMaxTestLevels = 15;
    static constexpr int kMazeRooms = 5;
    static constexpr float kMagicBagRoomOffset = 528.0f;
    // The stage this generator fills (its stage controller); nothing is generated without one.
    IStageBuilder* m_Stage = nullptr;
    // Editor-set chunk lists (from the special room lists).
    std::vector<std::string> m_TutorialRooms;
    std::vector<std::string> m_ArmourerAmbushRooms;
    std::string m_SacrificeRoom;
    std::vector<std::string> testLevelsFromFolder;
    std::filesystem::path m_LocalTestFolderPath;
    std::filesystem::path m_LocalLevelsFolderPath;
    std::vector<int> m_MainElementIndexes;
    std::map<int, SIDE_ROOM_INFO> m_SideRoomInfos;
    bool m_IsLavaWell = false;
    bool m_IsInfiniteMagicWell = false;
    bool AllowPersistentChasing = false;
    std::vector<MazeArrow> ArrowsToSpawn;
    Level* prevLevel = nullptr;
    // The routine's state while a stage is generated (kept after it ends, for tests and tools).
    std::shared_ptr<StageRun> m_Run;
    bool StageHasAnyHorizontalRoom() const { return !m_BottomConnectionIndexes.empty(); }

    // Prepares the stage and starts the routine; with BuildAllAtOnce the whole stage exists on return.
    void GenerateStage(int stage);
    engine::Routine DoGenerateStage(int stage, bool showTutorial);
    // The five hub rooms at their places, then the report back.
    void CreateOverWorld();
    void GetLocalTestFolderPath();

    // Single levels and the endless tower (rebuild/TowerStage.cpp).
    // One level shown alone (the flybys); the first credits flyby's level stands where the hub's
    // left part does, and the hero is moved along with it.
    void CreateSingleLevel(const LevelTextAssetPtr& levelXml, bool isOverworldCreditFlyby01);
    // Flyby leg `leg` (counted from 1) built alone from its chunk, the drill flyby's ambush room
    // instead with smeltAmbush; false (logged) when the leg has no readable chunk.
    bool CreateFlybyLeg(bool ridurFlyby, int leg, bool smeltAmbush);
    // The flybys' chunk names (under the levels folder), one per leg, from the special room lists.
    std::vector<std::string> m_RidurFlybyChunks;
    std::vector<std::string> m_CreditFlybyChunks;
    std::string m_RidurFlybySmeltAmbushChunk;
    // The developer tower test's chunk names, from the test folder in the listing's name order.
    void GetEditorModeTowerOfDuskLevels();
    // The next tower chunk of the "tower_of_dusk" set; nullptr (logged) when the set is empty.
    LevelTextAssetPtr PickTODLevel(bool startChunk);
    // The next chunk name of the developer tower test; empty (logged) with fewer than 2 files.
    std::string PickEditorModeTODLevel(bool startChunk);
    static constexpr int kTowerProgressionValue = 1000;
    static constexpr float kCreditFlybyShift = -1040.0f;
    TowerPicker m_Tower;
    std::vector<std::string> TODLevels;
    // The folder chunk names are read from.
    std::filesystem::path LevelsRoot() const;

    // Side-room plans (siderooms/SideRoomPlans.cpp). Requests per kind this stage, in first-request order.
    std::vector<std::pair<KEY_ELEMENT, int>> m_NumberOfKeyElementSpawns;
    bool m_CanCreateRandomSacrificeRoom = false;
    // A tiny side exit has been forced once in this program run.
    static inline bool HasSpawnedRandomTinyExit = false;
    static constexpr std::string_view kEditorShopsKey = "editor shops";
    static constexpr std::string_view kExitsKey = "exits";
    // Plans a room in a free section of [minIndexRoom, maxIndexRoom]; false when none is free.
    bool AddSideRoomInfo(int minIndexRoom, int maxIndexRoom, SIDE_EXIT_TYPE exitType, KEY_ELEMENT keyElement,
                         const std::string& questID = {}, bool canCancelLockedDoor = false);
    KEY_ELEMENT ChooseRandomSideRoom();
    SIDE_EXIT_TYPE ChooseRandomSideRoomEntrance(bool downthrustSection, bool allowWarpDoor) const;
    FILTER_FOR_SIDEROOM GetFilterForSideRoom(int totalUniqueSets, const std::map<int, SIDE_ROOM_INFO>& sideRoomInfos,
                                             bool downthrustSection,
                                             const std::vector<STAGE_ELEMENT_LIMITATION>& limitations) const;
    static KEY_ELEMENT GetDebugForcedElement(int indexContent);
    // The developer test chunk of entry index - 1 suits a side exit of that type.
    bool EditorChunkIsSuitableForKeyElement(int index, const std::vector<std::string>& levelNames,
                                            SIDE_EXIT_TYPE exitType, KEY_ELEMENT keyElement) const;
    int NumberOfKeyElementSpawns(KEY_ELEMENT keyElement) const;

    // Shops, mission tiers and reduced gems (siderooms/PlannedShops.cpp).
    static std::string GetRandomShopString();
    KEY_ELEMENT GetRandomShop(bool factorShopsAlreadySpawned) const;
    // What a "Didarod_chest" cell of the level becomes; the caller records it in the level's shop types.
    static std::string GetDidarodChestReplaceType(const Level& level);
    static int SetTierForPlannedDovovi();
    static bool IsAnyDovoviChallengeCompleteInTier(int tier);
    static int SetTierForPlannedGenie();
    // One draw per level made.
    bool ShouldLevelHaveReducedGems() const;
    // The world tier of a theme, counted from 1.
    static int GetTierForTheme(ThemeId theme);
    static std::vector<ThemeId> GetThemesForTier(int tier);

    // The stage's side-room schedule (siderooms/SideRoomSchedule.cpp).
    void SetSecretRooms(int stage, bool downthrustSection, bool showTutorial);

    // The stage's random events (siderooms/RandomEvents.cpp): who shows up in this stage.
    void SetRandomEvents(bool showTutorial);
    bool SpelunkerShouldAppearOnLandingPlatform = false;
    bool MoleThiedShouldAppearInStage = false;
    bool MagicianShouldAppearOnLandingPlatform = false;
    bool SuperSkeletonBehindBombableWall = false;
};
