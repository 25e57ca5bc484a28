/*
 * Turns the JSON item table into the catalogue, the initially unlocked buffs and the relic key
 * prices. Loading reads the file's text, then parses it, checks the list and version, and builds
 * the items row by row. Failures are reported through the log alone: a file that can't be used
 * gives an empty table, a bad row is skipped, and a bad field falls back to its default. A caller
 * can therefore tell a failed load only by the empty result.
 */
#include "items/ItemTable.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace {

// The type names a row may use come from this list, so a type left out here is logged as unknown
// even if ItemTypeName can name it.
constexpr std::array<UpgradeItem::TYPE, 8> kTypes = {
    UpgradeItem::TYPE::NONE, UpgradeItem::TYPE::RELIC, UpgradeItem::TYPE::BUFF,  UpgradeItem::TYPE::MOVE,
    UpgradeItem::TYPE::ARMOUR, UpgradeItem::TYPE::FOOD, UpgradeItem::TYPE::WISHES_AND_CURSES,
    UpgradeItem::TYPE::FAMILIAR,
};
// The position in this list is cast straight to MOVE_TYPE, so the order has to follow that enum's
// numbers: "CHARGE" at index 3 becomes value 3.
constexpr std::array<std::string_view, 5> kMoveTypes = {"NA", "JUMP_SLASH", "DOWNTHRUST", "CHARGE", "SLASH"};

// The match is exact, case included; no match gives nullopt, which lets the caller log the name it
// read.
std::optional<UpgradeItem::TYPE> TypeFromName(std::string_view name)
{
    for (UpgradeItem::TYPE t : kTypes) {
        if (name == ItemTypeName(t)) return t;
    }
    return std::nullopt;
}

std::string Lower(std::string s)
{
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A whole number; one past an int's range is logged (where names its owner) and reads as the default,
// as a missing or mistyped one does silently.
int ReadInt(const engine::Value& owner, std::string_view key, int def, const std::string& where)
{
    const engine::Value& value = owner[key];
    if (!value.IsNumber()) return def;
    const double number = value.AsDouble();
    // The cast drops the fraction, so the limits sit one whole number outside int's range,
    // exclusive: 2147483647.5 passes and reads 2147483647, while 2147483648 is refused. Testing
    // before the cast is essential, since casting an out-of-range double is undefined.
    if (number > -2147483649.0 && number < 2147483648.0) return static_cast<int>(number);
    engine::Log::Error(where + ": \"" + std::string(key) + "\" " + value.Dump() +
                       " is beyond a whole number's range; reads " + std::to_string(def));
    return def;
}

UpgradeItem ReadItem(const engine::Value& v, std::string_view source, size_t row)
{
    UpgradeItem item;
    item.m_ID = v["id"].AsString();
    const std::string where = "item table '" + std::string(source) + "': item " + std::to_string(row) + " \"" +
                              item.m_ID + "\"";
    // One fallback path serves every sprite field the row omits: "ARMOUR_CHANCE_SUIT" gives
    // "items/armour_chance_suit".
    const std::string placeholder = "items/" + Lower(item.m_ID);
    item.m_ItemName = v["name"].AsString(item.m_ID);
    item.m_ItemDescription = v["description"].AsString("");
    item.m_ItemSprite = v["sprite"].AsString(placeholder);
    item.m_ItemButtonSprite = v["buttonSprite"].AsString(placeholder);
    item.m_ItemSmallSprite = v["smallSprite"].AsString(placeholder);
    item.m_ItemSmallSpriteTransparent = v["smallSpriteTransparent"].AsString(placeholder);
    item.m_ItemRelicPickupSprite = v["relicPickupSprite"].AsString(placeholder);
    item.m_UnlockPrice = ReadInt(v, "unlockPrice", 0, where);
    item.m_PickUpPrice = ReadInt(v, "pickUpPrice", 0, where);
    item.m_MagicTotal = ReadInt(v, "magicTotal", 0, where);
    // Defaults to -1, not 0 like the other amounts, so a missing value stays distinct from a
    // written 0.
    item.m_MaxModifiedMagicTotal = ReadInt(v, "maxModifiedMagicTotal", -1, where);
    item.m_FoodValue = ReadInt(v, "foodValue", 0, where);
    item.m_HealthBarEffect = v["healthBarEffect"].AsBool(false);
    item.m_MagicCounterEffect = v["magicCounterEffect"].AsBool(false);
    item.m_IsConsumable = v["consumable"].AsBool(false);
    item.m_UpgradeInfoAfterBought = v["upgradeInfoAfterBought"].AsBool(false);
    item.m_LastUpgrade = v["lastUpgrade"].AsBool(false);
    item.m_IsDisplayedOnInGameHUD = v["displayedOnHud"].AsBool(false);
    item.m_IsSpecialFood = v["specialFood"].AsBool(false);
    item.m_CanAppearAsRandomFood = v["canAppearAsRandomFood"].AsBool(true);
    item.m_FoodTextTopic = ReadInt(v, "foodTextTopic", 0, where);
    item.m_AddsTempHealth = v["addsTempHealth"].AsBool(false);
    item.m_TempHealthIncrease = ReadInt(v, "tempHealthIncrease", 0, where);
    item.m_AddsMaxMagic = v["addsMaxMagic"].AsBool(false);
    item.m_MaxMagicIncrease = ReadInt(v, "maxMagicIncrease", 0, where);
    item.isDLC = v["dlc"].AsBool(false);
    item.Scholar = v["scholar"].AsBool(false);
    item.m_FamiliarType = ReadInt(v, "familiarType", UpgradeItem::kFamiliarNone, where);
    item.m_ThemeSpecific = v["themeSpecific"].AsBool(false);
    // Counts unless the row says false, as does canAppearAsRandomFood above; the other flags are
    // off unless set.
    item.m_UnlockableForCompletionPurposes = v["unlockableForCompletion"].AsBool(true);

    const std::string typeName = v["type"].AsString("NONE");
    if (const std::optional<UpgradeItem::TYPE> type = TypeFromName(typeName)) {
        item.m_Type = *type;
    } else {
        engine::Log::Error(where + ": type \"" + typeName + "\" is unknown; reads NONE");
    }
    // Looked up with Find so that a row without the key keeps the item's own default silently;
    // only a name that is present but unknown is logged. The theme below works the same way.
    if (const engine::Value* move = v.Find("moveType")) {
        const auto it = std::find(kMoveTypes.begin(), kMoveTypes.end(), move->AsString());
        if (it != kMoveTypes.end()) {
            item.m_MoveType = static_cast<UpgradeItem::MOVE_TYPE>(it - kMoveTypes.begin());
        } else {
            engine::Log::Error(where + ": move type \"" + move->AsString() + "\" is unknown; reads NA");
        }
    }
    if (const engine::Value* theme = v.Find("theme")) {
        if (const std::optional<ThemeId> id = ThemeIdFromName(theme->AsString())) {
            item.m_ThemeId = *id;
        } else {
            engine::Log::Error(where + ": theme \"" + theme->AsString() + "\" is unknown; reads MUSHROOM");
        }
    }
    return item;
}

} // namespace

ItemTable ItemTable::FromJson(std::string_view text, std::string_view source)
{
    ItemTable table;
    std::string error;
    const std::optional<engine::Value> doc = engine::Value::Parse(text, &error);
    // The order of the tests matters: doc may be dereferenced only once it is known to hold a
    // value. If parsing succeeded but the shape is wrong, error is still empty and the message
    // names the missing list instead.
    if (!doc || !doc->IsObject() || !(*doc)["items"].IsArray()) {
        engine::Log::Error("item table '" + std::string(source) + "' is malformed" +
                           (error.empty() ? std::string(" (no \"items\" list)") : " (" + error + ")") +
                           "; the catalogue stays empty");
        return table;
    }
    // A missing version reads 0 and is refused by the range check, so a table has to state one.
    const int version = ReadInt(*doc, "version", 0, "item table '" + std::string(source) + "'");
    if (version < 1 || version > kFormatVersion) {
        engine::Log::Error("item table '" + std::string(source) + "' has version " + std::to_string(version) +
                           ", expected 1 to " + std::to_string(kFormatVersion) + "; the catalogue stays empty");
        return table;
    }
    const engine::Value& items = (*doc)["items"];
    for (size_t i = 0; i < items.Size(); ++i) {
        const engine::Value& v = items[i];
        if (!v.IsObject() || v["id"].AsString().empty()) {
            engine::Log::Error("item table '" + std::string(source) + "': item " + std::to_string(i) +
                               " has no \"id\"; skipped");
            continue;
        }
        // The row is read in full before the duplicate check, so a repeated item can still log
        // errors about its own fields.
        UpgradeItem item = ReadItem(v, source, i);
        const bool duplicate = std::any_of(table.items.begin(), table.items.end(),
                                           [&](const UpgradeItem& o) { return o.m_ID == item.m_ID; });
        if (duplicate) {
            engine::Log::Error("item table '" + std::string(source) + "': item " + std::to_string(i) + " \"" +
                               item.m_ID + "\" repeats an earlier ID; the first is kept");
            continue;
        }
        // Accepted items keep file order, but skipped rows leave no gap. With rows A, one without
        // an ID, A again and B, the table holds A at 0 and B at 1, while the log names rows 1 and
        // 2. A row number in the log is thus not always a catalogue index.
        table.items.push_back(std::move(item));
    }
    const engine::Value& buffs = (*doc)["initialUnlockedBuffs"];
    for (size_t i = 0; i < buffs.Size(); ++i) {
        // Blank entries are dropped; the IDs are not checked against the items read above.
        if (!buffs[i].AsString().empty()) table.initialUnlockedBuffs.push_back(buffs[i].AsString());
    }
    const engine::Value& keyPrices = (*doc)["relicKeyPrices"];
    // Unlike the buffs, no entry is dropped, so each price keeps its position from the file.
    for (size_t i = 0; i < keyPrices.Size(); ++i) table.relicKeyPrices.push_back(keyPrices[i].AsInt(0));
    return table;
}

ItemTable ItemTable::Load(const std::filesystem::path& path)
{
    const std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("item table '" + path.string() + "' cannot be read; the catalogue stays empty");
        return {};
    }
    // The path goes along as the source, so each error logged while parsing names the file.
    return FromJson(*text, path.string());
}

ItemTable ItemTable::LoadShipped() { return Load(engine::Paths::DataPath() / kDataPath); }
