#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/health/HealthBar.hpp"

namespace {

class BossHealthBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        boss.m_IsPlayer = false;
        boss.m_PopOn = true;
        boss.m_HasDecorations = true;
        boss.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile);
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) boss.OnFixedUpdate(0.02f);
    }
    std::vector<std::string> Sprites() const
    {
        std::vector<std::string> out;
        for (const auto& pip : boss.Pips()) out.push_back(pip->m_Sprite);
        return out;
    }

    HealthBar boss;
};

TEST_F(BossHealthBarTest, EightPipsInARowFilledByBossHealth)
{
    boss.UpdateNumberOfPips(8, 0, true, 0);
    ASSERT_EQ(boss.Pips().size(), 8u);
    EXPECT_TRUE(boss.Groups().empty());
    for (const auto& pip : boss.Pips()) EXPECT_FLOAT_EQ(pip->m_LocalPosition.x, 12.0f * pip->Index - 48.0f + 28.0f);
    EXPECT_FLOAT_EQ(boss.m_Decoration1.x, -57.5f);
    EXPECT_FLOAT_EQ(boss.m_Decoration2.x, 57.5f);
    struct Case { int health; std::string last; };
    for (const Case& c : {Case{17, "pip full"}, Case{16, "pip full"}, Case{15, "pip half"}}) {
        boss.UpdatePipSprites(c.health);
        std::vector<std::string> sprites = Sprites();
        EXPECT_EQ(sprites.back(), c.last) << c.health;
        sprites.pop_back();
        for (const std::string& s : sprites) EXPECT_EQ(s, "pip full") << c.health;
    }
}

TEST_F(BossHealthBarTest, PopOnInSequenceWithZirovemarePipsRedAndSlower)
{
    boss.UpdateNumberOfPips(8, 0, true, 6);
    for (const auto& pip : boss.Pips()) EXPECT_FALSE(pip->m_FillShown);
    EXPECT_FALSE(boss.m_Decoration1.imageEnabled);
    // Left piece at 0.3 s, a pip every 0.1 s, zirovemare pips 0.25 s apart, right piece 0.1 s after.
    std::vector<int> popStep(8, -1);
    int leftStep = -1, rightStep = -1;
    for (int step = 1; step <= 100; ++step) {
        Steps(1);
        for (const auto& pip : boss.Pips()) {
            if (pip->m_PopCount > 0 && popStep[pip->Index] < 0) popStep[pip->Index] = step;
        }
        if (boss.m_Decoration1.popCount > 0 && leftStep < 0) leftStep = step;
        if (boss.m_Decoration2.popCount > 0 && rightStep < 0) rightStep = step;
    }
    EXPECT_EQ(leftStep, 15);
    EXPECT_EQ(popStep, (std::vector<int>{20, 25, 30, 35, 40, 45, 58, 70}));
    EXPECT_EQ(rightStep, 75);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(boss.PipAt(i)->m_PopColour, i >= 6 ? HealthPip::kRed : HealthPip::kWhite) << i;
        EXPECT_TRUE(boss.PipAt(i)->m_FillShown);
    }
}

TEST_F(BossHealthBarTest, ANewSizeRestartsTheSequenceAndFlashHidesAll)
{
    boss.UpdateNumberOfPips(4, 0, true, 0);
    Steps(20);   // left piece and pip 0 are on
    boss.UpdateNumberOfPips(5, 0, true, 0);
    Steps(100);
    EXPECT_EQ(boss.PipAt(0)->m_PopCount, 2);
    // The first sequence's pops still due ran on beside the new one.
    EXPECT_EQ(boss.PipAt(1)->m_PopCount, 2);
    EXPECT_EQ(boss.PipAt(4)->m_PopCount, 1);
    boss.FlashAndHideBossHealthBar();
    EXPECT_EQ(boss.PendingPopCount(), 0u);
    for (const auto& pip : boss.Pips()) EXPECT_FALSE(pip->m_FillShown);
    EXPECT_FALSE(boss.m_Decoration2.imageEnabled);
    EXPECT_EQ(boss.PipAt(4)->m_PopCount, 2);
}

// Only the newest sequence's pops can be stopped: the flash ends them, not the older ones still due.
TEST_F(BossHealthBarTest, AFlashStopsOnlyTheNewestSequencesPops)
{
    boss.UpdateNumberOfPips(6, 0, true, 0);
    Steps(16);   // the left piece is on, the pips still due
    boss.UpdateNumberOfPips(6, 0, true, 0);
    boss.FlashAndHideBossHealthBar();
    EXPECT_EQ(boss.PendingPopCount(), 0u);
    Steps(100);
    // Each pip: the flash's pop, then the first sequence's, which the flash could not stop.
    for (const auto& pip : boss.Pips()) EXPECT_EQ(pip->m_PopCount, 2) << pip->Index;
    EXPECT_EQ(boss.m_Decoration2.popCount, 1);
}

TEST_F(BossHealthBarTest, AlphaEasesByATenthPerStep)
{
    boss.UpdateNumberOfPips(3, 0, true, 0);
    boss.SetBossTargetAlpha(0.1f);
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        Steps(1);
        seen.push_back(boss.m_BossCurAlpha);
    }
    const std::vector<float> down = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.2f, 0.2f};
    for (size_t i = 0; i < down.size(); ++i) EXPECT_NEAR(seen[i], down[i], 1e-5f) << i;
    EXPECT_NEAR(boss.PipAt(2)->m_BossAlpha, 0.2f, 1e-5f);
    boss.SetBossTargetAlpha(1.0f);
    Steps(20);
    // Stops within a step of the target (float sums may take the last step).
    EXPECT_GE(boss.m_BossCurAlpha, 0.9f - 1e-5f);
    EXPECT_LE(boss.m_BossCurAlpha, 1.0f + 1e-5f);
}

} // namespace
