// Shields on the bar (arrival, one per removal, the slide-in clock) and the gilded mail's pip loss
// under its freeze and the give-back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "player/health/HealthBar.hpp"
#include "stage/StageController.hpp"

namespace {

// A stage that holds freezes and is never paused.
class HealthBarShieldsStage final : public IStageLink {
public:
    // Freezes are kept in the installed stage's list, so the tests can hold and query them without
    // a real stage.
    TimeScaleBypass::FreezeList& FreezeList() override { return freezes; }
    bool IsPaused() const override { return false; }
    void AddContinuousResetObject(engine::SceneObject&) override {}
    void RemoveContinuousResetObject(engine::SceneObject&) override {}
    ILevelLink* CurrentLevel() const override { return nullptr; }
    TimeScaleBypass::FreezeList freezes;
};

// Drives a bare bar with no world or objects: the tests call OnFixedUpdate and OnUpdate
// themselves, so every tick and frame is counted exactly.
class HealthBarShieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StageLink::Install(&stage);
        StageController::SetHealth(StageController::kStartHealth);
        // A bar made from a template brings its sprites along; this one has to load them itself.
        bar.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile);
        bar.m_PlaySound = [this](std::string_view key) { sounds.emplace_back(key); };
    }
    void TearDown() override
    {
        // The freeze lives in the stage's list, so it is released while the stage is still
        // installed. Otherwise a test that stopped halfway could leave time frozen.
        TimeScaleBypass::UnfreezeGame(HealthBar::kGildedMailFreeze);
        StageLink::Uninstall(&stage);
        engine::Time::SetTimeScale(1.0);
        StageController::SetHealth(StageController::kStartHealth);
    }
    // Takes perm and temp as pip counts but health in units, two to a pip, so Build(4, 1, 10)
    // gives five full pips. The sprites are updated last because they are drawn from the health
    // just set.
    void Build(int perm, int temp, int health)
    {
        bar.UpdateNumberOfPips(perm, temp, true, 0);
        StageController::SetHealth(health);
        bar.UpdatePipSprites(-1);
    }
    // One step is one fixed tick of 0.02 s, the unit in which the mail's timing is counted.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) bar.OnFixedUpdate(0.02f);
    }
    int Count(std::string_view sound) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), std::string(sound)));
    }

    HealthBarShieldsStage stage;
    HealthBar bar;
    std::vector<std::string> sounds;
};

TEST_F(HealthBarShieldsTest, ShieldsGoAfterThePipsAndLeaveOneAtATime)
{
    Build(4, 1, 10);
    bar.AddVeravas(2, false);
    EXPECT_TRUE(bar.HasVerava());
    EXPECT_EQ(bar.GetTotalVeravas(), 2);
    // Five pips and two shields make seven, so the shields sit at indices 5 and 6.
    EXPECT_EQ(bar.GetTotalPipsIncludingVeravas(), 7);
    ASSERT_EQ(bar.GroupedPips().size(), 7u);
    EXPECT_TRUE(bar.GroupedPips()[5]->IsVerava());
    EXPECT_TRUE(bar.GroupedPips()[6]->IsVerava());
    EXPECT_TRUE(bar.Groups().front()->HasVerava());
    // Without slide-in a shield shows at once, its arrival played to the end.
    EXPECT_TRUE(bar.Veravas()[0]->m_SpawnAtEnd);
    EXPECT_FALSE(bar.Veravas()[0]->HasProperty(HealthPipBase::PIP_PROPERTY::VERAVA_SLIDE_IN));

    // A health pip added later still goes before the shields.
    bar.AddTempPips(1, false, false);
    EXPECT_FALSE(bar.GroupedPips()[5]->IsVerava());
    // The new pip has taken index 5 and pushed the shields to 6 and 7.
    EXPECT_TRUE(bar.GroupedPips()[6]->IsVerava());

    // The address is kept only for comparison and must not be followed after the removal, which
    // may free the shield.
    const HealthPipVerava* newest = bar.Veravas().back().get();
    EXPECT_TRUE(bar.RemoveLastVerava());
    EXPECT_EQ(bar.GetTotalVeravas(), 1);
    EXPECT_NE(bar.Veravas().back().get(), newest) << "the newest goes first";
    EXPECT_EQ(Count("ui_food_verava_break"), 1);
    // Five full pips held 10 units and the temporary pip added above came filled with 2 more;
    // breaking a shield costs none of them.
    EXPECT_EQ(StageController::Health(), 12) << "the pips are untouched";
    EXPECT_TRUE(bar.RemoveLastVerava());
    // With no shield left the call answers false and changes nothing.
    EXPECT_FALSE(bar.RemoveLastVerava());
    EXPECT_FALSE(bar.HasVerava());
    EXPECT_EQ(bar.GroupedPips().size(), 6u);

    bar.AddVeravas(3, false);
    bar.RemoveAllVeravas();
    EXPECT_EQ(bar.GetTotalVeravas(), 0);
    EXPECT_EQ(bar.AllPips().size(), 6u);
}

// On the boss bar the shields close its row.
TEST_F(HealthBarShieldsTest, BossBarShieldsCloseTheRow)
{
    HealthBar boss;
    // Set before the pips are created, since the layout depends on it.
    boss.m_IsPlayer = false;
    boss.UpdateNumberOfPips(3, 0, true, 0);
    boss.AddVeravas(1, false);
    // The row starts at 4 and goes on in steps of 12: pips at 4, 16 and 28, then the shield at 40.
    EXPECT_FLOAT_EQ(boss.PipAt(0)->m_LocalPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(boss.PipAt(2)->m_LocalPosition.x, 28.0f);
    EXPECT_FLOAT_EQ(boss.Veravas()[0]->m_LocalPosition.x, 40.0f);
}

// With slide-in: one shield after another 0.15 s apart, each sliding 5 units down in 0.11 s of
// unpaused real time; a pause holds the whole sequence.
TEST_F(HealthBarShieldsTest, SlideInComesOneShieldAfterAnotherAndWaitsOutAPause)
{
    Build(4, 0, 8);
    bar.AddVeravas(3, true);
    // A reference to the bar's own list, so the checks below see each shield's current state.
    const auto& shields = bar.Veravas();
    ASSERT_EQ(shields.size(), 3u);
    // The first shield starts within AddVeravas itself, before any frame; the others stay hidden
    // until their turn.
    EXPECT_TRUE(shields[0]->m_ImageShown);
    EXPECT_FALSE(shields[1]->m_ImageShown);
    EXPECT_FALSE(shields[2]->m_ImageShown);
    EXPECT_FLOAT_EQ(shields[0]->m_SlideOffsetY, 5.0f);
    // The sound is played as each shield starts, so its count tells how many have begun.
    EXPECT_EQ(Count("player_buff_berserker"), 1);
    for (const auto& s : shields) EXPECT_TRUE(s->HasProperty(HealthPipBase::PIP_PROPERTY::VERAVA_SLIDE_IN));

    // With frames of 0.01 s the slide ends on frame 11 and the second shield starts on frame 15.
    const float frame = 0.01f;
    auto frames = [&](int n, bool paused) {
        for (int i = 0; i < n; ++i) bar.OnUpdate(frame, paused);
    };
    frames(5, false);   // 0.05 s
    // Offset and opacity follow the same fraction, 0.05 / 0.11 or about 0.45: the shield is still
    // some 2.7 units too high and a little under half opaque.
    EXPECT_NEAR(shields[0]->m_SlideOffsetY, 5.0f * (1.0f - 0.05f / 0.11f), 1e-3f);
    EXPECT_NEAR(shields[0]->m_ImageAlpha, 0.05f / 0.11f, 1e-3f);
    // A hundred frames are a full second, while the whole sequence takes 0.30 + 0.11 = 0.41 s, so
    // it would be over if the pause did not hold it.
    frames(100, true);   // paused: nothing moves
    EXPECT_NEAR(shields[0]->m_SlideOffsetY, 5.0f * (1.0f - 0.05f / 0.11f), 1e-3f);
    EXPECT_FALSE(shields[1]->m_ImageShown);
    frames(6, false);   // 0.11 s: the first is in place and its arrival is over
    EXPECT_FLOAT_EQ(shields[0]->m_SlideOffsetY, 0.0f);
    EXPECT_FALSE(shields[0]->HasProperty(HealthPipBase::PIP_PROPERTY::VERAVA_SLIDE_IN));
    EXPECT_FALSE(shields[1]->m_ImageShown);
    frames(3, false);   // 0.14 s
    EXPECT_FALSE(shields[1]->m_ImageShown);
    frames(1, false);   // 0.15 s: the second starts
    EXPECT_TRUE(shields[1]->m_ImageShown);
    EXPECT_EQ(Count("player_buff_berserker"), 2);
    EXPECT_FALSE(shields[2]->m_ImageShown);
    frames(15, false);   // 0.30 s: the third starts
    EXPECT_TRUE(shields[2]->m_ImageShown);
    // Eleven more frames reach 0.41 s, when the last shield arrives and the sequence ends.
    frames(11, false);
    EXPECT_FALSE(bar.IsVeravaSlideInRunning());
    for (const auto& s : shields) EXPECT_FALSE(s->HasProperty(HealthPipBase::PIP_PROPERTY::VERAVA_SLIDE_IN));
}

// The pips a bar starts with and how many of each kind the mail is expected to take.
struct MailCase {
    const char* name;
    int perm, temp;
    int tempLost, permLost;
};

// Half the pips, temporary ones first: one on tick 6 and every ten ticks after, the freeze from
// tick 6 until ten ticks after the last, then the callback; the give-back returns them filled.
TEST_F(HealthBarShieldsTest, GildedMailTakesHalfThePipsUnderItsFreezeAndGivesThemBack)
{
    // Half is rounded down: five pips lose two, both temporary; six lose three, and as only one is
    // temporary, two permanent ones follow.
    const MailCase cases[] = {
        {"three and two: both temporary", 3, 2, 2, 0},
        {"five and one: the temporary one, then two permanent", 5, 1, 1, 2},
    };
    for (const MailCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the same bar at full health for each case; the recorded sounds are cleared too,
        // so that the counts start from zero.
        Build(c.perm, c.temp, 2 * (c.perm + c.temp));
        sounds.clear();
        int called = 0;
        bar.GildedMailLosePips([&called] { ++called; });
        EXPECT_TRUE(bar.GildedMailLosePipsIsRunning());
        EXPECT_EQ(bar.GildedMailNumTempLost(), c.tempLost);
        EXPECT_EQ(bar.GildedMailNumPermLost(), c.permLost);
        const int n = c.tempLost + c.permLost;
        std::vector<int> lossTicks;
        int freezeFrom = -1, freezeTo = -1;
        // The counter turns negative when the mail has finished. The longer case ends on tick 36,
        // so the limit of 60 only keeps a sequence that never ends from hanging the test.
        for (int tick = 1; tick <= 60 && bar.GildedMailLossCounter() >= 0; ++tick) {
            const int pips = bar.TOTAL_PIPS();
            Step();
            // Comparing the totals around a single step pins each loss to its exact tick.
            if (bar.TOTAL_PIPS() != pips) lossTicks.push_back(tick);
            const bool held = TimeScaleBypass::IsHeld(HealthBar::kGildedMailFreeze);
            // Notes the first tick that ends with the freeze held, and below it the first one
            // after that with the freeze gone.
            if (held && freezeFrom < 0) freezeFrom = tick;
            if (!held && freezeFrom >= 0 && freezeTo < 0) freezeTo = tick;
        }
        std::vector<int> expected;
        // Three lost pips give ticks 6, 16 and 26, and the freeze then ends on tick 36.
        for (int i = 0; i < n; ++i) expected.push_back(6 + 10 * i);
        EXPECT_EQ(lossTicks, expected);
        EXPECT_EQ(freezeFrom, 6);
        EXPECT_EQ(freezeTo, 6 + 10 * n);
        EXPECT_EQ(called, 1);
        EXPECT_FALSE(bar.GildedMailLosePipsIsRunning());
        EXPECT_EQ(bar.GildedMailLossCounter(), -1);
        EXPECT_EQ(bar.TOTAL_TEMP_PIPS, c.temp - c.tempLost);
        EXPECT_EQ(bar.TOTAL_PERM_PIPS, c.perm - c.permLost);
        EXPECT_EQ(Count(HealthBar::kLoseMaxHealthSound), n);

        // A low health leaves room to see the refill: two returned pips bring it to 6, three bring
        // it to 8.
        StageController::SetHealth(2);
        bar.GildedMailGiveBackPips();
        EXPECT_EQ(bar.TOTAL_TEMP_PIPS, c.temp);
        EXPECT_EQ(bar.TOTAL_PERM_PIPS, c.perm);
        EXPECT_EQ(StageController::Health(), 2 + 2 * n) << "given back filled";
        // One sound covers the whole give-back, unlike the loss, which sounds once for each pip.
        EXPECT_EQ(Count(HealthBar::kPipGainedSound), 1);
        // The first give-back uses up the record of lost pips, so a second call must add nothing.
        bar.GildedMailGiveBackPips();
        EXPECT_EQ(bar.TOTAL_PIPS(), c.perm + c.temp) << "only once";
    }
}

// A single pip: nothing to take, but the hit's follow-up (its invincibility) still comes.
TEST_F(HealthBarShieldsTest, GildedMailWithOnePipStillCallsBack)
{
    Build(1, 0, 2);
    int called = 0;
    bar.GildedMailLosePips([&called] { ++called; });
    // Half of one pip rounds down to none, so the callback comes within the call itself, before
    // any tick.
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(bar.GildedMailLosePipsIsRunning());
    // Thirty ticks go well past tick 6, when a freeze would have begun had there been a pip to
    // take.
    Step(30);
    EXPECT_FALSE(TimeScaleBypass::IsHeld(HealthBar::kGildedMailFreeze));
    EXPECT_EQ(bar.TOTAL_PIPS(), 1);
    // Nothing was taken, so nothing may be returned; the bar must not end up with a pip it never
    // had.
    bar.GildedMailGiveBackPips();
    EXPECT_EQ(bar.TOTAL_PIPS(), 1);
}

} // namespace
