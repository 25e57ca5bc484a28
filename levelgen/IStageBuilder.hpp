#pragma once
// What the stage generator asks of the stage it fills: creating levels, the stage's level list and
// current level, the report back when the chain is complete, and a few run switches. The stage
// controller implements it and hands itself to its generator.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGeneratorTypes.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"

class Level;

// The arguments of level creation (the stage controller names it CREATE_LEVEL_INIT).
struct CreateLevelInit {
    LevelTextAssetPtr textAsset;   // when null, levelName is looked up by name
    std::string levelName;
    bool fromSpecificFolder = false;   // the developer test folder
    bool flippedX = false;
    int levelProgressionValue = 0;
    bool isSideRoom = false;
    SideRoomInfo sideRoomInfo;
    SpecialRoomType specialRoomType = SpecialRoomType::NONE;
    bool isTutorialChunk = false;
    bool forceSimpleCrack = false;
    bool forceTinyExitForRegualarShrunkLevel = false;
    Level* levelToRebuild = nullptr;
    bool reducedGems = false;
};

// The chunk a developer starts the session with, and what it is tried as
// (GameSessionController's TestChunk and TEST_CHUNK_TYPE).
struct DeveloperTestChunk {
    enum class TYPE : int {
        VERTICAL = 0, HORIZONTAL = 1, SIDE_ROOM = 2, BOSS = 3, TOP_CONNECTOR = 4, BOTTOM_CONNECTOR = 5, BLACK_ZIROVE = 6,
    };
    std::string text;   // the chunk file's text
    TYPE type = TYPE::VERTICAL;
};

class IStageBuilder {
public:
    virtual ~IStageBuilder() = default;

    // Reads the chunk into a new level (or rebuilds levelToRebuild); nullptr when no object could be made.
    virtual Level* CreateLevel(const CreateLevelInit& init) = 0;
    virtual Level* CreateMagicBagLevel(const LevelTextAssetPtr& textAsset, int levelProgressionValue) = 0;
    virtual Level* CreateMagicBagLevelForEditorMode(std::string_view levelName, int levelProgressionValue) = 0;
    // Every level of the stage in creation order.
    virtual std::vector<Level*>& StageLevels() = 0;
    virtual void SetStageCurrentLevel(Level* level) = 0;
    // A hub level shown at once: active, every tile built.
    virtual void ActivateLevelAtOnce(Level& level) = 0;
    virtual void OnStageGenerated(bool forCreditsOrFlyby) = 0;

    // Run switches the generator reads.
    virtual bool BuildsAllAtOnce() const = 0;
    virtual bool IsDebugBoss() const = 0;
    virtual bool IsEditorMode() const = 0;
    // The key and egg quotas of the stage start (the hero's keys and eggs).
    virtual void SetKeyAndEggQuotas() = 0;
    // Back to the hub when developer mode finds no test rooms.
    virtual void LeaveEditorModeForHub() = 0;
    // The developer test chunk of the session; none unless a developer started with one.
    virtual std::optional<DeveloperTestChunk> TestChunk() const { return std::nullopt; }
};
