// The tears of mercy inside the sequence: every pip the food eats while the globe plays is
// counted through the health bar's hook, shown among the temporary pips while it lasts, and
// comes back (empty) at the end; pips eaten outside a sequence stay eaten.
#include <gtest/gtest.h>

#include "engine/testing/WorldTest.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/snowglobe/SnowGlobe.hpp"
#include "story/snowglobe/SnowGlobeInstall.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace snow_globe_tears_test {

using Player = SnowGlobeSequencePlayer;

class BarLink : public IHealthBarLink {
public:
    explicit BarLink(HealthBar& bar) : m_Bar(bar) {}
    HealthBar* PlayerHealthBar() override { return &m_Bar; }
    HealthBar* BossHealthBar() override { return nullptr; }

private:
    HealthBar& m_Bar;
};

class SnowGlobeTearsTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        m_Theme = StageController::Theme;
        StageController::Theme = ThemeId::HIVE;
        SaveManager::DeleteKey(Player::kSequenceKey);
        SaveManager::DeleteKey(Player::HAS_SEEN_SHORT_BEFORE);
        SnowGlobeInstall::InstallLinks();
        HealthBarLink::Install(&link);
        bar.m_CurHealthPerPip = 2;
        bar.UpdateNumberOfPips(4, 2, true, 0);
        StageController::SetHealth(12);
        bar.SetSpecialFood("FOOD_SPECIAL_TEARS", true);
        player = &Player::Create();
    }
    void TearDown() override
    {
        player->Abort();
        engine::Destroy(&player->GetObject());
        StepFixed();
        HealthBarLink::Uninstall(&link);
        StageController::SetHealth(StageController::kStartHealth);
        StageController::Theme = m_Theme;
    }
    // The tears block a fall and, once their shake is over, eat a pip.
    void TearsEatAPip()
    {
        ASSERT_TRUE(bar.TryBlockDeathWithTear());
        bar.LosePipCallback();
    }
    // A short form from a fresh save, run up to the intro (no hero to wait for). The globe is
    // taken away so the sequence does not wait for pulses nobody walks into.
    void StartShortSequenceIntro()
    {
        player->PlaySequence();
        ASSERT_TRUE(player->IsPlaying());
        for (int i = 0; i < 10 && !player->IsPreventingPlayerDeath(); ++i) RunFrame(1.0 / 60.0);
        ASSERT_TRUE(player->IsPreventingPlayerDeath());
        if (SnowGlobe* globe = player->Objects()) engine::Destroy(&globe->GetObject());
    }
    void RunToTheEnd()
    {
        for (int i = 0; i < 1200 && player->IsPlaying(); ++i) RunFrame(1.0 / 60.0);
        ASSERT_FALSE(player->IsPlaying());
    }

    HealthBar bar;
    BarLink link{bar};
    Player* player = nullptr;
    ThemeId m_Theme = ThemeId::MUSHROOM;
};

TEST_F(SnowGlobeTearsTest, PipsEatenDuringTheSequenceAreCountedAndComeBackEmpty)
{
    StartShortSequenceIntro();
    // Two temporary pips go first, then a permanent one.
    TearsEatAPip();
    TearsEatAPip();
    TearsEatAPip();
    EXPECT_EQ(player->tearsOfMercyNumTempPipsLost, 2);
    EXPECT_EQ(player->tearsOfMercyNumPermPipsLost, 1);
    EXPECT_EQ(bar.GetTotalTempPips(), 0);
    EXPECT_EQ(bar.GetTotalPermanentPips(), 3);
    EXPECT_EQ(bar.GetTotalTempPipsForUI(), 2) << "the bar still shows the temporary pips it will get back";

    RunToTheEnd();
    EXPECT_EQ(bar.GetTotalPermanentPips(), 4);
    EXPECT_EQ(bar.GetTotalTempPips(), 2);
    EXPECT_EQ(player->tearsOfMercyNumTempPipsLost, 0);
    EXPECT_EQ(player->tearsOfMercyNumPermPipsLost, 0);
    EXPECT_EQ(bar.GetTotalTempPipsForUI(), 2) << "nothing counted twice after the end";
}

TEST_F(SnowGlobeTearsTest, PipsEatenOutsideASequenceOrAfterAnAbortStayEaten)
{
    struct Case {
        const char* when;
        bool playing;
        bool abortBeforeEating;
    };
    const Case cases[] = {{"no sequence", false, false}, {"an aborted sequence", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        bar.UpdateNumberOfPips(4, 2, true, 0);
        StageController::SetHealth(12);
        if (c.playing) StartShortSequenceIntro();
        if (c.abortBeforeEating) player->Abort();
        TearsEatAPip();
        EXPECT_EQ(player->tearsOfMercyNumTempPipsLost, 0);
        EXPECT_EQ(player->tearsOfMercyNumPermPipsLost, 0);
        EXPECT_EQ(bar.GetTotalTempPips(), 1);
        EXPECT_EQ(bar.GetTotalTempPipsForUI(), 1);
        StepFixed(5);
        EXPECT_EQ(bar.GetTotalTempPips(), 1);
    }
}

} // namespace snow_globe_tears_test
