#pragma once
// The console's look into the save store: which slots are used, and the keys of a slot, of every
// slot ("all") or outside the slots ("noslot").
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/DebugConsole.hpp"

namespace ConsoleSaveDataCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;
using Printer = std::function<void(const std::string&)>;

inline constexpr int kAllKeys = 1000;
inline constexpr int kOutsideSlots = 0;

// "showsavedata [slot N] [all] [noslot]": the last word wins; every key without one.
int Target(const Pairs& pairs);
// The target's keys, each followed by ";": a slot's without the slot prefix, or every key, or those
// outside slots 1..3.
std::string KeyList(int target);
// A list cut at every ";", empty entries kept ("a;" gives "a" and "").
std::vector<std::string> Entries(std::string_view list);
// The target's keys alone (no empty entries).
std::vector<std::string> Keys(int target);
// The count line, then each entry of the key list as a typed line (typed lines go to the history).
void ShowSaveData(const Pairs& pairs, const Printer& print, const Printer& printTyped);
void DisplaySaveDataInfo(const Printer& print);

void Register();

} // namespace ConsoleSaveDataCommands
