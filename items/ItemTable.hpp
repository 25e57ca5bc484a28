#pragma once
// The item catalogue as authored in data/items/items.json (format of our own, versioned):
//   {"version":1,"initialUnlockedBuffs":["..."],"relicKeyPrices":[250,...],
//    "items":[{"id":"FIRE_ROD","type":"RELIC","magicTotal":6}]}
// An item's position in "items" is its catalogue index and its bit in the saved flag sets, so
// later entries are only ever appended.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "items/UpgradeItem.hpp"

struct ItemTable {
    static constexpr int kFormatVersion = 1;
    static constexpr std::string_view kDataPath = "items/items.json";

    std::vector<UpgradeItem> items;
    std::vector<std::string> initialUnlockedBuffs;
    // The price of a relic key by the number of relics won from challenges (the last for more).
    std::vector<int> relicKeyPrices;

    // A missing or malformed file logs its name and gives an empty table. Duplicate IDs keep the
    // first entry and an unknown type reads NONE, each logged.
    static ItemTable Load(const std::filesystem::path& path);
    static ItemTable FromJson(std::string_view text, std::string_view source);
    // The shipped table under the data folder.
    static ItemTable LoadShipped();
};
