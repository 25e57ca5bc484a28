// The black zirove on the hub's sign: his jump down lands him at local y -208, and his offer's
// dialogue follows the hero's zirovemare progress, or is "not available" in a leaderboard run.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/CharactersInstall.hpp"
#include "hub/characters/named/NPC_BlackZirove.hpp"
#include "engine/ui/Canvas.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/nightmare/NightmareUI.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/SessionFixture.hpp"

namespace {

// Each offer has one line whose key holds its own id, for example "Dialogues/INTRO_LINE_1", so a
// test can tell which dialogue was chosen.
CharacterDialogue Offer(const std::string& id)
{
    CharacterDialogue dialogue{id};
    dialogue.m_ID = id;
    dialogue.m_Lines.emplace_back("Dialogues/" + id + "_LINE_1", CharacterCatalogue::CHARACTER_ID::BLACK_ZIROVE);
    return dialogue;
}

class NPC_BlackZiroveTest : public SessionTest {
protected:
    NPC_BlackZiroveTest()
    {
        SaveManager::Initialize();
        zirove = &world.CreateObject("black zirove").AddComponent<NPC_BlackZirove>();
        zirove->m_NightmareIntro = Offer("INTRO");
        zirove->m_NightmareIntroFirstTime = Offer("FIRST_TIME");
        zirove->m_NightmareIntroAllComplete = Offer("ALL_COMPLETE");
        zirove->m_NightmareIntroAllCompleteFirst = Offer("ALL_COMPLETE_FIRST");
        zirove->m_NightmareNotAvailable = Offer("NOT_AVAILABLE");
    }
    ~NPC_BlackZiroveTest() override
    {
        // The game mode and HasPointed belong to no single object and would carry over into later
        // tests.
        GameSessionController::SetGameMode(GameSessionController::GAME_MODE::NORMAL);
        NPC_BlackZirove::HasPointed = true;
    }

    NPC_BlackZirove* zirove = nullptr;
};

TEST_F(NPC_BlackZiroveTest, TheJumpDownLandsHimOnTheSignsFoot)
{
    zirove->GetObject().SetLocalPosition(engine::Vec3{-143.0f, -134.0f, 0.0f});
    // AdvanceJump is told its frame by the caller. The limit of 200 ends the loop if he never
    // lands, and the check on Landed then fails instead of the test hanging.
    int frame = 0;
    while (!zirove->AdvanceJump(frame) && frame < 200) ++frame;
    EXPECT_TRUE(zirove->Landed());
    // From -134 down to -208 he falls 74 units, and the landing must match the constant to float
    // precision, not merely pass it.
    EXPECT_FLOAT_EQ(zirove->GetObject().LocalPosition().y, NPC_BlackZirove::kLandingY);
    // The sideways drift stops after 16 jump frames: 2 + 1.875 + ... + 0.125.
    EXPECT_NEAR(zirove->GetObject().LocalPosition().x, -143.0f + 17.0f, 1e-3f);
}

TEST_F(NPC_BlackZiroveTest, TheOfferFollowsTheZirovemareProgress)
{
    struct Step {
        int allComplete;
        const char* firstLine;   // the chosen dialogue's first line, as the box reads it
        size_t lines;
    };
    // The level set here is the one named in the second row's key, LEVEL_3.
    DifficultySettings::SetZirovemareLevelUnlocked(3);
    const Step steps[] = {
        {0, "Dialogues/FIRST_TIME_LINE_1", 2},   // never introduced: the first level's line appended
        {0, "Dialogues/BLACK_ZIROVE_NIGHTMARE_MODE_LEVEL_3_LINE_1", 1},
        {1, "Dialogues/ALL_COMPLETE_FIRST_LINE_1", 1},
        {1, "Dialogues/ALL_COMPLETE_LINE_1", 1},
    };
    // The order of the rows matters: ChooseDialogue records that the introduction and the
    // all-complete greeting were given, so the same progress yields a different dialogue the
    // second time.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.firstLine);
        SaveManager::SetInt(NPC_BlackZirove::kAllCompleteKey, s.allComplete);
        const CharacterDialogue* chosen = zirove->ChooseDialogue();
        ASSERT_NE(chosen, nullptr);
        ASSERT_EQ(chosen->m_Lines.size(), s.lines);
        EXPECT_EQ(chosen->m_Lines.front().text, s.firstLine);
    }
    // A fifth call repeats the last row's answer, still a single line.
    EXPECT_EQ(zirove->ChooseDialogue()->m_Lines.size(), 1u);
    EXPECT_EQ(SaveManager::GetInt(NPC_BlackZirove::BLACK_ZIROVE_FIRST_TIME_INTRO), 1);
    EXPECT_EQ(SaveManager::GetInt(NPC_BlackZirove::BLACK_ZIROVE_FIRST_COMPLETE), 1);
}

TEST_F(NPC_BlackZiroveTest, ALeaderboardRunOnlyHearsNotAvailableAndTouchesNoSave)
{
    GameSessionController::SetGameMode(GameSessionController::GAME_MODE::LEADERBOARD_RUN);
    // Comparing the number of keys catches a key newly written in slot 0, whatever its name; the
    // intro flag is then read separately and must still be 0.
    const int keysBefore = SaveManager::CountTotalKeysInSlot(0);
    const CharacterDialogue* chosen = zirove->ChooseDialogue();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->m_ID, "NOT_AVAILABLE");
    EXPECT_EQ(SaveManager::CountTotalKeysInSlot(0), keysBefore);
    EXPECT_EQ(SaveManager::GetInt(NPC_BlackZirove::BLACK_ZIROVE_FIRST_TIME_INTRO), 0);
}

// On his shipped sign: the entrance waits up high once the tutorial is passed, the wave and point up
// high after a new level opened, else he breathes on the sign; his bubble only where he can talk.
TEST_F(NPC_BlackZiroveTest, HisSetUpOnTheShippedSignFollowsTheEntranceAndThePointing)
{
    CharactersInstall::RegisterSideCharacterTemplates();
    struct Case {
        int entranceSeen, passedTuto;
        bool pointed;
        const char* anim;
        engine::Vec2 at;
        bool bubble, pointedAfter;
    };
    // An unseen entrance counts only once the tutorial is passed: the first row waits up high,
    // while the second, with the tutorial not yet passed, breathes on the sign. With the entrance
    // seen, HasPointed decides. In the first row it goes from false to true although he does not
    // point; in the last it is still false while the wave is under way.
    const Case cases[] = {
        {0, 1, false, "entrance_wait", NPC_BlackZirove::kEntrancePosition, false, true},
        {0, 0, true, "breath", NPC_BlackZirove::kSignPosition, true, true},
        {1, 1, true, "breath", NPC_BlackZirove::kSignPosition, true, true},
        {1, 1, false, "wave_point", NPC_BlackZirove::kEntrancePosition, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.anim) + (c.pointed ? " pointed" : ""));
        // The two save keys and HasPointed must be set before the sign is built, since his set-up
        // picks animation and place from them.
        SaveManager::SetInt(NPC_BlackZirove::BLACK_ZIROVE_HAS_SEEN_ENTRANCE, c.entranceSeen);
        SaveManager::SetInt("has passed tuto", c.passedTuto);
        NPC_BlackZirove::HasPointed = c.pointed;
        engine::SceneObject& sign = engine::Templates::Instantiate("Black_zirove_sign", {});
        StepFixed();
        NPC_BlackZirove* shipped = sign.GetComponentInChildren<NPC_BlackZirove>();
        ASSERT_NE(shipped, nullptr);
        EXPECT_EQ(shipped->m_Anim->GetCurrentAnimation(), c.anim);
        EXPECT_FLOAT_EQ(shipped->GetObject().LocalPosition().x, c.at.x);
        EXPECT_FLOAT_EQ(shipped->GetObject().LocalPosition().y, c.at.y);
        EXPECT_EQ(shipped->m_InfoBubble->m_BubbleEnabled, c.bubble);
        EXPECT_EQ(NPC_BlackZirove::HasPointed, c.pointedAfter);
        engine::Destroy(&sign);
        StepFixed();
    }
}

// His words end in the level panel on the canvas; a leaderboard run's "not available" ends in nothing.
TEST_F(NPC_BlackZiroveTest, HisWordsOpenTheLevelPanelOutsideALeaderboardRun)
{
    UICanvas::Build(world.CreateObject("Canvas game"));
    engine::SceneObject& boxCanvas = world.CreateObject("canvas");
    boxCanvas.AddComponent<engine::Canvas>();
    // An existing main box is reused, so that OnInteract speaks through the same box the test
    // watches and closes.
    DialogueBox* box = DialogueBox::Main() ? DialogueBox::Main() : &DialogueBox::Build(boxCanvas);
    // Empty presses keep input from advancing the box; the test ends the words itself with Close.
    box->m_InputSource = [] { return DialogueBox::Presses{}; };
    NightmareUITemplates::RegisterTemplates();
    struct Case {
        const char* name;
        GameSessionController::GAME_MODE mode;
        bool panel;
    };
    const Case cases[] = {
        {"a normal visit", GameSessionController::GAME_MODE::NORMAL, true},
        {"a leaderboard run", GameSessionController::GAME_MODE::LEADERBOARD_RUN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSessionController::SetGameMode(c.mode);
        zirove->OnInteract();
        ASSERT_TRUE(box->IsActive());
        // Closing the box is what ends his words, and the panel must be there straight after, with
        // no step between.
        box->Close();
        EXPECT_EQ(NightmareUI::IsOpen(), c.panel);
        // A panel left open by the normal visit would still be open in the leaderboard row and
        // make its check fail.
        if (NightmareUI* panel = NightmareUI::Instance()) panel->Close();
        StepFixed();
    }
}

} // namespace
