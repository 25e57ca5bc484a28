// The pixie game's host on its shipped template: it pops out after 60 steps in its level (at once once
// it has before), starts the game the story calls for with its time and hurt penalty, and turns the
// results and the declined offer into quest progress.
#include <gtest/gtest.h>

#include <string>

#include "MinigameTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "hub/Overworld.hpp"
#include "hub/characters/NPC.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigamesInstall.hpp"
#include "minigames/pixies/PixieMinigame.hpp"
#include "minigames/pixies/PixieMinigameNPC.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
using Quests::QuestId;

constexpr int kPopOutSteps = 60;
constexpr int kStartQuestSteps = 10;   // 0.2 s
// A fixed step is 0.02 s, which ties the step counts here to the seconds of the game's clock.
constexpr int kStepsPerSecond = 50;

class PixieMinigameNPCTest : public engine::test::WorldTest {
protected:
    StageController* stage = nullptr;
    Level* left = nullptr;
    Level* pit = nullptr;
    RecordingMinigameWorld recorder;

    // Each test starts with a reset save, a stage with two levels, and a small catalogue holding
    // just the quests and facts the host deals with. The templates are registered here because
    // Host() instantiates one.
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        MinigamesInstall::RegisterTemplates();
        // The recorder already installed itself when constructed; doing it again here puts it in
        // force whatever the setup before this line did.
        MinigameWorldLink::Install(&recorder);
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        left = &world.CreateObject("Level left(0)").AddComponent<Level>();
        left->m_LevelName = "lvl_overworld_left";
        pit = &world.CreateObject("Level pit(1)").AddComponent<Level>();
        pit->m_LevelName = "lvl_overworld_pit";
        // The left level is also the one Host() gives to the NPC, so by default a host is in its
        // own level.
        stage->SetStageCurrentLevel(left);
        Quests::QuestCatalogue::SetQuests(Quests::QuestCatalogue::Parse(
            R"({"version":1,"quests":[{"id": "GUILD_ENTRY", "stages": [{"number": 0}]},
                {"id": "GUILD_ENTRY_PIXIES", "stages": [{"number": 0}], "facts": ["WON_PIXIES", "HAS_PIXIE_POPPED_OUT"]},
                {"id": "HARDER_PIXIES", "stages": [{"number": 0}]}]})",
            "test quests"));
    }
    void TearDown() override
    {
        // A game still running is destroyed first, while the quests and the world link it may use
        // are still there.
        if (Minigame* frame = Minigame::instance) engine::Destroy(&frame->GetObject());
        Quests::QuestCatalogue::Unload();
        MinigameWorldLink::Install(nullptr);
        SaveManager::ResetForTests();
    }
    static Quests::Quest& Quest(QuestId id) { return Quests::QuestCatalogue::GetQuest(id); }
    static void CompleteQuest(QuestId id)
    {
        // The quest is started before it is completed, so it goes through the same states as in
        // play.
        Quest(id).Start();
        Quest(id).Complete();
    }
    // Creates the hub before the host, so the host can find it from its first step; passing false
    // leaves the hub out. The host hangs under the left level and is told that level through
    // NPC::Init. The reference belongs to the scene, and tests that make several hosts destroy
    // each one.
    PixieMinigameNPC& Host(bool withHub = true)
    {
        if (withHub) Overworld::Create(*stage);
        engine::SceneObject& object = engine::Templates::Instantiate(PixieMinigameNPC::kTemplateName, {-80.0f, -240.0f, 0.0f}, &left->GetObject());
        object.GetComponent<NPC>()->Init(left);
        return *object.GetComponent<PixieMinigameNPC>();
    }
    // Checks after every step, so the result counts from 1: a host that appears during the first
    // step gives 1. -1 means the limit was reached first.
    int StepsToAppear(PixieMinigameNPC& host, int limit)
    {
        for (int i = 1; i <= limit; ++i) {
            StepFixed();
            if (host.HasAppeared()) return i;
        }
        return -1;
    }
};

TEST_F(PixieMinigameNPCTest, ThePopOutWaitsSixtyStepsInItsLevelOrNoneOnceItHasPoppedOutBefore)
{
    struct Case {
        const char* name;
        bool inItsLevel;
        bool poppedOutBefore;
        bool hub;
        int steps;   // -1: not within 200 steps
    };
    // The stored fact removes both the wait and the need to be in the level, so the third case
    // appears on step 1. Without a hub even that is not enough: the last case is in its level with
    // the fact set and must still stay hidden.
    const Case kCases[] = {
        {"in its level", true, false, true, kPopOutSteps},
        {"elsewhere", false, false, true, -1},
        {"elsewhere, popped out before", false, true, true, 1},
        {"no hub", true, true, false, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Written for every case, false included, because a host that pops out stores the fact
        // itself. Without this the second case would inherit it from the first and appear at once.
        Quest(QuestId::GUILD_ENTRY_PIXIES).SetFact(PixieMinigameNPC::kPoppedOutFact, c.poppedOutBefore, false, true);
        stage->SetStageCurrentLevel(c.inItsLevel ? left : pit);
        PixieMinigameNPC& host = Host(c.hub);
        EXPECT_EQ(StepsToAppear(host, 200), c.steps);
        if (c.steps > 0) {
            EXPECT_TRUE(Quest(QuestId::GUILD_ENTRY_PIXIES).IsFact(PixieMinigameNPC::kPoppedOutFact));
        }
        engine::Destroy(&host.GetObject());
        // The hub has to go as well, or the "no hub" case would still find the one from the case
        // before.
        if (Overworld* hub = Overworld::FromStage()) engine::Destroy(&hub->GetObject());
        StepFixed();
    }
}

TEST_F(PixieMinigameNPCTest, LeavingTheLevelStartsTheCountAgain)
{
    PixieMinigameNPC& host = Host();
    // One step short of appearing, so the single step spent in the pit shows the count going back
    // to 0 rather than pausing; the host then needs all 60 again, not 1.
    StepFixed(kPopOutSteps - 1);
    EXPECT_FALSE(host.HasAppeared());
    stage->SetStageCurrentLevel(pit);
    StepFixed();
    EXPECT_EQ(host.DoAppearTimerFrames(), 0);
    stage->SetStageCurrentLevel(left);
    EXPECT_EQ(StepsToAppear(host, 200), kPopOutSteps);
}

TEST_F(PixieMinigameNPCTest, TheTrialIsTheNormalGameAndEveryLaterOneTheHardOne)
{
    struct Case {
        const char* name;
        bool trialWon;
        Pixie_Minigame::PixieDifficulty difficulty;
        float seconds;
        float penalty;
        bool savesHighscore;
        bool startsHarderQuest;
    };
    // The trial has to come first: the second case completes its quest, and nothing in the loop
    // undoes that.
    const Case kCases[] = {
        {"trial", false, Pixie_Minigame::PixieDifficulty::NORMAL, 90.0f, 5.0f, false, false},
        {"after the trial", true, Pixie_Minigame::PixieDifficulty::HARD, 105.0f, 10.0f, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.trialWon) CompleteQuest(QuestId::GUILD_ENTRY_PIXIES);
        PixieMinigameNPC& host = Host();
        // Called directly, so neither the pop-out nor a dialogue is needed to start the game.
        host.PlayMinigame();
        Minigame* frame = host.MinigameInstance();
        ASSERT_NE(frame, nullptr);
        auto* game = frame->GetObject().GetComponent<Pixie_Minigame::PixieMinigame>();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->CurrentDifficulty(), c.difficulty);
        EXPECT_EQ(frame->maxTimeInSeconds, c.seconds);
        EXPECT_EQ(frame->hitTimerSecondsPenalty, c.penalty);
        EXPECT_EQ(frame->saveHighscore, c.savesHighscore);
        EXPECT_TRUE(frame->useHighscoreOnWinOnly);
        // The harder quest starts a fifth of a second after the opening swipe of a hard game.
        for (int i = 0; i < 200 && frame->State() != Minigame::STATE::PLAY; ++i) StepFixed();
        // The loop above gives the opening up to 200 steps to reach PLAY. The harder quest's delay
        // is counted from there, so ten steps are enough to tell a hard game from the trial.
        StepFixed(kStartQuestSteps);
        EXPECT_EQ(Quest(QuestId::HARDER_PIXIES).HasStarted(), c.startsHarderQuest);
        // One hurt takes its penalty off the clock: the game runs out that much sooner.
        Minigame::OnPlayerHurt();
        // The ten steps run since PLAY began have already used clock time, so they are included.
        // The cap of 10000 keeps a game that never ends from hanging the test.
        int played = kStartQuestSteps;
        while (frame->State() == Minigame::STATE::PLAY && played < 10000) {
            StepFixed();
            ++played;
        }
        EXPECT_EQ(frame->CompletionState(), Minigame::COMPLETITION_STATE::LOSE);
        // For the trial (90 - 5) x 50 is 4250 steps, for the hard game (105 - 10) x 50 is 4750.
        // Two steps of leeway cover rounding at the start and the end.
        EXPECT_NEAR(played, static_cast<int>((c.seconds - c.penalty) * kStepsPerSecond), 2);
        engine::Destroy(&frame->GetObject());
        engine::Destroy(&host.GetObject());
        StepFixed();
    }
}

TEST_F(PixieMinigameNPCTest, WinsMoveTheQuestsOnAndLossesChangeNothing)
{
    struct Case {
        const char* name;
        bool trialWon;
        bool harderStarted;
        bool won;
        bool trialAfter;
        bool harderAfter;
    };
    // The harder quest is completed only by a win while it is started. The last case has the trial
    // done but the harder quest not started, so its win must leave that quest incomplete.
    const Case kCases[] = {
        {"trial won", false, false, true, true, false},
        {"trial lost", false, false, false, false, false},
        {"hard game won", true, true, true, true, true},
        {"hard game lost", true, true, false, true, false},
        {"hard game won before the harder quest", true, false, true, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Quest progress outlives the host, so both quests are reset before the case sets up its
        // own state.
        for (QuestId id : {QuestId::GUILD_ENTRY_PIXIES, QuestId::HARDER_PIXIES}) Quest(id).Reset();
        if (c.trialWon) CompleteQuest(QuestId::GUILD_ENTRY_PIXIES);
        if (c.harderStarted) Quest(QuestId::HARDER_PIXIES).Start();
        PixieMinigameNPC& host = Host();
        // The result is handed over directly; no game is played, so the quest changes come from
        // this call alone.
        host.OnMinigameEnd(c.won);
        EXPECT_EQ(Quest(QuestId::GUILD_ENTRY_PIXIES).IsComplete(), c.trialAfter);
        EXPECT_EQ(Quest(QuestId::HARDER_PIXIES).IsComplete(), c.harderAfter);
        engine::Destroy(&host.GetObject());
        if (Overworld* hub = Overworld::FromStage()) engine::Destroy(&hub->GetObject());
        StepFixed();
    }
}

TEST_F(PixieMinigameNPCTest, DecliningStartsTheHarderQuestOnlyOnceTheGuildIsEntered)
{
    // The order matters: once completed, GUILD_ENTRY stays so for the second pass, and the harder
    // quest must still be unstarted after the first.
    for (const bool entered : {false, true}) {
        SCOPED_TRACE(entered);
        if (entered) CompleteQuest(QuestId::GUILD_ENTRY);
        PixieMinigameNPC& host = Host();
        CharacterDialogue dialogue("PIXIE_TEST");
        // The dialogue consists of the choice line alone, so index 0 in the calls below refers to
        // it.
        dialogue.m_Lines.emplace_back(std::string(PixieMinigameNPC::kChoiceLine), CharacterCatalogue::CHARACTER_ID::PIXIE_MINIGAME_NPC);
        host.OnInteract(dialogue);
        host.OnPixieMinigameChoice(dialogue, 0, false);
        // The quest is checked after the closing call, so the whole path of a declined offer has
        // run: interaction, choice, then close.
        host.OnDialogueStartClosing(dialogue);
        EXPECT_EQ(Quest(QuestId::HARDER_PIXIES).HasStarted(), entered);
        EXPECT_EQ(host.MinigameInstance(), nullptr);
        engine::Destroy(&host.GetObject());
        if (Overworld* hub = Overworld::FromStage()) engine::Destroy(&hub->GetObject());
        StepFixed();
    }
    // Accepting plays once the dialogue closes.
    PixieMinigameNPC& host = Host();
    CharacterDialogue dialogue("PIXIE_TEST");
    dialogue.m_Lines.emplace_back(std::string(PixieMinigameNPC::kChoiceLine), CharacterCatalogue::CHARACTER_ID::PIXIE_MINIGAME_NPC);
    host.OnPixieMinigameChoice(dialogue, 0, true);
    // Accepting appends the reply to the dialogue that was passed in, taking it from one line to
    // two. This is an ASSERT because the next check reads the last line.
    ASSERT_EQ(dialogue.m_Lines.size(), 2u);
    EXPECT_EQ(dialogue.m_Lines.back().text, PixieMinigameNPC::kAcceptLine);
    host.OnDialogueStartClosing(dialogue);
    // The game started here is left running; TearDown destroys it through Minigame::instance.
    EXPECT_NE(host.MinigameInstance(), nullptr);
}

} // namespace
