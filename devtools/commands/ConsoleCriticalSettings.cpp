/*
 * Turns the console's words into values in the save store and tells the developer what changed. A
 * handler bound in Register receives the parsed pairs, picks the names or numbers it knows out of
 * them and writes its key. A save is requested after the write, and the commands whose keys the
 * warning line covers then refresh that line, so it finds the new values. BigRidur also changes
 * the running game. Output goes through the printer passed in, so the commands do not depend on
 * the console's own output.
 */
#include "devtools/commands/ConsoleCriticalSettings.hpp"

#include <algorithm>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"

namespace ConsoleCriticalSettings {

namespace {
constexpr std::string_view kRestart = ". Restart game (R)";

// The critical keys are what the developer asked to keep across restarts: write them now.
void RequestSave() { SaveManager::Save(); }

// The canvas's warning line follows the keys at once, not at the next stage.
void RefreshNotice()
{
    // Without a canvas there is nothing to refresh, and no setting is lost: callers have already
    // written the key and asked for the save.
    if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateDebugCriticalConsoleSettingsInfo();
}

// The name a pair gives: its parameter word, or the text typed after the command word.
std::string_view NameOf(const DebugConsole::Console::PARAMETER_PAIR& pair)
{
    // The view points into the pair, so it must not outlive it; SetExits copies it into its own
    // string. A number or a bare pair gives an empty name, which the callers skip.
    if (!pair.keyword.empty()) return pair.keyword;
    return pair.hasParameter && !pair.parameterIsInt ? std::string_view(pair.stringParameter) : std::string_view();
}

// Flips a 0/1 key; answers the new value.
int Toggle(std::string_view key)
{
    // A key never written reads as 0, so the first use switches it on: 0 becomes 1, and 1 becomes
    // (1 + 1) % 2 = 0.
    const int value = (SaveManager::GetInt(key, 0) + 1) % 2;
    SaveManager::SetInt(key, value);
    RequestSave();
    RefreshNotice();
    return value;
}
} // namespace

std::string_view ShopName(int value)
{
    // The range is tested before the subtraction, so 0, the value for ordinary shops, never
    // becomes an index. Value 4 reads entry 3, "tombola".
    if (value < 1 || value > static_cast<int>(kShopNames.size())) return {};
    return kShopNames[static_cast<size_t>(value - 1)];
}

int ShopValue(std::string_view name)
{
    const auto it = std::find(kShopNames.begin(), kShopNames.end(), name);
    // The added 1 keeps 0 free to mean "not found": "altar" sits at index 4 and gives 5.
    return it == kShopNames.end() ? 0 : static_cast<int>(it - kShopNames.begin()) + 1;
}

// The commands below do not ask this themselves: they write their keys whether or not developer
// mode is on.
bool Active() { return GameSessionController::DeveloperMode; }

void SetExits(const Pairs& pairs, const Printer& print)
{
    std::string exits;
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        const std::string_view name = NameOf(pair);
        if (name.empty()) continue;
        // "normal" is tested apart because the table holds forced kinds only. Nothing has been
        // written at this point, so one unknown word among good ones leaves the stored setting as
        // it was.
        if (name != "normal" && std::find(kExitKinds.begin(), kExitKinds.end(), name) == kExitKinds.end()) {
            print("exits: '" + std::string(name) + "' is no exit kind (tiny, secret, warpdoor, none, locked, open, bombable, normal); nothing changed");
            return;
        }
        // Later names replace earlier ones: "tiny" followed by "open" stores "open".
        exits = name;
    }
    if (!exits.empty()) {
        SaveManager::SetString(kExitsKey, exits);
        print("New debug setting for exits" + std::string(kRestart));
    } else {
        // No name at all means reset. "normal" is stored as a word, and since it is not in
        // kExitKinds, CriticalSettings prints no exits line for it.
        SaveManager::SetString(kExitsKey, "normal");
        print("Exits reset to normal" + std::string(kRestart));
    }
    RequestSave();
    RefreshNotice();
}

void SetShops(const Pairs& pairs, const Printer& print)
{
    bool any = false;
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        const std::string_view name = NameOf(pair);
        if (name.empty()) continue;
        any = true;
        // Each known name overwrites the one before: "altar" then "nest" writes 5, then 6, and 6
        // stays.
        if (const int value = ShopValue(name); value > 0) SaveManager::SetInt(kShopsKey, value);
    }
    if (any) {
        print("New debug setting for shops" + std::string(kRestart));
    } else {
        SaveManager::SetInt(kShopsKey, 0);
        print("Shops reset to normal" + std::string(kRestart));
    }
    RequestSave();
    RefreshNotice();
}

void DisableCutscenes(const Printer& print)
{
    // Toggle answers the value just stored, and the key states the disabled case, so 1 means the
    // cutscenes are now off.
    print(Toggle(kDisableCutscenesKey) == 1 ? "Cutscenes Disabled" : "Cutscenes Enabled");
}

void SkipSeenCutscenes(const Printer& print)
{
    print(Toggle(kSkipSeenCutscenesKey) == 1 ? "Seen Cutscenes Disabled" : "Seen Cutscenes Enabled");
}

void FallingTOD(const Printer& print)
{
    print(Toggle(kSkipFallingTodKey) == 1 ? "Falling TOD Sequence Disabled" : "Falling TOD Sequence Enabled");
}

void BigRidur(const Pairs& pairs, const Printer& print)
{
    // Without a recognised word the drill is enabled at normal speed; among several, the last one
    // decides.
    enum class Mode { NORMAL, FAST, DISABLED } mode = Mode::NORMAL;
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        if (pair.keyword == "fast") mode = Mode::FAST;
        else if (pair.keyword == "normal") mode = Mode::NORMAL;
        else if (pair.isOff) mode = Mode::DISABLED;
    }
    if (mode == Mode::DISABLED) {
        // The static flag acts on the running game and the key is what outlasts a restart, so both
        // branches set the two together to keep them in step.
        StageController::BigRidurDisabled = true;
        SaveManager::SetInt(kDisableBigRidurKey, 1);
        print("Persistent drill disabled");
    } else {
        StageController::BigRidurDisabled = false;
        SaveManager::SetInt(kDisableBigRidurKey, 0);
        // The multiplier lives on the current drill and is not saved. Normal mode writes 1.0 back,
        // which undoes an earlier "fast".
        if (PersistentChasing* drill = PersistentChasing::instance)
            drill->DEBUG_FASTER_MULTIPLIER = mode == Mode::FAST ? 7.0f : 1.0f;
        print(mode == Mode::FAST ? "Persistent drill enabled and set to fast speed" : "Persistent drill enabled and set to normal speed");
    }
    RequestSave();
    RefreshNotice();
}

void MoleThief(const Printer& print)
{
    // Any value other than 0 counts as on here, so the command then writes 0.
    const bool wasOff = SaveManager::GetInt(kForceMoleThiefKey, 0) == 0;
    SaveManager::SetInt(kForceMoleThiefKey, wasOff ? 1 : 0);
    RequestSave();
    RefreshNotice();
    print(std::string("Force Mole Thief Is ") + (wasOff ? "ON" : "OFF"));
}

void GenieLevel(const Pairs& pairs, const Printer& print)
{
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        // Only unnamed whole numbers count; words and bare pairs are passed over, and without a
        // number nothing is written or printed.
        if (!pair.keyword.empty() || !pair.hasParameter || !pair.parameterIsInt) continue;
        SaveManager::SetInt(kGenieStartKey, pair.intParameter);
        RequestSave();
        print("Genie level starts in room: " + (pair.intParameter == 0 ? std::string("start") : std::to_string(pair.intParameter)));
    }
}

void CriticalSettings(const Printer& print)
{
    print("THE FOLLOWING CRITICAL DEBUG SETTINGS ARE ACTIVE:");
    const std::string exits = SaveManager::GetString(kExitsKey);
    // Only a forced kind earns a line; "normal" and a key never set are not in the table.
    if (std::find(kExitKinds.begin(), kExitKinds.end(), exits) != kExitKinds.end()) print("- Exits (side rooms): " + exits);
    if (const int shops = SaveManager::GetInt(kShopsKey, 0); shops > 0) print("- Shops: " + std::string(ShopName(shops)));
    struct Line {
        std::string_view key;
        std::string_view text;
    };
    // These keys share one form, a switch reported when it is exactly 1, so another such switch
    // needs only a row here and the array's size raised. ResetCriticalSettings keeps its own list
    // of keys, which must be extended as well.
    static constexpr std::array<Line, 5> kLines = {{
        {kDisableCutscenesKey, "- All cutscenes are disabled"},
        {kSkipSeenCutscenesKey, "- Seen cutscenes are disabled"},
        {kSkipFallingTodKey, "- Falling Tower Of Dusk sequence is disabled"},
        {kDisableBigRidurKey, "- Big Ridur is disabled"},
        {kForceMoleThiefKey, "- Mole Thief is forced"},
    }};
    for (const Line& line : kLines)
        if (SaveManager::GetInt(line.key, 0) == 1) print(std::string(line.text));
    print("USE COMMAND 'resetcriticalsettings' TO RESET ALL");
}

void ResetCriticalSettings(const Printer& print)
{
    SaveManager::SetString(kExitsKey, "normal");
    // The integer keys all have 0 as their ordinary value, so one loop clears them, and a single
    // save after it covers the exits key too.
    for (std::string_view key : {kShopsKey, kDisableCutscenesKey, kSkipSeenCutscenesKey, kSkipFallingTodKey, kDisableBigRidurKey, kForceMoleThiefKey})
        SaveManager::SetInt(key, 0);
    RequestSave();
    RefreshNotice();
    print("Critical settings reset" + std::string(kRestart));
}

void Register()
{
    using ConsoleToolCommands::PrintToConsole;
    // Every handler takes the pairs because the table expects one signature; commands without
    // parameters leave them unnamed.
    ConsoleKeywordTable::RegisterHandler("SetExits", [](const Pairs& pairs) { SetExits(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("SetShops", [](const Pairs& pairs) { SetShops(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("DisableCutscenes", [](const Pairs&) { DisableCutscenes(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("SkipSeenCutscenes", [](const Pairs&) { SkipSeenCutscenes(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("FallingTOD", [](const Pairs&) { FallingTOD(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("BigRidur", [](const Pairs& pairs) { BigRidur(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("MoleThief", [](const Pairs&) { MoleThief(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("GenieLevel", [](const Pairs& pairs) { GenieLevel(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("CriticalSettings", [](const Pairs&) { CriticalSettings(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("ResetCriticalSettings", [](const Pairs&) { ResetCriticalSettings(PrintToConsole); });
}

} // namespace ConsoleCriticalSettings
