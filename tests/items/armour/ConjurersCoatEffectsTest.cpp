/*
 * Tests the conjurer's coat flash, which an enemy's potion sets off and a short animation fades
 * out. The fixture registers the hero with the stage, because potions are spawned without naming a
 * hero, and gives the coat a hand-made animator whose frames keep pace with the fixed steps. The
 * last test drops that hero and checks the animator that a hero gets when he is built after the
 * links are installed.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include "../ItemsTestSupport.hpp"
#include "foundation/anim/Animated.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "items/ItemsInstall.hpp"
#include "items/armour/ChanceSuitEffects.hpp"
#include "items/armour/ConjurersCoatEffects.hpp"
#include "player/hero/links/HeroGearLink.hpp"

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
        // The sprites are empty; only the number of frames matters for the fade.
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
    // The tint is at its full 0.8 at once, before any step has run.
    EXPECT_FLOAT_EQ(coat->tint, 0.8f);
    // One frame a step: frames 1, 2 and 3 bring the tint down to nothing.
    std::vector<float> tints;
    for (int step = 0; step < 4; ++step) {
        StepFixed();
        tints.push_back(coat->tint);
    }
    EXPECT_FLOAT_EQ(tints.back(), 0.0f);
    // std::find compares floats exactly, so the fade has to set 0.35 and 0.25 as such rather than
    // pass near them. Neither value is tied to a particular step.
    EXPECT_TRUE(std::find(tints.begin(), tints.end(), 0.35f) != tints.end());
    EXPECT_TRUE(std::find(tints.begin(), tints.end(), 0.25f) != tints.end());
}

TEST_F(ConjurersCoatEffectsTest, NothingShowsUnderOtherArmoursOrForOtherPotions)
{
    hero->CurrentArmourType = Player::ArmourType::ARMOUR_CHANCE_SUIT;
    Collectible::SpawnPotion({0, 0, 0}, HorDirection::NONE, 100.0f, 200.0f, 5, -1, true);
    EXPECT_FLOAT_EQ(coat->tint, 0.0f);
    hero->CurrentArmourType = Player::ArmourType::ARMOUR_CONJURERS_COAT;
    // Differs from the potion that does flash only in its last argument, which shows that the coat
    // alone is not enough.
    Collectible::SpawnPotion({0, 0, 0}, HorDirection::NONE, 100.0f, 200.0f, 5, -1, false);
    EXPECT_FLOAT_EQ(coat->tint, 0.0f);
}

// The hero the template builds carries both armour looks; the coat's own animator plays its "idle"
// once, fading the tint, and hides when it has played out.
TEST_F(ConjurersCoatEffectsTest, TheBuiltHerosCoatEffectPlaysItsIdleOnceThenHides)
{
    ItemsInstall::InstallLinks();
    // The fixture's hero was made before the links were installed, so he is replaced. From here on
    // the hero and coat members must not be used.
    engine::Destroy(&hero->GetObject());
    StepFixed();
    Player& built = MakeHero();
    stage->m_Player = &built;
    ASSERT_NE(built.GetObject().GetComponent<ChanceSuitEffects>(), nullptr);
    // GetComponent only looks the effect up, so it is found only if building the hero added it.
    ConjurersCoatEffects* own = built.GetObject().GetComponent<ConjurersCoatEffects>();
    ASSERT_NE(own, nullptr) << "joins the hero when he is built";
    Animated* anim = own->animated.Get();
    ASSERT_NE(anim, nullptr) << "the coat's effect animator is set";
    ASSERT_TRUE(anim->HasAnimation(ConjurersCoatEffects::kAnimation));
    auto* renderer = anim->GetObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    StepFixed();
    EXPECT_FALSE(renderer->IsEnabled()) << "hidden until a potion";
    built.CurrentArmourType = Player::ArmourType::ARMOUR_CONJURERS_COAT;
    // Played directly, without a potion, so this part depends only on the hero's own effect and
    // animator.
    own->PlayEffect();
    EXPECT_FLOAT_EQ(own->tint, 0.8f);
    EXPECT_EQ(anim->GetCurrentAnimation(), ConjurersCoatEffects::kAnimation);
    std::vector<float> tints;
    bool shown = false;
    for (int step = 0; step < 30; ++step) {
        StepFixed();
        // Gathered over the whole run, since the renderer is hidden again by the time the loop
        // ends.
        shown = shown || renderer->IsEnabled();
        tints.push_back(own->tint);
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(std::find(tints.begin(), tints.end(), 0.35f) != tints.end());
    EXPECT_TRUE(std::find(tints.begin(), tints.end(), 0.25f) != tints.end());
    EXPECT_FLOAT_EQ(tints.back(), 0.0f);
    EXPECT_FALSE(renderer->IsEnabled()) << "played out";
    // Takes the gear link out so that it does not carry over into the next test.
    HeroGearLink::Install(nullptr);
}

} // namespace
