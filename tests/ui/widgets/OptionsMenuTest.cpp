/*
 * Drives an options menu through its public calls and through real frames, and checks the
 * selection, the events fired and the sound counters. Small menus are filled directly with bare
 * rows, while tests of visibility, greying or the selection frame give each row its own scene
 * object. Where the enable step matters, the menu object is switched off first, filled, and then
 * switched on, so that the step sees the finished list. Sound counters only grow, so tests that
 * reuse a menu or have already selected a row compare against a count taken just before the
 * action.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/links/StageLink.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
class OptionsMenuTest : public engine::test::WorldTest {
protected:
    // These rows have a name and no scene object, which is enough for tests of selection, holding
    // and events.
    OptionsMenu& Menu(int rows)
    {
        auto& m = world.CreateObject("menu").AddComponent<OptionsMenu>();
        for (int i = 0; i < rows; ++i) m.options.push_back({"row " + std::to_string(i)});
        return m;
    }
};

TEST_F(OptionsMenuTest, MovesWrapOrClampAndSkipInactiveRows)
{
    struct Case {
        const char* name;
        bool loop;
        int start;
        int move;
        std::vector<int> inactive;
        int end;
        int direction;
    };
    // With four rows, moving down from 3 wraps to 0. The reported direction follows the change of
    // index and not the key: 3 to 0 gives -1 and 0 to 3 gives 1. An unchanged index counts as 1,
    // so a move of -1 held at row 0 also reports 1.
    const Case cases[] = {
        {"down past the end wraps", true, 3, 1, {}, 0, -1},
        {"up past the start wraps", true, 0, -1, {}, 3, 1},
        {"no loop clamps at the end", false, 3, 1, {}, 3, 1},
        {"no loop clamps at the start", false, 0, -1, {}, 0, 1},
        {"an inactive row is skipped", true, 0, 1, {1}, 2, 1},
        {"skipping wraps even without looping", false, 2, 1, {3}, 0, -1},
    };
    for (const Case& c : cases) {
        OptionsMenu& m = Menu(4);
        m.m_LoopSelection = c.loop;
        m.SetSelectionIndex(c.start);
        for (int i : c.inactive) m.options[static_cast<size_t>(i)].active = false;
        int direction = 0;
        m.moveEvent = [&](int d) { direction = d; };
        // Read after the starting row is set, so that only the move itself is counted.
        const int soundsBefore = m.MoveSounds();
        m.MoveSelectionIndex(c.move);
        EXPECT_EQ(m.SelectionIndex(), c.end) << c.name;
        EXPECT_EQ(direction, c.direction) << c.name;
        EXPECT_EQ(m.MoveSounds(), soundsBefore + 1) << c.name;   // sounds even against the end
    }
}

TEST_F(OptionsMenuTest, HoldingMovesOnceThenRepeatsAfterTheWait)
{
    OptionsMenu& m = Menu(10);
    m.SetSelectionIndex(0);
    const float dt = 1.0f / 60.0f;
    std::vector<int> movedAtFrame;
    int last = m.SelectionIndex();
    // 140 frames are enough for the press and two repeats: the first repeat needs 1 s + 0.5 s = 90
    // frames after frame 1, the second 30 more. A third would come near frame 151.
    for (int f = 1; f <= 140; ++f) {   // 2.33 s held
        m.StepHold(false, true, dt);
        if (m.SelectionIndex() != last) movedAtFrame.push_back(f);
        last = m.SelectionIndex();
    }
    // The press, then repeats once the wait of 1 s and then each 0.5 s have passed.
    ASSERT_EQ(movedAtFrame.size(), 3u);
    EXPECT_EQ(movedAtFrame[0], 1);
    // The tolerance of one frame is there because 1/60 is not exact in a float, so the summed time
    // can cross a limit one step early or late.
    EXPECT_NEAR(movedAtFrame[1], 91, 1);
    EXPECT_NEAR(movedAtFrame[2], 121, 1);
    // A step with neither direction held is the release. The hold ended on row 3, so the fresh
    // press gives row 4 without any wait.
    m.StepHold(false, false, dt);
    m.StepHold(false, true, dt);   // a new press moves at once
    EXPECT_EQ(m.SelectionIndex(), 4);
}
TEST_F(OptionsMenuTest, AGreyedRowRefusesWithTheErrorSoundAndAnOrdinaryRowActivates)
{
    OptionsMenu& m = Menu(2);
    int fired = 0;
    for (auto& row : m.options) row.activateEvent = [&fired] { ++fired; };
    m.options[1].m_ForceGreyOut = true;
    // No frame runs in this test, so the grey state is brought up to date by a direct call.
    m.UpdateGreyedOutOptions(true);
    struct Case {
        int row;
        bool muted;
        int fired, errors;
    };
    // The last case shows that mute does not stop the error sound from being counted, unlike the
    // move sound, which a muted menu leaves out.
    const Case cases[] = {{0, false, 1, 0}, {1, false, 0, 1}, {1, true, 0, 1}};
    for (const Case& c : cases) {
        fired = 0;
        m.mute = c.muted;
        m.SetSelectionIndex(c.row);
        const int errorsBefore = m.ErrorSounds();
        m.InvokeSelectedOption();
        EXPECT_EQ(fired, c.fired) << "row " << c.row << " muted " << c.muted;
        EXPECT_EQ(m.ErrorSounds() - errorsBefore, c.errors) << "row " << c.row;
    }
    m.LockInput(true);
    m.InvokeSelectedOption();
    m.SetSelectionIndex(0);   // selecting unlocks
    EXPECT_FALSE(m.locked);
}

TEST_F(OptionsMenuTest, BackClosesToTheFirstRowUnlessPreventedOrIgnored)
{
    struct Case {
        bool prevent, ignore;
        bool closes;
    };
    // Each case starts on row 2, so a return to row 0 can be told from no change. Either flag
    // alone is enough to keep the menu open and the selection where it was.
    const Case cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        OptionsMenu& m = Menu(3);
        int closed = 0;
        m.backEvent = [&closed] { ++closed; };
        m.preventClose = c.prevent;
        m.ignoreBackButton = c.ignore;
        m.SetSelectionIndex(2);
        // The argument says whether back was pressed; without a press nothing closes, whatever the
        // flags are.
        m.CheckForClose(false);
        EXPECT_EQ(closed, 0);
        m.CheckForClose(true);
        EXPECT_EQ(closed, c.closes ? 1 : 0) << c.prevent << c.ignore;
        EXPECT_EQ(m.SelectionIndex(), c.closes ? 0 : 2);
        EXPECT_FALSE(m.mute);
    }
}

TEST_F(OptionsMenuTest, RowsShowByInputModeAndStageAndTheDefaultRowIsSelectedOnEnable)
{
    using Mode = OptionsMenu::InputMode;
    struct Case {
        Mode mode;
        int stage;
        std::vector<bool> shown;   // rows: keyboard only, touch only, controller only, everywhere but the hub
    };
    const Case cases[] = {
        {Mode::KEYBOARD, 1, {true, false, false, true}},
        {Mode::TOUCH, 1, {false, true, false, true}},
        {Mode::CONTROLLER, 0, {false, false, true, false}},
    };
    // StageNumber() hands out a reference to state shared by the whole program, so the old value
    // is kept and put back at the end; otherwise later tests would run in the stage of the last
    // case.
    const int oldStage = StageLink::StageNumber();
    for (const Case& c : cases) {
        StageLink::StageNumber() = c.stage;
        engine::SceneObject& o = world.CreateObject("menu");
        // Switched off while rows are added, so that the enable step further down evaluates the
        // full list and the default row in one go.
        o.SetActive(false);
        auto& m = o.AddComponent<OptionsMenu>();
        m.m_InputModeSource = [&c] { return c.mode; };
        // The columns are keyboard, touch and controller. Row 3 accepts all three, so only its
        // stage rule can hide it, as in the case with stage 0.
        const bool flags[4][3] = {{true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
        for (int i = 0; i < 4; ++i) {
            OptionsMenu::OptionsMenuOption row{"row " + std::to_string(i)};
            row.rect = &o.CreateChild(row.name);
            row.pc = flags[i][0];
            row.touch = flags[i][1];
            row.controller = flags[i][2];
            row.hideInOverworld = i == 3;
            m.AddOption(row);
        }
        m.SetDefaultSelectionIndex(3);
        o.SetActive(true);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(m.IsRowActive(i), c.shown[static_cast<size_t>(i)]) << "row " << i;
        // The default row, or the nearest shown one before it.
        int expected = 3;
        while (expected > 0 && !c.shown[static_cast<size_t>(expected)]) --expected;
        // In the controller case row 3 is hidden in stage 0, so the search steps back to row 2. In
        // the other two cases the default row itself is shown.
        EXPECT_EQ(m.SelectionIndex(), expected);
        EXPECT_EQ(m.MoveSounds(), 0);   // the enable selection is silent
        // A row whose object is gone leaves the list at the next evaluation.
        engine::Destroy(m.options[0].rect.Get());
        RunFrame(1.0 / 60.0);
        m.UpdateAvailableOptions();
        // Hidden rows stay in the list and keep their index; only the row without an object is
        // removed, so 3 of 4 remain in every case.
        EXPECT_EQ(m.options.size(), 3u);
    }
    StageLink::StageNumber() = oldStage;
}

TEST_F(OptionsMenuTest, RowsShowByPlatformEnablerAndFilter)
{
    using Mode = OptionsMenu::InputMode;
    using E = OptionsMenu::PLATFORM_ENABLER;
    using F = OptionsMenu::PLATFORM_FILTER;
    using I = OptionsMenu::CURRENT_INPUT_FILTER;
    struct Row {
        bool enabler, filter;
        int32_t flags, inputFlags;
        bool hideOnTVOS;
    };
    // 0: enabler PC only (no touch or controller bit); 1: enabler iOS with touch; 2: enabler everything but tvOS;
    // 3: filter PC; 4: filter mobile with touch; 5: plain keyboard row hidden on tvOS. Rows without an input
    // bit hide in touch and controller modes.
    const Row rows[] = {
        {true, false, E::ALLOWED_ON_PC, 0, false},
        {true, false, E::ALLOWED_ON_IOS, I::ALLOWED_WITH_TOUCHSCREEN_ACTIVE, false},
        {true, false, 0x7FFFFFFF & ~E::ALLOWED_ON_TVOS, 0, false},
        {false, true, F::ALLOWED_ON_PC, 0, false},
        {false, true, F::ALLOWED_ON_MOBILE_PLATFORM, I::ALLOWED_WITH_TOUCHSCREEN_ACTIVE, false},
        {false, false, 0, 0, true},
    };
    struct Case {
        const char* what;
        OptionsMenu::Platform platform;
        std::vector<bool> shown;
    };
    // After the mode, the values stand for an active controller, a mobile device, a TV and an
    // Apple device, as the case names show. An active controller outranks the keyboard mode, so
    // the second case hides every row. On a Mac the PC bit of an enabler does not count, which
    // hides row 0, while the PC bit of a filter does, which shows row 3.
    const Case cases[] = {
        {"pc keyboard", {Mode::KEYBOARD, false, false, false, false}, {true, false, true, true, false, true}},
        {"pc controller", {Mode::KEYBOARD, true, false, false, false}, {false, false, false, false, false, false}},
        {"mac keyboard", {Mode::KEYBOARD, false, false, false, true}, {false, false, true, true, false, true}},
        {"iphone touch", {Mode::TOUCH, false, true, false, true}, {false, true, false, false, true, false}},
        // A phone that is not Apple's asks no platform bit of an enabler row.
        {"android touch", {Mode::TOUCH, false, true, false, false}, {false, true, false, false, true, false}},
        {"android keyboard", {Mode::KEYBOARD, false, true, false, false}, {true, true, true, false, true, true}},
        // On a TV every row without an enabler shows unless it hides there.
        {"tv", {Mode::KEYBOARD, false, true, true, true}, {false, false, false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& o = world.CreateObject("menu");
        o.SetActive(false);
        auto& m = o.AddComponent<OptionsMenu>();
        // The capture refers to an element of the array, which lives as long as the loop, so menus
        // of earlier cases that are still in the world keep a valid source.
        m.m_PlatformSource = [&c] { return c.platform; };
        engine::SceneObject& touchOnly = o.CreateChild("touch only");
        m.touchOnlyObjects.push_back(&touchOnly);
        for (const Row& r : rows) {
            OptionsMenu::OptionsMenuOption row{"row"};
            row.rect = &o.CreateChild("row");
            row.m_UsePlatformEnabler = r.enabler;
            row.m_UsePlatformFilter = r.filter;
            // The same flags column feeds either mask, so each value must come from the
            // enumeration of the mask its row uses.
            if (r.enabler) row.m_PlatformEnabler = r.flags;
            if (r.filter) row.m_PlatformFilter = r.flags;
            row.m_CurrentInputFilter = r.inputFlags;
            row.pc = true;
            row.touch = row.controller = false;
            row.hideOnTVOS = r.hideOnTVOS;
            m.AddOption(row);
        }
        o.SetActive(true);
        for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(m.IsRowActive(static_cast<int>(i)), c.shown[i]) << "row " << i;
        // An active controller hides touch-only objects even when the mode is TOUCH.
        EXPECT_EQ(touchOnly.ActiveSelf(), c.platform.mode == Mode::TOUCH && !c.platform.controllerActive);
    }
}

TEST_F(OptionsMenuTest, RowsGreyOutWhileTheirConditionHolds)
{
    using G = OptionsMenu::GREY_OUT_CONDITION;
    bool cutscene = false;
    // This hook is static and captures a local variable, so it has to be cleared before the test
    // returns.
    OptionsMenu::s_CutscenePlaying = [&cutscene] { return cutscene; };
    engine::SceneObject& o = world.CreateObject("menu");
    o.SetActive(false);
    auto& m = o.AddComponent<OptionsMenu>();
    const int32_t conditions[] = {0, G::CUTSCENE_PLAYING, G::NO_CONTROLLER};
    int fired = 0;
    for (int32_t condition : conditions) {
        OptionsMenu::OptionsMenuOption row{"row"};
        row.rect = &o.CreateChild("row");
        row.m_GreyOutCondition = condition;
        row.m_GreyOutText = &row.rect->AddComponent<engine::TextLabel>();
        row.m_GreyOutToggle = &o.CreateChild("toggle").AddComponent<engine::Toggle>();
        row.m_GreyOutImages.push_back(&o.CreateChild("image").AddComponent<engine::UiImage>());
        row.activateEvent = [&fired] { ++fired; };
        m.AddOption(row);
    }
    o.SetActive(true);
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    struct Case {
        bool cutscene;
        std::vector<bool> greyed;   // no controller map is plugged in, so that condition always holds
    };
    // The third case repeats the first, to show that colours and the toggle come back once the
    // cutscene ends.
    const Case cases[] = {{false, {false, false, true}}, {true, {false, true, true}}, {false, {false, false, true}}};
    for (const Case& c : cases) {
        cutscene = c.cutscene;
        RunFrame(1.0 / 60.0);   // the frame step notices the change
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("row " + std::to_string(i) + (c.cutscene ? " in a cutscene" : ""));
            const auto& row = m.options[static_cast<size_t>(i)];
            const bool g = c.greyed[static_cast<size_t>(i)];
            EXPECT_EQ(m.IsGreyedOut(i), g);
            EXPECT_EQ(row.m_GreyOutText->GetColor(), g ? grey : engine::Color::White());
            EXPECT_EQ(row.m_GreyOutImages[0]->GetColor(), g ? grey : engine::Color::White());
            EXPECT_EQ(row.m_GreyOutToggle->IsInteractable(), !g);
            // The last argument selects at once, so the invoke below acts on this row without a
            // frame in between. A greyed row can still be selected; it just does not activate.
            m.SetSelectionIndex(i, true, true);
            fired = 0;
            m.InvokeSelectedOption();
            EXPECT_EQ(fired, g ? 0 : 1);
        }
    }
    // Left in place, the hook would refer to a variable that no longer exists, and the next menu
    // to ask about a cutscene would read it.
    OptionsMenu::s_CutscenePlaying = nullptr;
}

TEST_F(OptionsMenuTest, TheFrameMovesOntoTheRowAtTheEndOfTheFrameAndThenTheRowIsSelected)
{
    engine::SceneObject& o = world.CreateObject("menu");
    auto& m = o.AddComponent<OptionsMenu>();
    engine::SceneObject& frame = o.CreateChild("frame");
    m.selectionRect = &frame;
    // All four offsets differ, so a swapped side or corner would show in the comparison below.
    m.selectionRectOffsetMin = {-3.0f, -1.0f};
    m.selectionRectOffsetMax = {3.0f, 2.0f};
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        OptionsMenu::OptionsMenuOption row{"row " + std::to_string(i)};
        row.rect = &o.CreateChild(row.name);
        row.selectEvent = [&events, i] { events.push_back("select " + std::to_string(i)); };
        row.selectEventIndex = [&events](int index) { events.push_back("index " + std::to_string(index)); };
        row.deselectEvent = [&events, i] { events.push_back("deselect " + std::to_string(i)); };
        m.AddOption(row);
    }
    // Lets the first selection finish. Its events are then discarded, and row 0 is the row the
    // first case leaves.
    RunFrame(1.0 / 60.0);
    events.clear();
    struct Case {
        const char* what;
        bool instant;
        bool menuActive;
        int row;
        std::vector<std::string> atOnce, afterFrame;
    };
    // Leaving a row is reported at once in all cases. Arrival waits for the end of the frame
    // unless the selection is instant. With the menu inactive the index still changes, but no
    // select event follows and the frame stays put. The cases build on each other: the selection
    // goes 0, 1, 2, 0, which is why each one names the row before it.
    const Case cases[] = {
        {"a player's move", false, true, 1, {"deselect 0"}, {"deselect 0", "select 1", "index 1"}},
        {"instant", true, true, 2, {"deselect 1", "select 2", "index 2"}, {"deselect 1", "select 2", "index 2"}},
        {"inactive menu", false, false, 0, {"deselect 2"}, {"deselect 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        o.SetActive(c.menuActive);
        // Read after the menu is switched on or off, so that only the selection could account for
        // a different parent.
        engine::SceneObject* frameParentBefore = frame.Parent();
        m.SetSelectionIndex(c.row, false, c.instant);
        EXPECT_EQ(events, c.atOnce);
        RunFrame(1.0 / 60.0);
        EXPECT_EQ(events, c.afterFrame);
        EXPECT_EQ(m.SelectionIndex(), c.row);
        if (c.menuActive) {
            EXPECT_EQ(frame.Parent(), m.options[static_cast<size_t>(c.row)].rect.Get());
            EXPECT_EQ(engine::RectOf(frame).OffsetMin(), m.selectionRectOffsetMin);
            EXPECT_EQ(engine::RectOf(frame).OffsetMax(), m.selectionRectOffsetMax);
        } else {
            EXPECT_EQ(frame.Parent(), frameParentBefore);
        }
    }
    // Before the owner destroys its rows the frame goes home.
    o.SetActive(true);
    // The frame is a child of a row by now and would go with it, so it is moved back under the
    // menu and hidden.
    m.SaveSelectionRect();
    EXPECT_EQ(frame.Parent(), &o);
    EXPECT_FALSE(frame.ActiveSelf());
}

TEST_F(OptionsMenuTest, ARowButtonSelectsAndActivatesItsRow)
{
    struct Case {
        bool muteMoveSound;
        bool onRelease;
        int moveSounds;
    };
    const Case cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 1}};
    for (const Case& c : cases) {
        engine::SceneObject& o = world.CreateObject("menu");
        auto& m = o.AddComponent<OptionsMenu>();
        int fired = 0;
        SimpleButton* button = nullptr;
        for (int i = 0; i < 3; ++i) {
            OptionsMenu::OptionsMenuOption row{"row"};
            row.rect = &o.CreateChild("row");
            // Overwritten on each pass, so after the loop it points to the button of row 2.
            row.button = button = &row.rect->AddComponent<SimpleButton>();
            row.buttonOnRelease = c.onRelease;
            row.m_MuteSetSelectionSoundOnSelect = c.muteMoveSound;
            // Adding the row number tells the rows apart: 2 means row 2 fired once, while a second
            // firing would give 4.
            row.activateEvent = [&fired, i] { fired += i; };
            m.AddOption(row);
        }
        RunFrame(1.0 / 60.0);
        const int sounds = m.MoveSounds();
        engine::PointerEventData e;
        button->OnPointerDown(e);   // the last row's button
        // With buttonOnRelease the press is not enough, so the click is sent as well and one more
        // frame is run before checking.
        if (c.onRelease) button->OnPointerClick(e);
        RunFrame(1.0 / 60.0);
        if (c.onRelease) RunFrame(1.0 / 60.0);
        EXPECT_EQ(m.SelectionIndex(), 2) << c.muteMoveSound << c.onRelease;
        EXPECT_EQ(fired, 2) << c.muteMoveSound << c.onRelease;
        EXPECT_EQ(m.MoveSounds() - sounds, c.moveSounds) << c.muteMoveSound << c.onRelease;
        // The menu is removed so that the next case runs with its own menu alone.
        engine::Destroy(&o);
        RunFrame(1.0 / 60.0);
    }
}

TEST_F(OptionsMenuTest, CustomNavigationSendsUpAndDownToTheRow)
{
    OptionsMenu& m = Menu(3);
    m.customNavigation = true;
    std::vector<std::string> events;
    m.options[0].upEvent = [&events] { events.push_back("row up"); };
    m.options[0].downEvent = [&events] { events.push_back("row down"); };
    m.generalUpEvent = [&events] { events.push_back("general up"); };
    m.generalDownEvent = [&events] { events.push_back("general down"); };
    const float dt = 1.0f / 60.0f;
    m.StepHold(true, false, dt);
    // The released step separates the two presses, so each direction counts as a new press and
    // fires its events once, with no hold timing involved.
    m.StepHold(false, false, dt);
    m.StepHold(false, true, dt);
    EXPECT_EQ(m.SelectionIndex(), 0);
    // The general event fires inside the row call and again for the step.
    const std::vector<std::string> expected{"row up", "general up", "general up", "row down", "general down", "general down"};
    EXPECT_EQ(events, expected);
}

TEST_F(OptionsMenuTest, AMenuMutesTheOthersOnItsList)
{
    std::vector<OptionsMenu*> menus{&Menu(1), &Menu(1), &Menu(1)};
    OptionsMenu& owner = Menu(1);
    for (OptionsMenu* m : menus) owner.m_MuteList.push_back(m);
    engine::LogCapture log;
    // The number is a position in the mute list: entry 1 is the one left unmuted and both its
    // neighbours are muted.
    owner.MuteAllExceptFromList(1);
    EXPECT_TRUE(menus[0]->mute);
    EXPECT_FALSE(menus[1]->mute);
    EXPECT_TRUE(menus[2]->mute);
    EXPECT_TRUE(log.Contains("menu SetMute: True"));
    EXPECT_TRUE(log.Contains("menu SetMute: False"));
    owner.UnmuteFromList(0);
    EXPECT_FALSE(menus[0]->mute);
    owner.MuteFromList(1);
    EXPECT_TRUE(menus[1]->mute);
    owner.MuteFromList(7);   // no such menu: nothing
    // A muted menu's moves make no sound.
    const int before = menus[1]->MoveSounds();
    // The menu has a single row, but a move against the end normally counts a sound too, so the
    // unchanged count is due to the mute.
    menus[1]->MoveSelectionIndex(1);
    EXPECT_EQ(menus[1]->MoveSounds(), before);
}

// Ten rows of 10 in a viewport of 30, the content hanging from the viewport's top.
class OptionsMenuScrollTest : public OptionsMenuTest {
protected:
    // Content and rows are anchored at the top centre, so positions run downwards from 0: row 0
    // has its centre at -5, row 2 at -25 and row 9 at -95. The content is 100 high in a viewport
    // of 30, which leaves 70 to scroll. The menu sits on the viewport object itself, so the test
    // can use the menu's rectangle as the visible area.
    void SetUp() override
    {
        engine::SceneObject& viewport = world.CreateObject("viewport");
        engine::RectOf(viewport).SetSizeDelta({100.0f, 30.0f});
        engine::SceneObject& content = viewport.CreateChild("content");
        engine::RectTransform& c = engine::RectOf(content);
        c.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        c.SetPivot({0.5f, 1.0f});
        c.SetSizeDelta({100.0f, 100.0f});
        m_Menu = &viewport.AddComponent<OptionsMenu>();
        m_Menu->m_ContentPanel = &content;
        m_Menu->m_Scrollbar = &viewport.CreateChild("scrollbar").AddComponent<engine::Slider>();
        m_Menu->selectionRect = &viewport.CreateChild("frame");
        for (int i = 0; i < 10; ++i) {
            OptionsMenu::OptionsMenuOption row{"row " + std::to_string(i)};
            row.rect = &content.CreateChild(row.name);
            engine::RectTransform& r = engine::RectOf(*row.rect);
            r.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
            r.SetSizeDelta({100.0f, 10.0f});
            r.SetAnchoredPosition({0.0f, -5.0f - 10.0f * static_cast<float>(i)});
            m_Menu->AddOption(row);
        }
        RunFrame(1.0 / 60.0);
    }
    OptionsMenu* m_Menu = nullptr;
};

TEST_F(OptionsMenuScrollTest, TheListScrollsWhenTheSelectionLeavesTheViewport)
{
    struct Step {
        const char* what;
        int move;        // rows down, or a jump with SetSelectionIndex when `jump` is set
        bool jump;
        float value;     // the scrollbar afterwards
    };
    // The steps run on one menu and depend on their order. When a scroll is needed, the bar goes
    // to 1 - row / 9, with 9 as the last index: row 2 gives 0.778, row 4 gives 0.556 and row 9
    // gives 0. A selection already in view leaves the bar alone, so row 3 keeps the value of row
    // 2.
    const Step steps[] = {
        {"row 1 is in view", 1, false, 1.0f},
        {"row 2 is cut off", 1, false, 1.0f - 2.0f / 9.0f},
        {"row 3 came in with row 2", 1, false, 1.0f - 2.0f / 9.0f},
        {"row 4", 1, false, 1.0f - 4.0f / 9.0f},
        {"the last row", 9, true, 0.0f},
        {"back to the top", 0, true, 1.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.jump) m_Menu->SetSelectionIndex(s.move);
        else m_Menu->MoveSelectionIndex(s.move);
        // The scroll is checked after a frame, once the selection has been carried through to the
        // bar and the content.
        RunFrame(1.0 / 60.0);
        EXPECT_NEAR(m_Menu->ScrollValue(), s.value, 1e-5f);
        EXPECT_NEAR(m_Menu->m_Scrollbar->Value(), s.value, 1e-5f);
        // The selected row is inside the viewport once scrolled.
        const engine::Vec2 p = engine::RectOf(*m_Menu->options[static_cast<size_t>(m_Menu->SelectionIndex())].rect).CanvasPosition();
        const engine::Rect view = engine::RectOf(m_Menu->GetObject()).CanvasRect();
        EXPECT_TRUE(view.Contains(p)) << p.y;
    }
}
} // namespace
