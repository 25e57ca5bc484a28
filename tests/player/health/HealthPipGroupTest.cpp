/*
 * Tests how a HealthBar splits its pips into rows of ten, greys and slides the rows below the
 * active one, and runs pops, wobbles and adding sequences. Health lives in the static
 * StageController while the bar holds the pip counts, so the tests set the counts, then the
 * health, then call UpdatePipSprites to bring the two together. Row fades and wobbles advance
 * through OnUpdate in frames of 1/60 s, delayed pops through OnFixedUpdate in steps of 0.02 s.
 * Both fixtures restore the shared health in TearDown, since it outlives each bar.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "player/health/HealthBar.hpp"
#include "stage/StageController.hpp"

namespace {

class HealthPipGroupTest : public ::testing::Test {
protected:
    void SetUp() override { bar.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile); }
    void TearDown() override { StageController::SetHealth(StageController::kStartHealth); }

    void Build(int perm, int health)
    {
        bar.UpdateNumberOfPips(perm, 0, true, 0);
        StageController::SetHealth(health);
        bar.UpdatePipSprites(-1);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) bar.OnUpdate(1.0f / 60.0f, false);
    }
    std::vector<int> RowSizes() const
    {
        std::vector<int> out;
        for (const auto& g : bar.Groups()) out.push_back(g->GetNumPips());
        return out;
    }

    HealthBar bar;
};

TEST_F(HealthPipGroupTest, RowsOfTenWithTheActiveRowOnTop)
{
    Build(23, 27);   // health ends in pip 14
    EXPECT_EQ(RowSizes(), (std::vector<int>{10, 10, 3}));
    // At two units per pip, 27 units fill 13 pips and half of the next, index 13, and 13 / 10
    // gives row 1.
    ASSERT_EQ(bar.GetActiveGroupIndex(), 1);
    const auto& g = bar.Groups();
    // Drawn order: the rows below the active one first, the active row last, so on top.
    EXPECT_EQ(bar.GetGroupsInSiblingOrder(), (std::vector<HealthPipGroup*>{g[2].get(), g[0].get(), g[1].get()}));
    EXPECT_EQ(g[1]->m_SiblingIndex, 2);
    EXPECT_EQ(g[2]->m_SiblingIndex, 0);
    // The row below the active one is new, so it starts greyed at once, and sits 2 lower.
    EXPECT_FLOAT_EQ(g[2]->CurGreyOutIntensity(), 0.5f);
    EXPECT_TRUE(g[0]->shouldBeGreyedOut);
    EXPECT_FALSE(g[1]->shouldBeGreyedOut);
    EXPECT_FLOAT_EQ(g[2]->RootPos.x, 4.0f);
    // Two rows down at -6 a row. The extra -2 for a greyed row is kept apart in TargetOffset, so
    // the row settles at -12 - 2 = -14.
    EXPECT_FLOAT_EQ(g[2]->RootPos.y, -12.0f);
    EXPECT_FLOAT_EQ(g[2]->TargetOffset.y, -2.0f);
    EXPECT_FLOAT_EQ(g[1]->TargetOffset.y, 0.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(g[2]->m_AnchoredPosition.y, -14.0f);
    // Row 0 fades from its old state instead of starting grey. At 0.0625 a frame it needs 8 frames
    // to reach 0.5, well within these 30.
    EXPECT_FLOAT_EQ(g[0]->CurGreyOutIntensity(), 0.5f);
    EXPECT_FLOAT_EQ(g[1]->CurGreyOutIntensity(), 0.0f);
    // Pips sit at 12-unit steps in their row.
    EXPECT_FLOAT_EQ(bar.PipAt(13)->m_LocalPosition.x, 36.0f);
    EXPECT_EQ(bar.PipAt(13)->Group, g[1].get());
}

TEST_F(HealthPipGroupTest, AnExtraPipIsTackedAfterTheTenthPlace)
{
    Build(23, 27);
    HealthPipExtraPip& extra = bar.AddExtraPip(std::make_unique<HealthPipExtraPip>());
    bar.RedistributePipsInGroups();
    // A tacked pip is left out of its row's count, so the full row still reports ten. Its x of 120
    // is ten steps of 12, one place past the last regular pip at 108.
    EXPECT_EQ(RowSizes(), (std::vector<int>{10, 10, 3}));
    ASSERT_EQ(bar.TackedExtraPips().size(), 1u);
    EXPECT_EQ(extra.Group, bar.Groups()[1].get());
    EXPECT_FLOAT_EQ(extra.m_LocalPosition.x, 120.0f);   // step 10
    // In a short last row it joins the row after the last pip.
    bar.DestroyExtraPip(extra);
    // The same bar shrinks to 13 pips in rows of 10 and 3. 22 units end in pip index 10, so the
    // short row 1 is the active one and has room for the extra pip at index 13.
    Build(13, 22);
    HealthPipExtraPip& second = bar.AddExtraPip(std::make_unique<HealthPipExtraPip>());
    bar.RedistributePipsInGroups();
    EXPECT_TRUE(bar.TackedExtraPips().empty());
    EXPECT_EQ(bar.GetIndexOfPipInGroupedList(second), 13);
    EXPECT_EQ(second.Group, bar.Groups()[1].get());
    EXPECT_EQ(RowSizes(), (std::vector<int>{10, 4}));
}

TEST_F(HealthPipGroupTest, ALostRowFadesAndSlides)
{
    Build(13, 22);   // eleven pips: row 1 active
    ASSERT_EQ(bar.GetActiveGroupIndex(), 1);
    Frames(30);
    HealthPipGroup& row1 = *bar.Groups()[1];
    ASSERT_FLOAT_EQ(row1.CurGreyOutIntensity(), 0.0f);
    ASSERT_FLOAT_EQ(row1.m_AnchoredPosition.y, -6.0f);
    // 20 units fill exactly ten pips. The last filled one is index 9, so the active row drops back
    // to 0 on this boundary.
    StageController::SetHealth(20);
    bar.UpdatePipSprites(-1);
    EXPECT_EQ(bar.GetActiveGroupIndex(), 0);
    struct Step { float intensity, y; };
    std::vector<Step> seen;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        seen.push_back({row1.CurGreyOutIntensity(), row1.m_AnchoredPosition.y});
    }
    // Each frame adds 0.0625 of grey and lowers the row by 0.5. The slide from -6 to -8 ends after
    // 4 frames, while the fade to 0.5 takes 8, so the fifth sample changes in intensity alone.
    const Step expected[] = {{0.0625f, -6.5f}, {0.125f, -7.0f}, {0.1875f, -7.5f}, {0.25f, -8.0f}, {0.3125f, -8.0f}};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_FLOAT_EQ(seen[i].intensity, expected[i].intensity) << i;
        EXPECT_FLOAT_EQ(seen[i].y, expected[i].y) << i;
    }
    Frames(10);
    EXPECT_FLOAT_EQ(row1.CurGreyOutIntensity(), 0.5f);
    EXPECT_FALSE(row1.updateGreyOutIntensityTween);
}

TEST_F(HealthPipGroupTest, RowsShrinkAwayAndPipWidthFollowsUnits)
{
    Build(23, 46);
    bar.SetPermPips(9);
    // The braces make a vector with the single value 9; parentheses would make nine zeros.
    EXPECT_EQ(RowSizes(), std::vector<int>{9});
    EXPECT_EQ(StageController::Health(), 46);   // setting counts leaves health to its owner
    struct Case { int units; float width; float drop; };
    // Width grows by 2 per unit, but the row drop is the same for two and three units, so one
    // can't be worked out from the other by a fixed ratio.
    for (Case c : {Case{1, 10.0f, -5.0f}, Case{2, 12.0f, -6.0f}, Case{3, 14.0f, -6.0f}}) {
        bar.m_CurHealthPerPip = c.units;
        EXPECT_FLOAT_EQ(bar.GetPipWidth(), c.width);
        EXPECT_FLOAT_EQ(bar.GetRootPosForGroup(1).y, c.drop);
    }
}

TEST_F(HealthPipGroupTest, PopsWithADelayHideThePipUntilThen)
{
    Build(4, 8);
    bar.PopOnPoint(0.1f, 2, true);
    HealthPip& pip = *bar.PipAt(2);
    EXPECT_TRUE(pip.HasProperty(HealthPipBase::PIP_PROPERTY::NO_GRAPHICS));
    EXPECT_FALSE(pip.m_FillShown);
    // Four steps reach 0.08 s, short of the 0.1 s delay, and the fifth reaches it. The pip must
    // stay hidden until that step.
    for (int i = 0; i < 4; ++i) bar.OnFixedUpdate(0.02f);
    EXPECT_EQ(pip.m_PopCount, 0);
    bar.OnFixedUpdate(0.02f);
    EXPECT_EQ(pip.m_PopCount, 1);
    EXPECT_EQ(pip.m_PopColour, HealthPip::kRed);
    EXPECT_TRUE(pip.m_FillShown);
    // With no delay the pop happens inside the call, without waiting for a fixed step.
    bar.PopOnPoint(0.0f, 1, false);
    EXPECT_EQ(bar.PipAt(1)->m_PopCount, 1);
    bar.FlashBarRed();
    for (const auto& p : bar.Pips()) EXPECT_EQ(p->m_PopColour, HealthPip::kRed);
    bar.PopOnPoint(0.0f, 99, false);   // no such pip: nothing
}

} // namespace

namespace {

class HealthBarEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile);
        bar.UpdateNumberOfPips(4, 0, true, 0);
        StageController::SetHealth(8);
        bar.UpdatePipSprites(-1);
    }
    void TearDown() override { StageController::SetHealth(StageController::kStartHealth); }
    HealthBar bar;
};

TEST_F(HealthBarEffectsTest, WobbleBobsHoldsWhilePausedAndSettles)
{
    HealthPip& pip = *bar.PipAt(1);
    bar.WobblePip(pip, 0.1f);
    EXPECT_FLOAT_EQ(pip.m_LocalPosition.y, 1.2f);   // the first step comes at once
    bar.OnUpdate(1.0f / 60.0f, false);
    EXPECT_FLOAT_EQ(pip.m_LocalPosition.y, 1.92f);
    const float held = pip.m_LocalPosition.y;
    // Ten frames are about 0.167 s, longer than the 0.1 s wobble. The pip is still wobbling
    // afterwards, so a pause holds the remaining time as well as the position.
    for (int i = 0; i < 10; ++i) bar.OnUpdate(1.0f / 60.0f, true);
    EXPECT_FLOAT_EQ(pip.m_LocalPosition.y, held);
    EXPECT_TRUE(bar.IsWobbling(pip));
    for (int i = 0; i < 10; ++i) bar.OnUpdate(1.0f / 60.0f, false);
    EXPECT_FALSE(bar.IsWobbling(pip));
    EXPECT_FLOAT_EQ(pip.m_LocalPosition.y, 0.0f);
    // A wobbling pip that goes away takes its wobble with it.
    bar.WobblePip(*bar.PipAt(3), 1.0f);
    // Removing one of four pips drops index 3, whose wobble still has most of its second left. The
    // next OnUpdate must not reach for the pip that is gone.
    bar.AddPermPips(-1, true, false);
    bar.OnUpdate(1.0f / 60.0f, false);
    EXPECT_EQ(bar.Pips().size(), 3u);
}

TEST_F(HealthBarEffectsTest, AddingSequenceTakesTheCountsThenTheItemAndFlashes)
{
    struct Case { const char* name; bool item, maxMagic; int perm, temp; int flashes; int tempAfter; };
    const Case cases[] = {
        {"heart container", false, false, 5, -1, 1, 0},
        {"temporary health", true, false, -1, -1, 1, 2},
        {"max magic", true, true, -1, -1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One bar serves the whole loop, so SetUp is run by hand to bring back four pips and 8
        // health before each case.
        SetUp();
        bar.UpdateNumberOfPips(4, 0, true, 0);
        // Pops add up on a pip, so the flash is measured as a difference from this count.
        const int popsBefore = bar.PipAt(0)->m_PopCount;
        HealthBarItem item{.m_ID = "ITEM", .m_AddsTempHealth = true, .m_TempHealthIncrease = 2, .m_AddsMaxMagic = c.maxMagic};
        int called = 0;
        // A count of -1 leaves that total alone. The callback has run by the time this returns,
        // and gets null when no item was passed. The item is handed over by pointer, so it has to
        // live through the steps below.
        bar.StartAddingSequence({}, c.perm, c.temp, c.item ? &item : nullptr,
                                [&](const HealthBarItem* got) { ++called; EXPECT_EQ(got != nullptr, c.item); }, false);
        EXPECT_EQ(called, 1);
        EXPECT_EQ(bar.PipAt(0)->m_PopCount - popsBefore, c.flashes);
        // 0.8 s of fixed steps, so that temporary pips arriving after the call are in before the
        // totals are read.
        for (int i = 0; i < 40; ++i) bar.OnFixedUpdate(0.02f);
        EXPECT_EQ(bar.TOTAL_PERM_PIPS, c.perm < 0 ? 4 : c.perm);
        EXPECT_EQ(bar.TOTAL_TEMP_PIPS, c.tempAfter);
    }
}

} // namespace
