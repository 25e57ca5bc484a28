#pragma once
// A developer tool: grows a stage downwards by one copy of a fixed chunk per call, and reads every
// tower chunk of the levels folder into memory as stored cells, without building rooms.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/LevelImporter.hpp"

class Level;
class StageController;

class EndlessLevelGenerator : public engine::Component {
public:
    static constexpr std::string_view kTowerFolder = "tower_of_dusk";
    static constexpr int kLevelProgressionValue = 1000;

    struct STORED_OBJECT {
        std::string layer;
        std::string name;
        int xT = 0;
        int yT = 0;
        int rotation = 0;
        bool flippedX = false;
    };
    class STORED_LEVEL : public IStoredLevel {
    public:
        void AddStoredObject(std::string_view layer, const std::string& name, int xT, int yT, int rotation,
                             bool flippedX) override;
        std::vector<STORED_OBJECT> storeTiles;
    };

    // The folder under the levels root of the level context (never outside it).
    static std::filesystem::path GetFolderPath(std::string_view pathInLevelFolder);
    // Every "*.xml" of the tower folder, in name order; a file that is not a chunk is logged by name
    // and skipped.
    void ReadLevels();
    // False (logged) when the text is not a well-formed chunk; nothing is stored then.
    bool StoreLevel(const std::string& levelXml, std::string_view fileName = "chunk");
    // One copy of m_List's first chunk hung below the stage's last level; nullptr without a stage
    // or a chunk.
    Level* AddLevelToEnd();
    // The developer switch: in a crystal-core stage, one more copy of the tower's first chunk below
    // the last level (the generator joins the stage's object on first use); elsewhere nothing.
    static Level* DeveloperAppendTowerLevel(StageController& stage);

    std::vector<LevelTextAssetPtr> m_List;
    std::vector<engine::Handle<engine::SceneObject>> m_RepeatingChunks;
    std::vector<STORED_LEVEL> m_StoredLevels;
};
