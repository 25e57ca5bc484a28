/*
 * Checks how a conditioned dialogue is chosen for a character and what its first close does to
 * quests. A FakeHolder takes the character's place: a package or an entry assigns itself to it,
 * and the fake records what it was handed. A test then calls Close in the part of the dialogue
 * box, which runs the action registered during assignment, so assignment has to come first. The
 * quests come from a small JSON catalogue loaded before each test, and effects are read back from
 * quest state, from the recorded reward calls and from the log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "story/dialogue/ConditionedDialogue.hpp"
#include "tests/story/quests/QuestTestSupport.hpp"

namespace {
using Quests::ConditionedDialogue;
using Quests::QuestCondition;
using Quests::QuestId;

// A character that keeps what it is given and runs a first-time action once, as the hub's do.
class FakeHolder : public IDialogueHolder {
public:
    std::vector<std::string> dialogues;
    std::string repeat;
    std::map<std::string, std::function<void(bool)>> firstTime;   // by dialogue base name
    // Counts calls to SetFirstTimeCloseAction, so a test can tell a real assignment from a
    // repeated one that was recognised and left alone.
    int registrations = 0;
    int clears = 0;
    bool firstMeetingAllowed = false;
    bool updatesBubble = true;
    // Stays empty until SetImportantDialogueBubble is called, which separates "not told at all"
    // from "told false".
    std::optional<bool> important;
    DialogueEquivalence equivalence;
    std::vector<bool> slides;

    void ClearDialogues() override
    {
        // A clear also drops pending first-time actions, so an action from an earlier assignment
        // cannot run later. The repeat dialogue, the bubble flag and the equivalence survive it.
        ++clears;
        dialogues.clear();
        firstTime.clear();
    }
    void AddDialogue(const CharacterDialogue& d) override { dialogues.push_back(d.GetObjectBaseName()); }
    void SetRepeatDialogue(const CharacterDialogue& d) override { repeat = d.GetObjectBaseName(); }
    void SetFirstTimeCloseAction(const CharacterDialogue& d, std::function<void(bool)> action) override
    {
        ++registrations;
        firstTime[d.GetObjectBaseName()] = std::move(action);
    }
    void AllowFirstTimeMeetingDialogue() override { firstMeetingAllowed = true; }
    bool LetsConditionedDialogueUpdateBubble() const override { return updatesBubble; }
    void SetImportantDialogueBubble(bool on) override { important = on; }
    const DialogueEquivalence& CurrentEquivalence() const override { return equivalence; }
    void SetCurrentEquivalence(const DialogueEquivalence& data) override { equivalence = data; }
    engine::Vec3 Position() const override { return {10.0f, 0.0f, 0.0f}; }
    std::function<void(bool)> SlideHudBackSetter() override
    {
        // The returned function captures this holder, so the holder has to outlive whatever keeps
        // the function.
        return [this](bool slide) { slides.push_back(slide); };
    }
    // The box closed the dialogue: its first-time action runs once.
    void Close(const std::string& name, bool top)
    {
        auto it = firstTime.find(name);
        if (it == firstTime.end()) return;
        // The action is moved out and its entry erased before the call. A second Close with the
        // same name finds nothing, and the action may register or clear dialogues here without
        // destroying itself while it runs.
        auto action = std::move(it->second);
        firstTime.erase(it);
        action(top);
    }
};

// MOLE_THIEF begins at stage number 10, so a stage index of 0 for it means the first place in the
// list and not a stage number.
constexpr const char* kQuests = R"([
 {"id": "GUILD_ENTRY", "stages": [{"number": 0}, {"number": 10}, {"number": 20}], "facts": ["MET", "PAID"],
  "rewards": [{"rewardID": "WELCOME", "buffs": ["FOOD_GIFT"]}]},
 {"id": "MOLE_THIEF", "stages": [{"number": 10}, {"number": 20}]}
])";

QuestCondition StageAtLeast(QuestId id, int stage)
{
    QuestCondition c;
    c.questID = id;
    c.minStage = stage;
    return c;
}

ConditionedDialogue Entry(std::string name, std::vector<QuestCondition> conditions)
{
    ConditionedDialogue d;
    // The same name becomes the dialogue's base name, which is the key that Close looks up in the
    // fake.
    d.descriptiveName = name;
    d.dialogue = CharacterDialogue(name);
    d.conditions = std::move(conditions);
    return d;
}

class ConditionedDialogueTest : public questtest::QuestTest {
protected:
    void SetUp() override
    {
        QuestTest::SetUp();
        UseQuests(kQuests);
    }
};

TEST_F(ConditionedDialogueTest, ThePackageGivesTheFirstEntryWhoseConditionsHold)
{
    struct Case {
        const char* name;
        int guildStage;   // -1: not started
        const char* assigned;   // "" none
        int index;
    };
    const Case cases[] = {
        {"both hold: the first wins", 20, "Specific", 0},
        {"only the second holds", 10, "General", 1},
        {"none holds", -1, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stage 20 meets both conditions (20 >= 20 and 20 >= 10), so index 0 shows that the order
        // of entries decides. Stage 10 fails the first and meets the second.
        if (c.guildStage >= 0) Get(QuestId::GUILD_ENTRY).SetStage(c.guildStage);
        else Get(QuestId::GUILD_ENTRY).Reset();
        ConditionedDialoguePackage package("Pkg_Concierge");
        package.conditionedDialogues.push_back(Entry("Specific", {StageAtLeast(QuestId::GUILD_ENTRY, 20)}));
        package.conditionedDialogues.push_back(Entry("General", {StageAtLeast(QuestId::GUILD_ENTRY, 10)}));
        FakeHolder npc;
        // The old dialogue is a marker: a failed assignment must leave it in place, a successful
        // one must replace it.
        npc.dialogues = {"Before"};
        EXPECT_EQ(package.TryAssignToNPC(npc), c.index >= 0);
        if (c.index < 0) {
            EXPECT_EQ(npc.dialogues, std::vector<std::string>{"Before"});
            EXPECT_EQ(npc.equivalence.dialogueIndex, -1);
            continue;
        }
        EXPECT_EQ(npc.dialogues, std::vector<std::string>{c.assigned});
        EXPECT_EQ(npc.equivalence.packageID, "Pkg_Concierge");
        EXPECT_EQ(npc.equivalence.dialogueIndex, c.index);
    }
    FakeHolder npc;
    EXPECT_FALSE(ConditionedDialoguePackage("Empty").TryAssignToNPC(npc));
    // Finding nothing to assign must not clear the character's dialogues first.
    EXPECT_EQ(npc.clears, 0);
}

TEST_F(ConditionedDialogueTest, AssigningTheSameEntryAgainKeepsTheCharactersState)
{
    ConditionedDialoguePackage package("Pkg");
    ConditionedDialogue entry = Entry("Hello", {});
    entry.repeatDialogue = CharacterDialogue("Hello_Repeat");
    entry.useImportantDialogueBubble = true;
    entry.allowFirstTimeMeetingDialogue = true;
    package.conditionedDialogues.push_back(entry);
    FakeHolder npc;
    ASSERT_TRUE(package.TryAssignToNPC(npc));
    // The close action is registered even though this entry has no rewards, quests or facts.
    EXPECT_EQ(npc.registrations, 1);
    EXPECT_EQ(npc.repeat, "Hello_Repeat");
    EXPECT_EQ(npc.important, std::optional<bool>(true));
    EXPECT_TRUE(npc.firstMeetingAllowed);
    // Had the second call assigned the entry again, this text would be overwritten with
    // "Hello_Repeat". The call still returns true, because the stored package ID and index already
    // match.
    npc.repeat = "changed by the character";
    ASSERT_TRUE(package.TryAssignToNPC(npc));
    EXPECT_EQ(npc.registrations, 1);
    EXPECT_EQ(npc.clears, 1);
    EXPECT_EQ(npc.repeat, "changed by the character");
    // A character that keeps its own bubble is left alone.
    FakeHolder own;
    own.updatesBubble = false;
    ASSERT_TRUE(package.TryAssignToNPC(own));
    EXPECT_FALSE(own.important.has_value());
}

TEST_F(ConditionedDialogueTest, TheFirstCloseGivesRewardsThenAdvancesThenSetsFactsOnce)
{
    ConditionedDialogue entry = Entry("Welcome", {});
    entry.questRewardsToGive = {{"WELCOME", QuestId::GUILD_ENTRY}};
    entry.questsToAdvance = {QuestId::GUILD_ENTRY, QuestId::MOLE_THIEF};
    entry.factsToSet = {{"PAID", QuestId::GUILD_ENTRY}};
    std::vector<std::string> order;
    // Takes a snapshot at each state change: stage index, fact and number of reward calls so far.
    // From these strings the test reads the order in which the effects ran.
    const engine::EventToken token = Quests::Quest::OnAnyQuestStateChangedEvent().Add([&] {
        order.push_back("state " + std::to_string(Get(QuestId::GUILD_ENTRY).GetCurrentStageIndex()) + "/" +
                        (Get(QuestId::GUILD_ENTRY).IsFact("PAID") ? "paid" : "unpaid") + " after " +
                        std::to_string(holder.calls.size()) + " reward calls");
    });
    FakeHolder npc;
    entry.AssignToNPC(npc, {"Pkg", 0});
    npc.Close("Welcome", true);
    // The reward came first: the buff was handed over (and its trail from the character launched)
    // before any quest changed.
    EXPECT_EQ(holder.calls, (std::vector<std::string>{"buff FOOD_GIFT", "lock", "trail"}));
    // Both quests had not been started, so one advance brings each to its first stage, index 0.
    EXPECT_EQ(Get(QuestId::GUILD_ENTRY).GetCurrentStageIndex(), 0);
    EXPECT_EQ(Get(QuestId::MOLE_THIEF).GetCurrentStageIndex(), 0);
    EXPECT_TRUE(Get(QuestId::GUILD_ENTRY).IsFact("PAID"));
    ASSERT_FALSE(order.empty());
    // The advance after the reward and before the fact.
    EXPECT_EQ(order.front(), "state 0/unpaid after 3 reward calls");
    EXPECT_EQ(order.back(), "state 0/paid after 3 reward calls");
    // At the top of the screen the reward keeps the display out until its box closes.
    EXPECT_EQ(npc.slides, std::vector<bool>{false});

    const size_t callsBefore = holder.calls.size();
    npc.Close("Welcome", true);
    EXPECT_EQ(holder.calls.size(), callsBefore);
    EXPECT_EQ(Get(QuestId::GUILD_ENTRY).GetCurrentStageIndex(), 0);
    // The listener refers to locals of this test and the event is static, so it must be removed
    // before they go out of scope.
    Quests::Quest::OnAnyQuestStateChangedEvent().Remove(token);
}

TEST_F(ConditionedDialogueTest, EffectsNamingWhatTheCatalogueLacksAreLoggedAndSkipped)
{
    ConditionedDialogue entry = Entry("Broken", {});
    // The unknown fact stands first, so MET being set afterwards shows that a failed effect does
    // not stop the ones behind it.
    entry.factsToSet = {{"NO_SUCH_FACT", QuestId::GUILD_ENTRY}, {"MET", QuestId::GUILD_ENTRY}};
    entry.questsToAdvance = {QuestId::A_NEW_RADIDI};
    engine::LogCapture log;
    FakeHolder npc;
    entry.AssignToNPC(npc, {"Pkg", 0});
    npc.Close("Broken", false);
    EXPECT_TRUE(Get(QuestId::GUILD_ENTRY).IsFact("MET"));
    int errors = 0;
    // Adds one for each log line that names this dialogue: one for the unknown fact and one for
    // the quest that the catalogue above does not contain, hence 2.
    for (const engine::LogLine& line : log.Lines()) errors += line.text.find("conditioned dialogue 'Broken'") != std::string::npos;
    EXPECT_EQ(errors, 2);
}

} // namespace
