/*
 * Reads the item ratings from JSON and turns a rating, theme and stage into a run price. Shipped
 * loads the table through Load and FromJson, which gathers the entries and the refused IDs before
 * Init builds the dictionary that GetItemCost searches. A refused ID has no dictionary entry and
 * so no price. The two hub prices at the end skip the table and depend on the inventory alone.
 */
#include "shops/ItemCost.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "items/Inventory.hpp"

ItemCost ItemCost::FromJson(std::string_view text, std::string_view source)
{
    ItemCost cost;
    std::string error;
    const std::optional<engine::Value> doc = engine::Value::Parse(text, &error);
    if (!doc || !doc->IsObject()) {
        engine::Log::Error("item ratings '" + std::string(source) + "' cannot be read (" + error +
                           "); no item is priced by rating");
        return cost;
    }
    const engine::Value& ratings = (*doc)["ratings"];
    std::vector<std::string> seen;
    for (size_t i = 0; i < ratings.Size(); ++i) {
        const engine::Value& v = ratings[i];
        const std::string id = v["itemId"].AsString();
        if (id.empty()) {
            engine::Log::Error("item ratings '" + std::string(source) + "': entry " + std::to_string(i) +
                               " has no \"itemId\"; skipped");
            continue;
        }
        const bool repeated = std::find(seen.begin(), seen.end(), id) != seen.end();
        // The ID is noted before its rating is checked, so a second entry counts as a repeat even
        // when the first was refused for its rating.
        seen.push_back(id);
        if (repeated) {
            engine::Log::Error("item ratings '" + std::string(source) + "': \"" + id +
                               "\" is rated twice; the item is left out of offers");
            cost.m_Rejected.push_back(id);
            continue;
        }
        const int rating = v["rating"].IsNumber() ? v["rating"].AsInt(-1) : -1;
        // The comparison as doubles refuses fractions, since 3.5 equals no int. A missing or
        // non-numeric rating arrives as -1 and fails the range test.
        if (rating < 0 || rating > 10 || v["rating"].AsDouble() != static_cast<double>(rating)) {
            engine::Log::Error("item ratings '" + std::string(source) + "': \"" + id + "\" has rating " +
                               v["rating"].Dump() + " outside 0..10; the item is left out of offers");
            cost.m_Rejected.push_back(id);
            continue;
        }
        cost.ItemRatings.push_back({id, rating});
    }
    cost.Init();
    return cost;
}

ItemCost ItemCost::Load(const std::filesystem::path& path)
{
    const std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("item ratings '" + path.string() + "' cannot be read; no item is priced by rating");
        return {};
    }
    return FromJson(*text, path.string());
}

const ItemCost& ItemCost::Shipped()
{
    // Built on the first call and kept until the program ends, so after a failed read the empty
    // table stays and the file is not tried again.
    static const ItemCost shipped = Load(engine::Paths::DataPath() / kDataPath);
    return shipped;
}

void ItemCost::Init()
{
    ItemRatingsDict.clear();
    for (const ITEM& item : ItemRatings) {
        if (std::find(m_Rejected.begin(), m_Rejected.end(), item.itemId) != m_Rejected.end()) continue;
        ItemRatingsDict.emplace(item.itemId, item.rating);
    }
    // A later entry repeating an earlier one takes the earlier one out too: which was meant is unknown.
    for (const std::string& id : m_Rejected) ItemRatingsDict.erase(id);
}

int ItemCost::CostForFactor(float factor, ThemeId theme, int stage)
{
    // Rating 3 (factor 0.5) at theme value 1, stage 1 gives d = 3 and v = 500 + 37.5 * 3 = 612.5;
    // the step is 25, so the price rounds down to 600.
    const int d = stage + 3 * static_cast<int>(theme) - 1;
    const float v = factor * 1000.0f + factor * 15.0f / 0.2f * static_cast<float>(d);
    // The limits are strict: a v of exactly 500 still steps by 10, and exactly 1000 by 25.
    const float step = v > 1000.0f ? 50.0f : (v > 500.0f ? 25.0f : 10.0f);
    return static_cast<int>(std::nearbyint(step * std::floor(v / step)));
}

std::optional<int> ItemCost::GetItemCost(std::string_view id, ThemeId theme, int stage) const
{
    const auto it = ItemRatingsDict.find(std::string(id));
    if (it == ItemRatingsDict.end()) {
        engine::Log::Error("item ratings: \"" + std::string(id) + "\" has no rating; it is not offered");
        return std::nullopt;
    }
    // FromJson admits only ratings 0 to 10, which are the valid indices of the eleven factors.
    return CostForFactor(kRatingFactors[static_cast<size_t>(it->second)], theme, stage);
}

int ItemCost::GetDidarodItemCostInOverworld(const Inventory& inventory)
{
    return DidarodCostForBuffsOwned(inventory.GetTotalBuffsUnlocked(false, false));
}

int ItemCost::GetRelicKeyCost(const Inventory& inventory) { return inventory.GetRelicKeyCost(); }
