#include <gtest/gtest.h>

#include "../ItemsTestSupport.hpp"
#include "items/armour/ChanceSuitEffects.hpp"

using itemstest::ItemsTest;

namespace {

class ChanceSuitEffectsTest : public ItemsTest {
protected:
    ChanceSuitEffectsTest()
    {
        hero = &MakeHero();
        effects = &ChanceSuitEffects::Of(*hero);
        hero->CurrentArmourType = Player::ArmourType::ARMOUR_CHANCE_SUIT;
        StepFixed();
    }
    Player* hero = nullptr;
    ChanceSuitEffects* effects = nullptr;
};

TEST_F(ChanceSuitEffectsTest, PayoutsNeverShortenTheSparklesAndATreasureMakesThemConstant)
{
    struct Call {
        int32_t duration;
        bool override;
        int32_t after;
    };
    // Each row follows the one before.
    const Call calls[] = {
        {25, true, 25}, {10, true, 25},     // a shorter payout keeps the longer one
        {40, true, 40},                     // a longer one extends
        {-1, true, -1},                     // a treasure: constant
        {25, false, -1},                    // spawned food does not end it
        {25, true, 25},                     // an overriding payout does
        {0, true, 0},                       // stopped
    };
    for (const Call& c : calls) {
        effects->StartEffects(c.duration, c.override);
        EXPECT_EQ(effects->duration, c.after) << c.duration << (c.override ? " with" : " without") << " override";
    }
}

TEST_F(ChanceSuitEffectsTest, APayoutSparklesFiveTimesAndFlashesDownToNothing)
{
    effects->StartEffects(ChanceSuitEffects::kPayoutSteps, true);
    EXPECT_FLOAT_EQ(effects->tint, 0.8f);
    const int before = effects->sparklesMade;
    StepFixed(4);
    EXPECT_FLOAT_EQ(effects->tint, 0.4f);
    StepFixed(3);
    EXPECT_FLOAT_EQ(effects->tint, 0.2f);
    StepFixed(3);
    EXPECT_FLOAT_EQ(effects->tint, 0.0f);
    StepFixed(30);
    EXPECT_EQ(effects->sparklesMade - before, 5);
    EXPECT_EQ(effects->duration, 0);
}

TEST_F(ChanceSuitEffectsTest, OtherArmoursShowNothing)
{
    for (Player::ArmourType other : {Player::ArmourType::ARMOUR_STALWART_PLATE, Player::ArmourType::ARMOUR_CONJURERS_COAT}) {
        hero->CurrentArmourType = other;
        effects->StartEffects(ChanceSuitEffects::kPayoutSteps, true);
        EXPECT_EQ(effects->duration, 0);
        EXPECT_EQ(effects->flashTimer, 0);
    }
}

} // namespace
