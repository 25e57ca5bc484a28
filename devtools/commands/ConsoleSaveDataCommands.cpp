/*
 * Lists the keys of the save data and sums up the save slots. The typed words are turned into one
 * target number, which selects a semicolon-separated key list that is then split for counting and
 * printing. It only reads through SaveManager and changes nothing in the saves.
 */
#include "devtools/commands/ConsoleSaveDataCommands.hpp"

#include <algorithm>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "save/SaveManager.hpp"

namespace ConsoleSaveDataCommands {

namespace {
// Slots are numbered from 1 to this count, both in the prefix test and in the report.
constexpr int kSlots = 3;

bool InASlot(const std::string& key)
{
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string prefix = SaveManager::GetSaveSlotPrefix(slot);
        // Compares only the start of the key; a key shorter than the prefix simply doesn't match.
        if (key.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

std::string Flag(bool on) { return on ? "True" : "False"; }
} // namespace

int Target(const Pairs& pairs)
{
    // All keys unless a word says otherwise. The last word wins: "slot 2 all" lists everything,
    // and "slot" without a number is ignored.
    int target = kAllKeys;
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        if (pair.keyword == "slot" && pair.hasParameter && pair.parameterIsInt) target = pair.intParameter;
        else if (pair.keyword == "all") target = kAllKeys;
        else if (pair.keyword == "noslot") target = kOutsideSlots;
    }
    return target;
}

std::string KeyList(int target)
{
    // Any other target is taken as a slot number and passed on as it is.
    if (target != kAllKeys && target != kOutsideSlots) return SaveManager::ReturnKeysInSlot(target);
    // Written the way a slot's list is: each key followed by the separator.
    std::string list;
    for (const auto& [key, value] : SaveManager::CustomPrefs()) {
        // Keys outside the slots are those that start with no slot's prefix.
        if (target == kOutsideSlots && InASlot(key)) continue;
        list += key;
        list += ';';
    }
    return list;
}

std::vector<std::string> Entries(std::string_view list)
{
    std::vector<std::string> entries;
    size_t start = 0;
    for (;;) {
        const size_t at = list.find(';', start);
        // Keeps empty pieces: "a;b;" gives "a", "b" and an empty entry, and an empty list gives
        // one empty entry.
        entries.emplace_back(list.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return entries;
        start = at + 1;
    }
}

std::vector<std::string> Keys(int target)
{
    std::vector<std::string> keys = Entries(KeyList(target));
    // Drops the empty entries so that the size is the true number of keys: 2 for "a;b;".
    keys.erase(std::remove(keys.begin(), keys.end(), std::string()), keys.end());
    return keys;
}

void ShowSaveData(const Pairs& pairs, const Printer& print, const Printer& printTyped)
{
    const int target = Target(pairs);
    const std::string list = KeyList(target);
    // Counted through Keys, since Entries would count the piece after the closing separator as
    // well.
    const std::string count = std::to_string(Keys(target).size());
    if (target == kOutsideSlots) print("Total keys outside of slots: " + count);
    else if (target == kAllKeys) print("Total keys: " + count);
    else print("Total keys in slot " + std::to_string(target) + ": " + count);
    // Every entry, the empty one after the closing separator too.
    for (const std::string& entry : Entries(list)) printTyped(entry);
}

void DisplaySaveDataInfo(const Printer& print)
{
    print("current slot: " + std::to_string(SaveManager::SaveSlot()));
    for (int slot = 1; slot <= kSlots; ++slot) {
        // The current slot counts as used even if its mark was never stored.
        const bool used = SaveManager::HasKey("used slot", slot) || slot == SaveManager::SaveSlot();
        print("slot " + std::to_string(slot) + ": " + Flag(used));
        if (!used) continue;
        // Tells whether the key exists, not its value: a stored 0 still shows True. The two lines
        // below show values, with 0 for a missing key.
        print("HAS_SEEN_INTRO_CUTSCENE: " + Flag(SaveManager::HasKey("has seen intro cutscene", slot)));
        print("Passed Tutorial: " + std::to_string(SaveManager::GetInt("has passed tuto", 0, slot)));
        print("Total gems: " + std::to_string(SaveManager::GetInt("total gold", 0, slot)));
    }
}

void Register()
{
    using ConsoleToolCommands::PrintToConsole;
    ConsoleKeywordTable::RegisterHandler("ShowSaveData", [](const Pairs& pairs) {
        // Keys go straight to the console's AddLine, while the totals use PrintToConsole, which
        // also takes the keys when there is no console.
        ShowSaveData(pairs, PrintToConsole, [](const std::string& key) {
            if (DebugConsole::Console* console = DebugConsole::Console::Instance) console->AddLine(key, true);
            else PrintToConsole(key);
        });
    });
    ConsoleKeywordTable::RegisterHandler("DisplaySaveDataInfo", [](const Pairs&) { DisplaySaveDataInfo(PrintToConsole); });
}

} // namespace ConsoleSaveDataCommands
