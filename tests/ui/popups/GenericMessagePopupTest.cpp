/*
 * Opens message popups on a bare canvas and steps frames by hand to check their queue, pausing,
 * answers and side effects. Each test goes through the one popup the fixture builds, looks at
 * which panel is active, and closes it directly or through an answer of its menu. Time matters in
 * two ways: the gap between queued messages is counted in frames, while the wait after a close
 * runs on real time. Time scale, canvas routing and the minigame callback are static, so they are
 * put back between tests.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/GenericMessagePopup.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"

namespace {
using T = GenericMessagePopup::TYPE;
constexpr double kPopupFrame = 1.0 / 60.0;

class GenericMessagePopupTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Popup = &GenericMessagePopup::Build(root);
        m_Stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        UICanvas::Routing() = {};
    }
    // Some tests stop time, by hand or by opening the minigame question, and the scale is global.
    void TearDown() override { engine::Time::SetTimeScale(1.0); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(kPopupFrame);
    }
    // Finds the first active panel by index, or gives -1 when none is active, which is how a popup
    // between two messages looks.
    T Showing() const
    {
        for (int i = 0; i < GenericMessagePopup::kTypeCount; ++i) {
            if (m_Popup->m_Pannels[static_cast<size_t>(i)]->ActiveSelf()) return static_cast<T>(i);
        }
        return static_cast<T>(-1);
    }
    // The panel must have a child named "Answers" that carries the menu; the menu's options are in
    // the order shown, so index 0 is "yes" on a question.
    OptionsMenu& Answers(T type) const
    {
        engine::SceneObject* answers = m_Popup->m_Pannels[static_cast<size_t>(type)]->FindChild("Answers");
        EXPECT_NE(answers, nullptr);
        return *answers->GetComponent<OptionsMenu>();
    }
    GenericMessagePopup* m_Popup = nullptr;
    StageController* m_Stage = nullptr;
};

TEST_F(GenericMessagePopupTest, QueuedMessagesShowOneByOneTenFramesApart)
{
    int closedAll = 0;
    std::vector<T> closed;
    std::deque<GenericMessagePopup::QueuedPopup> q;
    // The callback takes t by value because the loop variable is gone by the time a message
    // closes, while the list it fills lives to the end of the test.
    for (T t : {T::TRUE_ENDING_COMPLETE, T::ZIROVEMARE_MODE_UNLOCK, T::NORMAL_ENDING_COMPLETE})
        q.push_back({t, [&closed, t] { closed.push_back(t); }, "", true});
    m_Popup->OpenQueue(std::move(q), [&] { ++closedAll; });
    EXPECT_EQ(Showing(), T::TRUE_ENDING_COMPLETE);
    for (T next : {T::ZIROVEMARE_MODE_UNLOCK, T::NORMAL_ENDING_COMPLETE}) {
        m_Popup->Close();
        Frames(9);
        EXPECT_EQ(Showing(), static_cast<T>(-1));   // open and empty in between
        EXPECT_TRUE(m_Popup->IsShowing());
        Frames(1);
        EXPECT_EQ(Showing(), next);
    }
    // The last message is still open here, so the queue as a whole has not ended; the next close
    // ends it at once, with no frame in between.
    EXPECT_EQ(closedAll, 0);
    m_Popup->Close();
    EXPECT_EQ(closedAll, 1);
    EXPECT_EQ(closed, (std::vector<T>{T::TRUE_ENDING_COMPLETE, T::ZIROVEMARE_MODE_UNLOCK, T::NORMAL_ENDING_COMPLETE}));
    EXPECT_FALSE(m_Popup->IsShowing());
}

TEST_F(GenericMessagePopupTest, ControllerWarningJumpsTheQueueAndTheMessageComesBack)
{
    m_Popup->Open(T::ZIROVEMARE_MODE_UNLOCK, "", false);
    m_Popup->Open(T::CONTROLLER_REQUIRED, "", false);
    EXPECT_EQ(Showing(), T::CONTROLLER_REQUIRED);
    m_Popup->Close();
    // The first message was displaced, not dropped: it returns after the same ten frames as a
    // queued one, without a second call to open it.
    Frames(10);
    EXPECT_EQ(Showing(), T::ZIROVEMARE_MODE_UNLOCK);
}

TEST_F(GenericMessagePopupTest, StaysOpenAQuarterSecondOfRealTimeAfterClosing)
{
    // With scaled time stopped, the popup can only finish closing if its wait counts unscaled
    // time.
    engine::Time::SetTimeScale(0.0);
    m_Popup->Open(T::QUIT_GAME, "", false);
    Frames(2);
    m_Popup->Close();
    EXPECT_FALSE(m_Popup->IsShowing());
    EXPECT_TRUE(m_Popup->IsOpen());
    Frames(14);   // 0.233 s
    EXPECT_TRUE(m_Popup->IsOpen());
    // Sixteen frames after the close make 0.267 s. The fifteenth falls right on 0.25 s, where
    // rounding could decide the result, so the checks stay on either side of it.
    Frames(2);
    EXPECT_FALSE(m_Popup->IsOpen());
}

TEST_F(GenericMessagePopupTest, ClosingUnpausesOnlyWhatItPaused)
{
    struct Case {
        bool pausedBefore;
        bool pausedAfter;
    };
    // A game paused before the popup must still be paused after it; one that was running must run
    // again as soon as Close returns.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        m_Stage->m_IsPaused = c.pausedBefore;
        m_Popup->Open(T::QUIT_GAME, "", false);
        Frames(1);
        EXPECT_TRUE(m_Stage->m_IsPaused);   // counts as paused while open
        m_Popup->Close();
        EXPECT_EQ(m_Stage->m_IsPaused, c.pausedAfter) << c.pausedBefore;
    }
}

TEST_F(GenericMessagePopupTest, QuitGameGoesThroughTheNormalClose)
{
    m_Popup->Open(T::QUIT_GAME, "", false);
    EXPECT_FALSE(world.QuitRequested());
    m_Popup->QuitGame();
    EXPECT_TRUE(world.QuitRequested());
}

TEST_F(GenericMessagePopupTest, LeavingAMinigameFreezesTimeAndOnlyConfirmRaisesTheEvent)
{
    int quits = 0;
    // The callback is static and refers to a local counter, so it has to be cleared before the
    // test returns.
    GenericMessagePopup::OnQuitMinigameEvent = [&] { ++quits; };
    m_Popup->Open(T::EXIT_MINI_GAME, "", false);
    EXPECT_DOUBLE_EQ(engine::Time::TimeScale(), 0.0);
    m_Popup->Close();
    EXPECT_EQ(quits, 0);
    m_Popup->Open(T::EXIT_MINI_GAME, "", false);
    m_Popup->QuitMinigame();
    EXPECT_EQ(quits, 1);
    GenericMessagePopup::OnQuitMinigameEvent = nullptr;
}

// The answers under each panel's text: a question answers yes or no with no selected first, the others
// an okay; each answer does what its words say.
TEST_F(GenericMessagePopupTest, EachPanelOffersItsAnswers)
{
    struct Case {
        T type;
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {T::QUIT_GAME, {"UI_YES", "UI_NO"}},
        {T::EXIT_MINI_GAME, {"UI_YES", "UI_NO"}},
        {T::NORMAL_ENDING_COMPLETE, {"UI_OKAY"}},
        {T::CONTROLLER_REQUIRED, {"UI_OKAY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        m_Popup->Open(c.type, "", false);
        Frames(1);
        OptionsMenu& list = Answers(c.type);
        ASSERT_EQ(list.options.size(), c.answers.size());
        for (size_t i = 0; i < c.answers.size(); ++i) {
            const auto* label = list.options[i].rect->GetComponent<engine::TextLabel>();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->GetText(), engine::Localization::Translate(c.answers[i]));
        }
        // The last answer starts out selected: index 1 of two answers, index 0 of one.
        EXPECT_EQ(list.SelectionIndex(), static_cast<int>(c.answers.size()) - 1);   // "no" or "okay"
        // Confirming without moving the selection must therefore never quit, even on the quit
        // question.
        list.InvokeSelectedOption();
        EXPECT_FALSE(m_Popup->IsShowing());
        EXPECT_FALSE(world.QuitRequested());
        // Twenty frames are 0.333 s, enough to outlast the quarter second after closing, so the
        // next case starts from a fully closed popup.
        Frames(20);
    }
}

TEST_F(GenericMessagePopupTest, YesQuitsTheGameOrLeavesTheMinigame)
{
    int quits = 0;
    GenericMessagePopup::OnQuitMinigameEvent = [&] { ++quits; };
    m_Popup->Open(T::EXIT_MINI_GAME, "", false);
    Frames(1);
    // "Yes" is not the selected answer, so its event is called directly.
    Answers(T::EXIT_MINI_GAME).options[0].activateEvent();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(m_Popup->IsShowing());
    GenericMessagePopup::OnQuitMinigameEvent = nullptr;
    Frames(20);
    m_Popup->Open(T::QUIT_GAME, "", false);
    Frames(1);
    Answers(T::QUIT_GAME).options[0].activateEvent();
    EXPECT_TRUE(world.QuitRequested());
}
} // namespace

namespace {
// Reads a label of the progress panel by child name. A missing child fails the expectation and
// gives an empty string, so the test can go on to its other checks.
std::string PanelText(const GenericMessagePopup& popup, const char* child)
{
    engine::SceneObject* o = popup.m_Pannels[static_cast<size_t>(T::ZIROVEMARE_MODE_PROGRESS)]->FindChild(child);
    EXPECT_NE(o, nullptr) << child;
    return o ? o->GetComponent<engine::TextLabel>()->GetText() : std::string();
}
} // namespace

TEST_F(GenericMessagePopupTest, NightmareProgressNamesTheLevelOrRecordsTheLastOne)
{
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    RunHistory::Load();
    constexpr auto kPopupDue = RunHistory::INT::ID::SHOULD_SHOW_ZIROVEMARE_POPUP_ON_END_TALLY;
    std::string progress = engine::Localization::Translate("UI_ZIROVEMARE_MODE_PROGRESSION_TITLE");
    // Builds the expected title by putting the level in place of each mark, in either case. Both
    // marks are three characters long, and the "3" must match the level of the first case below.
    for (const char* mark : {"<x>", "<X>"}) {
        for (size_t at = progress.find(mark); at != std::string::npos; at = progress.find(mark)) progress.replace(at, 3, "3");
    }
    struct Case {
        int level;
        std::string title, body;
        int due, seen;
    };
    // Below the highest level the title names the level and both flags stay as set. At the highest
    // level the completion text shows, the run's flag goes from 1 to 3 and the saved key from 0 to
    // 1.
    const Case cases[] = {
        {3, progress, engine::Localization::Translate("UI_ZIROVEMARE_MODE_PROGRESSION_BODY"), 1, 0},
        {DifficultySettings::kMaxLevel, engine::Localization::Translate("UI_ZIROVEMARE_MODE_COMPLETE_TITLE"),
         engine::Localization::Translate("UI_ZIROVEMARE_MODE_COMPLETE_BODY"), 3, 1},
    };
    for (const Case& c : cases) {
        DifficultySettings::SetDifficultyLevel(c.level);
        // Both flags are set afresh for each case, since opening the popup may change them.
        RunHistory::Current()->SetInt(kPopupDue, 1);
        SaveManager::SetInt(DifficultySettings::kPopupKey, 0);
        m_Popup->Open(T::ZIROVEMARE_MODE_PROGRESS, "", false);
        EXPECT_EQ(PanelText(*m_Popup, "title text"), c.title) << c.level;
        EXPECT_EQ(PanelText(*m_Popup, "body text"), c.body) << c.level;
        EXPECT_EQ(RunHistory::Current()->GetInt(kPopupDue), c.due) << c.level;
        EXPECT_EQ(SaveManager::GetInt(DifficultySettings::kPopupKey, 0), c.seen) << c.level;
        m_Popup->Close();
    }
    // The level is shared state and was left at the maximum by the last case.
    DifficultySettings::SetDifficultyLevel(0);
}

TEST_F(GenericMessagePopupTest, AMessageAskingForScalingAppearsAtItsFirstSize)
{
    m_Popup->Open(T::NORMAL_ENDING_COMPLETE, "", true);
    auto* scaling = m_Popup->GetObject().GetComponent<ScalePopupEffect>();
    ASSERT_NE(scaling, nullptr);
    EXPECT_TRUE(scaling->IsAppearing());
    // No frame has run yet, so the enlarged first size must be applied by Open itself.
    EXPECT_NEAR(m_Popup->GetObject().LocalScale().x, 1.06f, 1e-5f);
    m_Popup->Close();
    // The same scaling component serves both messages: opening one that asks for no scaling must
    // stop the running effect and restore the plain size.
    m_Popup->Open(T::QUIT_GAME, "", false);
    EXPECT_FALSE(scaling->IsAppearing());
    EXPECT_NEAR(m_Popup->GetObject().LocalScale().x, 1.0f, 1e-5f);
}
