#pragma once
// The catalogue of level chunk files by level set (one per theme, the tower, the maze and the
// genie arena) and category, with each file's flagged and themed content worked out once, so
// chunk picks never read chunk text again. Filled at start-up by scanning data/levels/.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/assets/ThemeId.hpp"

// One chunk file: its name (the file name without ".xml") and its text. The catalogue holds
// hundreds of chunks and a run builds a few dozen: a catalogue chunk keeps no text once its content
// is worked out, and reads its file again when its text is first asked for (on the game's thread).
struct LevelTextAsset {
    std::string name;
    // Held as text: a path object keeps every folder name of it apart, several times the bytes, and
    // the catalogue holds one for each of its hundreds of chunks.
    std::string path;
    // The text as held: what a chunk made in memory is given, a catalogue chunk's once read again.
    mutable std::string text;
    mutable bool textOnDisk = false;   // the text is to be read from path when first asked for

    // The chunk's text; a catalogue chunk whose file can no longer be read answers an empty text
    // (logged once, naming the file), which builds an empty room.
    const std::string& Text() const;
};
using LevelTextAssetPtr = std::shared_ptr<const LevelTextAsset>;

class LevelContentData {
public:
    static constexpr std::string_view VERTICAL = "vertical";
    static constexpr std::string_view HORIZONTAL = "horizontal";
    static constexpr std::string_view TOP_CONNECTION = "top_connection";
    static constexpr std::string_view BOTTOM_CONNECTION = "bottom_connection";
    static constexpr std::string_view DOWNTHRUST = "downthrust";
    static constexpr std::string_view BOSS = "boss";
    static constexpr std::string_view BOSS_COOLDOWN = "boss_cooldown";
    static constexpr std::string_view BOSS_CONNECTION = "boss_connection";
    static constexpr std::string_view SECRETS = "secrets";
    static constexpr std::string_view SECRETS_SHARED = "side_room_shared";
    static constexpr std::string_view LOCKED_SECRETS = "locked_secrets";
    static constexpr std::string_view SECRETS_NPC = "side_room_npc";
    static constexpr std::string_view SECRETS_NPC_SHARED = "side_room_npc_shared";
    static constexpr std::string_view SECRETS_SPECIAL = "secrets_special";
    static constexpr std::string_view SECRETS_SPECIAL_SHARED = "side_room_special_shared";
    static constexpr std::string_view DOVOVI = "dovovi";
    static constexpr std::string_view GIANT_GEM = "giant_gem";
    static constexpr std::string_view BONUS_STAGE = "bonus_stage";
    static constexpr std::string_view SUPER_SKELETON = "super_skeleton";

    static constexpr int kSetCount = 10;
    static constexpr std::string_view kTestRoomsFolder = "test_rooms";
    static constexpr std::string_view kConveyorDirtPatternsFolder = "conveyor_dirt_patterns";
    static constexpr std::string_view kBlackZiroveBossLevel = "black_zirove_boss";

    struct LEVEL_DATA {
        LevelTextAssetPtr level;
        int32_t flaggedContent = 0;
        std::vector<std::string> themedContent;
        bool isThematicChunkInPoolThatContainsSharedChunks = false;
    };

    struct LEVEL_SET {
        struct LevelDataCategory {
            std::string m_CategoryName;
            std::string sharedFolder;   // empty: none
            std::vector<LEVEL_DATA> m_LevelDataList;
        };
        std::string name;
        std::string prefix;   // folder prefix under levels/, e.g. "mushroom_mines/mushroom_"
        std::vector<LevelDataCategory> m_LevelCategories;
    };

    std::array<LEVEL_SET, kSetCount> m_LevelSets;
    std::vector<LevelTextAssetPtr> m_ConveyorDirtPatterns;
    LevelTextAssetPtr m_BlackZiroveBossLevel;

    static inline std::shared_ptr<const LevelContentData> Instance;

    // Scans data/levels/ into Instance.
    static void CreateInstance();
    // A catalogue of the chunk files under levelsRoot; files in sorted name order so every
    // machine makes the same picks. Unreadable or malformed files are left out (logged).
    static std::shared_ptr<LevelContentData> ProcessData(const std::filesystem::path& levelsRoot);
    static void ProcessLevelContent(LevelTextAssetPtr textXML, LEVEL_DATA& levelData);
    // Each set's folder prefix and its category names, in catalogue order (no files read).
    struct SetFolders {
        std::string prefix;
        std::vector<std::string> categories;
    };
    static std::vector<SetFolders> Layout();

    // nullptr when the set has no such category.
    const std::vector<LEVEL_DATA>* GetLevelList(int indexSet, std::string_view category) const;
    const std::vector<LEVEL_DATA>* GetLevelList(ThemeId theme, std::string_view category) const;
    // An unknown set name falls back to the first set.
    const std::vector<LEVEL_DATA>* GetLevelList(std::string_view set, std::string_view category) const;
    // nullptr for a missing category or chunk.
    LevelTextAssetPtr GetLevelByName(std::string_view set, std::string_view category,
                                     std::string_view levelName) const;
    // The empty record for a missing category or chunk.
    LEVEL_DATA GetDataByLevelName(std::string_view set, std::string_view category, std::string_view levelName) const;

private:
    const LEVEL_DATA* FindData(std::string_view set, std::string_view category, std::string_view levelName) const;
};
