/*
 * Tests the questline of one run: when each step is active, how steps are completed or staged, and
 * what a finished run records as missed. EnchantressQuest::Create replaces the current questline;
 * with true it first writes the missed steps into the current run history, with false it does not.
 * Other systems reach the questline through global link tables, so many tests set something on one
 * side and read it from the other. Stage and theme are global too, and a step's activity depends
 * on them as well as on the steps done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../save/SaveTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "items/ChaserItemsAnswers.hpp"
#include "items/capsule/CapsuleLinks.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/CutsceneTriggers.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "items/ItemsLinks.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {

using FLAG = RunHistory::FLAG;

// Gives each test a clean save, a loaded run history, a fixed random seed and installed links.
// What SetUp installs is global, so TearDown has to undo it piece by piece; a hook added to the
// wiring needs its own line there.
class EnchantressQuestTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        // The save is emptied and initialised before the run history is loaded, so nothing an
        // earlier test saved can appear in this test's history.
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        RunHistory::Load();
        engine::Random::InitState(11);
        StageController::Stage = 0;
        StageController::Theme = ThemeId::MUSHROOM;
        EnchantressQuestWiring::InstallLinks();
    }
    void TearDown() override
    {
        GeneratorLinks::Reset();
        SideRoomLinks::Reset();
        CapsuleLinks::Reset();
        // These link tables have no reset of their own in use here, so the hooks are overwritten
        // with empty values one by one.
        ChaserQuestLinks::Get() = ChaserQuestLinks::Hooks{};
        CutsceneTriggers::Quest() = {};
        LevelEntryLinks::Get().vaultReached = nullptr;
        StageFlowLinks::LevelHooks().tier2StageReached = nullptr;
        PickupStoryLinks::Get().omegaDriverPickedUp = nullptr;
        PickupStoryLinks::Get().recordOmegaDriverPickedUp = nullptr;
        EnchantressQuest::ResetForTests();
        RunHistory::ResetForTests();
        StageController::Stage = 0;
        StageController::Theme = ThemeId::MUSHROOM;
        SaveManager::ResetForTests();
    }
    // Sets the place the questline is asked about. Both values matter: the first step is active at
    // stage 0 and not at stage 1, with the theme unchanged.
    static void At(int stage, ThemeId theme)
    {
        StageController::Stage = stage;
        StageController::Theme = theme;
    }
};

// A step is active only in its tier, once the step before it is done in this run, until it is done.
TEST_F(EnchantressQuestTest, AStepIsActiveInItsTierAfterTheStepBeforeItUntilDone)
{
    struct Case {
        const char* step;
        int stage;
        ThemeId theme;
        const char* doneUpTo;   // the steps up to and including this one complete; "" none
        bool active;
    };
    const Case cases[] = {
        {"overworld owl", 0, ThemeId::MUSHROOM, "", true},
        {"overworld owl", 1, ThemeId::MUSHROOM, "", false},
        {"overworld owl", 0, ThemeId::MUSHROOM, "overworld owl", false},
        {"find owl", 2, ThemeId::MUSHROOM, "", false},   // a fresh save: the chain never opens
        {"find owl", 2, ThemeId::MUSHROOM, "overworld owl", true},
        {"find owl", 1, ThemeId::WATER, "overworld owl", false},
        {"break cog machine", 1, ThemeId::SMELT_WORKS, "find owl", true},
        {"break cog machine", 1, ThemeId::WATER, "find owl", true},
        {"break cog machine", 1, ThemeId::HIVE, "find owl", false},
        {"break cog machine", 1, ThemeId::WATER, "overworld owl", false},
        {"three sacrifices", 2, ThemeId::WATER, "break cog machine", true},
        {"protect skeleton key", 1, ThemeId::MAGIC_LANDFILL, "three sacrifices", true},
        {"blow up wall", 3, ThemeId::HIVE, "protect skeleton key", true},
        {"blow up wall", 3, ThemeId::HIVE, "three sacrifices", false},
        {"destroy drill machine", 1, ThemeId::DK_CASTLE, "blow up wall", true},
        {"destroy drill machine", 1, ThemeId::CHRYSTAL_CORE, "blow up wall", false},
        {"destroy drill machine", 1, ThemeId::DK_CASTLE, "destroy drill machine", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " after " + c.doneUpTo);
        // A fresh questline for each case, so steps completed by the case before do not carry
        // over.
        EnchantressQuest& quest = EnchantressQuest::Create(false);
        if (*c.doneUpTo) {
            // Completes steps in the questline's own order and stops after the named one: "find
            // owl" completes "overworld owl" and then "find owl". A name that is not in the
            // sequence would never match, and the loop would complete the whole chain.
            for (std::string_view id : quest.Sequence()) {
                quest.SetSubquestComplete(id);
                if (id == c.doneUpTo) break;
            }
        }
        At(c.stage, c.theme);
        EXPECT_EQ(quest.IsSubquestActive(c.step), c.active);
        // The generator has its own way in, which must agree with the questline for the active and
        // the inactive cases alike.
        EXPECT_EQ(GeneratorLinks::IsEnchantressSubquestActive(c.step), c.active) << "the generator asks the same";
    }
}

// The owl's dive in the hub is kept in the save; every later run's questline starts with it done.
TEST_F(EnchantressQuestTest, TheOwlsDiveInTheSaveCompletesTheFirstStep)
{
    EXPECT_FALSE(EnchantressQuest::Create(false).IsSubquestComplete(EnchantressQuest::OVERWORLD_OWL));
    // The save is read when a questline is created, so the key is written first and a new
    // questline is then made to see it.
    SaveManager::SetInt("has bopped down well once", 1);
    EXPECT_TRUE(EnchantressQuest::Create(false).IsSubquestComplete(EnchantressQuest::OVERWORLD_OWL));
}

// The parameter "3a" names the skeleton key step. The four steps before it become complete, along
// with the counts and flags that playing them would have left, while the step itself stays open
// and can be active in its tier.
TEST_F(EnchantressQuestTest, SetStageCompletesEveryStepBeforeItWithTheirFlags)
{
    EnchantressQuest& quest = EnchantressQuest::Create(false);
    quest.SetStage(EnchantressQuest::GetSubquestIDFromConsoleParam("3a"));
    for (std::string_view done : {EnchantressQuest::OVERWORLD_OWL, EnchantressQuest::FIND_OWL, EnchantressQuest::BREAK_COG_MACHINE, EnchantressQuest::THREE_SACRIFICES})
        EXPECT_TRUE(quest.IsSubquestComplete(done)) << done;
    EXPECT_FALSE(quest.IsSubquestComplete(EnchantressQuest::PROTECT_SKELETON_KEY));
    // The counters are filled in as well as the completion marks: three sacrifices and one owl
    // found, though nothing was played.
    EXPECT_EQ(quest.SacrificeCount(), 3);
    EXPECT_EQ(quest.FindOwlCount(), 1);
    EXPECT_TRUE(quest.HasOwlFlownOffAtStartOfRun());
    EXPECT_TRUE(quest.HasBrokenCogMachine());
    EXPECT_TRUE(quest.Owl().hasBoughtCogOnString);
    EXPECT_FALSE(quest.HasOwlFlownOffWithScrewdriver()) << "the named step's own flags stay";
    // The table above has this step active in MAGIC_LANDFILL; HIVE serves as well, because a tier
    // covers more than one theme.
    At(1, ThemeId::HIVE);
    EXPECT_TRUE(quest.IsSubquestActive(EnchantressQuest::PROTECT_SKELETON_KEY));
    // The console's parameters, and anything else answering nothing.
    EXPECT_EQ(EnchantressQuest::GetSubquestIDFromConsoleParam("4"), "destroy drill machine");
    // Letter case counts here, and a parameter that matches nothing gives an empty name instead of
    // an error.
    EXPECT_EQ(EnchantressQuest::GetSubquestIDFromConsoleParam("2A"), "");
    EXPECT_EQ(EnchantressQuest::GetSubquestIDFromConsoleParam(""), "");
}

// A developer's start (the command line's --questline) sets the stage of the next questline made,
// and only of that one: the run after it starts empty again. A name that is no step is refused.
TEST_F(EnchantressQuestTest, ADevelopersStartStagesOnlyTheNextQuestline)
{
    EXPECT_FALSE(EnchantressQuest::SetStageOfNextQuestline("")) << "no step named";
    EXPECT_FALSE(EnchantressQuest::SetStageOfNextQuestline("2b")) << "a console parameter is not a step's name";
    // Refused names must leave nothing pending, or this Create would pick it up and complete
    // steps.
    EXPECT_FALSE(EnchantressQuest::Create(false).IsSubquestComplete(EnchantressQuest::FIND_OWL)) << "a refused start sets nothing";

    // Only the name is kept at this point; the next Create applies it. Naming the sacrifices
    // completes the three steps before them and leaves the sacrifices themselves to be played.
    ASSERT_TRUE(EnchantressQuest::SetStageOfNextQuestline(EnchantressQuest::THREE_SACRIFICES));
    EnchantressQuest& staged = EnchantressQuest::Create(false);
    for (std::string_view done : {EnchantressQuest::OVERWORLD_OWL, EnchantressQuest::FIND_OWL, EnchantressQuest::BREAK_COG_MACHINE})
        EXPECT_TRUE(staged.IsSubquestComplete(done)) << done;
    EXPECT_TRUE(staged.HasBrokenCogMachine()) << "the steps' own flags come with them";
    At(2, ThemeId::WATER);
    EXPECT_TRUE(staged.IsSubquestActive(EnchantressQuest::THREE_SACRIFICES));
    EXPECT_TRUE(SideRoomLinks::StoryLink().isSubquestComplete("break cog machine")) << "the generator sees the staged run";

    // Create replaces the run's questline, so everything asked of the staged one comes before this
    // call. The pending start was used up by the first Create, and this questline has neither its
    // completed steps nor its active one.
    EnchantressQuest& next = EnchantressQuest::Create(true);
    EXPECT_FALSE(next.IsSubquestComplete(EnchantressQuest::FIND_OWL));
    EXPECT_FALSE(next.IsSubquestActive(EnchantressQuest::THREE_SACRIFICES));
}

// A reset after a run writes the steps the run began and missed into that run's history, then the
// next run's questline starts empty.
TEST_F(EnchantressQuestTest, AResetWritesTheMissedStepsIntoTheFinishedRun)
{
    struct Case {
        const char* name;
        // Plays the case on the run's questline. It is a plain function pointer, so the lambdas in
        // the table cannot capture anything.
        void (*play)(EnchantressQuest&);
        // The complete set of flags expected, not a sample: a flag that is not listed here must be
        // absent after the reset.
        std::vector<FLAG> flags;
    };
    const Case cases[] = {
        {"nothing begun", [](EnchantressQuest&) {}, {}},
        {"one sacrifice", [](EnchantressQuest& q) { q.SetSacrificeCount(1); }, {FLAG::EQ_MISSED_THREE_SACRIFICES}},
        {"two sacrifices", [](EnchantressQuest& q) { q.SetSacrificeCount(2); }, {FLAG::EQ_MISSED_THREE_SACRIFICES}},
        {"three sacrifices", [](EnchantressQuest& q) { q.SetSacrificeCount(3); }, {}},
        {"tier 2 without the cog",
         [](EnchantressQuest& q) {
             // Both lines are needed for the missed cog. Finding the owl opens the step, and
             // reaching tier 2 means the chance to do it has passed; either one alone records
             // nothing.
             q.SetSubquestComplete(EnchantressQuest::FIND_OWL);
             q.HasPlayerReachedTier2 = true;
         },
         {FLAG::EQ_MISSED_COG_ON_A_STRING}},
        {"the cog bought, not broken", [](EnchantressQuest& q) { q.Owl().hasBoughtCogOnString = true; }, {FLAG::EQ_MISSED_BREAK_RIDUR_CAPSULE}},
        {"the sacrifices done, the door not opened", [](EnchantressQuest& q) { q.SetSubquestComplete(EnchantressQuest::THREE_SACRIFICES); },
         {FLAG::EQ_MISSED_OPEN_SKELETON_DOOR_FOR_OWL}},
        {"the bomb given, the wall standing", [](EnchantressQuest& q) { q.HasGivenBomb = true; }, {FLAG::EQ_MISSED_OPEN_BOMBABLE_WALL_FOR_OWL}},
        {"the screwdriver in the vault, the drill whole",
         [](EnchantressQuest& q) {
             // The missed drill also takes two facts: the screwdriver was picked up and the vault
             // was reached. The next case adds the completed step to the same two facts and
             // expects no flag.
             q.HasPlayerPickedUpOmegaDriver = true;
             q.HasPlayerReachedVaultRoom = true;
         },
         {FLAG::EQ_MISSED_BREAK_BIG_RIDUR}},
        {"the drill broken",
         [](EnchantressQuest& q) {
             q.HasPlayerPickedUpOmegaDriver = true;
             q.HasPlayerReachedVaultRoom = true;
             q.SetSubquestComplete(EnchantressQuest::DESTROY_RIDUR_MACHINE);
         },
         {}},
    };
    // The six flags a reset can leave in these cases. Each is checked in every case, so a flag
    // written by mistake fails just as a missing one does.
    const FLAG every[] = {FLAG::EQ_MISSED_COG_ON_A_STRING, FLAG::EQ_MISSED_BREAK_RIDUR_CAPSULE, FLAG::EQ_MISSED_THREE_SACRIFICES,
                          FLAG::EQ_MISSED_OPEN_SKELETON_DOOR_FOR_OWL, FLAG::EQ_MISSED_OPEN_BOMBABLE_WALL_FOR_OWL,
                          FLAG::EQ_MISSED_BREAK_BIG_RIDUR};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveManager::ResetForTests();   // the flags written are saved: each run starts from a clean save
        SaveManager::Initialize();
        RunHistory::ResetForTests();
        RunHistory::Load();
        // Drops the questline left by the previous case, so that the one created for this case has
        // no predecessor.
        EnchantressQuest::ResetForTests();
        c.play(EnchantressQuest::Create(false));
        // Taken before the reset, so the flags are read from the run that was played, whatever
        // Current() answers afterwards.
        RunHistory* finished = RunHistory::Current();
        // Passing true makes this the end of a run: the missed steps are worked out from the old
        // questline and written before the new one takes its place.
        EnchantressQuest& next = EnchantressQuest::Create(true);
        for (FLAG flag : every) {
            // For one or two sacrifices this is true for the sacrifices flag and false for the
            // other five; for three sacrifices it is false for all six.
            const bool expected = std::find(c.flags.begin(), c.flags.end(), flag) != c.flags.end();
            EXPECT_EQ(finished->HasFlag(flag), expected) << RunHistory::FlagName(flag);
        }
        EXPECT_EQ(next.SacrificeCount(), 0);
        EXPECT_FALSE(next.IsSubquestComplete(EnchantressQuest::FIND_OWL));
    }
    // The console's reset replaces the questline without writing.
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    RunHistory::ResetForTests();
    RunHistory::Load();
    // One sacrifice is enough to be recorded as missed when Create is given true, as the table
    // shows. Here the second Create is given false, so the same state must leave no flag.
    EnchantressQuest::Create(false).SetSacrificeCount(1);
    EnchantressQuest::Create(false);
    EXPECT_FALSE(RunHistory::Current()->HasFlag(FLAG::EQ_MISSED_THREE_SACRIFICES));
}

// Two separate rules: the owl's stage is drawn at the first question and then kept, and boss gems
// are counted for indices 0 to 4 with anything outside ignored.
TEST_F(EnchantressQuestTest, TheOwlsStageIsDrawnOncePerRunAndBossGemsCountOnlyFiveThemes)
{
    // Forty seeds cover the range of the draw. Odd seeds ask without the tutorial and allow stages
    // 1 to 3; even seeds ask with it and allow only 2 or 3.
    for (int seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        EnchantressQuest& quest = EnchantressQuest::Create(false);
        const bool tutorial = seed % 2 == 0;
        const int stage = quest.GetStageForOwlInMushroom(tutorial);
        EXPECT_GE(stage, tutorial ? 2 : 1);
        EXPECT_LE(stage, 3);
        // The opposite tutorial value must not cause a new draw. A stage 1 drawn without the
        // tutorial is still the answer when asked with it, although a first question with the
        // tutorial could not give 1.
        EXPECT_EQ(quest.GetStageForOwlInMushroom(!tutorial), stage) << "the same stage all run";
        EXPECT_EQ(SideRoomLinks::StoryLink().stageForOwlInMushroom(tutorial), stage);
    }
    EnchantressQuest& quest = EnchantressQuest::Create(false);
    // The indices just outside the range, 5 and -1, must be dropped without marking any gem; the
    // loop below also asks about both of them.
    quest.SetBossGemGot(5);
    quest.SetBossGemGot(-1);
    for (int i = -1; i <= 5; ++i) EXPECT_FALSE(quest.PlayerHasBossGem(i)) << i;
    // Four gems are not enough. The fifth, index 4, is added separately to show that it is the one
    // that turns the answer.
    for (int i = 0; i < 4; ++i) quest.SetBossGemGot(i);
    EXPECT_FALSE(quest.PlayerHasFiveGems());
    quest.SetBossGemGot(4);
    EXPECT_TRUE(quest.PlayerHasFiveGems());
}

// The generator's record of placed rooms lives in the run's questline: a new run starts it empty.
TEST_F(EnchantressQuestTest, TheLinksAnswerFromTheRunsQuestline)
{
    EnchantressQuest& quest = EnchantressQuest::Create(false);
    // The link hands out the questline's own record by reference, so a write made through it shows
    // up in GeneratorRecord().
    SideRoomLinks::StoryLink().enchantressRun().numSacrificeRoomsInRun = 2;
    EXPECT_EQ(quest.GeneratorRecord().numSacrificeRoomsInRun, 2);
    EXPECT_EQ(EnchantressQuest::Create(true).GeneratorRecord().numSacrificeRoomsInRun, 0);
    // The link was installed once, in SetUp, yet it answers 0 for the new run. It has to look up
    // the current questline at each call and not hold on to an earlier one.
    EXPECT_EQ(SideRoomLinks::StoryLink().enchantressRun().numSacrificeRoomsInRun, 0);

    // Fetched again because the Create above replaced the questline that the first reference
    // named.
    EnchantressQuest& run = *EnchantressQuest::Instance();
    EXPECT_FALSE(CapsuleLinks::Get().cogMachineBrokenThisRun());
    // A broken machine and a completed step are separate facts. Setting the flag changes only the
    // first answer; the step is complete once it is marked so below.
    run.SetHasBrokenCogMachine(true);
    EXPECT_TRUE(CapsuleLinks::Get().cogMachineBrokenThisRun());
    EXPECT_FALSE(CapsuleLinks::Get().breakCogMachineComplete());
    run.SetSubquestComplete(EnchantressQuest::BREAK_COG_MACHINE);
    EXPECT_TRUE(CapsuleLinks::Get().breakCogMachineComplete());
    EXPECT_TRUE(SideRoomLinks::StoryLink().isSubquestComplete(EnchantressQuest::BREAK_COG_MACHINE));

    // The drill's questions, through the items' answers: the screwdriver's hit is the run's.
    ChaserItemsAnswers chaser;
    EXPECT_FALSE(chaser.PersistentRidurDisabledByScrewdriver());
    // Written through the items' side and read back from both sides, which shows that the value is
    // stored in the run and not in the answers object.
    chaser.SetPersistentRidurDisabledByScrewdriver();
    chaser.SetSubquestComplete(EnchantressQuest::DESTROY_RIDUR_MACHINE);
    EXPECT_TRUE(run.PersistentRidurDisabledByScrewdriver);
    EXPECT_TRUE(chaser.PersistentRidurDisabledByScrewdriver());
    EXPECT_TRUE(run.IsSubquestComplete(EnchantressQuest::DESTROY_RIDUR_MACHINE));
}

// An unknown step is a named error answering "not active, not complete", never a crash.
TEST_F(EnchantressQuestTest, AnUnknownStepIsLoggedAndInactive)
{
    EnchantressQuest& quest = EnchantressQuest::Create(false);
    engine::LogCapture log;
    // The real name is "find owl", so a near miss must not be accepted. Both questions answer no,
    // and both setters below return without throwing.
    EXPECT_FALSE(quest.IsSubquestActive("find the owl"));
    EXPECT_FALSE(quest.IsSubquestComplete("find the owl"));
    quest.SetSubquestComplete("find the owl");
    quest.SetStage("find the owl");
    // The error quotes the name as it was given, so a misspelt step can be traced. The capture
    // spans all four calls, so this shows that at least one of them logged it.
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "enchantress quest: no subquest \"find the owl\""));
}

// Looks for exact fragments of the text, including indents and colour tags, so a change to the
// layout has to be made here too. In the active step a false value is red and a count of 1 is
// green, while the values of an inactive step are white.
TEST_F(EnchantressQuestTest, TheDeveloperTextColoursEachActiveStepsValue)
{
    EnchantressQuest& quest = EnchantressQuest::Create(false);
    quest.SetSubquestComplete(EnchantressQuest::OVERWORLD_OWL);
    // Puts the run in the tier of the owl step, which is open because the step before it is
    // complete.
    At(1, ThemeId::MUSHROOM);
    quest.SetFindOwlCount(1);
    const std::string text = quest.BuildDebugText();
    EXPECT_NE(text.find("subquest 0 overworld owl: is complete\n"), std::string::npos);
    EXPECT_NE(text.find("subquest 1 find owl: is active\n"), std::string::npos);
    EXPECT_NE(text.find("        has owl flown off at start of run: <color=#FF0000>False<color=#FFFFFF>\n"), std::string::npos);
    EXPECT_NE(text.find("        find owl count: <color=#00FF00>1<color=#FFFFFF>\n"), std::string::npos);
    EXPECT_NE(text.find("subquest 2a break cog machine: is inactive\n        has broken cog machine: <color=#FFFFFF>False"),
              std::string::npos);
    // Everything after the last line break: the text ends with the gem line and has no break after
    // it.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "        player has five gems: False");
}

// The stage, the vault and the screwdriver's pickup tell the run's questline through their links,
// and a reset after the run then writes what the run missed.
TEST_F(EnchantressQuestTest, TheStagesAndThePickupsReachTheMissedStepsThroughTheirLinks)
{
    struct Case {
        const char* name;
        // What happens in the run: the first is set on the questline directly, the other three are
        // reported through the links.
        bool findOwlDone, tier2, vault, omegaDriver;
        // What the reset must record. The cog needs the owl found and tier 2 reached, the big
        // drill needs the vault and the screwdriver, so each pair is also tried with one half
        // absent.
        bool missedCog, missedBigRidur;
    };
    const Case cases[] = {
        {"the owl found, tier 2 reached", true, true, false, false, true, false},
        {"tier 2 reached, the owl not found", false, true, false, false, false, false},
        {"the owl found, still in tier 1", true, false, false, false, false, false},
        {"the screwdriver picked up, the vault reached", false, false, true, true, false, true},
        {"the vault reached without the screwdriver", false, false, true, false, false, false},
        {"the screwdriver picked up, no vault", false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        RunHistory::ResetForTests();
        RunHistory::Load();
        EnchantressQuest& quest = EnchantressQuest::Create(false);
        PickupStoryLinks& pickups = PickupStoryLinks::Get();
        // The pickup is asked about before anything is reported, so a true answer later can only
        // come from this case.
        EXPECT_FALSE(pickups.omegaDriverPickedUp());
        if (c.findOwlDone) quest.SetSubquestComplete(EnchantressQuest::FIND_OWL);
        // The hooks are called directly, without a stage, a vault or an item in the world, so only
        // the path from link to questline is tested.
        if (c.tier2) StageFlowLinks::LevelHooks().tier2StageReached();
        if (c.vault) LevelEntryLinks::Get().vaultReached();
        if (c.omegaDriver) pickups.recordOmegaDriverPickedUp();
        EXPECT_EQ(quest.HasPlayerReachedTier2, c.tier2);
        EXPECT_EQ(pickups.omegaDriverPickedUp(), c.omegaDriver);
        // Held across the reset because the flags belong to the run that has just ended, while the
        // checks on next belong to the one that begins.
        RunHistory* finished = RunHistory::Current();
        EnchantressQuest& next = EnchantressQuest::Create(true);
        EXPECT_EQ(finished->HasFlag(FLAG::EQ_MISSED_COG_ON_A_STRING), c.missedCog);
        EXPECT_EQ(finished->HasFlag(FLAG::EQ_MISSED_BREAK_BIG_RIDUR), c.missedBigRidur);
        EXPECT_FALSE(next.HasPlayerReachedTier2);
        EXPECT_FALSE(pickups.omegaDriverPickedUp()) << "a new run has not picked it up";
    }
    // No questline: the links do nothing and answer no.
    EnchantressQuest::ResetForTests();
    // The hooks stay installed after the questline is dropped, so each of them has to cope with
    // there being none to reach.
    StageFlowLinks::LevelHooks().tier2StageReached();
    PickupStoryLinks::Get().recordOmegaDriverPickedUp();
    EXPECT_FALSE(PickupStoryLinks::Get().omegaDriverPickedUp());
}

} // namespace
