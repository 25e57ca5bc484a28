#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "foundation/links/StageLink.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
class OptionsMenuTest : public engine::test::WorldTest {
protected:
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
    for (int f = 1; f <= 140; ++f) {   // 2.33 s held
        m.StepHold(false, true, dt);
        if (m.SelectionIndex() != last) movedAtFrame.push_back(f);
        last = m.SelectionIndex();
    }
    // The press, then repeats once the wait of 1 s and then each 0.5 s have passed.
    ASSERT_EQ(movedAtFrame.size(), 3u);
    EXPECT_EQ(movedAtFrame[0], 1);
    EXPECT_NEAR(movedAtFrame[1], 91, 1);
    EXPECT_NEAR(movedAtFrame[2], 121, 1);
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
    struct Case {
        int row;
        bool muted;
        int fired, errors;
    };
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
    const Case cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        OptionsMenu& m = Menu(3);
        int closed = 0;
        m.backEvent = [&closed] { ++closed; };
        m.preventClose = c.prevent;
        m.ignoreBackButton = c.ignore;
        m.SetSelectionIndex(2);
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
    const int oldStage = StageLink::StageNumber();
    for (const Case& c : cases) {
        StageLink::StageNumber() = c.stage;
        engine::SceneObject& o = world.CreateObject("menu");
        o.SetActive(false);
        auto& m = o.AddComponent<OptionsMenu>();
        m.m_InputModeSource = [&c] { return c.mode; };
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
        EXPECT_EQ(m.SelectionIndex(), expected);
        EXPECT_EQ(m.MoveSounds(), 0);   // the enable selection is silent
        // A row whose object is gone leaves the list at the next evaluation.
        engine::Destroy(m.options[0].rect.Get());
        RunFrame(1.0 / 60.0);
        m.UpdateAvailableOptions();
        EXPECT_EQ(m.options.size(), 3u);
    }
    StageLink::StageNumber() = oldStage;
}
} // namespace
