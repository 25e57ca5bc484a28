// The console's command sets, typed into a console bound to the shipped keyword table: the hero and
// travel commands' readings of their words, and the critical settings kept in the save.
#include <gtest/gtest.h>

#include "ConsoleSessionSupport.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleMoneyCommands.hpp"
#include "devtools/DebugConsole.hpp"
#include "devtools/commands/ConsoleCriticalSettings.hpp"
#include "devtools/commands/ConsoleCutsceneCommands.hpp"
#include "devtools/commands/ConsoleHeroCommands.hpp"
#include "devtools/commands/ConsoleItemCommands.hpp"
#include "devtools/commands/ConsoleSaveDataCommands.hpp"
#include "devtools/commands/ConsoleTravelCommands.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/SaveBuffer.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "enemies/framework/Enemy.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/follow/ItemFollow.hpp"
#include "levelgen/Level.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/StageName.hpp"
#include "ui/title/TitleScreen.hpp"

namespace console_command_set_test {

using DebugConsole::Console;
using Pair = Console::PARAMETER_PAIR;
namespace Critical = ConsoleCriticalSettings;

// Builds by hand the pair for a keyword followed by a whole number, so a reader function can be
// tested without the console's parser. An empty keyword stands for a bare number: Number("", 2) is
// the 2 of "world 2".
Pair Number(const char* keyword, int value)
{
    Pair pair;
    pair.keyword = keyword;
    pair.hasParameter = true;
    pair.parameterIsInt = true;
    pair.intParameter = value;
    return pair;
}

// Carries the parameter as text and leaves parameterIsInt at its default, even when the text is
// digits. Name("seed", "12") therefore makes the reader take the number out of the string.
Pair Name(const char* keyword, const char* name)
{
    Pair pair;
    pair.keyword = keyword;
    pair.hasParameter = true;
    pair.stringParameter = name;
    return pair;
}

// The colour expected of typed lines. The save data test tells listed keys from printed lines by
// it.
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// A keyword standing alone, such as "boss" or "genie_cage"; hasParameter keeps its default.
// Word("") is a pair with nothing in it, which the hurt command's reader has to treat as no
// amount.
Pair Word(const char* keyword)
{
    Pair pair;
    pair.keyword = keyword;
    return pair;
}

// A console with the shipped rows, bound to the command sets as a developer run binds them.
class ConsoleCommandSetTest : public savetest::SaveTest, protected consoletest::ShippedConsole {
protected:
    // The seed and the stage are copied in the initializer list, before the body runs and before a
    // typed command can change them. The save is initialized first in the body because the
    // critical settings and the save data commands read and write it.
    ConsoleCommandSetTest() : savedSeed(GameSessionController::DebugSeed), savedStage(StageController::Stage)
    {
        SaveManager::Initialize();
        ConsoleHeroCommands::Register();
        Critical::Register();
        ConsoleItemCommands::Register();
        ConsoleSaveDataCommands::Register();
        ConsoleMoneyCommands::Register();
        ConsoleTravelCommands::Register();
        OpenConsole(world);
    }
    // The seed, the stage and the forced well are statics that outlive the fixture, so a test that
    // types "seed 4242" or sets the stage to 0 would otherwise pass its values on to the next
    // test.
    ~ConsoleCommandSetTest() override
    {
        CloseConsole();
        GameSessionController::DebugSeed = savedSeed;
        StageController::Stage = savedStage;
        LevelGenerator::NextWellParameters.reset();
    }


    // The statics' values from before the test, put back by the destructor.
    int savedSeed, savedStage;
};

// Checks the table and the registrations against each other. A row whose handler was not
// registered fails the listener check, and a handler without a row fails the set comparison at the
// end.
TEST_F(ConsoleCommandSetTest, EveryRowOfTheseCommandSetsRunsItsHandler)
{
    // Handler names as the table spells them, not the words a user types. A new command in one of
    // these sets needs its handler added here, or its row is skipped unnoticed.
    const std::set<std::string> handlers = {
        "SetInvincible", "FreeItems",   "SetMagic",      "SetHealth",        "PlayerHurt",         "TinyDelvar",
        "PlayerSettings", "FollowKey",  "FollowEgg",     "FollowBomb",       "AddFollowContainer", "AddMagicContainer",
        "SetWorld",      "SetDebugSeed", "UnlockWorld",  "SaveSlot",         "KillAll",            "SetGold",
        "SetBanked",     "SetExits",    "SetShops",      "DisableCutscenes", "SkipSeenCutscenes",  "FallingTOD",
        "BigRidur",      "MoleThief",   "GenieLevel",    "CriticalSettings", "ResetCriticalSettings", "Relic",
        "Buff",          "AddFamiliar", "Boss",          "TogglePlayerSprite", "CogCounter",
        "Spawn",         "ShowSaveData", "DisplaySaveDataInfo", "SpecialFood", "JumpToChunk", "JumpToSideRoom",
        "EndOfStage",    "Replay",      "VeravaChoice"};
    std::set<std::string> seen;
    for (const ConsoleDebugImplementation::KEYWORD_INFO& row : rows) {
        // Rows of other command sets have no listeners in this fixture, so they are passed over
        // rather than failed.
        if (!handlers.count(row.handler)) continue;
        seen.insert(row.handler);
        EXPECT_TRUE(row.keywordEvent.HasListeners()) << row.keyword;
    }
    EXPECT_EQ(seen, handlers) << "each handler has a row in the table";
    // The loop above matches rows by handler and would not notice a changed keyword, so these
    // typed words are looked up by themselves.
    for (const char* word : {"setgold", "exits", "shops", "disablecutscenes", "skipseencutscenes", "fallingtod", "bigridur", "molethief", "genielevel"})
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.keyword == word; })) << word;
}

// One continuous session: the steps share the save and build on each other, so moving or removing
// a step changes what later ones print. For instance "molethief" turns the setting on at its first
// use and off at its second.
TEST_F(ConsoleCommandSetTest, ACriticalSettingsSession)
{
    struct Step {
        const char* line;
        std::vector<std::string> printed;
    };
    // The second listing sums up the steps before it. Cutscenes were toggled twice and are missing
    // from it; "shops nowhere" printed the usual message but the shop is still nest; "exits
    // sideways" was refused, so warpdoor remains. The genie level's start room is not listed,
    // though it is set.
    const std::vector<Step> steps = {
        {"resetcriticalsettings", {"Critical settings reset. Restart game (R)"}},
        {"criticalsettings", {"THE FOLLOWING CRITICAL DEBUG SETTINGS ARE ACTIVE:", "USE COMMAND 'resetcriticalsettings' TO RESET ALL"}},
        {"disablecutscenes", {"Cutscenes Disabled"}},
        {"disablecutscenes", {"Cutscenes Enabled"}},
        {"skipseencutscenes", {"Seen Cutscenes Disabled"}},
        {"fallingtod", {"Falling TOD Sequence Disabled"}},
        {"molethief", {"Force Mole Thief Is ON"}},
        {"bigridur off", {"Persistent drill disabled"}},
        {"shops nest", {"New debug setting for shops. Restart game (R)"}},
        {"shops nowhere", {"New debug setting for shops. Restart game (R)"}},
        {"exits warpdoor", {"New debug setting for exits. Restart game (R)"}},
        {"exits sideways", {"exits: 'sideways' is no exit kind (tiny, secret, warpdoor, none, locked, open, bombable, normal); nothing changed"}},
        {"genielevel 0", {"Genie level starts in room: start"}},
        {"genielevel 4", {"Genie level starts in room: 4"}},
        {"criticalsettings",
         {"THE FOLLOWING CRITICAL DEBUG SETTINGS ARE ACTIVE:", "- Exits (side rooms): warpdoor", "- Shops: nest", "- Seen cutscenes are disabled",
          "- Falling Tower Of Dusk sequence is disabled", "- Big Ridur is disabled", "- Mole Thief is forced",
          "USE COMMAND 'resetcriticalsettings' TO RESET ALL"}},
        {"bigridur fast", {"Persistent drill enabled and set to fast speed"}},
        {"molethief", {"Force Mole Thief Is OFF"}},
        {"shops", {"Shops reset to normal. Restart game (R)"}},
        {"exits", {"Exits reset to normal. Restart game (R)"}},
    };
    for (const Step& step : steps) EXPECT_EQ(Type(step.line), step.printed) << step.line;
    // The start room was typed as 0 and then 4, and nothing later in the session touches it.
    EXPECT_EQ(SaveManager::GetInt(Critical::kGenieStartKey), 4);
    // "bigridur fast" undoes the earlier "bigridur off" in two places: the saved key and the
    // static flag the next line reads.
    EXPECT_EQ(SaveManager::GetInt(Critical::kDisableBigRidurKey), 0);
    EXPECT_FALSE(StageController::BigRidurDisabled);
    // The two cleared settings are stored differently: exits go back to the word "normal", shops
    // to the number 0.
    EXPECT_EQ(SaveManager::GetString(Critical::kExitsKey), "normal");
    EXPECT_EQ(SaveManager::GetInt(Critical::kShopsKey), 0);
}

// The stored shop is a number, so this covers both directions of the lookup: names to values, and
// values to names at the edges of the range.
TEST_F(ConsoleCommandSetTest, AnUnknownShopLeavesTheForcedShopAsItWas)
{
    Type("shops tombola");
    ASSERT_EQ(SaveManager::GetInt(Critical::kShopsKey), 4);
    // Calls the handler directly with a print function that drops its text, since just the stored
    // value matters here.
    Critical::SetShops({Word("nowhere")}, [](const std::string&) {});
    EXPECT_EQ(SaveManager::GetInt(Critical::kShopsKey), 4);
    // 15 is the highest value with a name. 16 lies past the end, and 0 is what "shops" without a
    // word stores, so both give an empty name instead of reading outside the list.
    EXPECT_EQ(Critical::ShopName(15), "superskeleton");
    EXPECT_EQ(Critical::ShopName(16), "");
    EXPECT_EQ(Critical::ShopName(0), "");
    // The first shop has value 1, not 0, which leaves 0 free to mean that no shop is forced.
    EXPECT_EQ(Critical::ShopValue("didarod"), 1);
}

// Each toggle's message asks for a restart: the setting is on the disk by then.
TEST_F(ConsoleCommandSetTest, EveryCriticalToggleSurvivesARestart)
{
    // Holds settings kept as whole numbers; exits are kept as a string and are checked separately
    // after the loop.
    struct Case {
        const char* line;
        // A string_view compares by content, so the later test against kGenieStartKey works
        // whichever copy of the text it points to.
        std::string_view key;
        int value;
    };
    // Each line appears once, because a toggle typed a second time would switch its setting off
    // again and the expected 1 would be wrong.
    const Case cases[] = {
        {"disablecutscenes", Critical::kDisableCutscenesKey, 1}, {"skipseencutscenes", Critical::kSkipSeenCutscenesKey, 1},
        {"fallingtod", Critical::kSkipFallingTodKey, 1},         {"bigridur off", Critical::kDisableBigRidurKey, 1},
        {"molethief", Critical::kForceMoleThiefKey, 1},          {"genielevel 3", Critical::kGenieStartKey, 3},
        {"shops genie", Critical::kShopsKey, 13},
    };
    // Settings are not cleared between rounds, so they pile up in the save. That does no harm to
    // the checks, as each row has a key of its own, and it gives the reset below several settings
    // to clear.
    for (const Case& c : cases) {
        Type(c.line);
        // The flush has to come before the restart, so that the value read after the new
        // Initialize is one that was written out and not one still waiting in the buffer.
        SaveBuffer::GetInstance().Flush();
        Restart();
        SaveManager::Initialize();
        EXPECT_EQ(SaveManager::GetInt(c.key), c.value) << c.line;
    }
    Type("exits locked");
    SaveBuffer::GetInstance().Flush();
    Restart();
    SaveManager::Initialize();
    EXPECT_EQ(SaveManager::GetString(Critical::kExitsKey), "locked");

    // The reset has to last through a restart as well; otherwise the old settings would come back
    // with the next run.
    Type("resetcriticalsettings");
    SaveBuffer::GetInstance().Flush();
    Restart();
    SaveManager::Initialize();
    for (const Case& c : cases) {
        if (c.key == Critical::kGenieStartKey) continue;   // not a reset key
        EXPECT_EQ(SaveManager::GetInt(c.key), 0) << c.line;
    }
    EXPECT_EQ(SaveManager::GetString(Critical::kExitsKey), "normal");
}

// ReadWorld turns the words into a request or an error and leaves the game alone, which lets a bad
// line be refused before anything is set. The table covers accepted forms first, then refused
// ones.
TEST_F(ConsoleCommandSetTest, WorldWordsAreReadAndCheckedFirst)
{
    struct Case {
        const char* label;
        std::vector<Pair> pairs;
        bool valid;
        // False when the words give a seed but no place to go. The theme and stage of such a row
        // are fillers and are not compared.
        bool warp;
        ThemeId theme;
        // The stage WarpStage works out, not the one typed: "theme only" names no stage and
        // expects 1.
        int stage;
        std::optional<int> seed;
        std::optional<std::string> well;
    };
    // A four-part seed reads as seed, theme, stage and well: "12.3.2.lava_well" gives seed 12,
    // theme 3 (WATER), stage 2 and the well "lava_well". With "boss", theme 3 expects stage 3
    // while theme 7, the crystal core, expects stage 1.
    const std::vector<Case> cases = {
        {"theme only", {Number("", 2)}, true, true, ThemeId::SMELT_WORKS, 1, {}, {}},
        {"theme and stage", {Number("", 4), Number("stage", 2)}, true, true, ThemeId::HIVE, 2, {}, {}},
        {"four-part seed", {Name("seed", "12.3.2.lava_well")}, true, true, ThemeId::WATER, 2, 12, "lava_well"},
        {"the seed alone", {Name("seed", "12")}, true, false, ThemeId::MUSHROOM, 1, 12, {}},
        {"boss of the crystal core", {Number("", 7), Word("boss")}, true, true, ThemeId::CHRYSTAL_CORE, 1, {}, {}},
        {"boss elsewhere", {Number("", 3), Word("boss")}, true, true, ThemeId::WATER, 3, {}, {}},
        {"theme 8", {Number("", 8)}, false, false, ThemeId::MUSHROOM, 0, {}, {}},
        {"theme 0", {Number("", 0)}, false, false, ThemeId::MUSHROOM, 0, {}, {}},
        {"no words", {}, false, false, ThemeId::MUSHROOM, 0, {}, {}},
        {"a seed that is no number", {Name("seed", "twelve")}, false, false, ThemeId::MUSHROOM, 0, {}, {}},
        {"a theme part that is no number", {Name("seed", "12.x.2.lava_well")}, false, false, ThemeId::MUSHROOM, 0, {}, {}},
        {"a theme part outside 1..7", {Name("seed", "12.9.2.lava_well")}, false, false, ThemeId::MUSHROOM, 0, {}, {}},
        {"three parts", {Name("seed", "12.3.2")}, false, false, ThemeId::MUSHROOM, 0, {}, {}},
        {"no well ID", {Name("seed", "12.3.2.")}, false, false, ThemeId::MUSHROOM, 0, {}, {}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<ConsoleHeroCommands::WorldRequest> request = ConsoleHeroCommands::ReadWorld(c.pairs, &error);
        // Stops the test on a mismatch, because the lines below either read the request or take
        // its absence as the expected refusal. The error text is added to show why a line was
        // turned down.
        ASSERT_EQ(request.has_value(), c.valid) << c.label << ": " << error;
        if (!request) {
            // A refused line must tell the user that it had no effect; the wording around that
            // phrase is left open.
            EXPECT_NE(error.find("nothing changed"), std::string::npos) << c.label;
            continue;
        }
        EXPECT_EQ(request->warp, c.warp) << c.label;
        if (c.warp) {
            EXPECT_EQ(request->theme, c.theme) << c.label;
            EXPECT_EQ(ConsoleHeroCommands::WarpStage(*request), c.stage) << c.label;
        }
        // Compared as optionals, so a seed or well that was not typed must be absent, not 0 or an
        // empty string.
        EXPECT_EQ(request->seed, c.seed) << c.label;
        EXPECT_EQ(request->wellID, c.well) << c.label;
    }
}

// Follows refused lines through the whole command, where the test above stops at the reader.
TEST_F(ConsoleCommandSetTest, AWorldLineThatCannotBeReadChangesNothing)
{
    // A value that none of the lines contains, so any write to the seed shows.
    GameSessionController::DebugSeed = 77;
    // Theme 9 and theme 12 are outside 1..7, and "5.x" has two parts instead of one or four. The
    // last two lines begin with a readable 5, which must not be taken as the seed when the rest
    // fails.
    for (const char* line : {"world 9", "world seed 5.12.1.lava_well", "world seed 5.x"}) {
        const std::vector<std::string> printed = Type(line);
        ASSERT_EQ(printed.size(), 1u) << line;
        EXPECT_NE(printed[0].find("nothing changed"), std::string::npos) << line;
        EXPECT_EQ(GameSessionController::DebugSeed, 77) << line;
        EXPECT_FALSE(LevelGenerator::NextWellParameters) << line;
    }
}

// Covers the defaults and limits of the small word readers, then types two commands to see their
// values arrive in the session's statics.
TEST_F(ConsoleCommandSetTest, SmallReadingsOfTheHeroCommands)
{
    using namespace ConsoleHeroCommands;
    struct SlotCase {
        int typed;
        int slot;
    };
    // Slots run from 1 to 3 and a number outside is pulled to the nearer end: 9 becomes 3, while 0
    // and -4 become 1.
    for (const SlotCase& c : {SlotCase{9, 3}, SlotCase{0, 1}, SlotCase{-4, 1}, SlotCase{2, 2}})
        EXPECT_EQ(SlotNumber({Number("", c.typed)}), c.slot) << c.typed;
    EXPECT_EQ(SlotNumber({}), 1);

    // The typed kind is appended to "key_" to form the item's name; without a kind the key is
    // metal. Eggs differ in that a bare command gives plain "egg", with no suffix.
    EXPECT_EQ(KeyName({}), "key_metal");
    EXPECT_EQ(KeyName({Word("genie_cage")}), "key_genie_cage");
    EXPECT_EQ(KeyName({Word("wood"), Word("glass")}), "key_wood") << "the first kind named wins";
    EXPECT_EQ(EggName({}), "egg");
    EXPECT_EQ(EggName({Word("zirovemare")}), "egg_zirovemare");

    EXPECT_EQ(HurtAmount({}), 1);
    EXPECT_EQ(HurtAmount({Word("")}), 1) << "no whole number typed";
    EXPECT_EQ(HurtAmount({Number("", 3)}), 3);

    Type("seed 4242");
    EXPECT_EQ(GameSessionController::DebugSeed, 4242);
    Type("invincible");
    EXPECT_TRUE(GameSessionController::DEBUG_NO_DAMAGE);
    // Besides testing the word "off", this leaves the static flag cleared for the tests that
    // follow, as the fixture's destructor does not reset it.
    Type("invincible off");
    EXPECT_FALSE(GameSessionController::DEBUG_NO_DAMAGE);
}

// Checks the listing at two levels: the text and number of the lines shown, and then their colour
// and their place in the typing history.
TEST_F(ConsoleCommandSetTest, SaveDataListsASlotEverySlotOrTheKeysOutsideThem)
{
    // Three keys go into slot 2 by number, whatever slot is current. They are written in a
    // different order from the one expected below, which is alphabetical.
    SaveManager::SetInt("total gold", 120, 2);
    SaveManager::SetInt("used slot", 1, 2);
    SaveManager::SetInt("hats", 3, 2);
    SaveManager::SetIntWithoutSlot("volume", 7);
    // Counted after the writes and not hard-coded, since initializing the save may have stored
    // keys of its own.
    const size_t all = SaveManager::CustomPrefs().size();
    struct Case {
        const char* line;
        std::string count;
        // One more than the number of keys, because of the empty last entry: three keys in slot 2
        // make 4, and the empty slot 3 makes 1.
        size_t listed;                    // the keys listed as typed lines
        std::vector<std::string> typed;   // their texts, when checked
    };
    const std::vector<Case> cases = {
        // The list closes with ";": its empty last entry is printed too, and an empty list is one empty entry.
        {"showsavedata slot 2", "Total keys in slot 2: 3", 4, {"> hats", "> total gold", "> used slot", "> "}},
        {"showsavedata slot 3", "Total keys in slot 3: 0", 1, {"> "}},
        {"showsavedata", "Total keys: " + std::to_string(all), all + 1, {}},
        {"showsavedata slot 2 all", "Total keys: " + std::to_string(all), all + 1, {}},
    };
    for (const Case& c : cases) {
        // The index the echo of the typed command will get. Reading from one past it leaves the
        // count line first and the listed keys after it.
        const size_t from = console->Lines().size();
        console->TypeLine(c.line);
        std::vector<std::string> lines;
        for (size_t i = from + 1; i < console->Lines().size(); ++i) lines.push_back(console->Lines()[i].text);
        // An empty list would make front() and the size minus one below invalid, so the test stops
        // here in that case.
        ASSERT_FALSE(lines.empty()) << c.line;
        EXPECT_EQ(lines.front(), c.count) << c.line;
        EXPECT_EQ(lines.size() - 1, c.listed) << c.line;
        if (c.typed.empty()) continue;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.typed) << c.line;
    }
    // Asks for the keys directly, both to look for "volume" and to get the number the "noslot"
    // command should print.
    const std::vector<std::string> outside = ConsoleSaveDataCommands::Keys(ConsoleSaveDataCommands::kOutsideSlots);
    EXPECT_NE(std::find(outside.begin(), outside.end(), "volume"), outside.end());
    // With a start position of 0, rfind can match just at the beginning, so a result of 0 means
    // the key starts with "slot " and belongs to a slot.
    for (const std::string& key : outside) EXPECT_NE(key.rfind("slot ", 0), 0u) << key;
    EXPECT_EQ(Type("showsavedata noslot").front(), "Total keys outside of slots: " + std::to_string(outside.size()));

    // The entries are typed lines: white, and in the history as written (the empty entry included).
    const size_t from = console->Lines().size();
    // The history is measured apart from the lines because the two grow differently: this command
    // adds six lines but five history entries, as the count is not typed.
    const size_t historyFrom = console->SavedLines().size();
    console->TypeLine("showsavedata slot 2");
    ASSERT_EQ(console->Lines().size(), from + 6);   // the echo, the count and four entries
    for (size_t i = from + 2; i < console->Lines().size(); ++i)
        EXPECT_EQ(console->Lines()[i].color, kWhite) << console->Lines()[i].text;
    EXPECT_NE(console->Lines()[from + 1].color, kWhite) << "the count is a printed line";
    const std::vector<std::string> history(console->SavedLines().begin() + static_cast<std::ptrdiff_t>(historyFrom),
                                           console->SavedLines().end());
    // The history holds the bare text, without the "> " shown on screen, and begins with the
    // command that produced the list.
    EXPECT_EQ(history, (std::vector<std::string>{"showsavedata slot 2", "hats", "total gold", "used slot", ""}));

    const std::vector<std::string> info = Type("savedatainfo");
    ASSERT_GE(info.size(), 4u);
    EXPECT_EQ(info[0], "current slot: " + std::to_string(SaveManager::SaveSlot()));
    // Found by its text, so the check does not depend on how many lines come before the slot's
    // block.
    const auto slot2 = std::find(info.begin(), info.end(), "slot 2: True");
    ASSERT_NE(slot2, info.end());
    // The gem total is read three lines after the heading, so at least four lines must remain from
    // there to the end.
    ASSERT_GE(info.end() - slot2, 4);
    // The 120 is the "total gold" written to slot 2 at the start of the test.
    EXPECT_EQ(slot2[3], "Total gems: 120");
    // Nothing was written to slot 3 here, so it should be listed as unused; the check is left out
    // when slot 3 is the current one.
    if (SaveManager::SaveSlot() != 3) {
        EXPECT_NE(std::find(info.begin(), info.end(), "slot 3: False"), info.end());
    }
}

// Stage 0 is the overworld. Both commands answer there with a single explanatory line, compared
// with the commands' own constants so that a rewording needs no change here.
TEST_F(ConsoleCommandSetTest, StageCommandsTypedInTheOverworldSayWhereTheyWork)
{
    StageController::Stage = 0;
    EXPECT_EQ(Type("setgold 500"), std::vector<std::string>{std::string(ConsoleMoneyCommands::kGoldInHub)});
    EXPECT_EQ(Type("boss genie"), std::vector<std::string>{std::string(ConsoleItemCommands::kGenieInOverworld)});
}

} // namespace console_command_set_test

namespace console_command_set_test {

// Needs no fixture, since these readers work on the pairs and names handed to them and use neither
// a console nor a save.
TEST(ConsoleItemCommandsTest, NamesAreReadIgnoringCaseAndUnknownOnesGiveNothing)
{
    using Pair = DebugConsole::Console::PARAMETER_PAIR;
    Pair relic;
    relic.hasParameter = true;
    relic.stringParameter = "magic_screwdriver";
    Pair number;
    number.hasParameter = true;
    number.parameterIsInt = true;
    number.intParameter = 5;
    // Of the three pairs just the one with a text parameter yields an ID, changed to upper case.
    // The number and the empty pair are dropped without an error.
    EXPECT_EQ(ConsoleItemCommands::ItemIDs({relic, number, Pair{}}), std::vector<std::string>{"MAGIC_SCREWDRIVER"});

    struct Case {
        const char* name;
        // Empty when the name gives no familiar. The word "none" falls in this group too, instead
        // of being matched to a kind.
        std::optional<Familiar::FamiliarType> kind;
    };
    const Case cases[] = {
        {"fairy", Familiar::FamiliarType::Fairy},
        {"AMIIBO_kelbrin", Familiar::FamiliarType::Amiibo_Kelbrin},
        {"Zudozeda", Familiar::FamiliarType::Zudozeda},
        {"none", std::nullopt},
        {"dragon", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ConsoleItemCommands::FamiliarKind(c.name), c.kind) << c.name;

    // "Beeto" is also the start of "beeto_alt" when case is ignored, so a prefix match could pick
    // the wrong template. The result is the template's own spelling, not the typed one.
    const std::vector<std::string> templates = {"Beeto", "beeto_alt", "Chest"};
    EXPECT_EQ(ConsoleItemCommands::FindIgnoringCase(templates, "BEETO"), "Beeto");
    EXPECT_EQ(ConsoleItemCommands::FindIgnoringCase(templates, "chest"), "Chest");
    EXPECT_EQ(ConsoleItemCommands::FindIgnoringCase(templates, "beet"), std::nullopt) << "no partial names";
}

} // namespace console_command_set_test

namespace console_command_set_test {

// A console typed into with a hero, an inventory and the game's canvas, as in a run.
class ConsoleHeroSessionTest : public itemstest::ItemsTest, protected consoletest::ShippedConsole {
protected:
    // Saves the statics first, then builds what the commands act on: the hero has to exist before
    // the stage can point to it, and the follow item templates are registered before a test types
    // a key command.
    ConsoleHeroSessionTest() : savedSeed(GameSessionController::DebugSeed), savedKey(GenieLamps::GenieKeyID), savedTitle(StageController::inTitleScreen)
    {
        MakeInventory();
        ItemFollow::RegisterTemplates();
        hero = &MakeHero({40.0f, 16.0f});
        stage->m_Player = hero;
        canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        // Stage 0 would count as the overworld, where stage commands just print a notice.
        StageController::Stage = 1;
        ConsoleHeroCommands::Register();
        ConsoleItemCommands::Register();
        ConsoleMoneyCommands::Register();
        OpenConsole(world);
    }
    // The stage lets go of the hero before the base class takes the world down. The boss flag and
    // the forced well are cleared outright, while the other three statics get their saved values
    // back.
    ~ConsoleHeroSessionTest() override
    {
        CloseConsole();
        stage->m_Player = nullptr;
        GameSessionController::DebugSeed = savedSeed;
        GenieLamps::GenieKeyID = savedKey;
        StageController::inTitleScreen = savedTitle;
        StageController::DEBUG_BOSS = false;
        LevelGenerator::NextWellParameters.reset();
    }
    using GenieLamps = Enemies::Genie_Boss::GenieBossLampManager;

    // The follow items of a kind in the world, in the order they were made.
    std::vector<ItemFollow*> Items(ItemFollow::TYPE type)
    {
        // Searches the world anew at each call, so the result includes items made by the commands
        // typed so far.
        std::vector<ItemFollow*> found;
        for (ItemFollow* item : world.FindComponents<ItemFollow>())
            if (item->m_Type == type) found.push_back(item);
        return found;
    }

    // The hero and the canvas are plain pointers to components in the test's world, which owns
    // them; nothing here deletes them.
    Player* hero = nullptr;
    UICanvas* canvas = nullptr;
    int savedSeed, savedKey;
    bool savedTitle;
};

// A cage key takes the current count as its room number and moves the count on: from 1, the two
// keys get 1 and 2, and the count ends at 3.
TEST_F(ConsoleHeroSessionTest, CageKeysAfterTheLampManagerResetGetRoomsOneThenTwo)
{
    GenieLamps::GenieKeyID = 7;   // left over from an earlier arena
    GenieLamps::GenieKeyID = 1;   // a new arena starts the count again
    Type("key_follow genie_cage");
    Type("key_follow genie_cage");
    Type("key_follow wood");
    const std::vector<ItemFollow*> cages = Items(ItemFollow::TYPE::KEY_GENIE_CAGE);
    ASSERT_EQ(cages.size(), 2u);
    std::vector<int> rooms;
    for (const ItemFollow* cage : cages) rooms.push_back(cage->GenieRoomID);
    // Sorted so that the check rests on the numbers handed out and not on the order the search
    // returns the keys in.
    std::sort(rooms.begin(), rooms.end());
    EXPECT_EQ(rooms, (std::vector<int>{1, 2}));
    EXPECT_EQ(GenieLamps::GenieKeyID, 3) << "a wooden key takes no room number";
    EXPECT_EQ(Items(ItemFollow::TYPE::KEY_WOOD).size(), 1u);
}

// Every warp, the snow-globe jump among them (typed at the title screen, whose hero has no sprite
// shown), puts the title away and shows the hero and its sprite.
TEST_F(ConsoleHeroSessionTest, AWarpPutsAwayTheTitleAndShowsTheHeroAndItsSprite)
{
    ASSERT_TRUE(canvas->m_TitleScreen);
    ASSERT_NE(hero->SpriteObject(), nullptr);
    const std::function<void()> warps[] = {
        [] { ConsoleHeroCommands::ResetPlayerForWarp(); },
        [] { ConsoleCutsceneCommands::LiveTargets().skipToSnowSequence(2); },   // no snow-globe player here
    };
    // The title and hero state is set up inside the loop because a warp clears it; set up once
    // outside, the second warp would pass without doing anything.
    for (const auto& warp : warps) {
        canvas->m_TitleScreen->GetObject().SetActive(true);
        StageController::inTitleScreen = true;
        // The sprite is hidden apart from the hero, so a warp that showed the hero's object but
        // forgot its sprite would fail the last check.
        hero->SpriteObject()->SetActive(false);
        hero->GetObject().SetActive(false);
        warp();
        EXPECT_FALSE(canvas->m_TitleScreen->GetObject().ActiveSelf());
        EXPECT_FALSE(StageController::inTitleScreen);
        EXPECT_TRUE(hero->GetObject().ActiveSelf());
        EXPECT_TRUE(hero->SpriteObject()->ActiveSelf());
    }
}

TEST_F(ConsoleHeroSessionTest, AWorldWarpHidesTheStageNameButABossWarpLeavesIt)
{
    ASSERT_TRUE(canvas->m_StageName);
    StageName& name = *canvas->m_StageName;
    struct Case {
        const char* line;
        bool hides;
    };
    // Both lines name theme 2; the word "boss" is what makes the difference.
    for (const Case& c : {Case{"world 2 boss", false}, Case{"world 2 stage 2", true}}) {
        name.GetObject().SetActive(true);
        // Starts the reveal, so a name still revealing after the command was left alone, and one
        // that is hiding was put away by the warp.
        name.DisplayName("SMELTWORKS 1", false, false);
        Type(c.line);
        EXPECT_EQ(name.IsHiding(), c.hides) << c.line;
        EXPECT_EQ(name.IsRevealing(), !c.hides) << c.line;
        name.GetObject().SetActive(false);
    }
}

// Follows one seed text from the reader to the typed command and its effect on the generator.
TEST_F(ConsoleHeroSessionTest, AFourPartSeedSetsTheSeedTheWaterStageAndTheForcedWell)
{
    LevelGenerator& generator = world.CreateObject("Generator").AddComponent<LevelGenerator>();
    ASSERT_FALSE(generator.m_SpecialWellList.empty());
    // Taken from the generator's own list because the command has to find a well with this ID; a
    // made-up name would do just for the reader.
    const std::string wellID = generator.m_SpecialWellList.back()->ID;
    const std::string seedText = "12.3.2." + wellID;

    std::string error;
    const std::optional<ConsoleHeroCommands::WorldRequest> request = ConsoleHeroCommands::ReadWorld({Name("seed", seedText.c_str())}, &error);
    ASSERT_TRUE(request) << error;
    EXPECT_EQ(request->theme, ThemeId::WATER);
    EXPECT_EQ(ConsoleHeroCommands::WarpStage(*request), 2);

    // Set to a number other than the 12 in the seed text, so the assignment can be seen.
    GameSessionController::DebugSeed = 5;
    // A successful warp prints nothing, so a line here would mean the seed was refused.
    EXPECT_TRUE(Type("world seed " + seedText).empty());
    EXPECT_EQ(GameSessionController::DebugSeed, 12);
    ASSERT_TRUE(LevelGenerator::NextWellParameters);
    EXPECT_EQ(LevelGenerator::NextWellParameters->ID, wellID);
    EXPECT_NE(LevelGenerator::NextWellParameters, generator.m_SpecialWellList.back()) << "a copy: the table stays as it was";

    // A bare number, 12, sets the seed and nothing else.
    LevelGenerator::NextWellParameters.reset();
    // Put back to 5 because the four-part seed already left 12, and the bare number would
    // otherwise seem to work without doing anything.
    GameSessionController::DebugSeed = 5;
    Type("world seed 12");
    EXPECT_EQ(GameSessionController::DebugSeed, 12);
    EXPECT_FALSE(LevelGenerator::NextWellParameters);
}

// The words are applied from left to right with the stop at zero after each remove, not once on
// the sum.
TEST_F(ConsoleHeroSessionTest, BankedStopsAtZeroAtEachRemoveSoALaterAddCountsFromZero)
{
    struct Case {
        const char* line;
        int start;
        int total;
    };
    // First row: 0 + 100 = 100, less 500 stops at 0, plus 50 gives 50, where a plain sum would be
    // -350. Second row: 40 - 30 = 10, less 30 stops at 0, plus 10 gives 10.
    const Case cases[] = {
        {"banked 100 remove 500 add 50", 0, 50},
        {"banked remove 30 remove 30 add 10", 40, 10},
        {"banked add 20 remove 5", 0, 15},
        {"banked remove 999", 300, 0},
    };
    for (const Case& c : cases) {
        StageController::totalGold = c.start;
        Type(c.line);
        EXPECT_EQ(StageController::totalGold, c.total) << c.line;
        // The saved total must follow the one in memory. The fallback of -1 keeps a missing key
        // from passing for the 0 expected in the last row.
        EXPECT_EQ(SaveManager::GetInt(ConsoleMoneyCommands::kTotalGoldKey, -1), c.total) << c.line;
    }
}

// Two bosses exist at once, so the command has to go from the current level to its boss and from
// there to the room; taking the first room found would advance the wrong one.
TEST_F(ConsoleHeroSessionTest, NextPhaseAdvancesTheRoomOfTheCurrentLevelsBoss)
{
    Level& elsewhere = world.CreateObject("boss level 1").AddComponent<Level>();
    Level& here = world.CreateObject("boss level 2").AddComponent<Level>();
    // Each boss's room and holder sit on its root, the enemy on a child, as a boss template builds them.
    auto bossIn = [&](Level& level, const char* name) -> BossRoomEvents& {
        engine::SceneObject& root = world.CreateObject(name);
        Enemy& enemy = world.CreateObject(std::string(name) + " body", &root).AddComponent<Enemy>();
        // The level and the boss flag tie this enemy to its level. Without them the two bosses
        // could not be told apart by where they are.
        enemy.m_Level = &level;
        enemy.m_IsBoss = true;
        stage->AddEnemyToList(enemy);
        BossRoomEvents& room = root.AddComponent<BossRoomEvents>();
        Boss& holder = root.AddComponent<Boss>();
        // The holder is the link between the enemy on the child and the room on the root, which
        // BossRoomOf has to follow.
        holder.m_Enemy = &enemy;
        holder.m_BossRoomEvents = &room;
        EXPECT_EQ(ConsoleItemCommands::BossRoomOf(enemy), &room) << name;
        return room;
    };
    // The boss of the other level is built first on purpose, so that a search of the whole world
    // would be likely to meet it before the right one.
    BossRoomEvents& first = bossIn(elsewhere, "first boss");
    BossRoomEvents& current = bossIn(here, "current boss");
    int firstAdvanced = 0, currentAdvanced = 0;
    // The counters are locals captured by reference, so these listeners may run just while the
    // test does.
    first.m_AdvancePhase.Add([&] { ++firstAdvanced; });
    current.m_AdvancePhase.Add([&] { ++currentAdvanced; });

    stage->m_CurrentLevel = &here;
    Type("boss nextphase");
    EXPECT_EQ(currentAdvanced, 1);
    EXPECT_EQ(firstAdvanced, 0) << "the world's first room is not the current level's";

    Level& empty = world.CreateObject("plain level").AddComponent<Level>();
    stage->m_CurrentLevel = &empty;
    Type("boss nextphase");
    // The sum is still the 1 from the first command, so neither room was advanced again.
    EXPECT_EQ(currentAdvanced + firstAdvanced, 1) << "a level without a boss advances nothing";
    stage->m_CurrentLevel = nullptr;
}

} // namespace console_command_set_test

namespace console_command_set_test {

// A fade already running refuses the next one, so the commands that end in one change nothing
// behind it: no new slot, no test chunk or boss flag left for the next stage.
TEST_F(ConsoleCommandSetTest, WarpsTypedDuringAFadeChangeNothing)
{
    TransitionController& transition = world.CreateObject("Transition").AddComponent<TransitionController>();
    transition.FadeIn(TransitionController::SCENE::GAME, [] {});   // unless its own opening fade still runs
    ASSERT_TRUE(transition.IsFading());
    // Kept for comparison, as the slot in use is not fixed here; the chunk and the boss flag are
    // given known values instead.
    const int slot = SaveManager::SaveSlot();
    GameSessionController::TestChunk.clear();
    StageController::DEBUG_BOSS = false;
    struct Case {
        const char* line;
        // The name the message begins with. "slot" and "chunk" leave out their argument, but the
        // boss command keeps the boss's name.
        const char* command;
    };
    const Case cases[] = {{"slot 2", "slot"}, {"chunk lvl_shop", "chunk"}, {"boss blackzirove", "boss blackzirove"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<std::string> printed = Type(c.line);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0], std::string(c.command) + ": a screen fade is running; nothing changed");
        EXPECT_EQ(SaveManager::SaveSlot(), slot);
        // A slot change that got past the fade could also ask for a new session, so this flag is
        // checked together with the slot.
        EXPECT_FALSE(GameSessionController::GameSessionReset);
        EXPECT_TRUE(GameSessionController::TestChunk.empty());
        EXPECT_FALSE(StageController::DEBUG_BOSS);
    }
}

} // namespace console_command_set_test
