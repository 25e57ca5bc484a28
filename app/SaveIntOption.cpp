/*
 * Parses KEY=VALUE text into pairs, then writes them to the save store's current slot; parsing
 * never touches the store.
 */
#include "app/SaveIntOption.hpp"

#include <charconv>

#include "engine/core/Log.hpp"
#include "save/SaveManager.hpp"

std::optional<SaveIntPair> ParseSaveIntPair(std::string_view text)
{
    // Searching from the end lets a key contain "=": "a=b=3" gives key "a=b" and value 3.
    const size_t eq = text.rfind('=');
    if (eq == std::string_view::npos || eq == 0) return std::nullopt;
    const std::string_view number = text.substr(eq + 1);
    int value = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars accepts "12x" as 12, so the end pointer must also match; overflow arrives through
    // r.ec.
    if (number.empty() || r.ec != std::errc() || r.ptr != number.data() + number.size()) return std::nullopt;
    return SaveIntPair{std::string(text.substr(0, eq)), value};
}

void ApplySaveInts(const std::vector<SaveIntPair>& pairs)
{
    if (pairs.empty()) return;
    SaveManager::Initialize();
    for (const SaveIntPair& pair : pairs) {
        SaveManager::SetInt(pair.key, pair.value);
        engine::Log::Info("--save-int: \"" + pair.key + "\" = " + std::to_string(pair.value) + " in slot " +
                          std::to_string(SaveManager::SaveSlot()));
    }
}
