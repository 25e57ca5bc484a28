/*
 * Opens the pause menu and works its tabs, rows, buttons and missions list through the calls that
 * keys, clicks and row callbacks lead to. The fixture builds one canvas for each test, with the
 * menu already switched on. Pausing, pop-ups and quests reach the menu through static hooks, which
 * tests fill with small functions, often reading the test's own locals. A quest source must be set
 * before the missions tab is opened or repopulated, since that is when the list is built.
 * Platform, game mode, language and stage number are shared state too, so whatever a test changes
 * has to be put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/MissionsMenu.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
using TAB = PauseMenu::TAB;

class PauseMenuTest : public savetest::SaveTest {
protected:
    // The hooks are cleared before the canvas is built, and the menu is active by the time the
    // test body starts. The platform flag is still at its standard value here; tests for touch
    // change it later on the same menu.
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        PauseMenu::Services() = {};
        MissionsMenu::QuestSource() = {};
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        m_Menu = m_Canvas->m_PauseMenuMenu.Get();
        m_Menu->GetObject().SetActive(true);
    }
    // Hooks may hold functions that refer to locals of the finished test, so they are dropped here
    // before anything else can call them.
    void TearDown() override
    {
        PauseMenu::Services() = {};
        MissionsMenu::QuestSource() = {};
        GameSessionController::MobilePlatform = false;
        SaveManager::ResetForTests();
    }
    // The tab shown, with the touch options list told apart.
    std::string Shown() const
    {
        // Asked first because OpenTab() gives OPTIONS for both layouts and can't tell the touch
        // list from the standard one.
        if (m_Menu->m_MobileOptionsMenu->GetObject().ActiveSelf()) return "touch options";
        switch (m_Menu->OpenTab()) {
        case TAB::GEAR: return "gear";
        case TAB::OPTIONS: return "options";
        case TAB::MISSIONS: return "missions";
        }
        return "";
    }
    // Exactly one list takes input.
    int UnlockedLists() const
    {
        // A list counts only when it is both unlocked and active. Zero means that nothing takes
        // input, as while the menu closes; two would mean that one key press moves two lists.
        int n = 0;
        for (OptionsMenu* l : {m_Menu->m_GearMenu.Get(), m_Menu->m_OptionsMenu.Get(), m_Menu->m_MobileOptionsMenu.Get(),
                               m_Menu->m_MissionMenu->m_OptionsMenu.Get()})
            n += !l->locked && l->GetObject().ActiveSelf();
        return n;
    }
    UICanvas* m_Canvas = nullptr;
    PauseMenu* m_Menu = nullptr;
};

TEST_F(PauseMenuTest, TabsCycleForwardAndBack)
{
    // The opening step is a plain function pointer, which works because the lambdas below capture
    // nothing.
    struct Case {
        bool touchPlatform;
        void (*open)(PauseMenu&);
        int dir;
        const char* expected;
    };
    const Case cases[] = {
        {false, [](PauseMenu& m) { m.OpenGear(); }, 1, "options"},
        {false, [](PauseMenu& m) { m.OpenGear(); }, -1, "missions"},
        {false, [](PauseMenu& m) { m.OpenOptions(); }, 1, "missions"},
        {false, [](PauseMenu& m) { m.OpenOptions(); }, -1, "gear"},
        {false, [](PauseMenu& m) { m.OpenMissions(); }, 1, "gear"},
        {false, [](PauseMenu& m) { m.OpenMissions(); }, -1, "options"},
        {true, [](PauseMenu& m) { m.OpenOptions(); }, 1, "gear"},
        {true, [](PauseMenu& m) { m.OpenOptions(); }, -1, "touch options"},
    };
    // One menu serves all the cases, so the platform flag has to take effect when a tab is opened
    // and not only when the menu is built. Forward runs gear, options, missions and round to gear.
    // On touch, forward from options gives gear, while back stays on the touch options.
    for (const Case& c : cases) {
        GameSessionController::MobilePlatform = c.touchPlatform;
        c.open(*m_Menu);
        const std::string from = Shown();
        m_Menu->CycleTabs(c.dir);
        EXPECT_EQ(Shown(), c.expected) << from << " " << c.dir;
        EXPECT_EQ(UnlockedLists(), 1) << from << " " << c.dir;
    }
}

TEST_F(PauseMenuTest, TabKeysStopForPopupsAndShoulderKeysForRebinding)
{
    // The last field is the tab expected after one key press from gear. A pop-up blocks the tab
    // key; rebinding blocks the shoulder key but lets the tab key through, as the last two cases
    // show.
    struct Case {
        bool popup, rebinding;
        bool tab, r, l;
        const char* expected;   // from the gear tab
    };
    const Case cases[] = {
        {false, false, true, false, false, "options"},
        {false, false, false, true, false, "options"},
        {false, false, false, false, true, "missions"},
        {true, false, true, false, false, "gear"},
        {false, true, false, true, false, "gear"},
        {false, true, true, false, false, "options"},
    };
    for (const Case& c : cases) {
        PauseMenu::Services().isPopupOpen = [&c] { return c.popup; };
        PauseMenu::Services().isRebindingKey = [&c] { return c.rebinding; };
        // Every case starts again from gear, so one that changed the tab doesn't affect the next.
        m_Menu->OpenGear();
        m_Menu->ReadTabKeys(c.tab, c.r, c.l);
        EXPECT_EQ(Shown(), c.expected) << c.popup << c.rebinding << c.tab << c.r << c.l;
    }
    // The tab buttons stop for a pop-up too.
    m_Menu->OpenGear();
    PauseMenu::Services().isPopupOpen = [] { return true; };
    m_Menu->OpenMissionsButton();
    EXPECT_EQ(Shown(), "gear");
}

TEST_F(PauseMenuTest, TabChangesSoundAndTheGearListKeepsItsRow)
{
    OptionsMenu& gear = *m_Menu->m_GearMenu;
    // A second row makes index 1 valid, so the remembered row can be told from the default first
    // one.
    gear.AddOption({"second"});
    m_Menu->OpenGear();
    gear.SetSelectionIndex(1);
    // Sounds are compared with this starting count, because opening tabs earlier may already have
    // raised it.
    const int sounds = m_Menu->m_TabSounds;
    m_Menu->OpenGear();   // the open tab again: no sound
    EXPECT_EQ(m_Menu->m_TabSounds, sounds);
    m_Menu->OpenMissions();
    EXPECT_EQ(m_Menu->m_TabSounds, sounds + 1);
    // Leaving the tab stores the selected row as the list's default. Reopening starts from that
    // default, which is how the player gets back to the same row.
    EXPECT_EQ(gear.m_DefaultSelectionIndex, 1);
    m_Menu->OpenGear();
    EXPECT_EQ(gear.SelectionIndex(), 1);
}

TEST_F(PauseMenuTest, UnpausingClosesTheMenuAndResumeUnpauses)
{
    // One local stands for the game's pause state: the canvas reads it through its routing hook,
    // and the unpause service clears it.
    bool paused = true;
    UICanvas::Routing().isPaused = [&paused] { return paused; };
    PauseMenu::Services().unpause = [&paused] { paused = false; };
    m_Menu->GetObject().SetActive(false);
    RunFrame(1.0 / 60.0);   // no stage: the canvas leaves the menu alone
    m_Menu->GetObject().SetActive(true);
    m_Menu->m_OptionsMenu->options[0].activateEvent();   // "Resume"
    EXPECT_FALSE(paused);
    // Called directly, because without a stage the canvas does not close the menu by itself.
    m_Menu->CloseAnim();
    // The lists go at once; the menu at the closing clip's end event, 0.2 s of real time later.
    EXPECT_EQ(UnlockedLists(), 0);
    EXPECT_EQ(m_Menu->CurrentClip(), PauseMenu::kEndClip);
    // Eleven frames are about 0.183 s, still short of the clip's 0.2 s, so the menu is active. Two
    // more make about 0.217 s and it is gone.
    for (int i = 0; i < 11; ++i) RunFrame(1.0 / 60.0);
    EXPECT_TRUE(m_Menu->GetObject().ActiveSelf());
    for (int i = 0; i < 2; ++i) RunFrame(1.0 / 60.0);
    EXPECT_FALSE(m_Menu->GetObject().ActiveSelf());
    EXPECT_EQ(UnlockedLists(), 0);
    // The routing hook refers to the local above, and TearDown does not clear it, so the test
    // must.
    UICanvas::Routing() = {};
}

TEST_F(PauseMenuTest, MissionsListUnfinishedFirstInTabOrder)
{
    // Quests are named after their place in the source, so the expected rows show how they were
    // sorted. In the first case q2 (order 2) comes before q0 (order 3), and q1 goes last in spite
    // of its order 1, because it is finished.
    struct Case {
        std::vector<std::pair<int, float>> quests;   // tab order, progress
        std::vector<std::string> rows;
        bool scrollbar;
        float viewport;
    };
    // Four rows fit without a scrollbar. The fifth brings it in and narrows the viewport to make
    // room.
    const Case cases[] = {
        {{{3, 0.5f}, {1, 1.0f}, {2, 0.2f}}, {"q2", "q0", "q1"}, false, MissionsMenu::kWideViewport},
        {{{1, 0.f}, {2, 0.f}, {3, 0.f}, {4, 0.f}}, {"q0", "q1", "q2", "q3"}, false, MissionsMenu::kWideViewport},
        {{{1, 0.f}, {2, 0.f}, {3, 0.f}, {4, 0.f}, {5, 1.f}}, {"q0", "q1", "q2", "q3", "q4"}, true, MissionsMenu::kNarrowViewport},
        {{}, {}, false, MissionsMenu::kWideViewport},
    };
    MissionsMenu& missions = *m_Menu->m_MissionMenu;
    for (const Case& c : cases) {
        MissionsMenu::QuestSource() = [&c] {
            std::vector<MissionQuest> out;
            for (size_t i = 0; i < c.quests.size(); ++i) {
                MissionQuest q;
                q.name = "q" + std::to_string(i);
                q.orderInObjectivesTab = c.quests[i].first;
                q.progress = c.quests[i].second;
                out.push_back(q);
            }
            return out;
        };
        // Opening the tab asks the source afresh and rebuilds the list, so the source has to be
        // replaced first.
        m_Menu->OpenMissions();
        std::vector<std::string> rows;
        for (const MissionQuest& q : missions.m_Quests) rows.push_back(q.name);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(missions.m_Scrollbar->ActiveSelf(), c.scrollbar);
        EXPECT_FLOAT_EQ(engine::RectOf(*missions.m_Viewport).SizeDelta().x, c.viewport);
        EXPECT_EQ(missions.m_EmptyText->ActiveSelf(), c.rows.empty());
        // Opening the tab through the menu shows the first quest's title.
        EXPECT_EQ(missions.m_MissionTitle->GetText(), c.rows.empty() ? "" : c.rows[0]);
        // Turns away so that the next pass opens the missions tab anew.
        m_Menu->OpenGear();
    }
}

TEST_F(PauseMenuTest, RebuildingTheMissionsListKeepsItsSelectionFrame)
{
    MissionsMenu& missions = *m_Menu->m_MissionMenu;
    OptionsMenu& list = *missions.m_OptionsMenu;
    // The frame is made here and handed to the list, so the test can follow this one object
    // through the rebuild.
    engine::SceneObject& frame = missions.GetObject().CreateChild("Selection rect");
    list.selectionRect = &frame;
    MissionsMenu::QuestSource() = [] {
        std::vector<MissionQuest> out(2);
        out[0].name = "q0";
        out[1].name = "q1";
        return out;
    };
    m_Menu->OpenMissions();
    RunFrame(1.0 / 60.0);   // the list starts on its default row
    list.SetSelectionIndex(1);
    RunFrame(1.0 / 60.0);
    ASSERT_EQ(frame.Parent(), list.options[1].rect.Get());   // the frame sits on a quest row
    // Rebuilds while the frame is a child of a row about to be removed. It has to be moved off
    // that row first, or it would be destroyed along with its parent.
    missions.PopulateMissionsList();
    RunFrame(1.0 / 60.0);   // the old rows go
    ASSERT_TRUE(list.selectionRect);
    // It outlived the old rows and moved on to the new first row, which the rebuild selects.
    ASSERT_EQ(list.SelectionIndex(), 0);
    EXPECT_EQ(frame.Parent(), list.options[0].rect.Get());
}

TEST(MissionsMenuTextTest, CompletionIsAWholePercentColouredAtAHundred)
{
    // 7 of 9 is 77.8 percent and is shown as 77: the fraction is dropped, not rounded. Only the
    // start of the text is compared, because more follows the space.
    EXPECT_EQ(MissionsMenu::CompletionText(7, 9).substr(0, 4), "77% ");
    // A total of zero gives 0% and must not lead to a division by zero.
    EXPECT_EQ(MissionsMenu::CompletionText(0, 0).substr(0, 3), "0% ");
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the colour tag.
    EXPECT_EQ(MissionsMenu::CompletionText(9, 9).rfind("<color=#DBCF33>100% ", 0), 0u);
}
TEST_F(PauseMenuTest, OptionRowsStepTheMusicAndEffectsVolumes)
{
    struct Case {
        const char* rowName;
        bool right;
        const char* key;
        int percent;
    };
    // The cases build on one another: a step right brings the music to 80, and the next case steps
    // it back by ten to 70. The effects volume is saved under a key of its own.
    const Case cases[] = {{"UI_MUSIC", true, "MUSIC_VOLUME", 80}, {"UI_MUSIC", false, "MUSIC_VOLUME", 70},
                          {"UI_SOUND_EFFECTS", false, "EFFECTS_VOLUME", 60}};
    // The manager gets two empty sound lists, since only the volumes matter here.
    world.CreateObject("Sound Manager")
        .AddComponent<SoundManager>(std::vector<SoundManager::SOUND>{}, std::vector<SoundManager::SOUND>{});
    m_Menu->OpenOptions();
    RunFrame(1.0 / 60.0);
    OptionsMenu& options = *m_Menu->m_OptionsMenu;
    for (const Case& c : cases) {
        size_t row = 0;
        while (row < options.options.size() && options.options[row].name != c.rowName) ++row;
        // The search stops at the list's size when no row has the name, so this guards the
        // indexing that follows.
        ASSERT_LT(row, options.options.size()) << c.rowName;
        options.SetSelectionIndex(static_cast<int>(row));
        c.right ? options.InvokeRightEvent() : options.InvokeLeftEvent();
        RunFrame(1.0 / 60.0);
        // The default of -1 matches no expected percentage, so a volume that was never saved fails
        // the check.
        EXPECT_EQ(SaveManager::GetInt(c.key, -1), c.percent) << c.key;
        const auto* label = options.options[row].rect->GetComponent<engine::TextLabel>();
        EXPECT_NE(label->GetText().find(std::to_string(c.percent) + "%"), std::string::npos) << label->GetText();
    }
    // The canvas mutes through the same sliders.
    EXPECT_EQ(m_Canvas->m_MusicSliders[0].Get(), options.options[1].rect->GetComponent<engine::Slider>());
}
} // namespace

namespace {
// The selection bar covers the whole selected row, so a left-aligned row's text starts inside it.
TEST_F(PauseMenuTest, SelectionBarCoversTheSelectedRow)
{
    for (const bool gearTab : {true, false}) {
        gearTab ? m_Menu->OpenGear() : m_Menu->OpenOptions();
        OptionsMenu& list = gearTab ? *m_Menu->m_GearMenu : *m_Menu->m_OptionsMenu;
        ASSERT_GE(list.options.size(), 2u);
        // The list settles on its default row in its first frame; a row selected before that could
        // be overridden.
        RunFrame(1.0 / 60.0);
        list.SetSelectionIndex(1);
        for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60.0);
        ASSERT_EQ(list.selectionRect->Parent(), list.options[1].rect.Get());
        // Both rectangles are taken in canvas space. The bar is a child of the row, so their local
        // values could not be compared directly.
        const engine::Rect bar = engine::RectOf(*list.selectionRect).CanvasRect();
        const engine::Rect row = engine::RectOf(*list.options[1].rect).CanvasRect();
        const char* name = gearTab ? "gear" : "options";
        EXPECT_LE(bar.x, row.x) << name;
        EXPECT_GE(bar.x + bar.width, row.x + row.width) << name;
        EXPECT_LE(bar.y, row.y) << name;
        EXPECT_GE(bar.y + bar.height, row.y + row.height) << name;
        // The checks above would pass for a bar of any larger size; this one keeps its left
        // overhang under 8 units.
        EXPECT_LT(row.x - bar.x, 8.0f) << name;   // a margin, not a gap
    }
}

TEST_F(PauseMenuTest, TheGameModeLineNamesTheNightmareLevelPlayed)
{
    using Session = GameSessionController;
    MissionsMenu& missions = *m_Menu->m_MissionMenu;
    // The translated line carries a mark where the level goes. The expected text is made from the
    // translation itself, so it holds for whatever wording the language has.
    std::string mode = engine::Localization::Translate("UI_ZIROVEMARE");
    for (const char* mark : {"<x>", "<X>"}) {
        // The 3 is the length of either mark. The loop ends because the "4" put in its place
        // contains no mark to find again.
        for (size_t at = mode.find(mark); at != std::string::npos; at = mode.find(mark)) mode.replace(at, 3, "4");
    }
    // The level has to match the "4" written into the expected text.
    DifficultySettings::SetDifficultyLevel(4);
    Session::SetGameMode(Session::GAME_MODE::ZIROVEMARE);
    missions.UpdateGamemodeText();
    EXPECT_EQ(missions.m_GamemodeText->GetText(), "Game Mode: " + mode);
    // Puts the shared mode and level back, and uses the same step to check the line for a normal
    // game.
    Session::SetGameMode(Session::GAME_MODE::NORMAL);
    DifficultySettings::SetDifficultyLevel(0);
    missions.UpdateGamemodeText();
    EXPECT_EQ(missions.m_GamemodeText->GetText(), "Game Mode: " + engine::Localization::Translate("UI_NOGAMEMODE"));
}

TEST_F(PauseMenuTest, TheMissionsTabFadesOutDuringALeaderboardRun)
{
    using Session = GameSessionController;
    MissionsMenu& missions = *m_Menu->m_MissionMenu;
    engine::SceneObject& disabled = missions.GetObject().CreateChild("Disabled text");
    // Points the tab at a line made by this test, so its visibility can be read directly.
    missions.disabledText = &disabled;
    // The leaderboard run comes first, so the second pass proves that the tab fades back in, and
    // the shared game mode ends as normal.
    for (const bool leaderboard : {true, false}) {
        Session::SetGameMode(leaderboard ? Session::GAME_MODE::LEADERBOARD_RUN : Session::GAME_MODE::NORMAL);
        missions.UpdateGamemodeText();
        EXPECT_FLOAT_EQ(missions.canvasGroup->Alpha(), leaderboard ? 0.0f : 1.0f);
        EXPECT_EQ(disabled.ActiveSelf(), leaderboard);
    }
}
} // namespace

#include "engine/core/Log.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/links/StageLink.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/settings/GameplaySettings.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
// Without its closing clip the menu closes at once, and says so.
TEST_F(PauseMenuTest, AMissingClosingClipClosesAtOnce)
{
    // The replacement table has a start clip but no end clip, which is the one the menu looks for
    // on closing.
    PanelClips::LoadFromText(R"({"clips": {"pause_menu_start": []}})");
    // Capturing has to begin before the menu closes, or the message would be missed.
    engine::LogCapture log;
    m_Menu->CloseAnim();
    // No frame has run since CloseAnim, so the menu closed within the call and did not wait for a
    // clip.
    EXPECT_FALSE(m_Menu->GetObject().ActiveSelf());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "pause_menu_end"));
    // Loads the clips again, so later tests don't find the cut-down table.
    PanelClips::Reload();
}

// While feedback is being written the tab keys and buttons leave the tabs alone.
TEST_F(PauseMenuTest, WritingFeedbackStopsTheTabs)
{
    m_Menu->OpenGear();
    GameplaySettings::SetWritingFeedbackMode(true);
    // The key and button calls below have to respect this same state; gear stays open through both
    // of them.
    EXPECT_FALSE(m_Menu->CanCycleTabs());
    m_Menu->ReadTabKeys(true, false, false);
    m_Menu->OpenOptionsButton();
    EXPECT_EQ(Shown(), "gear");
    // Clearing the mode must let the very same key press through, which shows that the mode alone
    // was holding the tabs.
    GameplaySettings::SetWritingFeedbackMode(false);
    m_Menu->ReadTabKeys(true, false, false);
    EXPECT_EQ(Shown(), "options");
}

// The touch close buttons: a parent named close outside (any case) or larger than 1000 units is
// hidden and never unpauses; another shows on touch screens only and its click unpauses.
TEST_F(PauseMenuTest, TouchCloseButtonsByTheirParent)
{
    int unpauses = 0;
    PauseMenu::Services().unpause = [&unpauses] { ++unpauses; };
    struct Case {
        const char* parentName;
        engine::Vec2 parentSize;
        bool touch;
        bool shown;
        int unpausesAfterClick;
    };
    // A width of 1001 is just over the 1000 limit, and one large side is enough. The two "close
    // outside" names differ in case and surrounding text, so the match ignores case and looks
    // anywhere in the name.
    const Case cases[] = {
        {"Close Outside", {20.0f, 20.0f}, true, false, 0},
        {"panel (CLOSE OUTSIDE)", {20.0f, 20.0f}, true, false, 0},
        {"Big backdrop", {1001.0f, 20.0f}, true, false, 0},
        {"Corner close", {20.0f, 20.0f}, true, true, 1},
        {"Corner close", {20.0f, 20.0f}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parentName) + (c.touch ? " on touch" : " on keys"));
        unpauses = 0;
        GameSessionController::MobilePlatform = c.touch;
        engine::SceneObject& parent = m_Menu->GetObject().CreateChild(c.parentName);
        engine::RectOf(parent).SetSizeDelta(c.parentSize);
        engine::SceneObject& o = parent.CreateChild("button");
        o.AddComponent<engine::UiImage>();
        SimpleButton& button = o.AddComponent<SimpleButton>();
        // Replaces the menu's own buttons with this one, so an unpause can have come from nowhere
        // else.
        m_Menu->m_TouchCloseButtons = {&button};
        // This frame lets the menu decide whether to hide or show the parent before the click is
        // sent.
        RunFrame(1.0 / 60.0);
        EXPECT_EQ(parent.ActiveSelf(), c.shown);
        // A click takes several steps: press, release, the button's own frame, and then the menu's
        // look at its buttons. It is sent to hidden buttons too, which must not unpause.
        button.OnPointerDown({});
        button.OnPointerClick({});
        button.StepFrame(false);
        m_Menu->UpdateTouchCloseButtons();
        EXPECT_EQ(unpauses, c.unpausesAfterClick);
        engine::Destroy(&parent);
        RunFrame(1.0 / 60.0);
    }
    GameSessionController::MobilePlatform = false;
}

// The developer's button is hidden at every opening.
TEST_F(PauseMenuTest, TheDebugButtonIsHiddenAtEachOpening)
{
    ASSERT_TRUE(m_Menu->m_DebugButton);
    // Switched on by hand first, so that finding it hidden afterwards can only be the work of the
    // reopening.
    m_Menu->m_DebugButton->GetObject().SetActive(true);
    m_Menu->GetObject().SetActive(false);
    m_Menu->GetObject().SetActive(true);
    EXPECT_FALSE(m_Menu->m_DebugButton->GetObject().ActiveSelf());
    EXPECT_EQ(m_Menu->CurrentClip(), PauseMenu::kStartClip);
}

// Quitting inside a run asks first and holds the tabs; back gives the options list back. In the hub
// the quit question opens at once.
TEST_F(PauseMenuTest, QuittingInARunAsksFirst)
{
    int quitPopups = 0;
    PauseMenu::Services().openQuitPopup = [&quitPopups] { ++quitPopups; };
    // StageNumber() hands out a reference to shared state, so the old value is kept and put back
    // at the end.
    const int32_t savedStage = StageLink::StageNumber();
    // Stage 2 counts as being inside a run; the 0 set further down counts as the hub.
    StageLink::StageNumber() = 2;
    m_Menu->OpenOptions();
    m_Menu->QuitGamePopout();
    ASSERT_TRUE(m_Menu->m_WellExitGameConfrimPopup->ActiveSelf());
    EXPECT_FALSE(m_Menu->m_OptionsMenu->GetObject().ActiveSelf());
    EXPECT_FALSE(m_Menu->CanCycleTabs());
    // The confirm panel is only the first question. The quit pop-up must not open until the player
    // chooses to quit there.
    EXPECT_EQ(quitPopups, 0);
    OptionsMenu& confirm = *m_Menu->m_WellExitGameConfirmList;
    ASSERT_EQ(confirm.options.size(), 3u);
    confirm.options[1].activateEvent();   // quit
    // Choosing quit raises the service call but leaves the panel to the back row, which is invoked
    // next.
    EXPECT_EQ(quitPopups, 1);
    confirm.options[2].activateEvent();   // back
    EXPECT_FALSE(m_Menu->m_WellExitGameConfrimPopup->ActiveSelf());
    EXPECT_TRUE(m_Menu->m_OptionsMenu->GetObject().ActiveSelf());
    EXPECT_TRUE(m_Menu->CanCycleTabs());
    StageLink::StageNumber() = 0;
    m_Menu->QuitGamePopout();
    // The count goes from 1 to 2 without any row being chosen, because in the hub the call goes
    // straight to the quit pop-up.
    EXPECT_EQ(quitPopups, 2);
    EXPECT_FALSE(m_Menu->m_WellExitGameConfrimPopup->ActiveSelf());
    StageLink::StageNumber() = savedStage;
}
} // namespace

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "ui/widgets/QuestUI.hpp"

namespace {
// A quest's detail: the title between its flourishes (a little left on touch screens), the
// description laid out for the language, the high-score line and the giver's portrait; a quest
// without a giver shows no portrait.
TEST_F(PauseMenuTest, TheSelectedQuestsDetail)
{
    CharacterCatalogue::ClearInstance();
    auto characters = CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / CharacterCatalogue::kAssetPath);
    // The characters are read only after Initialise. The chosen giver is a reference into this
    // catalogue, so the catalogue must stay alive for as long as the quest source may be called.
    characters->Initialise();
    ASSERT_FALSE(characters->Characters().empty());
    const CharacterCatalogue::CharacterData& giver = characters->Characters().front();
    MissionsMenu::QuestSource() = [&giver] {
        std::vector<MissionQuest> out(2);
        out[0].name = "given";
        out[0].description = "Find the lost cog";
        out[0].questGiver = static_cast<int>(giver.ID());
        out[0].highscore = "Best: 12";
        out[0].orderInObjectivesTab = 1;
        // The second quest is given no giver and no high score, so it covers the hidden portrait
        // and the empty line.
        out[1].name = "ungiven";
        out[1].orderInObjectivesTab = 2;
        return out;
    };
    MissionsMenu& missions = *m_Menu->m_MissionMenu;
    struct Case {
        bool touch;
        const char* language;
        engine::Vec2 titleHolder;
        bool rtl;
        float spacing;
    };
    // Platform and language change together: the platform decides the title's position, the
    // language the line spacing.
    const Case cases[] = {
        {false, "English", MissionsMenu::kTitlePosition, false, MissionsMenu::kLineSpacing},
        {true, "Arabic", MissionsMenu::kTouchTitlePosition, true, MissionsMenu::kArabicLineSpacing},
    };
    const std::string language = engine::Localization::CurrentLanguage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        GameSessionController::MobilePlatform = c.touch;
        // Set before the tab is opened, because the detail is laid out while the first quest is
        // being selected.
        engine::Localization::SetCurrentLanguage(c.language);
        m_Menu->OpenMissions();
        ASSERT_EQ(missions.m_Quests.size(), 2u);
        EXPECT_EQ(missions.m_MissionTitle->GetText(), "given");
        EXPECT_TRUE(missions.m_TitleFlourishLeft->ActiveSelf());
        EXPECT_TRUE(missions.m_TitleFlourishRight->ActiveSelf());
        // The title's parent is what moves, so the position is read from there and not from the
        // label.
        EXPECT_EQ(engine::RectOf(*missions.m_MissionTitle->GetObject().Parent()).AnchoredPosition().x, c.titleHolder.x);
        EXPECT_EQ(missions.m_MissionDescription->GetText(), "Find the lost cog");
        EXPECT_EQ(missions.m_MissionDescription->LineSpacing(), c.spacing);
        EXPECT_EQ(missions.m_MissionHighscoreText->GetText(), "Best: 12");
        ASSERT_TRUE(missions.m_MissionNPCPortrait->GetObject().ActiveSelf());
        EXPECT_EQ(missions.m_MissionNPCPortrait->GetSprite(), engine::SpriteLibrary::Get(giver.NpcPortrait()));
        // Moving to the quest without a giver must clear what the first one left behind, both
        // portrait and high score.
        missions.SelectMission(1);
        EXPECT_FALSE(missions.m_MissionNPCPortrait->GetObject().ActiveSelf());
        EXPECT_EQ(missions.m_MissionHighscoreText->GetText(), "");
        m_Menu->OpenGear();
    }
    // The language is shared by all tests, so the one found at the start is put back.
    engine::Localization::SetCurrentLanguage(language);
    GameSessionController::MobilePlatform = false;
    CharacterCatalogue::ClearInstance();
}

// The rows are quest rows: a finished quest's row shows its horseshoe, and a click selects it.
TEST_F(PauseMenuTest, QuestRowsShowProgressAndSelectOnClick)
{
    // Neither quest sets a tab order, so the progress alone puts "open" in row 0 and "done" in row
    // 1.
    MissionsMenu::QuestSource() = [] {
        std::vector<MissionQuest> out(2);
        out[0].name = "open";
        out[0].progress = 0.5f;
        out[1].name = "done";
        out[1].progress = 1.0f;
        return out;
    };
    MissionsMenu& missions = *m_Menu->m_MissionMenu;
    m_Menu->OpenMissions();
    ASSERT_EQ(missions.m_OptionsMenu->options.size(), 2u);
    QuestUI* open = missions.m_OptionsMenu->options[0].rect->GetComponent<QuestUI>();
    QuestUI* done = missions.m_OptionsMenu->options[1].rect->GetComponent<QuestUI>();
    ASSERT_TRUE(open && done);
    EXPECT_EQ(open->m_name->GetText(), "open");
    EXPECT_FALSE(open->m_HorseShoe->ActiveSelf());
    EXPECT_TRUE(done->m_HorseShoe->ActiveSelf());
    // A click on the row has to change both the detail and the list's selection, or keys pressed
    // next would start from the wrong row.
    done->OnClick();
    EXPECT_EQ(missions.m_MissionTitle->GetText(), "done");
    EXPECT_EQ(missions.m_OptionsMenu->SelectionIndex(), 1);
}
} // namespace

namespace {
// The built missions tab: a fresh list selects its first row; during a leaderboard run its own
// disabled line shows, still opaque, over the see-through tab.
TEST_F(PauseMenuTest, MissionsListSelectsRowZeroAndTheDisabledLineIsBuilt)
{
    MissionsMenu& missions = *m_Menu->m_MissionMenu;
    MissionsMenu::QuestSource() = [] {
        std::vector<MissionQuest> quests(3);
        for (int i = 0; i < 3; ++i) quests[static_cast<size_t>(i)].name = "quest " + std::to_string(i);
        return quests;
    };
    missions.PopulateMissionsList();
    // Moves off the first row, so that the second build has a selection to reset.
    missions.m_OptionsMenu->SetSelectionIndex(2);
    missions.PopulateMissionsList();
    EXPECT_EQ(missions.m_OptionsMenu->SelectionIndex(), 0);

    // Nothing is assigned here, unlike in the earlier leaderboard test: the line has to come from
    // the canvas build.
    ASSERT_TRUE(missions.disabledText);
    using Session = GameSessionController;
    Session::SetGameMode(Session::GAME_MODE::LEADERBOARD_RUN);
    missions.UpdateGamemodeText();
    EXPECT_TRUE(missions.disabledText->ActiveSelf());
    // The effective alpha takes in the groups above the line. The tab's own group is at 0, so the
    // line would vanish with it unless it were kept apart from that fade.
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(*missions.disabledText), 1.0f);
    EXPECT_FLOAT_EQ(missions.canvasGroup->Alpha(), 0.0f);
    // Returns the shared mode to normal and checks that the line goes away with it.
    Session::SetGameMode(Session::GAME_MODE::NORMAL);
    missions.UpdateGamemodeText();
    EXPECT_FALSE(missions.disabledText->ActiveSelf());
}
} // namespace
