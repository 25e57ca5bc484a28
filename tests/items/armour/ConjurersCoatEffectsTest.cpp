#include <gtest/gtest.h>

#include "../ItemsTestSupport.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/armour/ConjurersCoatEffects.hpp"

using itemstest::ItemsTest;

namespace {

class ConjurersCoatEffectsTest : public ItemsTest {
protected:
    ConjurersCoatEffectsTest()
    {
        hero = &MakeHero();
        stage->m_Player = hero;
        coat = &ConjurersCoatEffects::Of(*hero);
        engine::SceneObject& effect = hero->GetObject().CreateChild("coat effect");
        Animated& anim = effect.AddComponent<Animated>();
        Animated::ANIMATION idle{std::string(ConjurersCoatEffects::kAnimation)};
        idle.sprites.resize(5);
        idle.fps = 50.0f;
        idle.loop = false;
        anim.AddAnimation(std::move(idle));
        coat->animated = &anim;
        StepFixed();
    }
    Player* hero = nullptr;
    ConjurersCoatEffects* coat = nullptr;
};

TEST_F(ConjurersCoatEffectsTest, AnEnemysPotionFlashesTheCoatPinkThenFadesByFrame)
{
    hero->CurrentArmourType = Player::ArmourType::ARMOUR_CONJURERS_COAT;
    Collectible::SpawnPotion({0, 0, 0}, HorDirection::NONE, 100.0f, 200.0f, 5, -1, true);
    EXPECT_FLOAT_EQ(coat->tint, 0.8f);
    // One frame a step: frames 1, 2 and 3 bring the tint down to nothing.
    std::vector<float> tints;
    for (int step = 0; step < 4; ++step) {
        StepFixed();
        tints.push_back(coat->tint);
    }
    EXPECT_FLOAT_EQ(tints.back(), 0.0f);
    EXPECT_TRUE(std::find(tints.begin(), tints.end(), 0.35f) != tints.end());
    EXPECT_TRUE(std::find(tints.begin(), tints.end(), 0.25f) != tints.end());
}

TEST_F(ConjurersCoatEffectsTest, NothingShowsUnderOtherArmoursOrForOtherPotions)
{
    hero->CurrentArmourType = Player::ArmourType::ARMOUR_CHANCE_SUIT;
    Collectible::SpawnPotion({0, 0, 0}, HorDirection::NONE, 100.0f, 200.0f, 5, -1, true);
    EXPECT_FLOAT_EQ(coat->tint, 0.0f);
    hero->CurrentArmourType = Player::ArmourType::ARMOUR_CONJURERS_COAT;
    Collectible::SpawnPotion({0, 0, 0}, HorDirection::NONE, 100.0f, 200.0f, 5, -1, false);
    EXPECT_FLOAT_EQ(coat->tint, 0.0f);
}

} // namespace
