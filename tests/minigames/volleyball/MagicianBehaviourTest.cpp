// The magician as the volleyball host: declining before and after the guild entry is complete, the
// quest outcomes of won and lost games, the game's copy with its result rules per type, and the
// restart of a harder game without its start swipe.
#include <gtest/gtest.h>

#include <string>

#include "../MinigameTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "hub/characters/NPC.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigamesInstall.hpp"
#include "minigames/volleyball/MagicianBehaviour.hpp"
#include "minigames/volleyball/VolleyballMinigame.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
using TYPE = MagicianBehaviour::VOLLEYBALL_TYPE;
using Quests::QuestId;

// Builds a stage whose only level is the pit, with one magician placed in it, and then calls his
// callbacks directly instead of going through the dialogue or game screens. A talk runs as
// OnInteract, the answered choice and then the closing, and the tests read the result from the
// quests, from CurrentGame or from the game PlayMinigame returns. The type in
// currentVolleyballType links these calls: AddLineEvents sets it from the dialogue, while tests
// that skip the talk set it by hand before PlayMinigame or OnMinigameEnd.
class MagicianBehaviourTest : public engine::test::WorldTest {
protected:
    RecordingMinigameWorld recorder;
    StageController* stage = nullptr;
    Level* pit = nullptr;
    MagicianBehaviour* magician = nullptr;

    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        // The templates have to be registered before Instantiate below looks the magician up by
        // name.
        MinigamesInstall::RegisterTemplates();
        MinigameWorldLink::Install(&recorder);
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        pit = &world.CreateObject("Level pit(0)").AddComponent<Level>();
        // The name matters, not just the object: OnInit decides by it whether there is a centre to
        // hide, so it is set before the magician is initialised.
        pit->m_LevelName = "lvl_overworld_pit";
        stage->levels = {pit};
        stage->SetStageCurrentLevel(pit);
        // The x of 60 comes back in the copy test, which expects the court's own magician at the
        // same place.
        engine::SceneObject& object = engine::Templates::Instantiate(MagicianBehaviour::kTemplateName, {60.0f, -240.0f, 0.0f}, &pit->GetObject());
        object.SetPosition({60.0f, -240.0f, 0.0f});
        magician = object.GetComponent<MagicianBehaviour>();
        // A fatal failure here ends SetUp and makes gtest skip the test body, so the tests can use
        // the pointer unchecked.
        ASSERT_NE(magician, nullptr);
        magician->GetObject().GetComponent<NPC>()->Init(pit);
        StepFixed();
    }
    void TearDown() override
    {
        Quests::QuestCatalogue::Unload();
        // The link holds a pointer to the fixture's recorder, so it is cleared before the fixture
        // is destroyed.
        MinigameWorldLink::Install(nullptr);
        SaveManager::ResetForTests();
    }
    static Quests::Quest& Quest(QuestId id) { return Quests::QuestCatalogue::GetQuest(id); }
    // The guild entry at its trials, the volleyball trial begun.
    static void AtTrials()
    {
        Quest(QuestId::GUILD_ENTRY).SetStage(10);
        Quest(QuestId::GUILD_ENTRY_VOLLEYBALL).Start();
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_TRUE(Quest(QuestId::GUILD_ENTRY_VOLLEYBALL).HasStarted());
    }
};

TEST_F(MagicianBehaviourTest, DecliningStartsTheHarderQuestOnlyOnceTheGuildEntryIsComplete)
{
    struct Case {
        bool guildEntryComplete;
        bool harderStarted;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "guild entry complete " << c.guildEntryComplete);
        // Both quests are reset in each round, so a harder quest started by one case cannot pass
        // for the result of the next.
        Quest(QuestId::HARDER_VOLLEYBALL).Reset();
        Quest(QuestId::GUILD_ENTRY).Reset();
        if (c.guildEntryComplete) Quest(QuestId::GUILD_ENTRY).Complete();
        ASSERT_TRUE(magician->freeplayVolleyballStartDialogue);
        const CharacterDialogue& raw = *magician->freeplayVolleyballStartDialogue;
        // The lines are added to a clone. The raw dialogue stays unchanged and is what OnInteract
        // and the closing are given to tell which talk this is.
        CharacterDialogue shown = raw.Clone();
        magician->AddLineEvents(raw, shown);
        EXPECT_EQ(magician->currentVolleyballType, TYPE::FREEPLAY);
        // OnInteract clears both pending flags, so it has to come before the choice; called after
        // it, it would wipe a start waiting for the closing.
        magician->OnInteract(raw);
        magician->OnVolleyballChoice(shown, static_cast<int>(shown.m_Lines.size()) - 1, false);
        magician->OnDialogueStartClosing(raw);
        EXPECT_EQ(Quest(QuestId::HARDER_VOLLEYBALL).HasStarted(), c.harderStarted);
        EXPECT_EQ(magician->CurrentGame(), nullptr);
    }
    // Talking again clears a pending start left from the dialogue before.
    magician->shouldPlayMinigameAfterDialogue = true;
    magician->shouldStartHarderVolleyballMissionAfterDialogue = true;
    magician->OnInteract(*magician->freeplayVolleyballStartDialogue);
    EXPECT_FALSE(magician->shouldPlayMinigameAfterDialogue);
    EXPECT_FALSE(magician->shouldStartHarderVolleyballMissionAfterDialogue);
}

TEST_F(MagicianBehaviourTest, AcceptingCutsTheDialogueAddsTheAcceptLineAndPlaysWhenItCloses)
{
    const CharacterDialogue& raw = *magician->harderVolleyballStartDialogue;
    CharacterDialogue shown = raw.Clone();
    magician->AddLineEvents(raw, shown);
    EXPECT_EQ(magician->currentVolleyballType, TYPE::HARDER);
    const int choice = static_cast<int>(shown.m_Lines.size()) - 1;
    EXPECT_EQ(shown.m_Lines[static_cast<size_t>(choice)].text, MagicianBehaviour::kChoiceLine);
    EXPECT_TRUE(shown.m_Lines[static_cast<size_t>(choice)].choiceEvent);
    magician->OnVolleyballChoice(shown, choice, true);
    // The lines up to and including the choice remain and one is added after them: with the choice
    // at index 3, the size becomes 5.
    ASSERT_EQ(shown.m_Lines.size(), static_cast<size_t>(choice) + 2);
    EXPECT_EQ(shown.m_Lines.back().text, MagicianBehaviour::kAcceptLine);
    EXPECT_EQ(shown.m_Lines.back().characterID, CharacterCatalogue::CHARACTER_ID::MAGICIAN);
    magician->OnDialogueStartClosing(raw);
    ASSERT_NE(magician->CurrentGame(), nullptr);
    // CurrentGame returns the frame component; the volleyball rules are a second component on the
    // same object.
    EXPECT_EQ(magician->CurrentGame()->GetObject().GetComponent<VolleyballMinigame>()->gameVariant, VolleyballMinigame::GameVariant::HARD);
}

TEST_F(MagicianBehaviourTest, EachTypeMakesItsCopyWithItsResultRules)
{
    // The rows below fill these fields by position. Four bools stand side by side, so reordering
    // them here without changing the rows would still compile and test the wrong rule.
    struct Case {
        TYPE type;
        VolleyballMinigame::GameVariant variant;
        bool saveHighscore;
        bool onWinOnly;
        bool swipe;
        bool newHighscoreDialogue;
    };
    const Case cases[] = {
        {TYPE::GUILD_ENTRY, VolleyballMinigame::GameVariant::NORMAL, false, false, false, false},
        {TYPE::HARDER, VolleyballMinigame::GameVariant::HARD, true, true, true, false},
        {TYPE::FREEPLAY, VolleyballMinigame::GameVariant::FREEPLAY, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type));
        magician->currentVolleyballType = c.type;
        // The argument says whether this is a restart. The type must already be set, since it
        // selects the variant and the result rules.
        Minigame* frame = magician->PlayMinigame(false);
        ASSERT_NE(frame, nullptr);
        const VolleyballMinigame& game = *frame->GetObject().GetComponent<VolleyballMinigame>();
        EXPECT_EQ(game.gameVariant, c.variant);
        EXPECT_EQ(frame->saveHighscore, c.saveHighscore);
        EXPECT_EQ(frame->useHighscoreOnWinOnly, c.onWinOnly);
        EXPECT_EQ(frame->swipeInToStart, c.swipe);
        EXPECT_EQ(frame->postNewHighscore.dialogue.has_value(), c.newHighscoreDialogue);
        // Losing offers another game through the same choice line that opened the talk, and
        // refusing leads to the decline line; a win has no restart line at all.
        EXPECT_EQ(frame->postLose.restartLineID.value_or(""), MagicianBehaviour::kChoiceLine);
        EXPECT_EQ(frame->postLose.rejectedLineID.value_or(""), MagicianBehaviour::kDeclineLine);
        EXPECT_FALSE(frame->postWin.restartLineID);
        // The court's magician stands where the host does: the court is laid about him.
        EXPECT_NEAR(game.mageAnim->GetObject().Position().x, 60.0f, 1e-3f);
        // The hoop's ground line follows the court: the ring resting on its floor, at the net's foot.
        EXPECT_EQ(game.groundHeight, static_cast<int>(game.net->Position().y) + 10);
        // Each copy is removed and the world stepped before the next is made. The reference to the
        // game is invalid from here on.
        engine::Destroy(&frame->GetObject());
        StepFixed();
    }
    // A restart of a harder game skips its start swipe.
    magician->currentVolleyballType = TYPE::HARDER;
    Minigame* restarted = magician->PlayMinigame(true);
    ASSERT_NE(restarted, nullptr);
    EXPECT_FALSE(restarted->swipeInToStart);
    engine::Destroy(&restarted->GetObject());
    StepFixed();
    magician->currentVolleyballType = TYPE::NONE;
    // With no type chosen there is nothing to copy, and the caller gets null.
    EXPECT_EQ(magician->PlayMinigame(false), nullptr);
}

TEST_F(MagicianBehaviourTest, WinsAdvanceTheirQuestsOnlyFromTheStagesTheyBelongTo)
{
    // The two steps are plain function pointers, so their lambdas cannot capture anything. They
    // reach the quests through the fixture's helpers, which therefore have to stay static.
    struct Case {
        const char* what;
        TYPE type;
        bool won;
        void (*arrange)();
        void (*check)();
    };
    const Case cases[] = {
        {"guild entry won", TYPE::GUILD_ENTRY, true, [] { AtTrials(); },
         [] { EXPECT_TRUE(Quest(QuestId::GUILD_ENTRY_VOLLEYBALL).IsComplete()); }},
        {"guild entry lost", TYPE::GUILD_ENTRY, false, [] { AtTrials(); },
         [] { EXPECT_FALSE(Quest(QuestId::GUILD_ENTRY_VOLLEYBALL).IsComplete()); }},
        {"harder won at stage 0", TYPE::HARDER, true, [] { Quest(QuestId::HARDER_VOLLEYBALL).Start(); },
         [] {
             // A win at stage 0 does two things: it moves the quest to 10 and sets the prompt
             // fact.
             EXPECT_TRUE(Quest(QuestId::HARDER_VOLLEYBALL).IsStage(10));
             EXPECT_TRUE(Quest(QuestId::HARDER_VOLLEYBALL).IsFact(MagicianBehaviour::kPromptFact));
         }},
        {"harder won past stage 0", TYPE::HARDER, true, [] { Quest(QuestId::HARDER_VOLLEYBALL).SetStage(10); },
         [] {
             EXPECT_TRUE(Quest(QuestId::HARDER_VOLLEYBALL).IsStage(10));
             // Stage 10 alone would look the same whether or not the win was acted on; the unset
             // fact shows that it was not.
             EXPECT_FALSE(Quest(QuestId::HARDER_VOLLEYBALL).IsFact(MagicianBehaviour::kPromptFact));
         }},
        {"harder lost", TYPE::HARDER, false, [] { Quest(QuestId::HARDER_VOLLEYBALL).Start(); },
         [] { EXPECT_TRUE(Quest(QuestId::HARDER_VOLLEYBALL).IsStage(0)); }},
        {"free play won", TYPE::FREEPLAY, true, [] { Quest(QuestId::HARDER_VOLLEYBALL).Start(); },
         [] { EXPECT_TRUE(Quest(QuestId::HARDER_VOLLEYBALL).IsStage(0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share the same quests. Without these resets the fact set by the first harder
        // win would still be there for the row that expects it unset.
        Quest(QuestId::GUILD_ENTRY).Reset();
        Quest(QuestId::GUILD_ENTRY_VOLLEYBALL).Reset();
        Quest(QuestId::HARDER_VOLLEYBALL).Reset();
        c.arrange();
        magician->currentVolleyballType = c.type;
        magician->OnMinigameEnd(c.won);
        c.check();
    }
    // A guild-entry win when the quest is already complete changes nothing.
    AtTrials();
    Quest(QuestId::GUILD_ENTRY_VOLLEYBALL).Complete();
    magician->currentVolleyballType = TYPE::GUILD_ENTRY;
    magician->OnMinigameEnd(true);
    EXPECT_TRUE(Quest(QuestId::GUILD_ENTRY_VOLLEYBALL).IsComplete());
}
} // namespace

namespace {
TEST_F(MagicianBehaviourTest, InThePitHeHidesTheCentreTwoStepsAfterHisSetUp)
{
    // Set up in the pit (SetUp did): the centre is still to be hidden, and is two fixed steps in.
    magician->disableNPCsInCentre = false;
    // SetUp has already initialised and stepped him, so the flag and the counter are put back to a
    // known start before OnInit sets the flag again.
    magician->disableNPCsInCentreTimerFrames = 0;
    magician->OnInit();
    EXPECT_TRUE(magician->disableNPCsInCentre);
    // Step is called directly, so that exactly two counts pass: after the first the flag still
    // stands, after the second the counter is 2 and the flag drops.
    magician->Step();
    EXPECT_TRUE(magician->disableNPCsInCentre);
    magician->Step();
    EXPECT_FALSE(magician->disableNPCsInCentre);
    EXPECT_EQ(magician->disableNPCsInCentreTimerFrames, 2);
    // Elsewhere nothing is hidden.
    pit->m_LevelName = "lvl_overworld_left";
    magician->disableNPCsInCentre = false;
    magician->OnInit();
    EXPECT_FALSE(magician->disableNPCsInCentre);
}

TEST_F(MagicianBehaviourTest, ThePromptsClosingMakesHimVanishWithHisSealAndBeginsTheTrial)
{
    // The guild entry at its trials begins the volleyball trial at its prompt stage.
    Quest(QuestId::GUILD_ENTRY).SetStage(10);
    ASSERT_TRUE(magician->guildEntryVolleyballPromptDialogue);
    ASSERT_TRUE(Quest(QuestId::GUILD_ENTRY_VOLLEYBALL).IsStage(0));
    // A handle turns false once its object is destroyed, which lets the loop below watch for his
    // removal. The magician pointer must not be used after that.
    engine::Handle<engine::SceneObject> self(&magician->GetObject());
    magician->OnDialogueStartClosing(*magician->guildEntryVolleyballPromptDialogue);
    // The animation is read before any step runs, while he is certain to exist.
    EXPECT_EQ(magician->npc->m_Animated->GetCurrentAnimation(), MagicianBehaviour::kSealAnim);
    EXPECT_EQ(magician->CurrentGame(), nullptr);   // the prompt starts no game
    for (int i = 0; i < 200 && self; ++i) StepFixed();
    // Advanced to the trial itself, not past it: the seal is won by playing.
    EXPECT_TRUE(Quest(QuestId::GUILD_ENTRY_VOLLEYBALL).IsStage(10));
    // The loop gives up after 200 steps, so a magician who never vanishes fails here instead of
    // hanging the test.
    EXPECT_FALSE(self) << "removed from the pit once the seal has played";
}
} // namespace
