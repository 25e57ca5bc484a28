/*
 * Drives the canvas's row of gold gears and reads back which slots show as an array of flags. Each
 * check first forces a known row, then launches a trail, hides gears or changes the stage's count,
 * and compares the row with the one expected. A flying trail is a child of the canvas, so its
 * arrival is seen by running frames until no such child is left. The last test is apart from the
 * row: it steps a sparkle with running and with stopped game time.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/World.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/GearCounter.hpp"
#include "ui/hud/UIItemSparkleMove.hpp"

namespace {
using Shown = std::array<bool, GearCounter::kGearCount>;

class GearCounterTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        m_Gears = m_Canvas->m_GearCounter.Get();
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests may
        // use m_Gears without checking it.
        ASSERT_NE(m_Gears, nullptr);
    }
    void TearDown() override { SaveManager::ResetForTests(); }
    Shown Gears() const
    {
        Shown s{};
        for (int i = 0; i < GearCounter::kGearCount; ++i) s[static_cast<size_t>(i)] = m_Gears->IsGearShown(i);
        return s;
    }
    void Show(const Shown& s)
    {
        // The loop below only turns slots on, so without this the gears of the case before would
        // stay in the row.
        m_Gears->HideAllGoldGears();
        for (int i = 0; i < GearCounter::kGearCount; ++i) {
            if (s[static_cast<size_t>(i)]) m_Gears->ShowGear(i);
        }
    }
    int Trails() const
    {
        int n = 0;
        for (int i = 0; i < m_Canvas->GetObject().ChildCount(); ++i) {
            if (m_Canvas->GetObject().Child(i)->Name() == "trail effect") ++n;
        }
        return n;
    }
    UICanvas* m_Canvas = nullptr;
    GearCounter* m_Gears = nullptr;
};

TEST_F(GearCounterTest, AGearFliesIntoItsSlotAndShowsOnArrival)
{
    struct Case {
        Shown before;
        int index;
        int trails;   // 0: an index outside the row is ignored
        Shown after;
    };
    const Case cases[] = {
        {{false, false, false}, 0, 1, {true, false, false}},
        {{true, false, false}, 1, 1, {true, true, false}},
        {{true, true, false}, 2, 1, {true, true, true}},
        {{false, false, false}, 2, 1, {false, false, true}},
        {{true, false, false}, -1, 0, {true, false, false}},
        {{true, false, false}, 3, 0, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Show(c.before);
        // Indices -1 and 3 lie just outside slots 0 to 2: no trail is made and the row stays as it
        // was.
        m_Gears->StartAddingSequence({-150.0f, -60.0f, 0.0f}, c.index);
        EXPECT_EQ(Trails(), c.trails);
        EXPECT_EQ(Gears(), c.before);   // not before the trail arrives
        // The limit of 600 frames (10 s) keeps a trail that never arrives from hanging the test;
        // the check below then fails instead.
        for (int frame = 0; frame < 600 && Trails() > 0; ++frame) RunFrame(1.0 / 60.0);
        EXPECT_EQ(Trails(), 0);
        EXPECT_EQ(Gears(), c.after);
    }
}

TEST_F(GearCounterTest, HidingTakesTheLatestGearOrAll)
{
    struct Case {
        Shown before;
        Shown afterLatest;
    };
    const Case cases[] = {
        {{true, true, false}, {true, false, false}},
        {{true, true, true}, {true, true, false}},
        {{true, false, true}, {true, false, false}},
        {{true, false, false}, {false, false, false}},
        {{false, false, false}, {false, false, false}},
    };
    for (const Case& c : cases) {
        Show(c.before);
        // The latest gear is the highest slot shown, not the second of two: with slots 0 and 2 on,
        // slot 2 goes. An empty row stays empty.
        m_Gears->HideLatestGear();
        EXPECT_EQ(Gears(), c.afterLatest);
        Show(c.before);
        m_Gears->HideAllGoldGears();
        EXPECT_EQ(Gears(), (Shown{false, false, false}));
    }
}

TEST_F(GearCounterTest, TheDeveloperCountShowsTheFirstGearsUpToThree)
{
    struct Case {
        int amount;
        Shown after;
    };
    const Case cases[] = {
        {-1, {false, false, false}}, {0, {false, false, false}}, {1, {true, false, false}},
        {2, {true, true, false}},    {3, {true, true, true}},    {7, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        m_Gears->HideAllGoldGears();
        m_Gears->Debug_AddGoldGears(c.amount);
        EXPECT_EQ(Gears(), c.after);
    }
}

TEST_F(GearCounterTest, TheRowEmptiesOnlyWhenTheStageCountsNoGears)
{
    const Shown two{true, true, false};
    Show(two);
    m_Gears->UpdateGoldGears();   // no stage: nothing to go by
    EXPECT_EQ(Gears(), two);

    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    RunFrame(1.0 / 60.0);   // the canvas empties the row for the new stage
    EXPECT_EQ(Gears(), (Shown{false, false, false}));

    struct Case {
        int collected;
        Shown after;
    };
    const Case cases[] = {{2, two}, {1, two}, {0, {false, false, false}}};
    for (const Case& c : cases) {
        Show(two);
        // The count is no number of gears to draw: with two shown and one collected both stay, and
        // only a count of 0 clears the row.
        stage.m_TotalGearsCollectedInStage = c.collected;
        m_Gears->UpdateGoldGears();
        EXPECT_EQ(Gears(), c.after) << c.collected;
    }
    // The same stage keeps its row from frame to frame.
    Show(two);
    // Clearing for a new stage happens once, so a second frame with the same stage must leave the
    // gears alone.
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(Gears(), two);
}

TEST_F(GearCounterTest, TheSparkleRisesTwoUnitsASecondOfGameTime)
{
    engine::SceneObject& sparkle = world.CreateObject("sparkle");
    sparkle.SetPosition(engine::Vec3{5.0f, 10.0f, 0.0f});
    sparkle.AddComponent<UIItemSparkleMove>();
    // 50 frames of 0.02 s make one second, so y goes from 10 to 12.
    for (int i = 0; i < 50; ++i) RunFrame(0.02);
    EXPECT_NEAR(sparkle.Position().y, 12.0f, 1e-3f);
    EXPECT_FLOAT_EQ(sparkle.Position().x, 5.0f);
    // With time stopped, ten more frames must add nothing; unscaled they would add 0.4. The scale
    // is shared by the whole program, so it goes back to 1 afterwards.
    engine::Time::SetTimeScale(0.0);
    for (int i = 0; i < 10; ++i) RunFrame(0.02);
    engine::Time::SetTimeScale(1.0);
    EXPECT_NEAR(sparkle.Position().y, 12.0f, 1e-3f);
}
} // namespace
