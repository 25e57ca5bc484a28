#pragma once
// A vendor's catalogue as data: data/shops/catalogues/<template>.json, the item IDs in offer order.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/UpgradeItem.hpp"

struct ShopCatalogue {
    static constexpr std::string_view kFolder = "shops/catalogues";
    std::string vendor;
    std::string shopType;
    std::vector<std::string> itemIds;

    // None (logged, naming the source) when the text is no catalogue.
    static std::optional<ShopCatalogue> FromJson(std::string_view text, std::string_view source);
    static std::optional<ShopCatalogue> LoadShipped(std::string_view templateName);
    // The items of the hero's inventory catalogue (the shipped table without one) for the IDs, in order;
    // an unknown ID is logged with the source and skipped.
    static std::vector<UpgradeItem> ItemsByID(const std::vector<std::string>& ids, std::string_view source);
};
