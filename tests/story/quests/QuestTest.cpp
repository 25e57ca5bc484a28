// Quest progress in the save store: stage and fact reads, the single stage writer with its
// notices and mementos, re-entrant updates, the leaderboard rule, the retroactive checks and rewards.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "story/quests/BasicCondition.hpp"
#include "story/quests/QuestLinks.hpp"
#include "tests/story/quests/QuestTestSupport.hpp"

namespace {

using Quests::Quest;
using Quests::QuestId;
using Op = BasicCondition::LOGICAL_OPERATOR;

// Counts how often it was read, so the "every member is evaluated" rule shows.
struct FakeCondition : BasicCondition {
    bool met = false;
    Op op = Op::OR;
    // Points at a counter owned by the test, so the copies made while a vector is filled all add
    // to the same number. Null means this condition is not counted.
    mutable int* reads = nullptr;
    FakeCondition(bool m, Op o, int* r = nullptr) : met(m), op(o), reads(r) {}
    bool IsMet() const override
    {
        if (reads) ++*reads;
        return met;
    }
    // The operator joins this condition to the one after it, which is why the last one in a list
    // has no effect.
    Op GetLogicalOperator() const override { return op; }
};

TEST(BasicConditionTest, AndBindsTighterThanOrAndEmptyIsTrue)
{
    struct Case {
        std::vector<std::pair<bool, Op>> list;
        bool expected;
    };
    // The first two rows differ only in their last member: (false and true) or true is true,
    // (false and true) or false is false. The fourth row is (true and false) or false, so one true
    // member is not enough when its group fails.
    const Case cases[] = {
        // [A and, B or, C]: (A and B) or C
        {{{false, Op::AND}, {true, Op::OR}, {true, Op::AND}}, true},
        {{{false, Op::AND}, {true, Op::OR}, {false, Op::AND}}, false},
        {{{true, Op::AND}, {true, Op::OR}, {false, Op::AND}}, true},
        {{{true, Op::AND}, {false, Op::OR}, {false, Op::OR}}, false},
        // the last condition's operator is ignored
        {{{true, Op::AND}}, true},
        {{{false, Op::OR}, {true, Op::OR}}, true},
        {{{true, Op::AND}, {true, Op::AND}, {false, Op::AND}}, false},
        {{}, true},
    };
    for (const Case& c : cases) {
        // Built afresh for each row, since Resolve works on a vector of the concrete condition
        // type and not on the pairs of the table.
        std::vector<FakeCondition> list;
        for (auto [met, op] : c.list) list.emplace_back(met, op);
        EXPECT_EQ(BasicCondition::Resolve(list), c.expected) << "case of " << c.list.size();
    }
    // A null list counts as an empty one and is met. The cast is there because a bare nullptr
    // carries no element type.
    EXPECT_TRUE(BasicCondition::Resolve(static_cast<const std::vector<FakeCondition>*>(nullptr)));

    int reads = 0;
    // The OR stands on the last member and is ignored, so this is one group: false and true and
    // true. Stopping at the first failure would leave the counter at 1 instead of 3.
    std::vector<FakeCondition> group = {{false, Op::AND, &reads}, {true, Op::AND, &reads}, {true, Op::OR, &reads}};
    EXPECT_FALSE(BasicCondition::Resolve(group));
    EXPECT_EQ(reads, 3) << "a group reads every member even after one fails";
}

// GUILD_ENTRY has 34 facts, two more than fit in one 32-bit word, and mementos on both sides of
// 32, so that word and bit arithmetic is put to use. Its three stages have indexes 0 to 2, and
// index 3 means complete. PINBALL has a single stage, so index 1 already completes it, and it is
// gated on GUILD_ENTRY being complete.
constexpr const char* kTwoQuests = R"([
 {"id": "GUILD_ENTRY", "stages": [{"number": 0}, {"number": 10}, {"number": 20}], "facts": [
   "F0","F1","F2","F3","F4","F5","F6","F7","F8","F9","F10","F11","F12","F13","F14","F15","F16","F17","F18","F19",
   "F20","F21","F22","F23","F24","F25","F26","F27","F28","F29","F30","F31","F32","F33"],
  "rewardMementos": [3, 40], "questGiver": "CONCIERGE"},
 {"id": "PINBALL", "prerequisites": [{"questID": "GUILD_ENTRY", "complete": true}], "stages": [{"number": 5}],
  "showStartNotification": true}
])";

using QuestFlowTest = questtest::QuestTest;

// Loads the two quests above before each test. Tests on the plain QuestFlowTest alias load their
// own quests with UseQuests instead.
class QuestStateTest : public questtest::QuestTest {
protected:
    void SetUp() override
    {
        QuestTest::SetUp();
        UseQuests(kTwoQuests);
    }
};

// The save holds a stage's index, not its number: index 2 reads as number 20. A missing key and a
// saved -1 both read as not started.
TEST_F(QuestStateTest, StageIndexReadsAsNumbersAndBounds)
{
    struct Case {
        std::optional<int> savedIndex;
        int number;
        bool started, complete;
    };
    const Case cases[] = {
        {std::nullopt, -1, false, false}, {-1, -1, false, false}, {0, 0, true, false},
        {2, 20, true, false},             {3, Quest::kCompleteStageNumber, true, true},
    };
    Quest& quest = Get(QuestId::GUILD_ENTRY);
    for (const Case& c : cases) {
        // Removing the key first keeps the previous row's index from leaking into a row that has
        // none.
        SaveManager::DeleteKey(quest.StageKey());
        if (c.savedIndex) SaveManager::SetInt(quest.StageKey(), *c.savedIndex);
        const std::string label = c.savedIndex ? std::to_string(*c.savedIndex) : "none";
        EXPECT_EQ(quest.GetCurrentStageNumber(), c.number) << label;
        EXPECT_EQ(quest.HasStarted(), c.started) << label;
        EXPECT_EQ(quest.IsComplete(), c.complete) << label;
    }
    // Complete: at least every stage, at most no authored one.
    for (int n : {0, 10, 20}) {
        // The last row above left index 3 in the save, so the quest is complete in this loop.
        EXPECT_TRUE(quest.IsAtLeastStage(n)) << n;
        EXPECT_FALSE(quest.IsAtMostStage(n)) << n;
    }
    // Index 1 is stage 10. Both bounds include the current stage, so 10 is the one number that
    // passes both checks.
    SaveManager::SetInt(quest.StageKey(), 1);
    struct Bound {
        int n;
        bool atLeast, atMost;
    };
    for (Bound b : {Bound{0, true, false}, Bound{10, true, true}, Bound{20, false, true}}) {
        EXPECT_EQ(quest.IsAtLeastStage(b.n), b.atLeast) << b.n;
        EXPECT_EQ(quest.IsAtMostStage(b.n), b.atMost) << b.n;
    }
}

// Facts are packed 32 to a saved int: 33 / 32 gives word 1 and 33 % 32 gives bit 1, so setting F33
// saves 1 << 1 = 2 under the key ending in _1.
TEST_F(QuestStateTest, FactThirtyThreeIsBitOneOfTheSecondWord)
{
    Quest& quest = Get(QuestId::GUILD_ENTRY);
    ASSERT_TRUE(quest.SetFact("F33", true));
    EXPECT_EQ(SavedInt("QUEST_GUILD_ENTRY_FACTS_1"), 2);
    // SavedInt gives -99 for a key that is not in the save, which tells "never written" apart from
    // a written 0.
    EXPECT_EQ(SavedInt("QUEST_GUILD_ENTRY_FACTS_0"), -99) << "the first word is not written";
    EXPECT_TRUE(quest.IsFact("F33"));
    // F1 has the same bit position as F33 but lies in word 0. It would read as true if the word
    // number were dropped.
    EXPECT_FALSE(quest.IsFact("F1"));
    ASSERT_TRUE(quest.SetFact("F1", true));
    EXPECT_EQ(SavedInt("QUEST_GUILD_ENTRY_FACTS_0"), 2);

    int raised = 0;
    // The handler holds a reference to the local counter, so it has to be removed before the test
    // returns; otherwise a later event would write to a dead variable.
    const engine::EventToken token = Quest::OnAnyQuestStateChangedEvent().Add([&] { ++raised; });
    EXPECT_FALSE(quest.SetFact("F33", true)) << "the same value changes nothing";
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(quest.SetFact("F33", false));
    EXPECT_EQ(raised, 1);
    // Clearing the last fact of a word saves 0 and keeps the key, as -99 would show here if it
    // were deleted.
    EXPECT_EQ(SavedInt("QUEST_GUILD_ENTRY_FACTS_1"), 0);
    Quest::OnAnyQuestStateChangedEvent().Remove(token);
}

// A quest is hidden only when three things hold together: the mode is LEADERBOARD_RUN, the stage
// is not 0 (the hub), and the quest is not marked. Each of the other rows breaks one of them.
TEST_F(QuestStateTest, LeaderboardRunHidesUnmarkedQuestsAwayFromTheHub)
{
    Quest& quest = Get(QuestId::GUILD_ENTRY);
    // Real progress for all rows: index 1 of three stages, which is 1/3, and F0 set as bit 0 of
    // the first word. Hiding must change what is read, not these saved values.
    SaveManager::SetInt(quest.StageKey(), 1);
    SaveManager::SetInt("QUEST_GUILD_ENTRY_FACTS_0", 1);
    struct Case {
        int stage;
        GameSessionController::GAME_MODE mode;
        bool marked;
        bool hidden;
    };
    using Mode = GameSessionController::GAME_MODE;
    const Case cases[] = {
        {3, Mode::LEADERBOARD_RUN, false, true}, {0, Mode::LEADERBOARD_RUN, false, false},
        {3, Mode::NORMAL, false, false},         {3, Mode::LEADERBOARD_RUN, true, false},
        {3, Mode::ZIROVEMARE, false, false},
    };
    for (const Case& c : cases) {
        StageController::Stage = c.stage;
        GameSessionController::SetGameMode(c.mode);
        quest.activeDuringLeaderboardRuns = c.marked;
        const std::string label = std::to_string(c.stage) + "/" + std::to_string(static_cast<int>(c.mode));
        // With true the leaderboard rule applies and a hidden quest reads as not started; with
        // false the saved index comes back whatever the mode.
        EXPECT_EQ(quest.GetCurrentStageIndex(true), c.hidden ? -1 : 1) << label;
        EXPECT_EQ(quest.IsFact("F0"), !c.hidden) << label;
        EXPECT_EQ(quest.GetCurrentStageIndex(false), 1) << label;
        // The missions menu reads the real progress.
        EXPECT_FLOAT_EQ(quest.UI_GetNormalizedProgress(), 1.0f / 3.0f) << label;
        // Hiding blocks writes as well as reads: both setters return false and the save keeps its
        // values. Without that, a run could change progress that it cannot see.
        if (c.hidden) {
            EXPECT_FALSE(quest.SetStage(20));
            EXPECT_FALSE(quest.SetFact("F2", true));
            EXPECT_EQ(SavedInt(quest.StageKey()), 1);
            EXPECT_EQ(SavedInt("QUEST_GUILD_ENTRY_FACTS_0"), 1);
            EXPECT_TRUE(quest.SetCurrentStageIndex(2, true)) << "a forced write still lands";
            // The forced write left index 2, so index 1 is put back for the rows that follow.
            SaveManager::SetInt(quest.StageKey(), 1);
        }
    }
}

// GUILD_ENTRY is never started here, so PINBALL's prerequisite fails. A refused Complete or Start
// returns false, writes no key and shows no notice.
TEST_F(QuestStateTest, CompleteBlockedByPrerequisitesChangesNothing)
{
    Quest& pinball = Get(QuestId::PINBALL);
    EXPECT_FALSE(pinball.IsPrerequisitesComplete());
    EXPECT_FALSE(pinball.Complete());
    EXPECT_FALSE(pinball.Start());
    EXPECT_EQ(SavedInt(pinball.StageKey()), -99);
    EXPECT_TRUE(notices.empty());
    // Force skips the prerequisites, and index 1 equals PINBALL's number of stages, which makes it
    // complete.
    EXPECT_TRUE(pinball.SetCurrentStageIndex(1, true)) << "forced past the prerequisites";
    EXPECT_TRUE(pinball.IsComplete());
    // Force does not skip the range check. With one stage, index 2 is one past complete, and -2
    // lies below the -1 that stands for not started. Both are refused and the saved 1 stays.
    EXPECT_FALSE(pinball.SetCurrentStageIndex(2, true)) << "past the number of stages";
    EXPECT_FALSE(pinball.SetCurrentStageIndex(-2, true));
    EXPECT_EQ(SavedInt(pinball.StageKey()), 1);
}

TEST_F(QuestStateTest, UnstartedToCompleteShowsOneNoticeAndSavesOnceForItsMementos)
{
    Quest& quest = Get(QuestId::GUILD_ENTRY);
    // Going straight from not started to complete jumps over all three stages, yet only the
    // completion is announced: no start notice comes before it.
    ASSERT_TRUE(quest.Complete());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "<#FFDC00>UI_QUEST_COMPLETE</color>\nUI_GUILD_ENTRY_NAME");
    EXPECT_EQ(notices[0].sound, "big reward jingle");
    EXPECT_EQ(notices[0].fadeOutMusicFrames, 300);
    // Two mementos are unlocked but the save happens once for both, not once for each.
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(QuestLinks::Get().isMementoUnlocked(3));
    EXPECT_TRUE(QuestLinks::Get().isMementoUnlocked(40));
    // Mementos are packed like facts: 40 is 32 + 8, so it is bit 8 of word 1.
    EXPECT_EQ(SaveManager::GetInt("mementos unlocked 1", 0), 1 << 8);
    // Completing again returns false and has no second effect, so the notice count stays at 1.
    EXPECT_FALSE(quest.Complete()) << "already complete";
    EXPECT_EQ(notices.size(), 1u);

    // The prerequisite now holds: an unforced start shows the start notice without a jingle.
    Quest& pinball = Get(QuestId::PINBALL);
    // Turning the jingle off leaves the notice itself in place. It then carries an empty sound
    // name and -1 instead of a number of fade-out frames.
    pinball.playStartJingle = false;
    ASSERT_TRUE(pinball.Start());
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].text, "<#FFDC00>UI_QUEST_STARTED</color>\nUI_PINBALL_NAME");
    EXPECT_EQ(notices[1].sound, "");
    EXPECT_EQ(notices[1].fadeOutMusicFrames, -1);
    EXPECT_EQ(saves, 1) << "no mementos, no save";

    // Muting holds back the notice only. After Reset the quest can start again and Start still
    // returns true, while the count stays at 2.
    Quest::MuteNotifications();
    quest.Reset();
    EXPECT_TRUE(quest.Start());
    EXPECT_EQ(notices.size(), 2u) << "muted";
}

// Wrong use of a quest raises a QuestError whose text names the quest or the stage. The texts are
// compared whole, so any change of wording has to be made here too.
TEST_F(QuestStateTest, TheSevenMessages)
{
    Quest& quest = Get(QuestId::GUILD_ENTRY);
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    // Stage numbers must match exactly: 15 lies between the stages 10 and 20 but is still an
    // error. The last two rows rely on stages 0 and 10 having no conditions to advance in the
    // quests loaded above.
    const std::vector<Case> cases = {
        {[&] { (void)quest.IsFact("NOPE"); }, "The quest GUILD_ENTRY doesn't have a fact with name NOPE."},
        {[&] { quest.SetFact("NOPE", true); }, "The quest GUILD_ENTRY doesn't have a fact with name NOPE."},
        {[&] { quest.SetStage(15); }, "The quest GUILD_ENTRY doesn't have a stage with number 15."},
        {[&] { quest.SetStageAtLeast(-1); }, "The quest GUILD_ENTRY doesn't have a stage with number -1."},
        {[&] { (void)quest.GetCurrentStage(); }, "The quest GUILD_ENTRY hasn't started and doesn't have a current stage."},
        {[&] {
             // Index 3 equals the number of stages and so means finished, which has its own
             // message.
             SaveManager::SetInt(quest.StageKey(), 3);
             (void)quest.GetCurrentStage();
         },
         "The quest GUILD_ENTRY has finished and doesn't have a current stage."},
        {[&] {
             // Index 7 is beyond even the finished value 3, so it is reported as out of range and
             // not as finished.
             SaveManager::SetInt(quest.StageKey(), 7);
             (void)quest.GetCurrentStage();
         },
         "The stage index 7 for quest GUILD_ENTRY is out of range."},
        {[&] { (void)quest.GetStage(0).GetConditionsToAutoAdvance(); }, "Stage number 0 doesn't have any conditions to advance."},
        {[&] { (void)quest.GetStage(10).UI_GetCompletedProgressValue(); },
         "UI_GetCompletedProgressValue should not be used when HasConditionsToAutoAdvance is false."},
    };
    for (const Case& c : cases) {
        // Each row begins with a quest that has not started. Rows that need another index save it
        // inside their own call.
        SaveManager::DeleteKey(quest.StageKey());
        try {
            c.call();
            // Reached only when the call returned normally, so a row that raises nothing fails
            // instead of passing unnoticed.
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const Quests::QuestError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// Three trials start once the parent reaches stage 10 and complete on their fact; the parent
// completes when all three are: one fact write settles the whole chain in one call.
constexpr const char* kChain = R"([
 {"id": "GUILD_ENTRY", "stages": [{"number": 0}, {"number": 10, "autoAdvanceConditions": [
    {"questID": "GUILD_ENTRY_VOLLEYBALL", "complete": true, "logicalOperator": "AND"},
    {"questID": "GUILD_ENTRY_MAP", "complete": true}]}]},
 {"id": "GUILD_ENTRY_VOLLEYBALL", "facts": ["WON"], "startWhenPrerequisitesComplete": true,
  "prerequisites": [{"questID": "GUILD_ENTRY", "minStage": 10}],
  "stages": [{"number": 0, "autoAdvanceConditions": [{"questID": "GUILD_ENTRY_VOLLEYBALL", "factStates": [{"factName": "WON", "state": true}]}]}]},
 {"id": "GUILD_ENTRY_MAP", "facts": ["A", "B", "C"], "startWhenPrerequisitesComplete": true,
  "prerequisites": [{"questID": "GUILD_ENTRY", "minStage": 10}],
  "stages": [{"number": 0, "autoAdvanceConditions": [{"questID": "GUILD_ENTRY_MAP", "factsTarget": 2,
     "factsContributingToTarget": ["A", "B", "C"]}]}]}
])";

// Each change of state makes the other quests check their conditions again before the outer call
// returns. That is why one SetStage or SetFact can be followed at once by checks on several
// quests.
TEST_F(QuestFlowTest, AChainSettlesWithinOneCall)
{
    UseQuests(kChain);
    Quest& parent = Get(QuestId::GUILD_ENTRY);
    Quest& volleyball = Get(QuestId::GUILD_ENTRY_VOLLEYBALL);
    Quest& map = Get(QuestId::GUILD_ENTRY_MAP);
    // Start puts the parent at stage 0, while both trials ask for at least stage 10, so they stay
    // unstarted until the next step.
    ASSERT_TRUE(parent.Start());
    EXPECT_FALSE(volleyball.HasStarted());
    ASSERT_TRUE(parent.SetStage(10));
    EXPECT_TRUE(volleyball.HasStarted()) << "started by its prerequisites in the same call";
    EXPECT_TRUE(map.HasStarted());
    EXPECT_FLOAT_EQ(map.UI_GetNormalizedProgress(), 0.0f);

    // The target is 2 of the three listed facts: A alone gives 1/2. Adding C reaches the target
    // with B still unset, so any two of them will do.
    ASSERT_TRUE(map.SetFact("A", true));
    EXPECT_FLOAT_EQ(map.UI_GetNormalizedProgress(), 0.5f);
    EXPECT_FALSE(map.IsComplete());
    ASSERT_TRUE(map.SetFact("C", true));
    EXPECT_TRUE(map.IsComplete());
    // The parent's two conditions are joined by AND and the volleyball trial is still open, so the
    // finished map does not move it.
    EXPECT_FALSE(parent.IsComplete());

    // Counting starts here, so the changes made by the earlier steps are left out of the number
    // checked below.
    int raised = 0;
    const engine::EventToken token = Quest::OnAnyQuestStateChangedEvent().Add([&] { ++raised; });
    // WON meets the condition of the trial's only stage, so the trial completes. That meets the
    // parent's second open condition at stage 10, its last stage, and so the parent completes as
    // well.
    ASSERT_TRUE(volleyball.SetFact("WON", true));
    EXPECT_TRUE(volleyball.IsComplete());
    EXPECT_TRUE(parent.IsComplete()) << "the parent advanced in the same call";
    EXPECT_EQ(raised, 3) << "the fact, the trial's completion, the parent's";
    Quest::OnAnyQuestStateChangedEvent().Remove(token);
    // started: parent, two trials; completed: map, volleyball, parent
    EXPECT_EQ(notices.size(), 6u);
}

// The quests have three, two and one stages, so in the table below 3, 2 and 1 are their complete
// indexes.
constexpr const char* kRetroQuests = R"([
 {"id": "ENCHANTRESS_QUEST", "stages": [{"number": 0}, {"number": 10}, {"number": 20}]},
 {"id": "ARMORER_RESCUE", "stages": [{"number": 0}, {"number": 10}]},
 {"id": "FIND_VARUZU_VEVORU_GRAVE", "stages": [{"number": 0}]}
])";

// Older saves may hold the game's own flags but no quest keys; the check derives a stage from
// those flags and writes it.
TEST_F(QuestFlowTest, RetroactiveChecksMoveQuestsOnSilently)
{
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, int>> saved;
        int enchantress, armorer, grave;   // stage index afterwards (-99: no key)
    };
    // When several flags are set, the one furthest along decides: a defeated enchantress completes
    // her quest even though the well flag alone would give index 1. The shop flags are bits of one
    // int: bit 5 completes ARMORER_RESCUE, bit 2 starts the grave quest. Three visits complete the
    // grave quest, but two without the shop bit do nothing.
    const std::vector<Case> cases = {
        {"nothing", {}, -99, -99, -99},
        {"enchantress defeated", {{"ENCHANTRESS_DEFEATED", 1}, {"has bopped down well once", 1}}, 3, -99, -99},
        {"bopped down the well", {{"has bopped down well once", 1}, {"ZORID_OZAVUV_DEFEATED", 1}}, 1, -99, -99},
        {"normal ending", {{"ZORID_OZAVUV_DEFEATED", 1}}, 0, -99, -99},
        {"armour shop seen", {{"SHOPS SEEN 0", 1 << 5}, {"blueprint RESCUE_ARMOURER", 1}}, -99, 2, -99},
        {"armourer rescued", {{"blueprint RESCUE_ARMOURER", 1}, {"blueprint READ_SIGN", 1}}, -99, 1, -99},
        {"sign read", {{"blueprint READ_SIGN", 1}}, -99, 0, -99},
        {"move master seen", {{"SHOPS SEEN 0", 1 << 2}}, -99, -99, 0},
        {"grave visited thrice", {{"varuzu vevoru grave", 3}, {"SHOPS SEEN 0", 1 << 2}}, -99, -99, 1},
        {"grave visited twice", {{"varuzu vevoru grave", 2}}, -99, -99, -99},
    };
    for (const Case& c : cases) {
        // The reset comes first, since it clears what the previous row saved. The flags are
        // written last, just before the check that reads them.
        savetest::ResetAll();
        InitializeCurrent();
        UseQuests(kRetroQuests);
        for (const auto& [key, value] : c.saved) SaveManager::SetInt(key, value);
        Quest::CheckForRetroactiveQuests();
        EXPECT_EQ(SavedInt("QUEST_ENCHANTRESS_QUEST_STAGE"), c.enchantress) << c.label;
        EXPECT_EQ(SavedInt("QUEST_ARMORER_RESCUE_STAGE"), c.armorer) << c.label;
        EXPECT_EQ(SavedInt("QUEST_FIND_VARUZU_VEVORU_GRAVE_STAGE"), c.grave) << c.label;
    }
    // The list is never cleared between rows, so this covers every row at once. The flag below
    // must be false again, or later notices would stay muted.
    EXPECT_TRUE(notices.empty()) << "muted while it runs";
    EXPECT_FALSE(Quest::shouldMuteAllQuestNotifications);
}

TEST_F(QuestFlowTest, RewardsGoInOrderAndTheFirstItemIsShown)
{
    // Two entries share the id LOOT, and one GiveReward call hands out both. A gemValue of 0 gives
    // no gems, so no gem call is expected for the first.
    UseQuests(R"([{"id": "MOLE_THIEF", "rewards": [
        {"rewardID": "GEMS_BACK", "gemValue": 40},
        {"rewardID": "LOOT", "gemValue": 0, "buffs": ["GONE", "BUFF_A"], "relics": ["RELIC_A"], "familiars": ["PET_A"]},
        {"rewardID": "LOOT", "relics": ["RELIC_B"]}]}])");
    Quest& quest = Get(QuestId::MOLE_THIEF);
    // GONE cannot be found, so it is passed over and BUFF_A becomes the first item of its entry,
    // the one its box shows.
    holder.unknown = {"GONE"};
    holder.heroX = 5.0f;

    ASSERT_TRUE(quest.GiveReward("GEMS_BACK", nullptr, false));
    // A reward of gems alone has no item to show: there is no lock and no box, and the close
    // actions run at once.
    EXPECT_EQ(holder.calls, (std::vector<std::string>{"gems 40 right", "close actions"}));

    holder.calls.clear();
    Quests::RewardGiver giver{{10.0f, 0.0f, 0.0f}, nullptr};
    std::vector<bool> slideBack;
    giver.setSlideHudBackAfterDialogue = [&](bool back) { slideBack.push_back(back); };
    ASSERT_TRUE(quest.GiveReward("LOOT", &giver, true));
    // Within an entry the order is buffs, relics, familiars, then a lock and a trail. Only the
    // first item gets a trail and a box; RELIC_A and PET_A are given without one.
    EXPECT_EQ(holder.calls, (std::vector<std::string>{"buff BUFF_A", "relic RELIC_A", "familiar PET_A", "lock", "trail",
                                                      "relic RELIC_B", "lock", "trail"}));
    // With the dialogue at the top, each entry first tells the giver not to slide the display
    // back. The matching true comes only when its box closes.
    EXPECT_EQ(slideBack, (std::vector<bool>{false, false}));
    holder.calls.clear();
    // The fake holder keeps the callbacks instead of running them, so the test decides when a
    // trail arrives and, further down, when a box closes.
    for (auto& arrived : holder.trailArrivals) arrived();
    EXPECT_EQ(holder.calls, (std::vector<std::string>{"particle health particle 25", "box BUFF_A top",
                                                      "particle health particle 25", "box RELIC_B top"}));
    holder.calls.clear();
    // Each box unlocks and runs the close actions for itself, so two entries give two full sets.
    for (auto& close : holder.boxClosers) close();
    EXPECT_EQ(holder.calls, (std::vector<std::string>{"unlock", "hud in", "close actions", "unlock", "hud in", "close actions"}));
    EXPECT_EQ(slideBack, (std::vector<bool>{false, false, true, true}));

    holder.calls.clear();
    // Without a hero the gems are skipped, but the reward still counts as given and the close
    // actions still run, so whatever waits for them is not left hanging.
    holder.heroPresent = false;
    ASSERT_TRUE(quest.GiveReward("GEMS_BACK", &giver, false));
    EXPECT_EQ(holder.calls, (std::vector<std::string>{"close actions"})) << "no hero, no gem gift";
    // The capture has to exist before the call whose log line it checks.
    engine::LogCapture log;
    EXPECT_FALSE(quest.GiveReward("NOTHING", nullptr, false));
    EXPECT_TRUE(log.Contains("no reward 'NOTHING'"));
}

// The hand-over of an item: locked, then (from a giver) a trail from above the giver's head to the
// hero that sets off away from him, then the sparkle and the box; its close unlocks, lets the giver
// slide the display back, slides it in after a dialogue at the top, and runs the close actions.
TEST_F(QuestFlowTest, TheItemHandOverFliesFromTheGiverThenSparklesAndOpensTheBox)
{
    UseQuests(R"([{"id": "MOLE_THIEF", "rewards": [{"rewardID": "RELIC", "relics": ["RELIC_A"]}]}])");
    Quest& quest = Get(QuestId::MOLE_THIEF);
    // The trail sets off along (-4, 1) or (4, 1), whose length is the root of 16 + 1. Multiplying
    // by k makes that a unit vector.
    const float k = 1.0f / std::sqrt(17.0f);
    struct Case {
        const char* label;
        bool giver;
        float giverX;
        float heroX;
        bool atTop;
        // What has happened by the time GiveReward returns. Without a giver there is no trail to
        // wait for, so the sparkle and box are already in this list.
        std::vector<std::string> beforeArrival;
        engine::Vec3 direction;
        std::vector<std::string> onClose;
        std::vector<bool> slideBack;
    };
    // The sideways part points away from the hero: a hero on the right gives -4, one on the left
    // gives 4. Equal x positions count as a hero on the right. "hud in" depends on the dialogue
    // being at the top, not on there being a giver.
    const std::vector<Case> cases = {
        {"no giver: the box at once", false, 0.0f, 100.0f, false, {"relic RELIC_A", "lock", "particle health particle 25", "box RELIC_A"},
         {}, {"unlock", "close actions"}, {}},
        {"no giver, at the top", false, 0.0f, 100.0f, true,
         {"relic RELIC_A", "lock", "particle health particle 25", "box RELIC_A top"}, {}, {"unlock", "hud in", "close actions"}, {}},
        {"hero right of the giver", true, 0.0f, 100.0f, false, {"relic RELIC_A", "lock", "trail"}, {-4.0f * k, k, 0.0f},
         {"unlock", "close actions"}, {true}},
        {"hero left of the giver", true, 300.0f, 100.0f, false, {"relic RELIC_A", "lock", "trail"}, {4.0f * k, k, 0.0f},
         {"unlock", "close actions"}, {true}},
        {"hero under the giver", true, 100.0f, 100.0f, false, {"relic RELIC_A", "lock", "trail"}, {-4.0f * k, k, 0.0f},
         {"unlock", "close actions"}, {true}},
        {"giver's dialogue at the top", true, 0.0f, 100.0f, true, {"relic RELIC_A", "lock", "trail"}, {-4.0f * k, k, 0.0f},
         {"unlock", "hud in", "close actions"}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh holder drops the calls, trails and callbacks of the previous row; the positions
        // must be set after it.
        holder = {};
        holder.heroX = c.heroX;
        holder.heroY = -30.0f;
        holder.camera = {50.0f, 20.0f, -10.0f};
        std::vector<bool> slideBack;
        Quests::RewardGiver giver{{c.giverX, 10.0f, 0.0f}, [&slideBack](bool back) { slideBack.push_back(back); }};
        ASSERT_TRUE(quest.GiveReward("RELIC", c.giver ? &giver : nullptr, c.atTop));
        EXPECT_EQ(holder.calls, c.beforeArrival);
        ASSERT_EQ(holder.relicTrailStarts.size(), 1u);
        // Positions are taken relative to the camera at (50, 20): a giver at (300, 10) becomes
        // (250, -10). The depth stays 0 and does not take the camera's -10. Without a giver the
        // start is the zero vector.
        const engine::Vec3 relicStart = c.giver ? engine::Vec3{c.giverX - 50.0f, -10.0f, 0.0f} : engine::Vec3{};
        EXPECT_EQ(holder.relicTrailStarts[0], relicStart) << "the relic flies from the giver, seen from the camera";
        if (c.giver) {
            ASSERT_EQ(holder.trails.size(), 1u);
            const auto& trail = holder.trails[0];
            // The trail starts 48 above the giver's own point, at y = 38. It ends at the hero's
            // point as seen from the camera: (100, -30) becomes (50, -50).
            EXPECT_EQ(trail.start, (engine::Vec3{c.giverX - 50.0f, -10.0f + 48.0f, 0.0f}));
            EXPECT_EQ(trail.target, (engine::Vec3{c.heroX - 50.0f, -50.0f, 0.0f}));
            EXPECT_NEAR(trail.direction.x, c.direction.x, 1e-5f);
            EXPECT_NEAR(trail.direction.y, c.direction.y, 1e-5f);
            EXPECT_EQ(trail.speed, 10.0f);
            EXPECT_EQ(trail.smoothing, 11.0f);
            EXPECT_TRUE(holder.boxClosers.empty()) << "the box waits for the trail";
            holder.calls.clear();
            holder.trailArrivals[0]();
            EXPECT_EQ(holder.calls, (std::vector<std::string>{"particle health particle 25", c.atTop ? "box RELIC_A top" : "box RELIC_A"}));
        } else {
            EXPECT_TRUE(holder.trails.empty());
        }
        // Both paths, with and without a trail, must have opened exactly one box by now.
        ASSERT_EQ(holder.boxClosers.size(), 1u);
        holder.calls.clear();
        holder.boxClosers[0]();
        EXPECT_EQ(holder.calls, c.onClose);
        EXPECT_EQ(slideBack, c.slideBack);
    }
}

// A condition is a set of optional demands, and all those that are set must hold together. One
// with nothing set is therefore met.
TEST_F(QuestFlowTest, ConditionsReadBossesShieldAndQuestNone)
{
    UseQuests(kTwoQuests);
    Quests::QuestCondition always;
    EXPECT_TRUE(always.IsMet()) << "no quest, no bosses, no shield";
    Quests::QuestCondition bosses;
    // The entry NONE asks for no boss, so only the defeat of ZORID_OZAVUV counts. It is not enough
    // alone, as the unlock set on the next line is needed too.
    bosses.bossesDefeated = {"NONE", "ZORID_OZAVUV"};
    bosses.unlockedRavadaVuzazi = true;
    EXPECT_FALSE(bosses.IsMet());
    SaveManager::SetInt("ZORID_OZAVUV_DEFEATED", 1);
    EXPECT_FALSE(bosses.IsMet());
    SaveManager::SetInt("has unlocked ravada vuzazi", 1);
    EXPECT_TRUE(bosses.IsMet());

    Quests::QuestCondition stage;
    stage.questID = QuestId::GUILD_ENTRY;
    stage.started = true;
    stage.minStage = 10;
    stage.maxStage = 20;
    stage.factStates = {{"F2", false}};
    stage.logicalOperator = BasicCondition::LOGICAL_OPERATOR::AND;
    // The description lists each demand that is set, joined by &. The condition's own AND is not
    // part of it, since that only concerns its neighbour in a list.
    EXPECT_EQ(stage.GetDebugDescription(), "GUILD_ENTRY: has started & is at least stage 10 & is at most stage 20 & F2 is False");
    EXPECT_FALSE(stage.IsMet());
    // Index 1 is stage 10, inside the range 10 to 20, and F2 reads as false while no facts word is
    // saved, so all four demands hold.
    SaveManager::SetInt("QUEST_GUILD_ENTRY_STAGE", 1);
    EXPECT_TRUE(stage.IsMet());
    // Bit 2 is F2, which the condition wants to be false; that single mismatch is enough to fail
    // it.
    SaveManager::SetInt("QUEST_GUILD_ENTRY_FACTS_0", 1 << 2);
    EXPECT_FALSE(stage.IsMet());
    Quests::QuestCondition unknown;
    // Nothing else is set, so this would count as met like the empty condition above. The flag
    // forces it to fail instead.
    unknown.unresolvable = true;
    EXPECT_FALSE(unknown.IsMet());
}

} // namespace
