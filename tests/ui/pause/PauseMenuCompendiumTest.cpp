/*
 * Walks from the pause menu's options list into the compendium, the digging log and the feats
 * screen, and back out again. Each test builds its canvas through Open() instead of in SetUp, so
 * the platform flag, saved values and records can be in place before the menu exists. From there a
 * row is invoked or the menu's own open call made, and the test reads which lists are shown,
 * locked and selected. Tests that repeat for several layouts destroy the canvas at the end of each
 * pass and build a new one for the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.hpp"
#include "engine/ui/TextLabel.hpp"
#include "save/DigResults.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/MissionsMenu.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/screens/CompendiumUI.hpp"
#include "ui/screens/DiggingLogBubbles.hpp"
#include "ui/screens/DiggingLogUI.hpp"
#include "ui/screens/FeatsUI.hpp"
#include "ui/screens/ProgressRecordsLink.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
// The options list's ways into the compendium and the digging log, and the rows that wait for the
// tutorial.
class PauseMenuCompendiumTest : public savetest::SaveTest {
protected:
    // The service and quest hooks are static and outlive a test, so they are emptied along with
    // the save state. With no quest source the missions list stays empty, which the last test here
    // relies on.
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        PauseMenu::Services() = {};
        MissionsMenu::QuestSource() = {};
    }
    void TearDown() override
    {
        PauseMenu::Services() = {};
        GameSessionController::MobilePlatform = false;
        SaveManager::ResetForTests();
    }
    // Builds a fresh canvas and switches its pause menu on. Both pointers are plain and hold good
    // only until that canvas is destroyed, so a loop that destroys it must call this again before
    // touching m_Menu.
    void Open()
    {
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        m_Menu = m_Canvas->m_PauseMenuMenu.Get();
        m_Menu->GetObject().SetActive(true);
    }
    // Gives the index of the first row with this name, or -1 when there is none. Callers assert
    // that the result is at least 0 before selecting it, since the row's place differs between
    // layouts.
    static int RowNamed(const OptionsMenu& list, std::string_view name)
    {
        for (size_t i = 0; i < list.options.size(); ++i) {
            if (list.options[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }
    // Asks for activity in the whole hierarchy, so a list that is switched on under a hidden
    // parent counts as hidden. A null list counts as hidden too.
    static bool Shown(const OptionsMenu* list) { return list && list->GetObject().ActiveInHierarchy(); }
    UICanvas* m_Canvas = nullptr;
    PauseMenu* m_Menu = nullptr;
};

TEST_F(PauseMenuCompendiumTest, TheCompendiumRowOpensTheCompendiumAndBackReturnsToTheRow)
{
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "standard");
        // The flag is set before the canvas is built and decides which of the two options lists
        // OpenOptions shows.
        GameSessionController::MobilePlatform = touch;
        Open();
        m_Menu->OpenOptions();
        RunFrame(1.0 / 60.0);
        OptionsMenu& options = touch ? *m_Menu->m_MobileOptionsMenu : *m_Menu->m_OptionsMenu;
        ASSERT_TRUE(Shown(&options));
        const int row = RowNamed(options, "UI_COMPENDIUM");
        ASSERT_GE(row, 0);
        // Selecting and then invoking takes the same path as a player confirming the row, so the
        // row's own callback is tested and not just OpenCompendium.
        options.SetSelectionIndex(row);
        options.InvokeSelectedOption();
        RunFrame(1.0 / 60.0);

        // Each layout has its own compendium list and screen. The pair for the other layout is
        // fetched as well, to show that it stays hidden.
        OptionsMenu* compendium = (touch ? m_Menu->m_CompendiumMobileMenu : m_Menu->m_CompendiumMenu).Get();
        OptionsMenu* other = (touch ? m_Menu->m_CompendiumMenu : m_Menu->m_CompendiumMobileMenu).Get();
        CompendiumUI* screen = (touch ? m_Menu->m_CompendiumMobile : m_Menu->m_Compendium).Get();
        ASSERT_TRUE(compendium && screen);
        EXPECT_TRUE(Shown(compendium));
        EXPECT_FALSE(compendium->locked);
        EXPECT_FALSE(Shown(other));
        EXPECT_FALSE(Shown(&options));
        // The options list must be locked as well as hidden, or it would still count as a list
        // taking input beneath the compendium.
        EXPECT_TRUE(options.locked);
        EXPECT_TRUE(screen->GetObject().ActiveInHierarchy());
        EXPECT_EQ(screen->m_CountText->GetText(), "0/0");   // the screen counted itself on opening
        EXPECT_FALSE(m_Menu->CanCycleTabs());               // its category keys are not the tab keys

        // Calls the list's back callback directly, with no key press in between. The options list
        // must then be shown, unlocked and still on the row it was left from.
        compendium->backEvent();
        RunFrame(1.0 / 60.0);
        EXPECT_FALSE(Shown(compendium));
        EXPECT_FALSE(screen->IsPopulating());
        EXPECT_TRUE(Shown(&options));
        EXPECT_FALSE(options.locked);
        EXPECT_EQ(options.SelectionIndex(), row);
        EXPECT_TRUE(m_Menu->CanCycleTabs());
        // The frame after Destroy lets the old canvas go before the next pass builds another
        // object of the same name.
        engine::Destroy(&m_Canvas->GetObject());
        RunFrame(1.0 / 60.0);
    }
}

TEST_F(PauseMenuCompendiumTest, LeftAndRightTurnTheCategoriesAndOnlyOneShows)
{
    Open();
    m_Menu->OpenOptions();
    m_Menu->OpenCompendium();
    RunFrame(1.0 / 60.0);
    OptionsMenu& list = *m_Menu->m_CompendiumMenu;
    CompendiumUI& screen = *m_Menu->m_Compendium;
    // Returns the shown category only when exactly one is active, and -1 for none or several. One
    // comparison with an expected index therefore also proves that no second category shows.
    const auto shownTab = [&] {
        int shown = -1, count = 0;
        for (int c = 0; c < CompendiumUI::CATEGORY_COUNT; ++c) {
            if (screen.m_Categories[static_cast<size_t>(c)].progress->GetObject().Parent()->ActiveSelf()) {
                shown = c;
                ++count;
            }
        }
        return count == 1 ? shown : -1;
    };
    // There is one option for each category, so the list's selection index doubles as the category
    // number.
    ASSERT_EQ(list.options.size(), static_cast<size_t>(CompendiumUI::CATEGORY_COUNT));
    EXPECT_EQ(shownTab(), 0);
    list.InvokeLeftEvent();   // wraps to the last category
    EXPECT_EQ(list.SelectionIndex(), CompendiumUI::FOODS);
    EXPECT_EQ(shownTab(), CompendiumUI::FOODS);
    // The first step right undoes the wrap and returns to category 0; the second moves on to
    // RELICS.
    list.InvokeRightEvent();
    list.InvokeRightEvent();
    EXPECT_EQ(shownTab(), CompendiumUI::RELICS);
    // Only the category on show may have its inner rows unlocked, or two sets of rows would answer
    // the same up and down keys.
    EXPECT_FALSE(screen.m_Categories[CompendiumUI::RELICS].menu->locked);
    EXPECT_TRUE(screen.m_Categories[CompendiumUI::BUFFS].menu->locked);
    // Up and down stay with the category's own rows.
    list.StepHold(false, true, 1.0f / 60.0f);
    EXPECT_EQ(list.SelectionIndex(), CompendiumUI::RELICS);
}

TEST_F(PauseMenuCompendiumTest, TheMementosOpenTheCompendiumRowOnce)
{
    Open();
    // The menu finds this row by a fixed index, so the constant must follow any change in the
    // order of the options list.
    ASSERT_EQ(m_Menu->m_OptionsMenu->options[PauseMenu::kMementosRow].name, "UI_COMPENDIUM");
    m_Menu->openMementosOnEnable = true;
    m_Menu->OpenGear();   // turns to the options tab instead
    RunFrame(1.0 / 60.0);
    EXPECT_FALSE(m_Menu->openMementosOnEnable);
    EXPECT_TRUE(Shown(m_Menu->m_CompendiumMenu.Get()));
    // Leaves the compendium, turns to another tab and returns. Had the request not been used up by
    // the first opening, the compendium would open again here.
    m_Menu->m_CompendiumMenu->backEvent();
    m_Menu->OpenMissions();
    m_Menu->OpenOptions();
    RunFrame(1.0 / 60.0);
    EXPECT_FALSE(Shown(m_Menu->m_CompendiumMenu.Get()));
    EXPECT_TRUE(Shown(m_Menu->m_OptionsMenu.Get()));
}

TEST_F(PauseMenuCompendiumTest, TurningTabsOrClosingHidesTheCompendiumAndTheLog)
{
    Open();
    m_Menu->OpenOptions();
    m_Menu->OpenCompendium();
    // Turning the tab must hide the compendium within the call itself; no frame runs before the
    // check.
    m_Menu->OpenGear();
    EXPECT_FALSE(Shown(m_Menu->m_CompendiumMenu.Get()));
    m_Menu->OpenOptions();
    m_Menu->OpenDiggingLog();
    ASSERT_TRUE(Shown(m_Menu->m_DiggingLogMenu.Get()));
    m_Menu->CloseMenu();
    // Reads each object's own flag, not Shown(): under a closed menu Shown() would be false
    // whatever these two lists did.
    EXPECT_FALSE(m_Menu->m_DiggingLogMenu->GetObject().ActiveSelf());
    EXPECT_FALSE(m_Menu->m_CompendiumMenu->GetObject().ActiveSelf());
}

// The standard list's fourth row and the touch list's third appear once "has passed tuto" is 1.
TEST_F(PauseMenuCompendiumTest, TutorialRowsShowOnlyAfterTheTutorial)
{
    struct Case {
        int passed;
        bool touch;
        bool shown;
    };
    // The value 2 is there to show that the row waits for exactly 1 and not for any non-zero
    // value.
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, false, false},
                          {0, true, false},  {1, true, true},  {2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.passed) + (c.touch ? " touch" : " standard"));
        GameSessionController::MobilePlatform = c.touch;
        // Saved before Open(), so the value is already there when the menu is built and its
        // options tab opened.
        SaveManager::SetInt(PauseMenu::kPassedTutorialKey, c.passed);
        Open();
        OptionsMenu& list = c.touch ? *m_Menu->m_MobileOptionsMenu : *m_Menu->m_OptionsMenu;
        const OptionsMenu::InputMode mode = c.touch ? OptionsMenu::InputMode::TOUCH : OptionsMenu::InputMode::KEYBOARD;
        // Replaces the list's view of the platform, so the result doesn't depend on the machine
        // running the test. The values are captured by copy and stay valid for as long as the list
        // keeps the function.
        list.m_PlatformSource = [mode, mobile = c.touch] {
            OptionsMenu::Platform p;
            p.mode = mode;
            p.mobile = mobile;
            return p;
        };
        m_Menu->OpenOptions();
        RunFrame(1.0 / 60.0);
        const size_t row = c.touch ? PauseMenu::kMobileTutorialRow : PauseMenu::kTutorialRow;
        // A hidden row keeps its place in the options, so the fixed row indexes hold whether or
        // not it shows.
        EXPECT_EQ(list.options[row].name, "UI_DIGGING_LOG");
        EXPECT_EQ(list.IsRowActive(static_cast<int>(row)), c.shown);
        // The rows around it stay.
        EXPECT_TRUE(list.IsRowActive(static_cast<int>(row) - 1));
        EXPECT_TRUE(list.IsRowActive(static_cast<int>(row) + 1));
        engine::Destroy(&m_Canvas->GetObject());
        RunFrame(1.0 / 60.0);
    }
}

TEST_F(PauseMenuCompendiumTest, TheDiggingLogRowShowsTheLifetimeTotalsAndBackReturns)
{
    SaveManager::SetInt(PauseMenu::kPassedTutorialKey, 1);
    // 3725 seconds is 1 hour (3600), 2 minutes (120) and 5 seconds, shown below as 01:02:05. It is
    // saved before LoadPlayerStats, which has to find it.
    SaveManager::SetInt(DigResults::kTimePlayedKey, 3725);
    DigResults::Create();
    DigResults::Instance()->LoadPlayerStats();
    Open();
    m_Menu->OpenOptions();
    RunFrame(1.0 / 60.0);
    OptionsMenu& options = *m_Menu->m_OptionsMenu;
    options.SetSelectionIndex(static_cast<int>(PauseMenu::kTutorialRow));
    // Makes sure the selection really landed on the row, which shows only because the tutorial key
    // was saved as 1.
    ASSERT_EQ(options.SelectionIndex(), static_cast<int>(PauseMenu::kTutorialRow));
    options.InvokeSelectedOption();
    RunFrame(1.0 / 60.0);
    DiggingLogUI& log = *m_Menu->m_DiggingLog;
    EXPECT_EQ(log.m_DigLogType, DiggingLogUI::DigLogType::Total);
    EXPECT_TRUE(log.GetObject().ActiveInHierarchy());
    EXPECT_EQ(log.m_ValueTexts[DiggingLogUI::TIME_PLAYED]->GetText(), "01:02:05");
    EXPECT_FALSE(Shown(&options));
    EXPECT_FALSE(m_Menu->CanCycleTabs());
    m_Menu->m_DiggingLogMenu->backEvent();
    EXPECT_FALSE(log.GetObject().ActiveInHierarchy());
    EXPECT_TRUE(Shown(&options));
    EXPECT_EQ(options.SelectionIndex(), static_cast<int>(PauseMenu::kTutorialRow));
    engine::Destroy(&DigResults::Instance()->GetObject());
}
// The feats row opens the feats screen over the options, which lists the story's feats; back returns
// to the row, on both layouts.
TEST_F(PauseMenuCompendiumTest, TheFeatsRowOpensTheFeatsScreenAndBackReturnsToTheRow)
{
    struct Records : IProgressRecords {
        std::vector<FeatRecords::FEAT> Feats() override { return {{1, "QUICK", "", 600, ""}, {2, "GEMSINRUN", "", 50, ""}}; }
        bool IsFeatLocked(int id) override { return id != 2; }
        std::vector<CompendiumRecords::MementoRecord> MementoData() override { return {}; }
        bool IsMementoUnlocked(int) override { return false; }
        std::vector<CompendiumRecords::EnemyRecord> EnemyData() override { return {}; }
        std::vector<CompendiumRecords::SignRecord> SignData() override { return {}; }
        std::vector<UpgradeItem> GetAllFoodList() override { return {}; }
    } records;
    ProgressRecordsLink::Install(&records);
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "standard");
        GameSessionController::MobilePlatform = touch;
        Open();
        m_Menu->OpenOptions();
        RunFrame(1.0 / 60.0);
        OptionsMenu& options = touch ? *m_Menu->m_MobileOptionsMenu : *m_Menu->m_OptionsMenu;
        const int row = RowNamed(options, "UI_FEATS");
        ASSERT_GE(row, 0);
        options.SetSelectionIndex(row);
        options.InvokeSelectedOption();
        RunFrame(1.0 / 60.0);
        // Both layouts share this one feats screen, unlike the compendium, which has one for each.
        FeatsUI* feats = m_Menu->m_Feats.Get();
        ASSERT_TRUE(feats && m_Menu->m_FeatsMenu);
        EXPECT_TRUE(feats->GetObject().ActiveInHierarchy());
        EXPECT_EQ(feats->RowCount(), 2);
        EXPECT_EQ(feats->m_CountText->GetText(), "1/2");
        EXPECT_FALSE(Shown(&options));
        EXPECT_FALSE(m_Menu->CanCycleTabs());
        m_Menu->m_FeatsMenu->backEvent();
        EXPECT_FALSE(feats->GetObject().ActiveInHierarchy());
        EXPECT_EQ(feats->RowCount(), 0);   // the rows go with the screen
        EXPECT_TRUE(Shown(&options));
        EXPECT_EQ(options.SelectionIndex(), row);
        engine::Destroy(&m_Canvas->GetObject());
        RunFrame(1.0 / 60.0);
    }
    // The records object is local to the test, so the link is cleared before it goes out of scope.
    ProgressRecordsLink::Install(nullptr);
}

// The open digging log fills its panel's background with rising bubbles; closed, none are made.
TEST_F(PauseMenuCompendiumTest, TheOpenDiggingLogRaisesBubblesBehindItsPanel)
{
    Open();
    m_Menu->OpenOptions();
    m_Menu->OpenDiggingLog();
    engine::SceneObject& panel = m_Menu->m_DiggingLogMenu->GetObject();
    DiggingLogBubbles* bubbles = panel.GetComponentInChildren<DiggingLogBubbles>();
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->GetObject().Parent(), &panel);
    // Sixty frames are one second of play, time enough for bubbles to be made.
    for (int i = 0; i < 60; ++i) RunFrame(1.0 / 60.0);
    ASSERT_FALSE(bubbles->m_BigLayerBubbles.empty());
    const engine::Vec3 centre = panel.Position();
    for (const auto& bubble : bubbles->m_SmallLayerBubbles) {
        const engine::Vec3 p = bubble->Position();
        // Born in the panel's lower half, then rising.
        EXPECT_LE(std::abs(p.x - centre.x), 190.0f);
        // Height grows upward, so this limits how far below the centre a bubble may be. There is
        // no upper limit to check, because they rise.
        EXPECT_GE(p.y, centre.y - 140.0f);
    }
    m_Menu->CloseMenu();
    // Counted after closing. Half a second later the number must be the same, with none added.
    const size_t made = bubbles->m_SmallLayerBubbles.size();
    for (int i = 0; i < 30; ++i) RunFrame(1.0 / 60.0);
    EXPECT_EQ(bubbles->m_SmallLayerBubbles.size(), made);
}

// With no quest rows, turning to the gear or options tab parks the missions list's frame under the tab.
TEST_F(PauseMenuCompendiumTest, AnEmptyMissionsListParksItsFrameUnderTheTab)
{
    for (const bool toOptions : {false, true}) {
        SCOPED_TRACE(toOptions ? "options" : "gear");
        Open();
        MissionsMenu& missions = *m_Menu->m_MissionMenu;
        OptionsMenu& list = *missions.m_OptionsMenu;
        // Sets up a frame left on a row of an earlier list, the place where it would be lost if
        // that row were removed.
        engine::SceneObject& row = missions.m_QuestList->CreateChild("old row");
        engine::SceneObject& frame = row.CreateChild("Selection rect");
        list.selectionRect = &frame;
        ASSERT_TRUE(list.options.empty());
        toOptions ? m_Menu->OpenOptions() : m_Menu->OpenGear();
        // The frame must move to the missions tab's own object during the tab change, before any
        // frame runs.
        EXPECT_EQ(frame.Parent(), &missions.GetObject());
        engine::Destroy(&m_Canvas->GetObject());
        RunFrame(1.0 / 60.0);
    }
}
} // namespace
