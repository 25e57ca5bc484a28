#pragma once
// --save-int KEY=VALUE: integers written into the current slot of the save the boot reads, so a scripted
// run can start from progress a fresh user folder lacks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SaveIntPair {
    std::string key;
    int value = 0;
};

// The key is everything before the last "=", the value a whole 32-bit number after it. None for a pair
// without "=", with an empty key or with a value that is not a whole number.
std::optional<SaveIntPair> ParseSaveIntPair(std::string_view text);

// Opens the store (a no-op when it is already open) and writes the pairs in order into its current slot.
void ApplySaveInts(const std::vector<SaveIntPair>& pairs);
