/*
 * Turns a vendor's JSON catalogue into a list of item IDs, and such IDs into items. LoadShipped
 * finds the file by template name and hands its text to FromJson; ItemsByID is a separate step
 * that resolves IDs against the inventory or the shipped table. A bad file yields no catalogue,
 * while a bad entry costs only itself.
 */
#include "shops/ShopCatalogue.hpp"

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "foundation/util/LogOnce.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"

std::optional<ShopCatalogue> ShopCatalogue::FromJson(std::string_view text, std::string_view source)
{
    std::string error;
    const std::optional<engine::Value> doc = engine::Value::Parse(text, &error);
    // Text that fails to parse leaves a message in error; JSON that parses but has no "items"
    // array leaves it empty, and the log tells the two apart that way.
    if (!doc || !doc->IsObject() || !(*doc)["items"].IsArray()) {
        engine::Log::Error("shop catalogue '" + std::string(source) + "' cannot be read" +
                           (error.empty() ? std::string(": no \"items\" list") : " (" + error + ")") +
                           "; the vendor offers nothing");
        return std::nullopt;
    }
    ShopCatalogue catalogue;
    catalogue.vendor = (*doc)["vendor"].AsString();
    catalogue.shopType = (*doc)["shopType"].AsString();
    const engine::Value& items = (*doc)["items"];
    for (size_t i = 0; i < items.Size(); ++i) {
        if (items[i].AsString().empty()) {
            engine::Log::Error("shop catalogue '" + std::string(source) + "': entry " + std::to_string(i) +
                               " is not an item ID; skipped");
            continue;
        }
        catalogue.itemIds.push_back(items[i].AsString());
    }
    return catalogue;
}

std::optional<ShopCatalogue> ShopCatalogue::LoadShipped(std::string_view templateName)
{
    const std::filesystem::path path = engine::Paths::DataPath() / kFolder / (std::string(templateName) + ".json");
    const std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("shop catalogue '" + path.string() + "' cannot be read; the vendor offers nothing");
        return std::nullopt;
    }
    return FromJson(*text, path.string());
}

std::vector<UpgradeItem> ShopCatalogue::ItemsByID(const std::vector<std::string>& ids, std::string_view source)
{
    const Inventory* inv = Inventory::GetInventory(1);
    // Loaded on the first call and kept for the whole run, even if an inventory is there to be
    // used instead.
    static const ItemTable shipped = ItemTable::LoadShipped();
    const std::vector<UpgradeItem>& all = inv ? inv->Catalogue() : shipped.items;
    std::vector<UpgradeItem> items;
    for (const std::string& id : ids) {
        if (const UpgradeItem* item = Inventory::FindItemByID(id, &all)) {
            // Items are copied, so the result does not depend on the catalogue's lifetime. An ID
            // listed twice gives two entries.
            items.push_back(*item);
        } else {
            // Asked at every vendor's strike: each gap is named once.
            LogOnce("shop catalogue '" + std::string(source) + "': no item \"" + id + "\"; skipped");
        }
    }
    return items;
}
