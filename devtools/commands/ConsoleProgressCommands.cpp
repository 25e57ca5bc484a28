/*
 * Runs the console's story commands by walking the word and value pairs of a typed line and
 * calling into quests, the questline, the compendium and the save data. Nothing is kept here
 * between commands: the state lives in singletons, in the scene's objects and in SaveManager.
 * Quest reads its whole line into a request before it acts, while commands such as Mementos and
 * SetOverworld act pair by pair in typed order. Register ties each command to its name in the
 * keyword table and hands PrintToConsole to those that take a printer.
 */
#include "devtools/commands/ConsoleProgressCommands.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "devtools/commands/ConsoleHeroCommands.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "hub/Overworld.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/characters/mementos/Memento.hpp"
#include "hub/characters/named/NPC_BlackZirove.hpp"
#include "save/SaveManager.hpp"
#include "shops/DidarodShop.hpp"
#include "shops/PftbsJuozhv.hpp"
#include "shops/Smuggler.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/compendium/UnlockingSystem.hpp"
#include "story/feats/FeatsManager.hpp"
#include "story/movemaster/DazeviDivudaZiveDavaraZevozez.hpp"
#include "story/movemaster/VaruzuVevoruGrave.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/UICanvas.hpp"
#include "foundation/util/Utilities.hpp"

namespace ConsoleProgressCommands {

namespace {
using Pair = DebugConsole::Console::PARAMETER_PAIR;
using Quests::QuestCatalogue;
using Quests::QuestId;

// Boss gems: the console counts from 1, the questline from 0.
constexpr int kLastGemIndex = 5;
// SetOverworld switches the grave between 0 and this state. A saved 1 or 2 also goes to 0 first,
// so from there it takes two commands to arrive here.
constexpr int kGraveUncovered = 3;
// Both texts are keys in stored saves: with another spelling, the values already saved would no
// longer be found.
constexpr std::string_view kTotalRunsKey = "total runs";
// ConsoleSaveDataCommands spells out this same key for its slot report, so the two must change
// together.
constexpr std::string_view kIntroSeenKey = "has seen intro cutscene";

// The text a pair names: its word, or what was typed after the command word.
std::string NameOf(const Pair& pair)
{
    // The keyword wins over the parameter, so callers treat "all" alike whether the parser made it
    // a word or free text.
    if (!pair.keyword.empty()) return pair.keyword;
    // A number gives an empty name, which the callers skip or find unequal to "all".
    return pair.hasParameter && !pair.parameterIsInt ? pair.stringParameter : std::string();
}

// Guards the reads of intParameter: a pair with no value, or with text for a value, counts as
// having none.
bool HasValue(const Pair& pair) { return pair.hasParameter && pair.parameterIsInt; }

EnchantressQuest& Questline()
{
    // Creates the questline on first need, so the commands work before anything else has made one.
    if (EnchantressQuest* quest = EnchantressQuest::Instance()) return *quest;
    return EnchantressQuest::Create(false);
}

// --- quests ---------------------------------------------------------------------------------------

// What a quest line asks for, gathered over all its words before anything runs.
struct QuestRequest {
    // NONE stands both for no name typed and for a name that matched nothing; RunQuest answers
    // both with "invalid quest ID".
    QuestId id = QuestId::NONE;
    // Stays empty unless a number followed "setstage", so 0 remains a stage that can be asked for.
    std::optional<int> stage;
    std::string setFact, unsetFact;
    // The marks tell a typed word from an absent one, which the text alone can't do when no name
    // followed.
    bool setFactMarked = false, unsetFactMarked = false;
    // These don't exclude each other. RunQuest's order of tests decides, not the typed order:
    // "quest X reset start" starts X and never reaches the reset.
    bool advance = false, getStage = false, info = false, start = false, complete = false, reset = false;
    bool resetAll = false, unlockGuildEntry = false;
};

// Tries the full name first, then the abbreviations, both in upper case. A typed "none" is kept
// from matching the enum's own NONE and goes on to the abbreviations.
QuestId ReadQuestId(const std::string& name)
{
    const std::string upper = Utilities::AsciiUpper(name);
    if (const std::optional<QuestId> id = Quests::QuestIdFromName(upper); id && *id != QuestId::NONE) return *id;
    return Quests::Quest::AbbreviationToID(upper);
}

QuestRequest ReadQuestRequest(const Pairs& pairs)
{
    QuestRequest r;
    // Later words overwrite earlier ones, so with two quest names or two "setstage" numbers the
    // last one counts. Words that match no branch are ignored.
    for (const Pair& pair : pairs) {
        const std::string& k = pair.keyword;
        if (k.empty()) {
            // Text without a keyword is the quest's name; a bare number or an empty text leaves
            // the ID as it was.
            if (pair.hasParameter && !pair.parameterIsInt && !pair.stringParameter.empty()) r.id = ReadQuestId(pair.stringParameter);
        } else if (k == "setstage") {
            // Without a number the stage stays empty, so "quest X setstage" alone changes nothing
            // and prints nothing.
            if (HasValue(pair)) r.stage = pair.intParameter;
        } else if (k == "setfact") {
            r.setFactMarked = true;
            // Upper-cased like the quest's name, so facts can be typed in any case.
            r.setFact = Utilities::AsciiUpper(pair.stringParameter);
        } else if (k == "unsetfact") {
            r.unsetFactMarked = true;
            r.unsetFact = Utilities::AsciiUpper(pair.stringParameter);
        } else if (k == "advance") r.advance = true;
        else if (k == "getstage") r.getStage = true;
        else if (k == "info") r.info = true;
        else if (k == "start") r.start = true;
        else if (k == "complete") r.complete = true;
        else if (k == "reset") r.reset = true;
        else if (k == "resetall") r.resetAll = true;
        else if (k == "unlockguildentry") r.unlockGuildEntry = true;
    }
    return r;
}

std::string StageText(const Quests::Quest& quest)
{
    // Two kinds of number are not real stages and are sorted out first: below 0 means not started,
    // and kCompleteStageNumber means complete. A 3 that is neither gives "stage 3".
    const int number = quest.GetCurrentStageNumber();
    if (number < 0) return "not started";
    if (number == Quests::Quest::kCompleteStageNumber) return "complete";
    return "stage " + std::to_string(number);
}

// The quest diagnostics; they print only while a quest command runs.
void PrintStage(const Quests::Quest& quest, const Printer& print)
{
    print(std::string(quest.IdName()) + ": " + StageText(quest));
}

void PrintIncompletePrerequisites(const Quests::Quest& quest, const Printer& print)
{
    // Lists just the conditions that still block the quest; PrintInfo lists the met ones too.
    for (const Quests::QuestCondition& condition : quest.GetPrerequisites())
        if (!condition.IsMet()) print("  not met: " + condition.GetDebugDescription());
}

void PrintInfo(const Quests::Quest& quest, const Printer& print)
{
    std::string abbreviations;
    // The separator goes before each entry except the first, so "AB" and "CD" give "AB, CD" with
    // nothing to trim. The stages below are joined the same way.
    for (std::string_view a : Quests::Quest::GetAbbreviations(quest.GetID())) abbreviations += (abbreviations.empty() ? "" : ", ") + std::string(a);
    print(std::string(quest.IdName()) + (abbreviations.empty() ? "" : " (" + abbreviations + ")"));
    print("prerequisites: " + std::string(quest.IsPrerequisitesComplete() ? "complete" : "incomplete"));
    for (const Quests::QuestCondition& condition : quest.GetPrerequisites())
        print(std::string(condition.IsMet() ? "  met: " : "  not met: ") + condition.GetDebugDescription());
    print("progress: " + StageText(quest));
    std::string stages;
    for (const Quests::QuestStage& stage : quest.GetStages()) stages += (stages.empty() ? "" : ", ") + std::to_string(stage.Number());
    print("stages: " + stages);
    for (const std::string& fact : quest.GetFacts()) print("  fact " + fact + ": " + (quest.IsFact(fact) ? "True" : "False"));
}

void RunQuest(const Pairs& pairs, const Printer& print)
{
    const QuestRequest r = ReadQuestRequest(pairs);
    // This and "resetall" concern no single quest, so they are handled before the ID is looked up
    // and work without one. Each returns, so other words on the line have no effect.
    if (r.unlockGuildEntry) {
        OverworldEvents::DebugUnlockGuildEntry();
        print("Guild Entry Unlocked. Restart game (R)");
        return;
    }
    if (r.resetAll) {
        // Quests that can't be progressed from the console keep their state.
        for (Quests::Quest& quest : QuestCatalogue::Quests())
            if (quest.IsProgressableFromDebug()) quest.Reset();
        print("All quests reset");
        return;
    }
    // Null covers both an unread name and an ID the catalogue doesn't hold.
    Quests::Quest* found = r.id == QuestId::NONE ? nullptr : QuestCatalogue::Find(r.id);
    if (!found) {
        print("invalid quest ID");
        return;
    }
    Quests::Quest& quest = *found;
    // The two reading commands come before the checks below, so a locked quest can still be
    // inspected.
    if (r.getStage) return PrintStage(quest, print);
    if (r.info) return PrintInfo(quest, print);
    if (!quest.IsProgressableFromDebug()) {
        print(std::string(quest.IdName()) + " cannot be progressed from the console");
        return;
    }
    // Holds back every change below, "reset" and "complete" included, and names the conditions
    // that are missing.
    if (!quest.IsPrerequisitesComplete()) {
        print(std::string(quest.IdName()) + ": prerequisites incomplete");
        PrintIncompletePrerequisites(quest, print);
        return;
    }
    // Only the first marked change runs.
    if (r.advance) quest.Advance();
    else if (r.stage) {
        // Tested first so that a wrong number gets a plain answer and the quest keeps its stage.
        if (!quest.HasStage(*r.stage)) {
            print(std::string(quest.IdName()) + " has no stage " + std::to_string(*r.stage));
            return;
        }
        quest.SetStage(*r.stage);
    } else if (r.start) quest.Start();
    else if (r.complete) quest.Complete();
    else if (r.reset) quest.Reset();
    else if (r.setFactMarked) quest.SetFact(r.setFact, true, true, false);
    else if (r.unsetFactMarked) quest.SetFact(r.unsetFact, false, true, false);
    else return;
    // Reached only after a change, so it shows the new state; a line with no change word has
    // already returned silently.
    PrintStage(quest, print);
}

// --- compendium -----------------------------------------------------------------------------------

struct UnlockSet {
    const char* unlockedAll;
    const char* resetAll;
    // Member pointers let one loop serve signs, enemies and food; they are called on
    // UnlockingSystem's instance.
    void (UnlockingSystem::*unlock)();
    void (UnlockingSystem::*reset)();
};

// Returns the names neither "all" nor "reset".
std::vector<std::string> RunUnlockSet(const Pairs& pairs, const UnlockSet& set, const Printer& print)
{
    // "all" and "reset" run at once, in typed order, so with both on a line the later one has the
    // last say. Other names are only collected.
    std::vector<std::string> others;
    for (const Pair& pair : pairs) {
        const std::string name = NameOf(pair);
        if (name.empty()) continue;
        if (name == "all") {
            print(set.unlockedAll);
            (UnlockingSystem::Instance().*set.unlock)();
        } else if (name == "reset") {
            print(set.resetAll);
            (UnlockingSystem::Instance().*set.reset)();
        } else {
            others.push_back(name);
        }
    }
    return others;
}

std::string ToggleShown(engine::SceneObject& object, const std::string& who)
{
    // Flips the object's own active flag and reads it back, so the text tells the state after the
    // switch.
    object.SetActive(!object.ActiveSelf());
    return who + (object.ActiveSelf() ? " shown" : " hidden");
}
} // namespace

void Quest(const Pairs& pairs, const Printer& print)
{
    // A reference to the shared flag that lets quest diagnostics through; it is on just for the
    // length of this command.
    bool& logInConsole = ConsoleHeroCommands::LOG_QUEST_DEBUG_IN_CONSOLE;
    logInConsole = true;
    try {
        RunQuest(pairs, print);
    } catch (const Quests::QuestError& error) {
        // An unknown fact or stage name: the quest keeps its state.
        print(error.what());
    }
    // The catch above sits inside the function so that this line is reached after a QuestError
    // too. The flag is set to false, not put back to its earlier value.
    logInConsole = false;
}

void Enchantress(const Pairs& pairs, const Printer& print)
{
    for (const Pair& pair : pairs) {
        // Pairs with a keyword are not steps; the step is the bare text or number after the
        // command.
        if (!pair.keyword.empty()) continue;
        // A typed number reaches the pair as a value ("1", "4"); "2a" as a name.
        std::string param = pair.hasParameter && !pair.parameterIsInt ? Utilities::AsciiLower(pair.stringParameter) : std::string();
        // The lookup takes text, so a typed 4 is turned back into "4".
        if (param.empty() && HasValue(pair)) param = std::to_string(pair.intParameter);
        const std::string id = EnchantressQuest::GetSubquestIDFromConsoleParam(param);
        // An empty ID means there is no subquest to set, so the questline stays as it is and
        // nothing is printed.
        if (id.empty()) continue;
        Questline().SetStage(id);
        print("Prereqs set completed for subquest: " + id);
    }
}

// Calls Create even when a questline exists, unlike Questline(), which creates one only when there
// is none.
void EUReset() { EnchantressQuest::Create(false); }

void EnchantressQuestState(const Printer& print)
{
    // Flipped first, because the label and the early return below both go by the new value.
    EnchantressQuest::DebugTextActive = !EnchantressQuest::DebugTextActive;
    UICanvas* canvas = UICanvas::UI();
    // Null when there is no canvas or when the canvas has no such text; both cases fall back to
    // printing.
    engine::TextLabel* label = canvas ? canvas->m_EnchantressQuestDebugText.Get() : nullptr;
    if (label) label->GetObject().SetActive(EnchantressQuest::DebugTextActive);
    EnchantressQuest& quest = Questline();
    quest.UpdateDebugInfo();
    // Nothing is left to print when the label carries the text or when the display was just
    // switched off.
    if (label || !EnchantressQuest::DebugTextActive) return;
    // Without the canvas's text the console shows the questline's state.
    const std::string text = quest.BuildDebugText();
    // Prints one line per newline-ended piece: "a\nb" gives "a" and then "b".
    size_t start = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        print(text.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last newline; a text that ends in a newline leaves nothing here, so no
    // empty line is added.
    if (start < text.size()) print(text.substr(start));
}

void BossGem(const Pairs& pairs, const Printer& print)
{
    // "all" settles the line: the command word's own pair must not mark a gem of its own first.
    const bool all = std::any_of(pairs.begin(), pairs.end(), [](const Pair& pair) { return NameOf(pair) == "all"; });
    if (all) {
        // Runs over the questline's own count, not up to kLastGemIndex, which also covers the
        // castle's index.
        for (int gem = 0; gem < EnchantressQuest::kBossGemCount; ++gem) Questline().SetBossGemGot(gem);
        print("All gems unlocked");
        return;
    }
    for (const Pair& pair : pairs) {
        if (!pair.keyword.empty()) continue;
        // A missing number counts as 0, which the clamp below turns into the first gem.
        const int value = HasValue(pair) ? pair.intParameter : 0;
        // "bossgem 3" gives index 2; 0 gives -1, raised to 0; 9 gives 8, lowered to 5.
        const int index = std::clamp(value - 1, 0, kLastGemIndex);
        // The questline ignores the castle's index 5; the line still names it.
        Questline().SetBossGemGot(index);
        // Shows the number as typed but the theme of the clamped index. The cast relies on
        // ThemeId's values 0 to 5 following the gems' order.
        const std::string line = "Gem " + std::to_string(value) + " (" + std::string(ThemeIdName(static_cast<ThemeId>(index))) + ") unlocked";
        engine::Log::Info(line);
        print(line);
    }
}

void Mementos(const Pairs& pairs, const Printer& print)
{
    for (const Pair& pair : pairs) {
        const std::string name = NameOf(pair);
        if (name.empty()) continue;
        // The two fixed words are tested before the lookup and as typed; only a memento's name is
        // upper-cased. Pairs run in order, so "reset NAME" clears all and then unlocks that one.
        if (name == "all") {
            print("unlock all mementos");
            Memento::DebugUnlockAll();
        } else if (name == "reset") {
            print("reset all mementos");
            Memento::DebugResetAll();
        } else if (const std::optional<Memento::ID> id = Memento::FromName(Utilities::AsciiUpper(name))) {
            print("unlock memento " + std::string(Memento::Name(*id)));
            Memento::UnlockMemento(*id, true, true);
        }
    }
}

void SignUnlock(const Pairs& pairs, const Printer& print)
{
    const UnlockSet set{"unlocked all signs in compendium", "reset all signs in compendium", &UnlockingSystem::UnlockAndSaveAllSigns,
                        &UnlockingSystem::ResetAndSaveAllSigns};
    // The signs come after the whole loop, so even "NAME reset" clears the compendium first and
    // then passes NAME to PlayerSawSign.
    for (const std::string& sign : RunUnlockSet(pairs, set, print)) UnlockingSystem::Instance().PlayerSawSign(sign, true);
}

void EnemyUnlock(const Pairs& pairs, const Printer& print)
{
    const UnlockSet set{"unlocked all enemies in compendium", "reset all enemies in compendium", &UnlockingSystem::UnlockAndSaveAllEnemies,
                        &UnlockingSystem::ResetAndSaveAllEnemies};
    // The returned names are dropped: enemies can only be unlocked or reset as a whole.
    RunUnlockSet(pairs, set, print);
}

void FoodUnlock(const Pairs& pairs, const Printer& print)
{
    const UnlockSet set{"unlocked all food in compendium", "reset all food in compendium", &UnlockingSystem::UnlockAndSaveAllFood,
                        &UnlockingSystem::ResetAndSaveAllFood};
    // As with enemies, single names are dropped and have no effect.
    RunUnlockSet(pairs, set, print);
}

void ResetAllFeats(const Printer& print)
{
    FeatsManager::ResetAllFeats();
    print("Feats have been reset.");
}

void SetAchievement(const Pairs& pairs)
{
    std::string id;
    int value = -1;
    // Gathers the ID and the value before the one call below, so "value N" may stand before or
    // after the ID.
    for (const Pair& pair : pairs) {
        if (pair.keyword.empty() && pair.hasParameter && !pair.parameterIsInt) id = Utilities::AsciiUpper(pair.stringParameter);
        else if (pair.keyword == "value" && HasValue(pair)) value = pair.intParameter;
    }
    DazeviDivudaZiveDavaraZevozez::Instance().SetAchievementValue(std::string_view(id), value);
}

void PrintAchievements() { DazeviDivudaZiveDavaraZevozez::Instance().DEBUG_PRINT_ACHIEVEMENTS(); }

void ResetAchievements() { DazeviDivudaZiveDavaraZevozez::Instance().ResetAllAchievements(); }

void SetOverworld(const Pairs& pairs, const Printer& print)
{
    for (const Pair& pair : pairs) {
        const std::string& k = pair.keyword;
        if (k == "didarod") {
            // Switches the stored run count between 0 and 1. The real count is not kept: 7 becomes
            // 0, and the next command makes it 1.
            SaveManager::SetInt(kTotalRunsKey, SaveManager::GetInt(kTotalRunsKey, 0) < 1 ? 1 : 0);
            SaveManager::SetInt(DidarodShop::HAS_SEEN_DIDAROD_ENTER, 0);
            SaveManager::Save();
            DidarodShop::InitCurrent();
            // Asked after both keys are changed and saved, so the line reports the outcome of the
            // switch.
            print(std::string("Didarod ") + (OverworldEvents::ShouldShowDidarod() ? "comes to the hub" : "stays away"));
        } else if (k == "smuggler") {
            // Null in a scene without the smuggler, which is reported instead of toggled; the
            // black zirove below is handled the same way.
            Smuggler* smuggler = Smuggler::Current();
            print(smuggler ? ToggleShown(smuggler->GetObject(), "Smuggler") : "No smuggler in this scene");
        } else if (k == "blackzirove") {
            NPC_BlackZirove* zirove = NPC_BlackZirove::Current();
            print(zirove ? ToggleShown(zirove->GetObject(), "Black zirove") : "No black zirove in this scene");
        } else if (k == "grave") {
            // Decided from the saved state, not from a grave in the scene, so the switch also
            // works where none stands.
            const int state = SaveManager::GetInt(VaruzuVevoruGrave::kGraveKey, 0) == 0 ? kGraveUncovered : 0;
            Overworld::SetVaruzuVevoruGrave(state, true);
            // Graves already in the world are given the new state directly; without a world this
            // step is skipped.
            if (const engine::World* world = engine::World::Current())
                for (VaruzuVevoruGrave* grave : world->FindComponents<VaruzuVevoruGrave>(true)) grave->SetUncoverState(state);
            print("Grave state " + std::to_string(state));
        } else if (k == "madamzazuzo" || k == "pftbsjuozhv") {
            // Phones never sell figure services.
            if (GameSessionController::MobilePlatform) continue;
            // Tested apart because the toggle's result only tells shown from hidden and has no
            // value for a missing vendor.
            if (!PftbsJuozhv::Placed()) {
                print("No figure vendor in this scene");
                continue;
            }
            print(PftbsJuozhv::ToggleShownFromConsole() ? "Figure vendor shown" : "Figure vendor hidden");
        } else if (k == "intro") {
            // Unlike the other words this one doesn't switch back: repeating it writes 1 again.
            SaveManager::SetInt(kIntroSeenKey, 1);
            SaveManager::Save();
        }
    }
}

void Register()
{
    using ConsoleToolCommands::PrintToConsole;
    // The quoted name is what ties a handler to its command, so renaming the function alone
    // changes nothing for the console.
    ConsoleKeywordTable::RegisterHandler("Quest", [](const Pairs& pairs) { Quest(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("Enchantress", [](const Pairs& pairs) { Enchantress(pairs, PrintToConsole); });
    // Handlers with an unnamed parameter ignore whatever is typed after the command.
    ConsoleKeywordTable::RegisterHandler("EUReset", [](const Pairs&) { EUReset(); });
    ConsoleKeywordTable::RegisterHandler("EnchantressQuestState", [](const Pairs&) { EnchantressQuestState(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("BossGem", [](const Pairs& pairs) { BossGem(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("Mementos", [](const Pairs& pairs) { Mementos(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("SignUnlock", [](const Pairs& pairs) { SignUnlock(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("EnemyUnlock", [](const Pairs& pairs) { EnemyUnlock(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("FoodUnlock", [](const Pairs& pairs) { FoodUnlock(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("ResetAllFeats", [](const Pairs&) { ResetAllFeats(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("SetAchievement", [](const Pairs& pairs) { SetAchievement(pairs); });
    ConsoleKeywordTable::RegisterHandler("PrintAchievements", [](const Pairs&) { PrintAchievements(); });
    ConsoleKeywordTable::RegisterHandler("ResetAchievements", [](const Pairs&) { ResetAchievements(); });
    ConsoleKeywordTable::RegisterHandler("SetOverworld", [](const Pairs& pairs) { SetOverworld(pairs, PrintToConsole); });
}

} // namespace ConsoleProgressCommands
