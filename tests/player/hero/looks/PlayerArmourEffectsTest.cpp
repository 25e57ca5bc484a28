/*
 * Checks two pieces of the hero's gear on a hero who stands settled: the berserker buff, which
 * follows health, size and the buff flag, and the armadillo roll, which corrects the vertical
 * speed when it starts in the air. Both tests run a table of cases on a single hero, so every case
 * first puts back the state it depends on.
 */
#include <gtest/gtest.h>

#include "player/hero/HeroGearTestSupport.hpp"
#include "player/hero/HeroTestSupport.hpp"
#include "player/hero/looks/BerserkerBuff.hpp"
#include "stage/StageController.hpp"

namespace {

class PlayerArmourEffectsTest : public herotest::HeroTest {
protected:
    geartest::GearScope scope;
    // Health is static and outlives the hero, so the next test gets the starting value back.
    ~PlayerArmourEffectsTest() override { StageController::SetHealth(StageController::kStartHealth); }
    Player& StandingHero()
    {
        Player& p = MakeHero();
        Settle();
        return p;
    }
};

TEST_F(PlayerArmourEffectsTest, TheBerserkerLightsUpAtLowHealth)
{
    struct Case {
        const char* name;
        bool buff;
        bool small;
        int health;
        bool wasActive;
        bool active;
    };
    // A pip is two health: a full-sized hero lights up at 4 but not at 5, a small one at 2 but not
    // at 3, and health 0 keeps it dark.
    const Case kCases[] = {
        {"two pips", true, false, 4, false, true},
        {"more than two pips", true, false, 5, false, false},
        {"without the buff", false, false, 2, false, false},
        {"at no health it does not light", true, false, 0, false, false},
        {"a small hero needs one pip", true, true, 2, false, true},
        {"a small hero at two pips", true, true, 3, false, false},
        {"healed above the threshold it goes out", true, false, 6, true, false},
        {"still low it stays lit", true, false, 3, true, true},
    };
    Player& p = StandingHero();
    BerserkerBuff* berserker = p.GetObject().GetComponent<BerserkerBuff>();
    ASSERT_NE(berserker, nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        p.BUFF_BERSERKER = c.buff;
        p.m_IsSmall = c.small;
        // The starting state is forced, so nothing carries over from the case before and both
        // going out and staying lit are covered.
        if (c.wasActive) {
            berserker->Activate();
        } else {
            berserker->Deactivate();
        }
        StageController::SetHealth(c.health);
        env.StepFixed(1);
        EXPECT_EQ(berserker->IsActive(), c.active);
    }
    p.m_IsSmall = false;
}

TEST_F(PlayerArmourEffectsTest, StartingTheRollInTheAirKeepsTheRiseBetween180And230)
{
    struct Case {
        float vy;
        const char* animation;
        float expected;
    };
    // The figures agree with adding 200 and limiting the sum: -300 gives -100, raised to 180; 100
    // gives 300, cut to 230; 0 gives 200. In the idle animation the speed is left alone.
    const Case kCases[] = {{-300.0f, "fall", 180.0f}, {100.0f, "jump", 230.0f}, {0.0f, "fall", 200.0f}, {-300.0f, "idle", -300.0f}};
    Player& p = StandingHero();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.animation + std::string(" at ") + std::to_string(c.vy));
        p.ResetStates(false, true, true, true);
        p.PlayAnimation(c.animation, true);
        p.Body()->SetVelocity({0.0f, c.vy});
        p.StartArmadilloMove();
        EXPECT_FLOAT_EQ(p.Body()->Velocity().y, c.expected);
        EXPECT_EQ(p.RawAnimation(), "armadillo start");
        EXPECT_EQ(scope.gear.rollStarts > 0, true);
    }
}

} // namespace
