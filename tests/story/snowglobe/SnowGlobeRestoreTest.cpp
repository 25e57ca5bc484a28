// The hero after the end flash: shields, health and tears pips as they were before the sequence,
// and whatever he was doing (a jump) stopped.
#include <gtest/gtest.h>

#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/HeroTestSupport.hpp"
#include "stage/StageController.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace snow_globe_restore_test {

class BarLink : public IHealthBarLink {
public:
    explicit BarLink(HealthBar& bar) : m_Bar(bar) {}
    HealthBar* PlayerHealthBar() override { return &m_Bar; }
    HealthBar* BossHealthBar() override { return nullptr; }

private:
    HealthBar& m_Bar;
};

class SnowGlobeRestoreTest : public herotest::HeroTest {
protected:
    SnowGlobeRestoreTest()
    {
        HealthBarLink::Install(&link);
        bar.m_CurHealthPerPip = 2;
        bar.UpdateNumberOfPips(4, 0, true, 0);
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        sequence = &SnowGlobeSequencePlayer::Create();
    }
    ~SnowGlobeRestoreTest() override
    {
        engine::Destroy(&sequence->GetObject());
        HealthBarLink::Uninstall(&link);
        StageController::SetHealth(StageController::kStartHealth);
    }

    HealthBar bar;
    BarLink link{bar};
    StageController* stage = nullptr;
    SnowGlobeSequencePlayer* sequence = nullptr;
};

TEST_F(SnowGlobeRestoreTest, ShieldsAndHealthComeBackAndTheHerosMovesEnd)
{
    struct Case {
        const char* name;
        int shieldsBefore;
        int shieldsLeft;
        int healthBefore;
        int healthLeft;
        int shieldsAfter;
    };
    const Case cases[] = {
        {"two shields broken", 2, 0, 8, 8, 2},
        {"one of three broken, health lost", 3, 2, 8, 3, 3},
        {"a shield gained keeps it", 1, 2, 6, 6, 2},
        {"none before, none after", 0, 0, 8, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        stage->m_Player = &p;
        Settle();
        bar.RemoveAllVeravas();
        if (c.shieldsLeft > 0) bar.AddVeravas(c.shieldsLeft, false);
        StageController::SetHealth(c.healthLeft);
        sequence->playerHealthStore = c.healthBefore;
        sequence->playerVeravasStore = c.shieldsBefore;
        p.Jump();
        ASSERT_TRUE(p.IsState(Player::AIR));
        sequence->RestoreHero();
        EXPECT_EQ(bar.GetTotalVeravas(), c.shieldsAfter);
        EXPECT_EQ(StageController::Health(), c.healthBefore);
        EXPECT_FALSE(p.IsState(Player::AIR)) << "the jump is over";
        EXPECT_EQ(p.GetCurrentAnimation(), "idle");
        EXPECT_FLOAT_EQ(p.Body()->Velocity().y, 0.0f);
        stage->m_Player = nullptr;
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

} // namespace snow_globe_restore_test
