// The console's progress and story commands, typed into a console bound to the shipped keyword
// table: quests, the questline's boss gems, mementos, the compendium, feats, the move master's
// challenges and the hub's story keys.
#include <gtest/gtest.h>

#include "ConsoleSessionSupport.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/DebugConsole.hpp"
#include "devtools/commands/ConsoleHeroCommands.hpp"
#include "devtools/commands/ConsoleDisplayCommands.hpp"
#include "devtools/commands/ConsoleProgressCommands.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/TextLabel.hpp"
#include "hub/characters/mementos/Memento.hpp"
#include "hub/characters/named/NPC_BlackZirove.hpp"
#include "save/SaveManager.hpp"
#include "shops/Smuggler.hpp"
#include "story/compendium/UnlockingSystem.hpp"
#include "story/movemaster/DazeviDivudaZiveDavaraZevozez.hpp"
#include "story/movemaster/VaruzuVevoruGrave.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "ui/UICanvas.hpp"
#include "tests/story/quests/QuestTestSupport.hpp"

namespace console_progress_commands_test {

using DebugConsole::Console;
using Quests::QuestId;

// A quest that has not begun, or was reset, reads -1, so it cannot be mistaken for one standing at
// stage number 0, where GUILD_ENTRY and GUILD_ENTRY_VOLLEYBALL begin.
constexpr int kNotStarted = -1;
constexpr int kComplete = Quests::Quest::kCompleteStageNumber;

// GUILD_ENTRY answers to "ge"; GUILD_ENTRY_VOLLEYBALL to "volleyball"; MOLE_THIEF ("mole") is kept
// out of the console's reach; PINBALL waits for GUILD_ENTRY to complete.
constexpr const char* kQuests = R"([
 {"id": "GUILD_ENTRY", "stages": [{"number": 0}, {"number": 10}, {"number": 20}], "facts": ["MET"]},
 {"id": "GUILD_ENTRY_VOLLEYBALL", "stages": [{"number": 0}]},
 {"id": "MOLE_THIEF", "progressableFromConsole": false, "stages": [{"number": 0}, {"number": 1}]},
 {"id": "PINBALL", "prerequisites": [{"questID": "GUILD_ENTRY", "complete": true}], "stages": [{"number": 5}]}
])";

// QuestTest supplies the world and the quests, and ShippedConsole the bound rows and Type. The
// tests type whole lines and then read the quests, the save or the scene objects, so the row, its
// handler and the effect are tried together.
class ConsoleProgressCommandsTest : public questtest::QuestTest, protected consoletest::ShippedConsole {
protected:
    // Order matters: the command sets register before OpenConsole, because OpenConsole binds the
    // shipped rows to the handlers known at that moment. A set registered later would leave its
    // rows without a listener.
    void SetUp() override
    {
        QuestTest::SetUp();
        UseQuests(kQuests);
        ConsoleProgressCommands::Register();
        ConsoleDisplayCommands::Register();   // the pause-menu switch
        OpenConsole(world);
        EnchantressQuest::Create(false);
    }
    // The console pointer, the handler table, the questline and its text flag are shared by the
    // whole process, so they are put back here or they would leak into the next test. The base
    // goes last, after the console instance has been cleared.
    void TearDown() override
    {
        CloseConsole();
        EnchantressQuest::ResetForTests();
        // This flag is set down by hand because a test that stops between the two "equeststate"
        // lines would leave it up.
        EnchantressQuest::DebugTextActive = false;
        QuestTest::TearDown();
    }


    // Reads the stage's number, not its index: GUILD_ENTRY's second stage reads 10, not 1.
    static int StageOf(QuestId id) { return Get(id).GetCurrentStageNumber(); }

};

TEST_F(ConsoleProgressCommandsTest, EveryProgressRowRunsItsHandler)
{
    const std::vector<std::string> handlers = {
        "Quest",         "Enchantress",    "EUReset",           "EnchantressQuestState", "BossGem",
        "Mementos",      "SignUnlock",     "EnemyUnlock",       "FoodUnlock",            "ResetAllFeats",
        "SetAchievement", "PrintAchievements", "ResetAchievements", "SetOverworld"};
    for (const std::string& handler : handlers) {
        // Rows are found by their handler name, not by the word a player types. The ASSERT below
        // guards the dereference of the found row.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.handler == handler; });
        ASSERT_NE(row, rows.end()) << handler << " has no row";
        // A listener shows that the shipped row and the registered handler agree on the name. A
        // name spelled differently on either side would still give a row, but one that runs
        // nothing.
        EXPECT_TRUE(row->keywordEvent.HasListeners()) << handler;
    }
    // This row is looked up by its typed keyword, and the words it accepts are checked against its
    // shipped parameter list, one failure message per missing word.
    const auto overworld = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.keyword == "overworld"; });
    ASSERT_NE(overworld, rows.end());
    for (const char* word : {"didarod", "smuggler", "blackzirove", "grave", "madamzazuzo", "intro"}) {
        const bool has = std::any_of(overworld->parameters.begin(), overworld->parameters.end(), [&](const auto& p) { return p.param == word; });
        EXPECT_TRUE(has) << "overworld " << word;
    }
}

// One quest session: each line, what the quests read after it, and a line the console must show.
TEST_F(ConsoleProgressCommandsTest, AQuestSession)
{
    // The quest kept from the console starts on stage 1 by direct call, so that a reset which
    // wrongly reached it would show as -1 at the end.
    Get(QuestId::MOLE_THIEF).SetCurrentStageIndex(1, true);
    struct Step {
        const char* line;
        QuestId quest;
        int stage;
        const char* printed;   // a line the console shows, or null
    };
    // The steps share one session, so each expected stage rests on the lines before it.
    // GUILD_ENTRY starts at 0, advances to 10, stays at 10 because it has no stage 15, and returns
    // to -1 on reset. PINBALL refuses its first start while GUILD_ENTRY stands at 20, and starts
    // at 5 once GUILD_ENTRY is complete.
    const Step steps[] = {
        {"quest nothing advance", QuestId::GUILD_ENTRY, kNotStarted, "invalid quest ID"},
        {"quest advance", QuestId::GUILD_ENTRY, kNotStarted, "invalid quest ID"},
        {"quest ge start", QuestId::GUILD_ENTRY, 0, nullptr},
        {"quest guild_entry advance", QuestId::GUILD_ENTRY, 10, nullptr},
        {"quest ge setstage 15", QuestId::GUILD_ENTRY, 10, nullptr},
        {"quest ge reset", QuestId::GUILD_ENTRY, kNotStarted, nullptr},
        // Only the first change the line marks runs: start, not complete.
        {"quest ge start complete", QuestId::GUILD_ENTRY, 0, nullptr},
        {"quest ge setstage 20 reset", QuestId::GUILD_ENTRY, 20, nullptr},
        {"quest ge getstage advance", QuestId::GUILD_ENTRY, 20, nullptr},
        {"quest ge setfact nosuchfact", QuestId::GUILD_ENTRY, 20, nullptr},
        {"quest volleyball start", QuestId::GUILD_ENTRY_VOLLEYBALL, 0, nullptr},
        {"quest mole advance", QuestId::MOLE_THIEF, 1, nullptr},
        {"quest pinball start", QuestId::PINBALL, kNotStarted, nullptr},
        {"quest ge complete", QuestId::GUILD_ENTRY, kComplete, nullptr},
        {"quest pinball start", QuestId::PINBALL, 5, nullptr},
        {"quest resetall", QuestId::PINBALL, kNotStarted, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        const std::vector<std::string> printed = Type(step.line);
        EXPECT_EQ(StageOf(step.quest), step.stage);
        // The expected line is searched for among the printed ones rather than compared with the
        // whole output, so other diagnostics do not fail the step. A null skips the check.
        if (step.printed) {
            EXPECT_NE(std::find(printed.begin(), printed.end(), step.printed), printed.end());
        }
        // Checked after every step, the refused ones included, so a command that returns early on
        // an invalid quest ID must lower the flag as well.
        EXPECT_FALSE(ConsoleHeroCommands::LOG_QUEST_DEBUG_IN_CONSOLE) << "cleared after the command";
    }
    // The last step looked at PINBALL alone. GUILD_ENTRY was complete and GUILD_ENTRY_VOLLEYBALL
    // stood at 0, so both must have changed to read -1 here.
    EXPECT_EQ(StageOf(QuestId::GUILD_ENTRY), kNotStarted) << "resetall reaches every console quest";
    EXPECT_EQ(StageOf(QuestId::GUILD_ENTRY_VOLLEYBALL), kNotStarted);
    EXPECT_EQ(StageOf(QuestId::MOLE_THIEF), 1) << "a quest kept from the console keeps its stage";
}

TEST_F(ConsoleProgressCommandsTest, FactsAndDiagnosticsPrintWhileTheQuestCommandRuns)
{
    Get(QuestId::GUILD_ENTRY).Start();
    // The fact is declared as "MET" and typed in lower case, so this also covers the change of
    // case between the console line and the quest's data.
    Type("quest ge setfact met");
    EXPECT_TRUE(Get(QuestId::GUILD_ENTRY).IsFact("MET"));
    Type("quest ge unsetfact met");
    EXPECT_FALSE(Get(QuestId::GUILD_ENTRY).IsFact("MET"));

    // The diagnostics are written while the flag is up; a stage it lacks changes nothing.
    std::vector<bool> flagWhilePrinting;
    // Records the flag at the moment of each print instead of the text. Reading it after the call
    // would miss it, since it is down again by then.
    auto print = [&](const std::string&) { flagWhilePrinting.push_back(ConsoleHeroCommands::LOG_QUEST_DEBUG_IN_CONSOLE); };
    // The pairs are built by hand because the command is called directly, with its own print
    // function. The quest's name is a parameter without a keyword, and "info" a keyword without a
    // parameter.
    Console::PARAMETER_PAIR id;
    id.hasParameter = true;
    id.stringParameter = "ge";
    Console::PARAMETER_PAIR info;
    info.keyword = "info";
    ConsoleProgressCommands::Quest({id, info}, print);
    // all_of is true for an empty list, so without this check a command that printed nothing would
    // pass the next line.
    ASSERT_FALSE(flagWhilePrinting.empty());
    EXPECT_TRUE(std::all_of(flagWhilePrinting.begin(), flagWhilePrinting.end(), [](bool b) { return b; }));
    EXPECT_FALSE(ConsoleHeroCommands::LOG_QUEST_DEBUG_IN_CONSOLE);
}

TEST_F(ConsoleProgressCommandsTest, BossGemsCountFromOneAndNameTheirTheme)
{
    // gemsGot holds gem indices counted from zero and adds up over the steps, since nothing resets
    // the questline between them.
    struct Step {
        const char* line;
        std::vector<std::string> printed;
        std::vector<int> gemsGot;
    };
    // The printed number is the one typed, while the theme comes from the clamped index. So 2
    // becomes index 1, SMELT_WORKS, and 0 would be -1 and clamps to index 0, MUSHROOM.
    const Step steps[] = {
        // 9 clamps to the castle's index 5, past the questline's five gems: named, nothing marked.
        {"bossgem 9", {"Gem 9 (DK_CASTLE) unlocked"}, {}},
        {"bossgem 2", {"Gem 2 (SMELT_WORKS) unlocked"}, {1}},
        {"bossgem 0", {"Gem 0 (MUSHROOM) unlocked"}, {0, 1}},
        {"bossgem all", {"All gems unlocked"}, {0, 1, 2, 3, 4}},
    };
    // Opened before the loop so that it catches the first step's line, which is looked for after
    // the last step.
    engine::LogCapture log;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        EXPECT_EQ(Type(step.line), step.printed);
        // The loop goes over all five gems, not just the expected ones, so a gem marked by mistake
        // fails too. After "bossgem 9" none of the five may be set.
        for (int gem = 0; gem < EnchantressQuest::kBossGemCount; ++gem) {
            const bool expected = std::find(step.gemsGot.begin(), step.gemsGot.end(), gem) != step.gemsGot.end();
            EXPECT_EQ(EnchantressQuest::Instance()->PlayerHasBossGem(gem), expected) << "gem " << gem;
        }
    }
    EXPECT_TRUE(log.Contains("Gem 9 (DK_CASTLE) unlocked")) << "the gem line goes to the log too";
}

TEST_F(ConsoleProgressCommandsTest, EnchantressStepsAndTheQuestlineReset)
{
    struct Case {
        const char* line;
        std::vector<std::string> printed;
        std::string_view completeBefore;   // a step the line leaves complete, or empty
    };
    // "2a" and "4" both leave FIND_OWL complete behind them. "9" and "nope" name no step, so they
    // print nothing and have no earlier step to check.
    const Case cases[] = {
        {"enchantress 2a", {"Prereqs set completed for subquest: break cog machine"}, EnchantressQuest::FIND_OWL},
        {"enchantress 4", {"Prereqs set completed for subquest: destroy drill machine"}, EnchantressQuest::FIND_OWL},
        {"enchantress 9", {}, {}},
        {"enchantress nope", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Every case begins from a reset questline. Without it, the FIND_OWL that "2a" completed
        // would still be set for "4", and that check would pass whatever "4" did.
        Type("eureset");
        EXPECT_FALSE(EnchantressQuest::Instance()->IsSubquestComplete(EnchantressQuest::OVERWORLD_OWL)) << "a fresh questline";
        EXPECT_EQ(Type(c.line), c.printed);
        if (!c.completeBefore.empty()) {
            EXPECT_TRUE(EnchantressQuest::Instance()->IsSubquestComplete(c.completeBefore));
        }
    }
}

// The questline's state shows on the canvas and follows the questline while shown; without a
// canvas the console prints it.
TEST_F(ConsoleProgressCommandsTest, TheQuestlineStateShowsOnTheCanvas)
{
    // With no canvas the first line switches the text on and prints it, and the second switches it
    // off and prints nothing. The state is therefore off when the canvas is built below.
    const std::vector<std::string> withoutCanvas = Type("equeststate");
    EXPECT_FALSE(withoutCanvas.empty());
    EXPECT_TRUE(Type("equeststate").empty()) << "off again";

    // The mode is raised just around Build, which is when the text is made, and restored at once
    // so that the rest of the test and later tests see the old value.
    const bool developer = GameSessionController::DeveloperMode;
    GameSessionController::DeveloperMode = true;   // the canvas carries the text in developer runs only
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    GameSessionController::DeveloperMode = developer;
    // The label is dereferenced on the next line, so a canvas built without it must stop the test
    // here.
    ASSERT_TRUE(canvas.m_EnchantressQuestDebugText);
    engine::TextLabel& text = *canvas.m_EnchantressQuestDebugText;
    EXPECT_FALSE(text.GetObject().ActiveSelf());

    EXPECT_TRUE(Type("equeststate").empty()) << "the canvas shows it";
    EXPECT_TRUE(text.GetObject().ActiveSelf());
    EXPECT_EQ(text.GetText(), EnchantressQuest::Instance()->BuildDebugText());
    // A copy, because the label's own text is about to change and the old wording is needed for
    // the comparison.
    const std::string before = text.GetText();
    Type("bossgem all");
    // Two checks are needed: the text differs from before, so a refresh did happen, and it equals
    // a newly built text, so the refresh was not an outdated one.
    EXPECT_NE(text.GetText(), before) << "the five gems refresh the shown text";
    EXPECT_EQ(text.GetText(), EnchantressQuest::Instance()->BuildDebugText());
    Type("equeststate");
    EXPECT_FALSE(text.GetObject().ActiveSelf());
    EXPECT_FALSE(EnchantressQuest::DebugTextActive);
}

TEST_F(ConsoleProgressCommandsTest, HidePauseTogglesTheCanvasHidingOfThePauseMenu)
{
    Type("hidepausemenu");   // no canvas: nothing to hide, and no fault
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    // The first toggle with a canvas gives true, so the line typed before the canvas existed was
    // not remembered. Had it counted, the sequence would begin with false.
    for (bool hidden : {true, false, true}) {
        Type("hidepausemenu");
        EXPECT_EQ(canvas.m_HidePauseMenuForDebug, hidden);
    }
}

TEST_F(ConsoleProgressCommandsTest, MementosUnlockByNameAndIgnoreUnknownNames)
{
    // The key is taken from Memento itself, so the test can look in the save for the bit without
    // repeating how the key is spelled.
    const std::string bitKey = Memento::MementoToSaveKey(Memento::ID::HATCH_FAIRY);
    EXPECT_TRUE(Type("mementos nosuchmemento").empty());
    EXPECT_FALSE(SaveManager::HasKey(bitKey)) << "an unknown name touches no memento";

    EXPECT_EQ(Type("mementos hatch_fairy"), std::vector<std::string>{"unlock memento HATCH_FAIRY"});
    EXPECT_TRUE(Memento::IsMementoUnlocked(Memento::ID::HATCH_FAIRY));
    // Naming one memento must leave the others locked, and this second hatching memento stands for
    // them.
    EXPECT_FALSE(Memento::IsMementoUnlocked(Memento::ID::HATCH_GLUBB));

    EXPECT_EQ(Type("mementos all"), std::vector<std::string>{"unlock all mementos"});
    // Checked on a memento that no earlier line named, so it can have come only from "all".
    EXPECT_TRUE(Memento::IsMementoUnlocked(Memento::ID::COMPLETE_QUEST_A_NEW_RADIDI));
    EXPECT_EQ(Type("mementos reset"), std::vector<std::string>{"reset all mementos"});
    EXPECT_FALSE(Memento::IsMementoUnlocked(Memento::ID::HATCH_FAIRY));
}

TEST_F(ConsoleProgressCommandsTest, FeatsAndCompendiumResets)
{
    // Both keys are written first so that the reset has something to remove; HasKey would be false
    // for a key that never existed.
    SaveManager::SetInt("FEATS 1", 5);
    SaveManager::SetInt("OOLOGY", 2);
    EXPECT_EQ(Type("resetfeats"), std::vector<std::string>{"Feats have been reset."});
    EXPECT_FALSE(SaveManager::HasKey("FEATS 1"));
    EXPECT_FALSE(SaveManager::HasKey("OOLOGY"));

    UnlockingSystem& compendium = UnlockingSystem::Instance();
    EXPECT_EQ(Type("enemyunlock all"), std::vector<std::string>{"unlocked all enemies in compendium"});
    // Asks for more than zero rather than an exact count, so adding enemies to the compendium does
    // not break the test. The return to 0 below then shows that the reset undid it.
    EXPECT_GT(compendium.TotalSeenEnemies(), 0);
    EXPECT_EQ(Type("enemyunlock reset"), std::vector<std::string>{"reset all enemies in compendium"});
    EXPECT_EQ(compendium.TotalSeenEnemies(), 0);
    EXPECT_EQ(Type("signunlock all"), std::vector<std::string>{"unlocked all signs in compendium"});
    EXPECT_EQ(Type("signunlock reset"), std::vector<std::string>{"reset all signs in compendium"});
    EXPECT_EQ(compendium.TotalSeenSigns(), 0);
    EXPECT_EQ(Type("foodunlock reset"), std::vector<std::string>{"reset all food in compendium"});
}

TEST_F(ConsoleProgressCommandsTest, ChallengeValuesFromTheConsole)
{
    // The challenges count once the move master's grave is open.
    SaveManager::SetInt(DazeviDivudaZiveDavaraZevozez::kGraveKey, 3);
    DazeviDivudaZiveDavaraZevozez& master = DazeviDivudaZiveDavaraZevozez::Instance();
    // Loaded after the grave key is saved, because the challenges count only with the grave open.
    master.LoadAllAchievements();

    Type("setachievement whip value 7");
    EXPECT_EQ(SaveManager::GetInt("WHIP_BEST"), 7);
    Type("setachievement whip");   // -1 is no better than 7
    EXPECT_EQ(SaveManager::GetInt("WHIP_BEST"), 7);

    // The list and the failure message go to the log, so they are read from this capture and not
    // from the lines Type returns.
    engine::LogCapture log;
    Type("printachievements");
    EXPECT_TRUE(log.Contains("/ 7 /")) << "the list shows the new best";
    Type("setachievement nosuchmove value 3");   // logged, nothing changes
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "Failed to retrieve achievement with id: NOSUCHMOVE"));
    EXPECT_EQ(SaveManager::GetInt("WHIP_BEST"), 7);

    Type("resetachievements");
    // After the reset the best reads as the move master's own marker for having none, not as the
    // earlier 7.
    EXPECT_EQ(SaveManager::GetInt("WHIP_BEST"), DazeviDivudaZiveDavaraZevozez::kNoBestMoreThan);
    // The master is a shared instance, so it is loaded again once the reset has changed the save,
    // rather than left with what this test loaded.
    master.LoadAllAchievements();
}

TEST_F(ConsoleProgressCommandsTest, HubStoryKeysFromTheOverworldCommand)
{
    struct Step {
        const char* line;
        int totalRuns, didarodSeen, grave, intro;
    };
    // Seeded with 1 so that the first "didarod" visibly turns it to 0. It is read back with a
    // default of -1, so a 0 means the key is there and holds zero, not that it is missing.
    SaveManager::SetInt("has seen didarod enter", 1);
    // The steps run on one save. "didarod" flips the total runs from 0 to 1 and back, and "grave"
    // goes from 0 to 3 and back. All four values are read after every line, so a word that touches
    // another word's key fails.
    const Step steps[] = {
        {"overworld didarod", 1, 0, 0, 0},
        {"overworld didarod", 0, 0, 0, 0},
        {"overworld grave", 0, 0, 3, 0},
        {"overworld grave", 0, 0, 0, 0},
        {"overworld intro", 0, 0, 0, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        Type(step.line);
        EXPECT_EQ(SaveManager::GetInt("total runs", 0), step.totalRuns);
        EXPECT_EQ(SaveManager::GetInt("has seen didarod enter", -1), step.didarodSeen);
        EXPECT_EQ(SaveManager::GetInt("varuzu vevoru grave", 0), step.grave);
        EXPECT_EQ(SaveManager::GetInt("has seen intro cutscene", 0), step.intro);
    }
    EXPECT_EQ(Type("overworld madamzazuzo"), std::vector<std::string>{"No figure vendor in this scene"});
}

TEST_F(ConsoleProgressCommandsTest, TheOverworldCommandTogglesTheHubsCharacters)
{
    // Nothing has been created yet, so both words report a missing character. The two messages
    // also show that one line runs several words in the order typed.
    EXPECT_EQ(Type("overworld smuggler blackzirove"), (std::vector<std::string>{"No smuggler in this scene", "No black zirove in this scene"}));
    engine::SceneObject& smuggler = world.CreateObject("Smuggler");
    smuggler.AddComponent<Smuggler>();
    engine::SceneObject& zirove = world.CreateObject("Black zirove");
    zirove.AddComponent<NPC_BlackZirove>();
    VaruzuVevoruGrave& grave = world.CreateObject("Grave").AddComponent<VaruzuVevoruGrave>();
    struct Step {
        const char* line;
        bool smugglerShown, ziroveShown;
        int graveState;   // the live grave's, not only the save's
    };
    // The characters start out shown, and each word flips its own one from wherever the line
    // before left it. The third line brings both back and uncovers the grave to 3, and the last
    // line covers it again without touching them.
    const Step steps[] = {
        {"overworld smuggler", false, true, 0},
        {"overworld blackzirove", false, false, 0},
        {"overworld smuggler blackzirove grave", true, true, 3},
        {"overworld grave", true, true, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        Type(step.line);
        EXPECT_EQ(smuggler.ActiveSelf(), step.smugglerShown);
        EXPECT_EQ(zirove.ActiveSelf(), step.ziroveShown);
        EXPECT_EQ(grave.UncoverState(), step.graveState);
    }
}

} // namespace console_progress_commands_test
