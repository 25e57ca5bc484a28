#pragma once
// What the compendium has seen: enemies, well signs and foods, as bit sets in the save store
// ("seen enemies N", "seen signs N", "seen foods N"; a record's bit is its position in its list),
// and the authored records the compendium lists (data/story/compendium.json). A broken file is
// logged by name and leaves the lists empty; the saved bits are never touched by loading.
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "items/UpgradeItem.hpp"
#include "ui/screens/ProgressRecordsLink.hpp"

class UnlockingSystem {
public:
    using SignCategory = CompendiumRecords::SignCategory;
    using EnemyData = CompendiumRecords::EnemyRecord;
    using SignData = CompendiumRecords::SignRecord;
    using MementoModel = CompendiumRecords::MementoRecord;

    static constexpr std::string_view SEEN_ENEMIES_KEY = CompendiumRecords::kSeenEnemiesKey;
    static constexpr std::string_view SEEN_SIGNS_KEY = CompendiumRecords::kSeenSignsKey;
    static constexpr std::string_view SEEN_FOODS_KEY = CompendiumRecords::kSeenFoodsKey;
    static constexpr std::string_view kAssetPath = "story/compendium.json";
    static constexpr std::string_view kFoodListPath = "shops/catalogues/FoodShop.json";
    static constexpr std::string_view kTadpoleId = "TADPOLE";

    // The compendium's forty enemy names, in their authored order.
    static const std::array<std::string_view, 40> enemyIDs;

    struct Records {
        std::vector<EnemyData> enemyData;
        std::vector<SignData> signData;
        std::vector<MementoModel> mementoData;
    };
    static Records Parse(std::string_view text, std::string_view sourceName);
    static Records LoadFile(const std::filesystem::path& path);
    // The food list's item IDs in bit order; a broken file is logged and gives none.
    static std::vector<std::string> ParseFoodList(std::string_view text, std::string_view sourceName);
    static std::vector<std::string> LoadFoodList(const std::filesystem::path& path);

    UnlockingSystem(Records records, std::vector<std::string> foodIds);
    // The program run's instance, on the shipped files (made on first use, its seen list filled).
    static UnlockingSystem& Instance();

    // Enemies (base IDs as the enemies report them).
    void PlayerSawEnemy(std::string_view id, bool adding);
    bool SeenEnemyListContains(std::string_view id) const { return m_SeenEnemiesHash.count(std::string(id)) > 0; }
    int TotalSeenEnemies() const;
    void AddToSeenEnemyList(std::string_view id);
    void RemoveFromSeenEnemyList(std::string_view id);
    void ClearSeenEnemyList();
    void PopulateSeenEnemyList();
    const std::vector<std::string>& SeenEnemies() const { return m_SeenEnemies; }

    // Signs by compendium ID: the record's ID in lower case with "_good", "_neutral" or "_hard".
    void PlayerSawSign(std::string_view id, bool seen);
    int TotalSeenSigns() const;
    static std::string SignCompendiumId(const SignData& sign);

    // Foods by item ID.
    void PlayerSawFood(std::string_view id, bool seen);
    std::vector<UpgradeItem> GetAllFoodList() const;
    static int TotalSeenFoods(const std::vector<UpgradeItem>& all);

    // Developer console.
    void UnlockAndSaveAllEnemies();
    void ResetAndSaveAllEnemies();
    void UnlockAndSaveAllSigns();
    void ResetAndSaveAllSigns();
    void UnlockAndSaveAllFood();
    void ResetAndSaveAllFood();

    void ReloadAllForGameSessionReset();
    // The bits are written as they change.
    void Save() {}

    std::vector<std::string> ComplatedMementos() const;
    std::vector<std::string> AvailableMementos() const;
    // Unlocks (and saves) the first locked memento of the list; false when none is locked.
    bool UnlockAvailableMemento();

    const Records& GetRecords() const { return m_Records; }

private:
    Records m_Records;
    std::vector<std::string> m_FoodIds;
    std::set<std::string> m_SeenEnemiesHash;
    std::vector<std::string> m_SeenEnemies;
};
