/*
 * Pins down the numbers behind drops, food, armour and temporary health. Each test sets the state
 * the rules read, such as the theme, stage, worn armour, health, well or session, then calls
 * Modifiers and compares the result. ItemsTest resets the run state and the run provider around
 * each test, while the food multiplier and the session are put back by the tests that change them.
 */
#include <gtest/gtest.h>

#include "ItemsTestSupport.hpp"
#include "items/Modifiers.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "save/SaveContext.hpp"

using itemstest::BarLink;
using itemstest::ItemsTest;
using A = Player::ArmourType;
using D = DifficultySettings::ID;

namespace {

// Difficulty features answer only inside a run stage of the zirovemare mode.
class ZirovemareStage : public ISessionState {
public:
    int Stage() const override { return 1; }
    GameMode GetGameMode() const override { return GameMode::ZIROVEMARE; }
};

class ModifiersTest : public ItemsTest {
protected:
    // Makes the rules see this well. The run state holds a pointer, so the parameter is first
    // copied into the fixture; a pointer to the parameter itself would dangle as soon as this
    // returns.
    void SetWell(WellParameters well)
    {
        m_Well = well;
        ItemsRunState run;
        run.well = &m_Well;
        run.hasLevel = true;
        SetRun(run);
    }
    WellParameters m_Well;
};

TEST_F(ModifiersTest, PotionOneInNFollowsTheDropAmount)
{
    ZirovemareStage session;
    SaveContext::SetSession(&session);
    MakeInventory();
    EXPECT_EQ(Modifiers::GetCollectiblePotionChance(), 24);   // no relic carried: step 1
    DifficultySettings::SetFeature(D::POTION_DROP_AMOUNT, true);
    EXPECT_EQ(Modifiers::GetCollectiblePotionChance(), 48);   // 0.5 doubles it
    DifficultySettings::SetDifficultyLevel(10);
    EXPECT_EQ(DifficultySettings::GetValue(D::POTION_DROP_AMOUNT), 0.4f);
    // 1 / 0.4 is 2.5, cut to 2, and 24 * 2 is 48; without the cut it would be 60.
    EXPECT_EQ(Modifiers::GetCollectiblePotionChance(), 48);   // 1 / 0.4 truncates to 2
    // The session is a local variable, so the pointer to it must not outlive this test.
    SaveContext::SetSession(nullptr);

    struct Case {
        int n;
        float amount;
        int expected;
    };
    // Above 1 the product truncates to nothing: every spill then carries one; 0 or less never.
    const Case cases[] = {{24, 1.0f, 24}, {24, 0.5f, 48}, {24, 2.0f, 1}, {3, 1.5f, 1}, {24, 0.0f, 0}, {24, -1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(Modifiers::PotionOneInN(c.n, c.amount), c.expected);
    }
}

TEST_F(ModifiersTest, FoodChanceNeedsABonusOrANeed)
{
    EXPECT_FALSE(Modifiers::GetCollectibleFoodChance().first);   // full health, no bonus
    WellParameters poison;
    poison.poison = true;
    // Stays in force for the rest of the test, so the later checks vary the multiplier and the
    // health over the same poison well.
    SetWell(poison);
    EXPECT_EQ(Modifiers::GetCollectibleFoodChance(), (std::pair<bool, int>{true, 3}));
    Accessibility::foodMultiplier = 4.0f;   // 3 / 4 would be "one in 0"
    EXPECT_EQ(Modifiers::GetCollectibleFoodChance(), (std::pair<bool, int>{true, 1}));
    Accessibility::foodMultiplier = 2.0f;
    StageController::SetHealth(1);   // half a pip: the full need, index 4
    EXPECT_EQ(Modifiers::GetChestFoodSpawn(), (std::array<int, 2>{2, 8}));
    // Static and not part of the run state reset, so it is put back by hand.
    Accessibility::foodMultiplier = 1.0f;
}

TEST_F(ModifiersTest, ExtraTempHealthNeedInTheFirstMushroomStage)
{
    StageController::Theme = ThemeId::MUSHROOM;
    StageController::Stage = 1;
    EXPECT_NEAR(Modifiers::CheckExtraTempHPNeedCoef(), 0.333f, 0.001f);
    ItemsRunState run;
    run.healthUpgradesPlaced = 2;
    SetRun(run);
    // 1/3 - 0.33 - 2 is about -1.997, and 0.6 of that about -1.198: upgrades can push the need
    // below zero, and it is not held at 0.
    EXPECT_NEAR(Modifiers::CheckExtraTempHPNeedCoef(), 0.6f * (1.0f / 3.0f - 0.33f - 2.0f), 0.001f);
}

TEST_F(ModifiersTest, ArmourRules)
{
    BarLink link;
    // A pip of 2 explains the table below: the final guard cuts a hit of 3 down to one pip, the
    // coat rounds 3 up to two whole pips, and the plate leaves it alone.
    link.bar.m_CurHealthPerPip = 2;
    MakeInventory();
    Player& hero = MakeHero();
    struct Case {
        A armour;
        int damage;
        int expected;
    };
    const Case cases[] = {{A::ARMOUR_FINAL_GUARD, 3, 2}, {A::ARMOUR_FINAL_GUARD, 2, 2}, {A::ARMOUR_CONJURERS_COAT, 3, 4},
                          {A::ARMOUR_CONJURERS_COAT, 4, 4}, {A::ARMOUR_STALWART_PLATE, 3, 3}};
    for (const Case& c : cases) {
        hero.CurrentArmourType = c.armour;
        EXPECT_EQ(Modifiers::ModifyPlayerDamage(&hero, c.damage), c.expected) << static_cast<int>(c.armour);
    }
    // With no hero there is no armour to apply, so the damage comes back unchanged.
    EXPECT_EQ(Modifiers::ModifyPlayerDamage(nullptr, 3), 3);

    // A relic chance is clamped to 50.
    hero.CurrentArmourType = A::ARMOUR_CHANCE_SUIT;
    WellParameters relics;
    relics.moreRelics = true;
    SetWell(relics);
    EXPECT_EQ(Modifiers::GetEnemyRelicSpawn(1, 1, 20.0f), 50.0f);
    // True although the well asks only for more relics, so more gold in the well is not the sole
    // way to get here.
    EXPECT_TRUE(Modifiers::MORE_GEMS());
    EXPECT_NEAR(Modifiers::GetEnemyGemSpawn(), 1.6f, 1e-5f);

    hero.CurrentArmourType = A::ARMOUR_REGIMENTED_ARMOUR;
    // The well is still the same, so it is the armour that brings the gem chance down to exactly
    // 0.
    EXPECT_EQ(Modifiers::GetEnemyGemSpawn(), 0.0f);
    StageController::Theme = ThemeId::CHRYSTAL_CORE;
    hero.CurrentArmourType = A::ARMOUR_STALWART_PLATE;
    EXPECT_EQ(Modifiers::GetRelicChestRelicChance(), 100.0f);
}

TEST_F(ModifiersTest, RulesWithoutAHeroOrAStage)
{
    // Removes the stage that the fixture made. The step is needed before the instance is seen as
    // null, and the ASSERT keeps the rest from running with a stage still present.
    engine::Destroy(&stage->GetObject());
    StepFixed();
    ASSERT_EQ(StageController::Instance(), nullptr);
    EXPECT_FALSE(Modifiers::MORE_GEMS());
    EXPECT_FALSE(Modifiers::MORE_FOOD_AS_REWARD());
    EXPECT_FALSE(Modifiers::MORE_FOOD_AS_NECESSITY());
    EXPECT_EQ(Modifiers::GetComboCuirassGoldAtFullCombo(), 900);
    EXPECT_EQ(Modifiers::GetBombCurseChance(nullptr, 2), 0.0f);
    EXPECT_EQ(Modifiers::GetScrapPotionChance(), 0.0f);
    EXPECT_EQ(Modifiers::GetEnemyRelicSpawn(0, 0, -1.0f), 0.4f);
    EXPECT_NEAR(Modifiers::GetEnemyRelicSpawn(4, 2, -1.0f), 4.0f, 1e-5f);
    // The index is random, so repeated draws check its range, with both 0 and 2 allowed.
    for (int i = 0; i < 20; ++i) {
        const int index = Modifiers::GetSecretGemIndex();
        EXPECT_GE(index, 0);
        EXPECT_LE(index, 2);
    }
}

TEST_F(ModifiersTest, TempHealthOrMagicWeights)
{
    const std::array<float, 2> none = {0.0f, 0.0f};
    // With two weights the valid indices are 0 and 1, so 2 means that nothing was chosen.
    EXPECT_EQ(Modifiers::GetRandomItemWithWeight(none), 2);   // every draw passes both
    const std::array<float, 2> all = {100.0f, 0.0f};
    EXPECT_EQ(Modifiers::GetRandomItemWithWeight(all), 0);
    // Starts after the two calls above, so it counts just the single draw of the next call, whose
    // upper bound of 100 matches weights given in percent.
    engine::RandomDrawRecorder draws;
    Modifiers::GetNPCTempHealthOrMagic();
    ASSERT_EQ(draws.Count(), 1);
    EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_FLOAT);
    EXPECT_EQ(draws.Draws()[0].b, 100.0);
}

} // namespace

namespace {

TEST_F(ModifiersTest, FoodShopCriteriaAreNotClamped)
{
    StageController::Theme = ThemeId::CHRYSTAL_CORE;
    StageController::Stage = 1;
    struct Case {
        int criteria;
        ThemeId theme;
        float expected;
    };
    const float coef = Modifiers::CheckExtraTempHPNeedCoef();   // (15 + 1 - 3) / 3 - 0.33
    // The coefficient is about 4.003, so the first row expects about 170. The theme is also passed
    // as an argument, so criterion 4 can be asked for two themes while the stage's own theme stays
    // put.
    const Case cases[] = {{1, ThemeId::CHRYSTAL_CORE, 10.0f + 40.0f * coef}, {2, ThemeId::CHRYSTAL_CORE, 10.0f},
                          {4, ThemeId::CHRYSTAL_CORE, 10.0f}, {4, ThemeId::MUSHROOM, 50.0f}, {3, ThemeId::HIVE, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria);
        EXPECT_NEAR(Modifiers::GetZedivedazaziCriteraChance(c.criteria, c.theme), c.expected, 1e-3f);
    }
    // Guards the point of the test directly: the row above compares with a computed value, while
    // this line fails as soon as the chance is capped at 100.
    EXPECT_GT(Modifiers::GetZedivedazaziCriteraChance(1, ThemeId::CHRYSTAL_CORE), 100.0f);
}

} // namespace
