#pragma once
// The console's critical settings: developer switches kept in the save store so they outlive a
// restart. Every change asks for a save at once, since the messages tell the developer to restart.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/DebugConsole.hpp"

namespace ConsoleCriticalSettings {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;
using Printer = std::function<void(const std::string&)>;

inline constexpr std::string_view kExitsKey = "exits";
inline constexpr std::string_view kShopsKey = "editor shops";
inline constexpr std::string_view kDisableCutscenesKey = "DEBUG_DISABLE_CUTSCENES";
inline constexpr std::string_view kSkipSeenCutscenesKey = "SKIP_SEEN_CUTSCENES";
inline constexpr std::string_view kSkipFallingTodKey = "SKIP_FALLING_TOD";
inline constexpr std::string_view kDisableBigRidurKey = "DISABLE_BIG_RIDUR";
inline constexpr std::string_view kForceMoleThiefKey = "debug_force_mole_thief";
inline constexpr std::string_view kGenieStartKey = "editor genie start";

// The side-room exit kinds "exits" can force ("normal" is the ordinary choice).
inline constexpr std::array<std::string_view, 7> kExitKinds = {"tiny", "secret", "warpdoor", "none", "locked", "open", "bombable"};
// The forced shops: "editor shops" value i + 1 is kShopNames[i].
inline constexpr std::array<std::string_view, 15> kShopNames = {
    "didarod", "zedivedazazi", "varuzuvevoru", "tombola", "altar", "nest", "special", "ambush",
    "health",  "magic",        "crypt",        "dovovi",  "genie", "giantgem", "superskeleton"};

// The shop name of an "editor shops" value; empty outside 1..15.
std::string_view ShopName(int value);
// The "editor shops" value of a shop name; 0 for a name the table lacks.
int ShopValue(std::string_view name);

void SetExits(const Pairs& pairs, const Printer& print);
void SetShops(const Pairs& pairs, const Printer& print);
void DisableCutscenes(const Printer& print);
void SkipSeenCutscenes(const Printer& print);
void FallingTOD(const Printer& print);
void BigRidur(const Pairs& pairs, const Printer& print);
void MoleThief(const Printer& print);
void GenieLevel(const Pairs& pairs, const Printer& print);
void CriticalSettings(const Printer& print);
void ResetCriticalSettings(const Printer& print);

// The settings a developer run acts on; a save carried into a release run plays normally.
bool Active();

void Register();

} // namespace ConsoleCriticalSettings
