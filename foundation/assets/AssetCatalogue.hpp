#pragma once
// The single catalogue of templates by name, in the categories "Objects" and "Enemies", rebuilt
// for every theme from the shared, downloadable and theme catalogues (first name wins, in that
// order). It also holds the current theme's tile set, the nine gem templates, the item price
// table and the names of the level chunks used in the last three runs.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Event.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/assets/ThemeTileSet.hpp"

class AssetCatalogue : public std::enable_shared_from_this<AssetCatalogue> {
public:
    static constexpr std::string_view CATEGORY_OBJECTS = "Objects";
    static constexpr std::string_view CATEGORY_ENEMIES = "Enemies";
    static constexpr int kFormatVersion = 1;
    static constexpr std::string_view kAssetPath = "catalogues/asset_catalogue.json";
    static constexpr int kGemCount = 9;
    static constexpr std::array<std::string_view, kGemCount> kGemTemplates = {
        "Gem_new1", "Gem_new2", "Gem_new3", "Gem_big_1", "Gem_big_2",
        "Gem_big_force_cog", "Gem_genie", "Gem_big_genie", "Gem_giant_genie",
    };
    static constexpr size_t kChunkHistoryRuns = 3;

    struct USED_CHUNKS_IN_RUN {
        std::vector<std::string> chunks;
        std::unordered_set<std::string> chunksHash;
    };

    // One authored rating of the item price table.
    struct ItemRating {
        std::string itemId;
        int32_t rating = 0;
    };
    struct ItemCostData {
        std::vector<ItemRating> ItemRatings;
    };

    // Reads the catalogue asset; a missing or malformed file gives an empty catalogue (logged).
    static std::shared_ptr<AssetCatalogue> LoadAsset(const std::filesystem::path& path);
    static AssetCatalogue* Instance() { return s_Instance.get(); }
    // Drops the instance (a fresh program start in tests).
    static void ClearInstance() { s_Instance.reset(); }

    // Steps of initialisation owned by later folders (level content data, the generator's
    // flagged-content table, the price table) subscribe here.
    static engine::Event<AssetCatalogue&>& InitialiseSteps();
    // Called for the theme's tile set right after it is copied in, so terrain code prepares
    // its dirt and wall sets.
    static engine::Event<ThemeTileSet&>& PrepareThemeTileSet();

    // Only a catalogue owned by a shared_ptr (as LoadAsset makes it) can become the instance.
    void Initialise();
    // Refills everything from the four catalogues of the theme; rebuilds even for the same theme.
    void UpdateForTheme(ThemeId theme);

    // The template named key; throws engine::EngineError naming it when the map lacks it.
    const std::string& GetObject(std::string_view key) const;
    bool HasObject(std::string_view key) const;
    const std::vector<std::string>& GetAllObjects() const { return m_ObjectList; }
    const std::string& GetEnemy(std::string_view key) const;
    bool HasEnemy(std::string_view key) const;
    const std::vector<std::string>& GetAllEnemies() const { return m_EnemyList; }

    void AddRunToUsedChunks(bool reset);
    // The first category with the id; nullptr (logged) when none has it.
    const AssetDataCategory* GetAssetDataCategory(std::string_view categoryID) const;

    void FlushAssets();
    void PopulateAssetCatalogueFromThemeCatalogue(const ThemeCatalogue& themeCatalogue);
    void PopulateThemeTileSetFromThemeCatalogue(const ThemeCatalogue& themeCatalogue);
    void PopulateDictionaries();
    void PopulateGemPrefabs();

    // Read directly by other subsystems.
    std::array<ThemeTileSet, kThemeCount> m_ThemeTileSets;
    std::array<std::string, kGemCount> m_Gems_prefabs;
    ItemCostData m_ItemCost;
    std::vector<USED_CHUNKS_IN_RUN> RecentlyUsedChunks;   // newest first

private:
    using NameMap = std::unordered_map<std::string, std::string>;
    static const std::string& Lookup(const NameMap& map, std::string_view key, std::string_view category);

    static inline std::shared_ptr<AssetCatalogue> s_Instance;
    std::vector<AssetDataCategory> m_AssetCatalogue;
    NameMap m_ObjectDict;
    NameMap m_EnemyDict;
    std::vector<std::string> m_ObjectList;
    std::vector<std::string> m_EnemyList;
};
