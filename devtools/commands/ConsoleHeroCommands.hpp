#pragma once
// The console's hero, item and travel commands: health, magic and money of the hero, the follow
// items, the debug seed, the save slot, enemies, and warps to a theme and stage.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/DebugConsole.hpp"
#include "foundation/assets/ThemeId.hpp"

class HealthBar;

namespace ConsoleHeroCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;
using Printer = std::function<void(const std::string&)>;

// Developer switches the console holds for the program run.
inline bool LOG_QUEST_DEBUG_IN_CONSOLE = false;   // quest diagnostics print into the console
inline bool DEBUG_FORCE_BUFF_BAGS = false;        // a stage's secret items become buff bags
inline bool DEBUG_SHOW_LEVEL_DATA = false;        // level set-up logs the content data of its levels

// "world N [stage S] [boss] [reset] [seed T]": everything read and checked before anything moves.
struct WorldRequest {
    bool warp = false;          // false: only the seed is set
    ThemeId theme = ThemeId::MUSHROOM;
    int stage = 1;
    bool boss = false;
    bool reset = false;
    std::optional<int> seed;
    std::optional<std::string> wellID;   // the forced well of a four-part seed text
};
// The request the words make, or none (with the reason in error) when they name no theme 1..7 and
// no seed, or when the seed text is not "seed" or "seed.theme.stage.wellID" with whole numbers.
std::optional<WorldRequest> ReadWorld(const Pairs& pairs, std::string* error);
// The stage a request lands on: the crystal core's boss is on stage 1, every other boss on stage 3.
int WarpStage(const WorldRequest& request);
void SetWorld(const Pairs& pairs, const Printer& print);

// The key "key_follow" makes: "key_" + the first kind named, "key_metal" without one.
std::string KeyName(const Pairs& pairs);
// The egg "egg" makes: "egg_" + the first kind named, "egg" without one.
std::string EggName(const Pairs& pairs);
void FollowKey(const Pairs& pairs);
void FollowEgg(const Pairs& pairs);

// "slot N": N clamped to 1..3.
int SlotNumber(const Pairs& pairs);
void SaveSlot(const Pairs& pairs, const Printer& print);

// "health pips N": N permanent pips and no temporary ones, the hero healed to the new maximum.
void SetPips(HealthBar& bar, int permanentPips);
// "health reset": two half pips a pip, four pips, full health and no shields.
void ResetPips(HealthBar& bar);

// "hurt [N]": N half pips, 1 without a whole number.
int HurtAmount(const Pairs& pairs);

// Brings the hero back to play before a warp: unpaused, shown, input back, no boss bar.
void ResetPlayerForWarp();
// A warp: the hero made ready, then a black fade whose end moves to the stage (after a reset of the
// game from the start when asked).
void Warp(ThemeId theme, int stage, bool resetFirst);
// While a screen fade runs a new one is refused, so a command that changes the game behind a fade
// must change nothing: true (and a line naming the command) when one runs.
bool RefusedDuringFade(std::string_view command);

void Register();

} // namespace ConsoleHeroCommands
