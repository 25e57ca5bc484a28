#include <gtest/gtest.h>

#include "gear/GearInstall.hpp"
#include "gear/relics/held/Blitzsharpner.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "player/input/PlayerInput.hpp"

namespace {

class BlitzsharpnerSteeringTest : public digtest::HeroDigTest {
protected:
    void SetUp() override { GearInstall::InstallLinks(); }
    // In the air with right held, as the steering asks it.
    static bool SteersRight(Player& hero)
    {
        hero.SetState(Player::AIR, true);
        hero.Input()->SetHorDirection(PlayerInput::HOR_DIRECTION::RIGHT);
        return hero.MoveCondition();
    }
};

// While the strike is out the hero cannot steer in the air, nor does his sideways speed stop dead.
TEST_F(BlitzsharpnerSteeringTest, WhileItStrikesTheHeroCannotSteerInTheAir)
{
    Player& hero = MakeHero(88.0f, -30.0f);
    StepFixed(2);
    ASSERT_NE(hero.Input(), nullptr);
    hero.PlayAnimation("fall", true);
    EXPECT_TRUE(SteersRight(hero)) << "in the air he steers";
    Blitzsharpner& strike = Blitzsharpner::Ensure(hero);
    strike.StartBlitzsharpner();
    EXPECT_TRUE(HeroRelicLink::Current().BlitzsharpnerActive(hero));
    EXPECT_FALSE(SteersRight(hero));
    strike.StopBlitzsharpner();
    EXPECT_FALSE(HeroRelicLink::Current().BlitzsharpnerActive(hero));
    hero.PlayAnimation("fall", true);
    EXPECT_TRUE(SteersRight(hero)) << "steering again once it is over";
}

} // namespace
