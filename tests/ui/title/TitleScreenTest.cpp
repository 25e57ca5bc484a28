/*
 * Drives the title screen from its logo to the hand-over to the hero, with the camera, language,
 * progress and quest services replaced by lambdas that record calls or return values the test
 * sets. A usual run makes a title, ends the logo with SkipStartAnim, presses start, steps until
 * the camera pans, then sets m_CameraThere and takes one fixed step to finish. A start press has
 * no such effect while the logo is still coming in, so that order matters. Services, the title
 * flag, the stage number, the game speed and the unlocked level are static, so whatever a test
 * changes has to be put back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "save/Accessibility.hpp"
#include "save/DifficultySettings.hpp"
#include "save/LanguageMenu.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "foundation/links/StageLink.hpp"
#include "ui/UICanvas.hpp"
#include "ui/title/TitleScreen.hpp"

namespace {
class TitleScreenTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::Initialize();
        TitleScreen::Services() = {};
        // The device language is read through m_System at call time, so a test can change it
        // between two titles without setting the source again.
        LanguageMenu::SetSystemLanguageSource([this] { return m_System; });
        TitleScreen::Services().setLanguage = [this](std::string_view code) { m_Language = std::string(code); };
        TitleScreen::Services().panCameraToHero = [this](float speed) { m_PanSpeeds.push_back(speed); };
        TitleScreen::Services().cameraReachedTarget = [this] { return m_CameraThere; };
        StageController::inTitleScreen = true;
    }
    void TearDown() override
    {
        TitleScreen::Services() = {};
        LanguageMenu::SetSystemLanguageSource({});
        // Tests that reach the hand-over leave this flag false, and a later test would then start
        // outside the title.
        StageController::inTitleScreen = true;
    }
    // The title is switched off before the component is added and on again only after m_Logo is
    // set, so that its start-up already finds the logo. Settings the title reads at start-up, such
    // as the saved language or the seen intro, must be stored before this call.
    TitleScreen& Make()
    {
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        engine::SceneObject& title = root.CreateChild("Title screen");
        title.SetActive(false);
        TitleScreen& t = title.AddComponent<TitleScreen>();
        t.m_Logo = &title.CreateChild("Logo");
        title.SetActive(true);
        return t;
    }
    // Steps of 0.02 s from the start press until the camera pans (0 when it pans at once).
    int StepsUntilPanning(TitleScreen& t)
    {
        int steps = 0;
        // The limit of 200 steps, 4 s, ends the loop if the pan never comes; callers then fail on
        // their own checks instead of hanging.
        while (!t.m_Panning && steps < 200) {
            RunFrame(0.02);
            ++steps;
        }
        return steps;
    }
    std::string m_Language;
    std::string m_System = "Portuguese";
    std::vector<float> m_PanSpeeds;
    // Stands for the camera having arrived; the title asks for it through cameraReachedTarget, so
    // setting it takes effect at the next step.
    bool m_CameraThere = false;
};

TEST_F(TitleScreenTest, TheTitleSpeaksTheSavedCodeOrTheDeviceLanguage)
{
    struct Case {
        const char* saved;   // "none": nothing stored
        const char* system;
        const char* code;
    };
    // A saved code wins over the device language when it is a known one, as "fr-ca" does over
    // German. Unknown, empty or wrongly cased codes count as not saved, so "EN" on an Italian
    // device gives "it". A device language without a translation, such as Greek, ends at "en".
    const Case cases[] = {
        {"none", "Portuguese", "pt-br"},
        {"none", "Chinese", "zh-CN"},   // a plain Chinese device reads as simplified
        {"none", "Greek", "en"},
        {"none", "ChineseTraditional", "zh-TW"},
        {"none", "Japanese", "ja"},
        {"fr-ca", "German", "fr-ca"},
        {"ko", "German", "ko"},
        {"klingon", "German", "de"},   // a damaged saved code falls back to the device
        {"", "Turkish", "tr"},
        {"EN", "Italian", "it"},       // codes compare exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved << " " << c.system);
        // "none" deletes the key, which is a different case from the row that stores an empty
        // string.
        if (std::string_view(c.saved) == "none") SaveManager::DeleteKey(TitleScreen::kLanguageKey);
        else SaveManager::SetString(TitleScreen::kLanguageKey, c.saved);
        m_System = c.system;
        // Cleared so that a title which sets no language cannot pass with the code of the row
        // before.
        m_Language.clear();
        Make();
        EXPECT_EQ(m_Language, c.code);
    }
}

TEST_F(TitleScreenTest, ADamagedSavedLanguageFallsBackToTheDevice)
{
    SaveManager::SetString(TitleScreen::kLanguageKey, "xx-XX");
    Make();
    EXPECT_EQ(m_Language, "pt-br");
}

// Three presses have three results: at 0.2 the press is ignored, at 0.5 it only jumps the logo to
// 1.0, and the next one starts the pan at once at the faster speed of 1.9. The jump at half the
// logo depends on the seen-intro key, which is why it is stored before Make.
TEST_F(TitleScreenTest, StartAtHalfTheLogoSkipsItWhenTheIntroWasSeen)
{
    SaveManager::SetInt(TitleScreen::kSeenIntroKey, 1);
    TitleScreen& t = Make();
    t.SetLogoTime(0.2f);
    t.PressStart();   // before interaction is allowed
    EXPECT_FLOAT_EQ(t.LogoTime(), 0.2f);
    t.SetLogoTime(0.5f);
    t.PressStart();
    EXPECT_FLOAT_EQ(t.LogoTime(), 1.0f);
    EXPECT_FALSE(t.m_Panning);
    t.PressStart();
    EXPECT_TRUE(t.m_Panning);
    EXPECT_EQ(m_PanSpeeds, std::vector<float>{1.9f});
}

TEST_F(TitleScreenTest, LogoRisesFasterEachStepUpToSixThenTheTitleHandsOver)
{
    TitleScreen& t = Make();
    t.SkipStartAnim();
    t.PressStart();
    EXPECT_FALSE(t.m_Panning) << "a first start pans 1.2 s after the press";
    // 60 steps of 0.02 s are the 1.2 s a first start waits.
    EXPECT_EQ(StepsUntilPanning(t), 60);
    ASSERT_TRUE(t.m_Panning);
    EXPECT_EQ(m_PanSpeeds, std::vector<float>{1.65f});
    std::vector<float> rises;
    float lastY = engine::RectOf(*t.m_Logo).AnchoredPosition().y;
    for (int i = 0; i < 9; ++i) {
        StepFixed();
        const float y = engine::RectOf(*t.m_Logo).AnchoredPosition().y;
        rises.push_back(y - lastY);
        lastY = y;
    }
    // The speed grows by 1 a step and stops at 6. The first step still moves by 0, so nine steps
    // raise the logo by 33 in all.
    EXPECT_EQ(rises, (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 6, 6}));
    // One step after the camera arrives the title switches itself off and clears the title flag.
    m_CameraThere = true;
    StepFixed();
    EXPECT_FALSE(t.GetObject().ActiveSelf());
    EXPECT_FALSE(StageController::inTitleScreen);
}
TEST_F(TitleScreenTest, ARunStageNeverStartsUnderTheTitle)
{
    // TearDown does not restore the stage number, so the test keeps the old value itself.
    const int oldStage = StageLink::StageNumber();
    for (int stage : {0, 1}) {
        StageLink::StageNumber() = stage;
        StageController::inTitleScreen = true;
        UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
        // The title is switched on for both stages. At stage 0 it stays, while at stage 1 it must
        // switch itself off and clear the flag within the next frame.
        canvas.m_TitleScreen->GetObject().SetActive(true);
        RunFrame(1.0 / 60.0);
        EXPECT_EQ(canvas.m_TitleScreen->GetObject().ActiveSelf(), stage == 0) << "stage " << stage;
        EXPECT_EQ(StageController::inTitleScreen, stage == 0) << "stage " << stage;
        EXPECT_EQ(canvas.IsTitleScreenActive(), stage == 0) << "stage " << stage;
        engine::Destroy(&canvas.GetObject());
        RunFrame(1.0 / 60.0);
    }
    StageLink::StageNumber() = oldStage;
}

TEST_F(TitleScreenTest, PendingMessagesShowOnceTheLogoIsFarEnoughAndHoldTheTitleUntilClosed)
{
    using P = TitleProgress;
    using T = GenericMessagePopup::TYPE;
    struct Case {
        std::set<P> progress;
        int unlockedLevel;
        std::vector<T> shown;
        std::set<P> after;
    };
    // In the first row both endings were played, yet only the true ending's message appears,
    // followed by the unlock message; the normal ending's message is marked as shown without
    // appearing. The third row has its message marked already, so nothing is shown and nothing
    // changes.
    const Case cases[] = {
        {{P::NORMAL_ENDING_PLAYED, P::TRUE_ENDING_PLAYED}, 1, {T::TRUE_ENDING_COMPLETE, T::ZIROVEMARE_MODE_UNLOCK},
         {P::NORMAL_ENDING_PLAYED, P::TRUE_ENDING_PLAYED, P::TRUE_ENDING_SHOWN, P::NORMAL_ENDING_SHOWN, P::ZIROVEMARE_MODE_SHOWN}},
        {{P::NORMAL_ENDING_PLAYED}, 2, {T::NORMAL_ENDING_COMPLETE}, {P::NORMAL_ENDING_PLAYED, P::NORMAL_ENDING_SHOWN}},
        {{P::NORMAL_ENDING_PLAYED, P::NORMAL_ENDING_SHOWN}, 0, {}, {P::NORMAL_ENDING_PLAYED, P::NORMAL_ENDING_SHOWN}},
        // The true ending alone marks both ending messages shown.
        {{P::TRUE_ENDING_PLAYED}, 0, {T::TRUE_ENDING_COMPLETE}, {P::TRUE_ENDING_PLAYED, P::TRUE_ENDING_SHOWN, P::NORMAL_ENDING_SHOWN}},
        // The nightmare message comes with the first level only.
        {{}, 1, {T::ZIROVEMARE_MODE_UNLOCK}, {P::ZIROVEMARE_MODE_SHOWN}},
        {{}, 2, {}, {}},
    };
    // The titles made in the loop sit on canvases of their own; this canvas supplies the pop-up in
    // which their messages appear.
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    GenericMessagePopup& popup = *canvas.m_GenericMessagePopup;
    for (const Case& c : cases) {
        std::set<P> progress = c.progress;
        // Both services work on this turn's set, so what the title marks is what the comparison
        // with the expected set sees.
        TitleScreen::Services().hasProgress = [&progress](P p) { return progress.count(p) > 0; };
        TitleScreen::Services().markProgress = [&progress](P p) { progress.insert(p); };
        DifficultySettings::SetZirovemareLevelUnlocked(c.unlockedLevel);
        TitleScreen& t = Make();
        EXPECT_EQ(t.m_ShowingPopups, !c.shown.empty());
        // The threshold lies above 0.6 and at or below 0.7, so the first step must show nothing
        // and the second opens the first message.
        t.SetLogoTime(0.6f);
        StepFixed();
        EXPECT_FALSE(popup.IsShowing());
        t.SetLogoTime(0.7f);
        StepFixed();
        std::vector<T> shown;
        for (int guard = 0; popup.IsShowing() && guard < 5; ++guard) {
            EXPECT_FALSE(t.CanInteract());
            shown.push_back(popup.ActivePopupType);
            popup.Close();
            // A closed message gives way to the next in the queue only after this many frames;
            // checking IsShowing sooner could end the loop with a message still waiting.
            for (int i = 0; i < GenericMessagePopup::kNextInQueueFrames; ++i) RunFrame(1.0 / 60.0);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(progress, c.after);
        EXPECT_FALSE(t.m_ShowingPopups);
        EXPECT_TRUE(t.CanInteract());
        // The title goes while the set its services refer to still exists, and before the next row
        // makes a new one.
        engine::Destroy(t.GetObject().Parent());
        RunFrame(1.0 / 60.0);
    }
    DifficultySettings::SetZirovemareLevelUnlocked(0);
}

TEST_F(TitleScreenTest, TheTitleRunsAtNormalSpeedAndThePlayersSpeedComesBackAtTheHero)
{
    Accessibility::SetGameSpeed(50, true);
    ASSERT_EQ(Accessibility::GetGameSpeedPercent(), 50);
    TitleScreen& t = Make();
    // Making the title raises the running speed to 100 but does not lose the player's 50, which
    // returns at the hand-over and not when the pan begins.
    EXPECT_EQ(Accessibility::GetGameSpeedPercent(), 100);
    t.SkipStartAnim();
    t.PressStart();
    StepsUntilPanning(t);
    StepFixed();
    EXPECT_EQ(Accessibility::GetGameSpeedPercent(), 100);   // still panning
    m_CameraThere = true;
    StepFixed();
    EXPECT_FALSE(t.GetObject().ActiveSelf());
    EXPECT_EQ(Accessibility::GetGameSpeedPercent(), 50);
    // The speed is static, so leaving 50 here would slow later tests.
    Accessibility::SetGameSpeed(100, true);
}
} // namespace

namespace {
// A start after the normal ending takes up the enchantress's quest; any other start none.
TEST_F(TitleScreenTest, AStartAfterTheNormalEndingStartsTheEnchantressQuest)
{
    for (const bool normalEnding : {false, true}) {
        SCOPED_TRACE(normalEnding ? "normal ending played" : "no ending");
        std::vector<int> quests;
        // All progress except the normal ending reads as done, so no pending message holds the
        // title and blocks the start press. The two turns then differ only in the condition for
        // the quest.
        TitleScreen::Services().hasProgress = [normalEnding](TitleProgress p) {
            return p == TitleProgress::NORMAL_ENDING_PLAYED ? normalEnding : true;   // every message shown
        };
        TitleScreen::Services().startQuest = [&quests](int id) { quests.push_back(id); };
        TitleScreen& t = Make();
        t.SkipStartAnim();
        t.PressStart();
        StepsUntilPanning(t);
        EXPECT_EQ(quests, normalEnding ? std::vector<int>{TitleScreen::kEnchantressQuest} : std::vector<int>{});
        engine::Destroy(&t.GetObject());
        RunFrame(0.02);
    }
}

// On a first start a press before the logo has finished does nothing; the hero gets his input back
// as soon as he shows 64 above the screen's bottom during the pan, before the camera arrives.
TEST_F(TitleScreenTest, TheHeroTakesOverAsSoonAsHeShowsDuringThePan)
{
    int handBacks = 0;
    // The bottom edge is at -400. At -500 the hero is 100 below it and gets nothing; at -463 he is
    // 63 below it and gets his input back, once, however many steps follow.
    float heroY = -500.0f;
    TitleScreen::Services().enableHeroInput = [&handBacks] { ++handBacks; };
    TitleScreen::Services().heroHeight = [&heroY] { return heroY; };
    TitleScreen::Services().screenBottom = [] { return -400.0f; };
    TitleScreen& t = Make();
    t.SetLogoTime(0.5f);
    t.PressStart();
    EXPECT_FALSE(t.m_Started) << "the logo is still coming in";
    t.SkipStartAnim();
    t.PressStart();
    StepsUntilPanning(t);
    StepFixed(3);
    EXPECT_EQ(handBacks, 0) << "still below the screen";
    heroY = -463.0f;   // 63 below the bottom edge
    StepFixed();
    EXPECT_EQ(handBacks, 1);
    StepFixed(3);
    EXPECT_EQ(handBacks, 1) << "once";
    m_CameraThere = true;
    StepFixed();
    EXPECT_FALSE(t.GetObject().ActiveSelf());
}
} // namespace
