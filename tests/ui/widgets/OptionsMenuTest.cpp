#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/WorldTest.hpp"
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
} // namespace
