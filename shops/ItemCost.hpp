#pragma once
// The price table of run items: a rating 0..10 per item ID (data/shops/item_ratings.json) and the
// formulas that turn a rating, a theme and a stage into a price; also the hub merchant's buff price
// and the relic key's.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/assets/ThemeId.hpp"

class Inventory;

class ItemCost {
public:
    struct ITEM {
        std::string itemId;
        int rating = 0;
    };
    static constexpr int TOTAL_PER_STAGE = 1000;
    static constexpr std::string_view kDataPath = "shops/item_ratings.json";
    // Single precision, as the prices are computed.
    static constexpr std::array<float, 11> kRatingFactors = {0.2f, 0.3f, 0.38f, 0.5f, 0.64f, 0.8f,
                                                             1.0f, 1.49f, 1.62f, 1.85f, 2.0f};

    // Authoring errors (a rating outside 0..10, an ID rated twice) are logged by name; such an item
    // gets no rating, so it is left out of offers.
    static ItemCost FromJson(std::string_view text, std::string_view source);
    static ItemCost Load(const std::filesystem::path& path);
    // The shipped table, read once.
    static const ItemCost& Shipped();

    std::vector<ITEM> ItemRatings;
    std::unordered_map<std::string, int> ItemRatingsDict;
    void Init();

    bool HasRating(std::string_view id) const { return ItemRatingsDict.count(std::string(id)) > 0; }
    // The run price; none (logged) for an ID without a rating.
    std::optional<int> GetItemCost(std::string_view id, ThemeId theme, int stage) const;
    // The price for a rating factor (the formula without the table).
    static int CostForFactor(float factor, ThemeId theme, int stage);
    // 1000 for the first bought buff, 1000 more for each owned (initial and rewarded buffs not counted).
    static int GetDidarodItemCostInOverworld(const Inventory& inventory);
    static int DidarodCostForBuffsOwned(int owned) { return 1000 + 1000 * owned; }
    static int GetRelicKeyCost(const Inventory& inventory);

private:
    std::vector<std::string> m_Rejected;   // IDs refused at load: never rated
};
