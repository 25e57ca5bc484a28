// The ways out of a run from the pause menu: the quick restart with its offer to buy the loadout
// back, back to the surface and back to the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "foundation/links/StageLink.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/RebuyLoadoutUI.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/pause/RunMenus.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
// Fixture that swaps the menus' outside effects for lambdas writing a word each into m_Log, so a
// test checks both which steps ran and in what order by comparing one list.
class RunMenusTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        // The save and the run history live in static state, so both are reset and loaded again
        // here, or a flag set by one test would show up in the next.
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        RunHistory::ResetForTests();
        RunHistory::Load();
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        // The object stays inactive until the catalogue is set, so nothing the Inventory does on
        // activation runs without its items.
        o.SetActive(false);
        o.AddComponent<Inventory>().SetCatalogue(ItemTable::LoadShipped());
        o.SetActive(true);
        m_Facts.heroExists = true;
        // Two keys therefore cost 500, the sum the bank figures in the tests are built around.
        m_Facts.relicKeyCost = 250;
        // Returns a copy of m_Facts as it stands at the time of the call, so a test may change the
        // facts after SetUp and the next question sees them.
        RebuyLoadoutUI::FactsSource() = [this] { return m_Facts; };
        RunMenuServices& s = QuickRestartMenu::Services();
        s = {};
        // Runs the continuation at once instead of after some frames, so a whole exit is finished
        // when Choose returns and "fade" stands before the steps it leads to.
        s.fadeToGame = [this](std::function<void()> done) {
            m_Log.push_back("fade");
            done();
        };
        s.abandonRun = [this](bool loseGems) { m_Log.push_back(loseGems ? "abandon, gems lost" : "abandon, gems kept"); };
        s.endRun = [this](bool backToTitle) { m_Log.push_back(backToTitle ? "to the title" : "to the hub"); };
        s.digAgain = [this] { m_Log.push_back("dig again"); };
        PauseMenu::Services() = {};
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        m_Menu = m_Canvas->m_PauseMenuMenu.Get();
        m_Menu->GetObject().SetActive(true);
        m_Menu->OpenOptions();
    }
    void TearDown() override
    {
        // The installed lambdas capture this fixture, so they must be dropped before it is
        // destroyed.
        QuickRestartMenu::Services() = {};
        RebuyLoadoutUI::FactsSource() = {};
        PauseMenu::Services() = {};
        StageController::totalGold = 0;
        StageLink::StageNumber() = 0;
        RunHistory::ResetForTests();
        SaveManager::ResetForTests();
    }
    // Activates the options row with this term.
    void Choose(std::string_view term)
    {
        // Calls the row's event directly rather than going through input, so it works whichever
        // page of the menu is showing.
        OptionsMenu& list = *m_Menu->m_OptionsMenu;
        for (size_t i = 0; i < list.options.size(); ++i) {
            if (list.options[i].name == term) {
                list.options[i].activateEvent();
                return;
            }
        }
        // FAIL leaves only this helper: the calling test carries on with the failure recorded.
        FAIL() << "no row " << term;
    }
    RebuyLoadoutFacts m_Facts;
    std::vector<std::string> m_Log;
    UICanvas* m_Canvas = nullptr;
    PauseMenu* m_Menu = nullptr;
};

using Log = std::vector<std::string>;

// The run is abandoned before the question is put, and the fade and the new run follow the answer.
// When there is nothing to ask, all three steps happen within the one Choose call.
TEST_F(RunMenusTest, AQuickRestartOffersTheLoadoutBackOnlyWhenTheBankCanPayIt)
{
    struct Case {
        const char* what;
        int keysAtStart;
        int bank;
        bool confirm;   // the answer, when asked
        bool asked;
        int bankAfter;
        bool reapplied;
    };
    // At 250 a key, two keys cost 500: a bank of 1000 pays and keeps 500, while 499 is one short,
    // so no question appears and the gold stays whole. Declining also leaves the bank alone.
    const Case cases[] = {
        {"no loadout", 0, 1000, true, false, 1000, false},
        {"two keys, paid", 2, 1000, true, true, 500, true},
        {"two keys, declined", 2, 1000, false, true, 1000, false},
        {"two keys, too dear", 2, 499, true, false, 499, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh history, or the REAPPLIED_LOADOUT flag set by the paid case
        // would still be there for the declined one.
        RunHistory::ResetForTests();
        RunHistory::Load();
        m_Log.clear();
        m_Facts.relicKeysAtStart = c.keysAtStart;
        m_Facts.challengeRelicsLeft = 1;
        m_Facts.bank = c.bank;
        // The same sum goes into the facts, which the question is given, and into totalGold, which
        // is what the payment is read back from below.
        StageController::totalGold = c.bank;
        Choose("UI_QUICK_RESTART");
        QuickRestartMenu& quick = *m_Menu->m_QuickRestartMenu;
        // Stops the test on a mismatch, since the lines below dereference the instance.
        ASSERT_EQ(static_cast<bool>(quick.m_RebuyUIInstance), c.asked);
        if (c.asked) {
            EXPECT_EQ(quick.m_RebuyUIInstance->m_Type, RebuyLoadoutUI::TYPE::YES_NO);
            EXPECT_EQ(m_Log, (Log{"abandon, gems lost"}));
            // The answer is given as a pair, confirm and back, of which one is set. It is held
            // down through the whole ignored span, and the log must not grow.
            for (int frame = 1; frame <= QuickRestartMenu::kIgnoredAnswerFrames; ++frame) quick.ReadAnswers(c.confirm, !c.confirm);
            EXPECT_EQ(m_Log, (Log{"abandon, gems lost"})) << "the first five frames' answers are ignored";
            // The first call past the ignored span is the one that counts.
            quick.ReadAnswers(c.confirm, !c.confirm);
            quick.ReadAnswers(c.confirm, !c.confirm);   // the restart is under way: no second one
        }
        // Holds for the cases without a question too, and a second restart would show up as an
        // extra "fade" and "dig again".
        EXPECT_EQ(m_Log, (Log{"abandon, gems lost", "fade", "dig again"}));
        EXPECT_EQ(StageController::totalGold, c.bankAfter);
        const RunHistory* history = RunHistory::Current();
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(history->HasFlag(RunHistory::FLAG::REAPPLIED_LOADOUT), c.reapplied);
        m_Menu->OpenGear();   // the sub-menus close; the question goes with them
        EXPECT_FALSE(quick.GetObject().ActiveSelf());
        // The handle to the question reads empty only once a frame has run after the close. The
        // next case relies on that, because it checks whether a new question was made.
        RunFrame(1.0 / 60.0);
        EXPECT_FALSE(quick.m_RebuyUIInstance);
    }
    m_Menu->OpenOptions();
}

// Unlike the quick restart, these exits fade first and abandon the run behind the fade. The
// title's page also warns about the run, but only when there is one: stage 0 stands for being
// outside a run.
TEST_F(RunMenusTest, BackToTheSurfaceOrToTheTitleEndsTheRunAfterTheFade)
{
    struct Case {
        const char* row;
        int stage;
        Log log;
        bool warning;
    };
    const Case cases[] = {
        {"UI_BACK_TO_SURFACE", 2, {"fade", "abandon, gems lost", "to the hub"}, false},
        {"UI_BACK_TO_TITLE", 2, {"fade", "abandon, gems lost", "to the title"}, true},
        {"UI_BACK_TO_TITLE", 0, {"fade", "abandon, gems lost", "to the title"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " from stage " + std::to_string(c.stage));
        m_Log.clear();
        // Set before the options are opened and the row is chosen, so the menu works from this
        // case's stage.
        StageLink::StageNumber() = c.stage;
        m_Menu->OpenOptions();
        Choose(c.row);
        EXPECT_EQ(m_Log, c.log);
        const engine::SceneObject* warning = m_Menu->m_ReturnToTitlescreenMenu->m_InRunWarning.Get();
        ASSERT_NE(warning, nullptr);
        // The surface row does not lead to the title's page, so the warning's state says nothing
        // there and is not compared.
        if (std::string_view(c.row) == "UI_BACK_TO_TITLE") {
            EXPECT_EQ(warning->ActiveSelf(), c.warning);
        }
        m_Menu->OpenGear();
    }
    // A hub character's rope up keeps the run's gems.
    m_Log.clear();
    // Called directly rather than through a row, so no "fade" is logged. The false argument is
    // what turns "gems lost" into "gems kept".
    ReturnToSurfaceMenu::DoReturnToSurface(false);
    EXPECT_EQ(m_Log, (Log{"abandon, gems kept", "to the hub"}));
}
} // namespace

namespace {
// The quick restart and the way back to the surface show only inside a run; back to the title always.
TEST_F(RunMenusTest, TheRunRowsShowOnlyInsideARun)
{
    for (const int stage : {0, 1}) {
        SCOPED_TRACE(stage);
        StageLink::StageNumber() = stage;
        // Switching the menu off and on makes it start afresh under the new stage number instead
        // of keeping the rows of the previous round.
        m_Menu->GetObject().SetActive(false);
        m_Menu->GetObject().SetActive(true);
        m_Menu->OpenOptions();
        OptionsMenu& list = *m_Menu->m_OptionsMenu;
        for (size_t i = 0; i < list.options.size(); ++i) {
            const std::string& name = list.options[i].name;
            const bool runOnly = name == "UI_QUICK_RESTART" || name == "UI_BACK_TO_SURFACE";
            // The digging log's row waits for the tutorial, which this save has not passed.
            const bool afterTutorial = name == "UI_DIGGING_LOG";
            // At stage 0 the two run rows must be hidden, at stage 1 they must show. The digging
            // log is expected hidden both times and the remaining rows shown both times.
            EXPECT_EQ(list.IsRowActive(static_cast<int>(i)), (!runOnly || stage != 0) && !afterTutorial) << name;
        }
    }
}
} // namespace

#include "ui/widgets/SimpleButton.hpp"

namespace {
// The question's touch buttons answer it, after the first five frames: back restarts at once
// without the loadout.
TEST_F(RunMenusTest, TheQuestionsTouchBackButtonRestartsWithoutTheLoadout)
{
    // Two keys at 250 cost 500, which a bank of 1000 covers, so the question is asked.
    m_Facts.relicKeysAtStart = 2;
    m_Facts.challengeRelicsLeft = 1;
    m_Facts.bank = 1000;
    StageController::totalGold = 1000;
    Choose("UI_QUICK_RESTART");
    QuickRestartMenu& quick = *m_Menu->m_QuickRestartMenu;
    ASSERT_TRUE(quick.m_RebuyUIInstance);
    SimpleButton& back = *quick.m_RebuyUIInstance->m_MobileBackButton;
    // A press and then a click, the pair a real touch sends.
    back.OnPointerDown({});
    back.OnPointerClick({});
    // Three frames are still inside the ignored span, so the click must be used up there without
    // being remembered for later.
    for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60.0);
    EXPECT_EQ(m_Log, (Log{"abandon, gems lost"})) << "too early: the click is dropped";
    // With the three frames above that makes eight, past the ignored span, so the same click now
    // counts.
    for (int i = 0; i < 5; ++i) RunFrame(1.0 / 60.0);
    back.OnPointerDown({});
    back.OnPointerClick({});
    for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60.0);
    EXPECT_EQ(m_Log, (Log{"abandon, gems lost", "fade", "dig again"}));
    // Going back is the declining answer: the 500 is not taken and the flag below stays unset.
    EXPECT_EQ(StageController::totalGold, 1000);
    EXPECT_FALSE(RunHistory::Current()->HasFlag(RunHistory::FLAG::REAPPLIED_LOADOUT));
}
} // namespace

namespace {
// The question is drawn just over the object it is told to render above.
TEST_F(RunMenusTest, TheQuestionSitsJustAboveItsMarker)
{
    m_Facts.relicKeysAtStart = 2;
    m_Facts.challengeRelicsLeft = 1;
    m_Facts.bank = 1000;
    StageController::totalGold = 1000;
    QuickRestartMenu& quick = *m_Menu->m_QuickRestartMenu;
    engine::SceneObject& parent = *quick.m_RebuyLoadoutPopupParent;
    engine::SceneObject& marker = parent.CreateChild("marker");
    marker.SetSiblingIndex(1);
    // Set before the restart is chosen, because the question is put in its place when it is made.
    quick.m_RebuyLoadoutPopupTransformToRenderAbove = &marker;
    Choose("UI_QUICK_RESTART");
    ASSERT_TRUE(quick.m_RebuyUIInstance);
    // The marker's index is read after the question was added, so the check compares their final
    // places and not the 1 set above.
    EXPECT_EQ(quick.m_RebuyUIInstance->GetObject().SiblingIndex(), marker.SiblingIndex() + 1);
}
} // namespace
