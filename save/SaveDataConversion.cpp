/*
 * Moves older saves, which used one key per fact, to bit masks under a few shared keys. Separate
 * passes each take one kind of data through the three slots; a pass runs once, and only while the
 * stored version is not the current one. ConvertKey moves a single key, and when all passes are
 * counted CheckForFinishedConversion stores the new version. If the program ends before that, the
 * next start repeats the passes, which skip the keys already moved because they are gone.
 */
#include "save/SaveDataConversion.hpp"

#include <array>
#include <utility>

#include <vector>

#include "engine/core/Event.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "save/SaveManager.hpp"

namespace {
constexpr int kSlots[] = {1, 2, 3};

// StageController::THEME_ID names, in number order.
constexpr std::array<std::string_view, 7> kThemeNames = {
    "MUSHROOM", "SMELT_WORKS", "WATER", "HIVE", "MAGIC_LANDFILL", "DK_CASTLE", "CHRYSTAL_CORE",
};

// The mask keys of the new format. Their names and the meaning of each bit are part of stored
// saves, so neither can change without another conversion.
constexpr std::string_view kWorldsCompleted = "WORLDS COMPLETED";
constexpr std::string_view kWorldsReached = "WORLDS REACHED";
constexpr std::string_view kShopsSeen = "SHOPS SEEN";
constexpr std::string_view kUnlockedItems = "UNLOCKED ITEMS";
constexpr std::string_view kPickedUpItems = "PICKED UP ITEMS";
constexpr std::string_view kUsedItems = "USED ITEMS";
constexpr std::string_view kFeats = "FEATS";
constexpr std::string_view kNpcsMet = "NPCS MET";
constexpr std::string_view kNpcsMetInGuild = "NPCS MET IN GUILD";

// Old shop keys in the order they are taken, with their bit of "SHOPS SEEN" (bit 9 has none).
constexpr std::pair<std::string_view, int> kShopKeys[] = {
    {"VaruzuVevoru(Clone) (InGameShop) seen", 2},
    {"Didarod_chest(Clone) (InGameShop) seen", 1},
    {"FoodShop(Clone) (InGameShop) seen", 3},
    {"NPC_QuestSpelunker(Clone) (InGameShop) seen", 12},
    {"Dovovi(Clone) (InGameShop) seen", 10},
    {"Genie (InGameShop) seen", 11},
    {"Armourer (InGameShop) seen", 5},
    {"didarod_shop (InGameShop) seen", 4},
    {"smuggler (InGameShop) seen", 6},
    {"bell (InGameShop) (InGameShop) seen", 0},
    {"Leaderboard_guy (InGameShop) seen", 7},
    {"Rariz_Zazuzo (InGameShop) seen", 8},
};

constexpr std::string_view kDroppedHubKeys[] = {
    "overworld obj key Level lvl_overworld_guild(3)560-64",
    "overworld obj key Level lvl_overworld_guild(3)704-64",
    "overworld obj key Level lvl_overworld_guild(3)768-64",
    "overworld obj key Level lvl_overworld_guild(3)147",
};
constexpr std::string_view kOldGuildRewardKey = "guild reward positions 0";
constexpr int kVersionThatKeptGuildRewards = 5;
constexpr int kFeatCompletePercent = 100;

engine::ScopedEventHandler<CharacterCatalogue&>& CatalogueHandler()
{
    // The event is made before the handler so that it is destroyed after it at program exit.
    CharacterCatalogue::Initialised();
    static engine::ScopedEventHandler<CharacterCatalogue&> handler;
    return handler;
}

void ConvertCatalogueCharacters(const CharacterCatalogue& catalogue)
{
    std::vector<SaveDataConversion::Character> characters;
    // The ID's number becomes the bit in the masks, and its name completes the old key.
    for (const CharacterCatalogue::CharacterData& d : catalogue.Characters()) {
        characters.push_back({static_cast<int>(d.ID()), std::string(CharacterCatalogue::CharacterIdName(d.ID()))});
    }
    SaveDataConversion::ConvertNPCsMetDataAllSlots(characters);
}
} // namespace

// Forgets which passes ran, so that they can run again in the same process. The stored version is
// not touched.
void SaveDataConversion::ResetForTests()
{
    s_TotalConversions = 0;
    s_PassesRun = 0;
    s_KeysDeleted = 0;
    CatalogueHandler().Reset();
}

void SaveDataConversion::ConnectCharacterCatalogue()
{
    // The subscription serves a catalogue that is initialised later, the check below one that
    // already exists. If both happen, BeginPass turns the second conversion away.
    CatalogueHandler() = engine::ScopedEventHandler<CharacterCatalogue&>(
        CharacterCatalogue::Initialised(), [](CharacterCatalogue& catalogue) { ConvertCatalogueCharacters(catalogue); });
    if (const CharacterCatalogue* catalogue = CharacterCatalogue::Instance()) ConvertCatalogueCharacters(*catalogue);
}

// Marks the pass as run and answers false for a repeat. A pass counted twice would bring the total
// to kPassCount while another pass had yet to run.
bool SaveDataConversion::BeginPass(Pass pass)
{
    if (s_PassesRun & pass) return false;
    s_PassesRun = static_cast<uint8_t>(s_PassesRun | pass);
    return true;
}

void SaveDataConversion::SaveIfConverted(int keysDeletedBefore)
{
    // Every conversion deletes the old key it read, so an unchanged count means nothing changed.
    if (s_KeysDeleted != keysDeletedBefore) SaveManager::Save();
}

// The version is one number for all slots; a save without it reads as version 0.
bool SaveDataConversion::IsCurrent() { return SaveManager::GetIntWithoutSlot(SAVEDATA_VERSION, 0) == CurrentVersion; }

// Carries one old key over to one bit. The condition decides only about the bit: the old key is
// deleted either way. A bit is set here but never cleared, so several old keys can feed the same
// one.
template <class Condition>
void SaveDataConversion::ConvertKey(std::string_view oldKey, std::string_view bitKey, int bit, int slot, Condition condition)
{
    // Without this check a missing key would read as 0, which the shop condition accepts, and each
    // shop would be marked as seen.
    if (!SaveManager::HasKey(oldKey, slot)) return;
    if (condition(SaveManager::GetInt(oldKey, 0, slot))) SaveManager::SetBitValue(bitKey, bit, true, slot);
    DeleteKeyAndRemoveFromKeyList(oldKey, slot);
}

// Each pass calls this once, after its last slot. The version has to wait for the last pass:
// written earlier, it would make IsCurrent true, and the remaining passes would be skipped with
// their old keys unread.
void SaveDataConversion::CheckForFinishedConversion()
{
    ++s_TotalConversions;
    if (s_TotalConversions == kPassCount) {
        SaveManager::SetIntWithoutSlot(SAVEDATA_VERSION, CurrentVersion);
        SaveManager::Save();
    }
}

void SaveDataConversion::DeleteKeyAndRemoveFromKeyList(std::string_view key, int slot)
{
    // A key that does not exist is not counted, so SaveIfConverted asks for a save only after a
    // real deletion.
    if (!SaveManager::HasKey(key, slot)) return;
    SaveManager::DeleteKey(key, slot);
    ++s_KeysDeleted;
}

// Converts no keys, yet counts as a pass towards kPassCount.
void SaveDataConversion::ConvertSingleBoolsDataAllSlots()
{
    if (IsCurrent() || !BeginPass(kPassSingleBools)) return;
    CheckForFinishedConversion();
}

// ---------------------------------------------------------------- world progress, shops, hub keys

void SaveDataConversion::ConvertRawDataAllSlots()
{
    if (IsCurrent() || !BeginPass(kPassRawData)) return;
    for (int slot : kSlots) ConvertRawData(slot);
    CheckForFinishedConversion();
}

void SaveDataConversion::ConvertRawData(int slot)
{
    const int deletedBefore = s_KeysDeleted;
    auto isOne = [](int v) { return v == 1; };
    for (int theme = 0; theme < static_cast<int>(kThemeNames.size()); ++theme) {
        const std::string name(kThemeNames[theme]);
        // The theme's number is its bit: "WATER complete" holding 1 sets bit 2 of "WORLDS
        // COMPLETED".
        ConvertKey(name + " complete", kWorldsCompleted, theme, slot, isOne);
        ConvertKey(name + " reached", kWorldsReached, theme, slot, isOne);
    }
    for (const auto& [key, bit] : kShopKeys) {
        // For shops the presence of the key is enough; even a stored 0 sets the bit.
        ConvertKey(key, kShopsSeen, bit, slot, [](int) { return true; });
    }
    // These keys go without leaving a bit behind.
    for (std::string_view key : kDroppedHubKeys) DeleteKeyAndRemoveFromKeyList(key, slot);
    // This still reads the old version, because the new one is stored after the last pass. With
    // any other version the key stays in place.
    if (SaveManager::GetIntWithoutSlot(SAVEDATA_VERSION, 0) == kVersionThatKeptGuildRewards) {
        DeleteKeyAndRemoveFromKeyList(kOldGuildRewardKey, slot);
    }
    SaveIfConverted(deletedBefore);
}

// ---------------------------------------------------------------- items

void SaveDataConversion::ConvertItemUnlockedSaveDataAllSlots(std::span<const PermanentItem> items)
{
    if (IsCurrent() || !BeginPass(kPassItems)) return;
    for (int slot : kSlots) ConvertItemUnlockedSaveData(items, slot);
    CheckForFinishedConversion();
}

void SaveDataConversion::ConvertItemUnlockedSaveData(std::span<const PermanentItem> items, int slot)
{
    const int deletedBefore = s_KeysDeleted;
    auto isOne = [](int v) { return v == 1; };
    // An item's position in the list is its bit, and skipped items keep their place: if item 1 is
    // not saved permanently, item 2 still uses bit 2. Reordering the list would tie the stored
    // bits to other items.
    for (size_t i = 0; i < items.size(); ++i) {
        const PermanentItem& item = items[i];
        if (!item.permanentlySaved) continue;
        const int bit = static_cast<int>(i);
        ConvertKey(item.id, kUnlockedItems, bit, slot, isOne);
        ConvertKey("HAS PICKED UP RELIC " + item.id, kPickedUpItems, bit, slot, isOne);
        // Shares its bit with the relic key above: a 1 in either sets it, and a 0 in the other
        // does not clear it.
        ConvertKey("HAS PICKED UP BUFF " + item.id, kPickedUpItems, bit, slot, isOne);
        // Only whether the item was used is kept: a count of 5 becomes one set bit.
        ConvertKey("NUM_TIMES_USED_" + item.id, kUsedItems, bit, slot, [](int v) { return v > 0; });
    }
    SaveIfConverted(deletedBefore);
}

// ---------------------------------------------------------------- feats

void SaveDataConversion::ConvertFeatsDataAllSlots(std::span<const Feat> feats)
{
    if (IsCurrent() || !BeginPass(kPassFeats)) return;
    for (int slot : kSlots) ConvertFeatsData(feats, slot);
    CheckForFinishedConversion();
}

void SaveDataConversion::ConvertFeatsData(std::span<const Feat> feats, int slot)
{
    const int deletedBefore = s_KeysDeleted;
    for (size_t i = 0; i < feats.size(); ++i) {
        // A counting feat keeps its key: it still holds that feat's progress.
        if (feats[i].target != 0) continue;
        // The feat's position in the list is its bit, counting feats included. A value of 100 sets
        // it; 99 does not, and the key is deleted all the same.
        ConvertKey(feats[i].name, kFeats, static_cast<int>(i), slot, [](int v) { return v >= kFeatCompletePercent; });
    }
    SaveIfConverted(deletedBefore);
}

// ---------------------------------------------------------------- characters met

void SaveDataConversion::ConvertNPCsMetDataAllSlots(std::span<const Character> characters)
{
    if (IsCurrent() || !BeginPass(kPassNpcsMet)) return;
    for (int slot : kSlots) ConvertNPCsMetData(characters, slot);
    CheckForFinishedConversion();
}

void SaveDataConversion::ConvertNPCsMetData(std::span<const Character> characters, int slot)
{
    const int deletedBefore = s_KeysDeleted;
    auto isOne = [](int v) { return v == 1; };
    // The bit is the character's own id, so unlike items and feats the order of this list does not
    // matter.
    for (const Character& c : characters) {
        ConvertKey("HAS MET NPC: " + c.name, kNpcsMet, c.id, slot, isOne);
        ConvertKey("HAS MET NPC IN GUILD: " + c.name, kNpcsMetInGuild, c.id, slot, isOne);
    }
    SaveIfConverted(deletedBefore);
}
