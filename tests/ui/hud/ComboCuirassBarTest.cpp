/*
 * Checks the bar that shows the combo of the Combo Cuirass armour: its fill position, its red
 * warning flash, its fade and its visibility. The fixture builds a whole game canvas and takes the
 * bar from it, so the tests use the instance the armour finds through ComboCuirassBarLink. Flash
 * and alpha are advanced by calling Step directly, which makes each expectation a matter of
 * counted steps and not of frame time. The last test goes through the armour itself, which shows
 * the bar in Init and hides it in Hide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "gear/armour/ComboCuirass.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/ComboCuirassBar.hpp"

namespace {

class ComboCuirassBarTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        m_Bar = m_Canvas->m_ComboCuirassBar.Get();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use m_Bar
        // without checking it.
        ASSERT_NE(m_Bar, nullptr);
    }
    void TearDown() override { SaveManager::ResetForTests(); }
    // The fill is shown by sliding the pink graphic sideways, so its anchored x is the measure of
    // the combo.
    float FillX() const { return m_Bar->pinkTransform->AnchoredPosition().x; }

    UICanvas* m_Canvas = nullptr;
    ComboCuirassBar* m_Bar = nullptr;
};

// The canvas's bar is the one the armour drives; it waits hidden until the armour is worn.
TEST_F(ComboCuirassBarTest, TheCanvasInstallsItsBarHiddenAndTheFillFollowsTheCombo)
{
    EXPECT_EQ(ComboCuirassBarLink::Current(), m_Bar);
    EXPECT_FALSE(m_Bar->GetObject().ActiveSelf());
    struct Case {
        float combo;
        float x;
    };
    // The ends are read from the bar, so the rows test the straight line between them: 50 lies
    // halfway and 25 a quarter of the way from empty. The layout can change without touching the
    // test.
    const float empty = static_cast<float>(m_Bar->barEmpty);
    const float full = static_cast<float>(m_Bar->barFull);
    ASSERT_LT(empty, full);
    const Case cases[] = {{0.0f, empty}, {100.0f, full}, {50.0f, (empty + full) / 2.0f}, {25.0f, empty + (full - empty) / 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        m_Bar->SlideBar(c.combo);
        EXPECT_FLOAT_EQ(FillX(), c.x);
    }
}

TEST_F(ComboCuirassBarTest, TheRedFlashBlinksEveryFifthStepAndEndsNormal)
{
    m_Bar->StartRedFlash();
    EXPECT_TRUE(m_Bar->isRed) << "red at once";
    std::vector<int> toggles;
    bool last = true;
    // Records just the steps where the colour changes. Starting from red, the five changes go
    // normal, red, normal, red, normal, and the steps from 26 to 30 show that nothing changes
    // after the timer has run out.
    for (int step = 1; step <= 30; ++step) {
        m_Bar->Step();
        if (m_Bar->isRed != last) toggles.push_back(step);
        last = m_Bar->isRed;
    }
    // The timer runs 25 → 0: it toggles at 20, 15, 10, 5 and ends normal at 0.
    EXPECT_EQ(toggles, (std::vector<int>{5, 10, 15, 20, 25}));
    EXPECT_FALSE(m_Bar->isRed);
    // A gain's short timer ends a warning normal, without a blink.
    m_Bar->StartRedFlash();
    // The shorter timer replaces the one that is running. The bar stays red for four steps and
    // turns normal on the fifth, with no blink on the way.
    m_Bar->SetFlashTimer(ComboCuirass::kGainFlashSteps);
    for (int step = 0; step < 4; ++step) {
        m_Bar->Step();
        EXPECT_TRUE(m_Bar->isRed);
    }
    m_Bar->Step();
    EXPECT_FALSE(m_Bar->isRed);
}

TEST_F(ComboCuirassBarTest, TheAlphaEasesATenthAStepTowardItsTarget)
{
    engine::CanvasGroup& group = *m_Bar->group.Get();
    group.SetAlpha(1.0f);
    m_Bar->SetTargetAlpha(0.5f);
    // From 1.0 down to 0.5 takes five steps of 0.1; the sixth value shows that the alpha then
    // stays put. The comparison has a tolerance because repeated float steps gather rounding
    // errors.
    const float expected[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.5f};
    for (float alpha : expected) {
        m_Bar->Step();
        EXPECT_NEAR(group.Alpha(), alpha, 1e-5f);
    }
    m_Bar->SetTargetAlpha(1.0f);
    // A full step from 0.95 would give 1.05, so the alpha has to stop at the target and not
    // overshoot it.
    group.SetAlpha(0.95f);
    m_Bar->Step();
    EXPECT_FLOAT_EQ(group.Alpha(), 1.0f) << "within a tenth it snaps";
}

// Wearing the armour shows the bar at an empty fill; taking it off hides it again.
TEST_F(ComboCuirassBarTest, TheArmourShowsAndHidesTheBar)
{
    StageController::Stage = 1;
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.CurrentArmourType = Player::ArmourType::ARMOUR_COMBO_CUIRASS;
    ComboCuirass& combo = ComboCuirass::Ensure(hero);
    // The bar is filled first, so finding it empty after Init shows that Init reset it.
    m_Bar->SlideBar(80.0f);
    combo.Init();
    EXPECT_TRUE(m_Bar->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(FillX(), static_cast<float>(m_Bar->barEmpty));
    // Draining is switched on first so that Hide has something to clear; a drain left on would
    // otherwise go unnoticed here.
    combo.SetIsDraining(true);
    combo.Hide();
    EXPECT_FALSE(m_Bar->GetObject().ActiveSelf());
    EXPECT_FALSE(combo.IsDraining());
    // Stage is static, so it goes back to 0 for the tests that follow.
    StageController::Stage = 0;
}

} // namespace
