// The special foods on a model bar (no objects): registration and queries, and what each food
// does to the pips, the health and its own extra pip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarItem.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/health/SpecialFoods.hpp"
#include "stage/StageController.hpp"

namespace {

class SpecialFoodsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StageController::SetHealth(StageController::kStartHealth);
        bar.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile);
        bar.m_PlaySound = [this](std::string_view key) { sounds.emplace_back(key); };
    }
    void TearDown() override { StageController::SetHealth(StageController::kStartHealth); }

    void Build(int perm, int temp, int health, int unitsPerPip = 2)
    {
        bar.m_CurHealthPerPip = unitsPerPip;
        bar.UpdateNumberOfPips(perm, temp, true, 0);
        StageController::SetHealth(health);
        bar.UpdatePipSprites(-1);
    }
    // Switched on and shown, as a landing pip trail does.
    void Eat(std::string_view suffix)
    {
        bar.SetSpecialFood(std::string("FOOD_SPECIAL_") + std::string(suffix), true);
        bar.UpdateSpecialFoodUI();
    }
    void Stop(std::string_view suffix) { bar.SetSpecialFood(std::string("FOOD_SPECIAL_") + std::string(suffix), false); }
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) bar.OnFixedUpdate(0.02f);
    }
    int Count(std::string_view sound) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), std::string(sound)));
    }

    HealthBar bar;
    std::vector<std::string> sounds;
};

TEST_F(SpecialFoodsTest, EightFoodsInOrderAndTheirQueries)
{
    const std::vector<std::string> ids = {
        "FOOD_SPECIAL_CLEAN_PLATE",       "FOOD_SPECIAL_FORTIFIED_ROAST",       "FOOD_SPECIAL_PRODIGIOUS_FUNGI",
        "FOOD_SPECIAL_EYEWATERING_CURRY", "FOOD_SPECIAL_TEARS",                 "FOOD_SPECIAL_ROASTED_BEETLE_SHELLS",
        "FOOD_SPECIAL_BLUE_BORSCHT",      "FOOD_SPECIAL_TORTILE_TRIFLE"};
    std::vector<std::string> order;
    for (const auto& food : bar.SpecialFoodList()) order.push_back(food->ID());
    EXPECT_EQ(order, ids);
    bar.InitSpecialFood();
    EXPECT_EQ(bar.SpecialFoodList().size(), 8u) << "a second init adds nothing";

    engine::LogCapture log;
    EXPECT_FALSE(bar.IsSpecialFoodActive("FOOD_SPECIAL_NOPE"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "Invalid special food ID FOOD_SPECIAL_NOPE"));
    EXPECT_EQ(bar.GetSpecialFood("FOOD_SPECIAL_NOPE"), nullptr);
    bar.SetSpecialFood("FOOD_SPECIAL_NOPE", true);   // ignored

    // One-shot foods are never active; setting one so is refused with a log line.
    bar.SetSpecialFood("FOOD_SPECIAL_CLEAN_PLATE", true);
    EXPECT_FALSE(bar.IsSpecialFoodActive("FOOD_SPECIAL_CLEAN_PLATE"));
    EXPECT_TRUE(bar.GetSpecialFood("FOOD_SPECIAL_CLEAN_PLATE")->shouldUpdateOneShotUI);
    bar.GetSpecialFood("FOOD_SPECIAL_CLEAN_PLATE")->SetActive(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "You should not try to set one shot special foods active"));

    // A lasting food: on at once, shown at the next update, off clears the display.
    bar.SetSpecialFood("FOOD_SPECIAL_TEARS", true);
    EXPECT_TRUE(log.Contains("Activating: FOOD_SPECIAL_TEARS"));
    EXPECT_TRUE(bar.IsSpecialFoodActive("FOOD_SPECIAL_TEARS"));
    EXPECT_NE(bar.ActiveFood<HealthBar::Tears>(), nullptr);
    EXPECT_FALSE(bar.GetSpecialFood("FOOD_SPECIAL_TEARS")->IsUIOn());
    bar.UpdateSpecialFoodUI();
    EXPECT_TRUE(bar.GetSpecialFood("FOOD_SPECIAL_TEARS")->IsUIOn());
    bar.SetSpecialFood("FOOD_SPECIAL_TEARS", false);
    EXPECT_TRUE(log.Contains("Deactivating: FOOD_SPECIAL_TEARS"));
    EXPECT_FALSE(bar.GetSpecialFood("FOOD_SPECIAL_TEARS")->IsUIOn());
    EXPECT_EQ(bar.ActiveFood<HealthBar::Tears>(), nullptr);

    // The boss bar never answers that a food is on.
    HealthBar boss;
    boss.m_IsPlayer = false;
    boss.SetSpecialFood("FOOD_SPECIAL_TEARS", true);
    EXPECT_FALSE(boss.IsSpecialFoodActive("FOOD_SPECIAL_TEARS"));
}

// Health 7 at two units per pip on four pips: nine shells of one unit, all full. Off at health 6:
// two units per pip again, four pips, three of them full.
TEST_F(SpecialFoodsTest, BeetleShellsMakeNinePipsOfOneUnitAndGiveThemBack)
{
    Build(4, 0, 7);
    Eat("ROASTED_BEETLE_SHELLS");
    EXPECT_EQ(bar.m_CurHealthPerPip, 1);
    EXPECT_EQ(bar.TOTAL_PERM_PIPS, 9);
    EXPECT_EQ(StageController::Health(), 9);
    EXPECT_TRUE(bar.HasProperty(HealthBar::PROPERTY::SHELL));
    EXPECT_EQ(Count(HealthBar::RoastedBeetleShells::kSound), 1);
    bar.ResetHealthPerPip(2);
    EXPECT_EQ(bar.m_CurHealthPerPip, 1) << "the shells keep one unit per pip";

    // Health 3 of 9: three full shells, the rest empty; losing the third wobbles it as it empties.
    StageController::SetHealth(3);
    bar.UpdatePipSprites(-1);
    EXPECT_FALSE(bar.PipAt(2)->m_ShellEmptyShown);
    EXPECT_TRUE(bar.PipAt(3)->m_ShellEmptyShown);
    EXPECT_EQ(bar.PipAt(3)->lowHealth.OverlayType(), HealthPipLowHealthFlash::OVERLAY_TYPE::BEETLE_VERAVA_EMPTY);
    EXPECT_EQ(bar.PipAt(2)->lowHealth.OverlayType(), HealthPipLowHealthFlash::OVERLAY_TYPE::BEETLE_VERAVA);
    EXPECT_FALSE(bar.IsWobbling(*bar.PipAt(2)));
    StageController::SetHealth(2);
    bar.UpdatePipSprites(-1);
    EXPECT_TRUE(bar.PipAt(2)->m_ShellEmptyShown);
    EXPECT_TRUE(bar.IsWobbling(*bar.PipAt(2)));
    EXPECT_FALSE(bar.IsWobbling(*bar.PipAt(1)));

    StageController::SetHealth(6);
    Stop("ROASTED_BEETLE_SHELLS");
    EXPECT_EQ(bar.m_CurHealthPerPip, 2);
    EXPECT_EQ(bar.TOTAL_PERM_PIPS, 4);
    EXPECT_EQ(StageController::Health(), 6);
    EXPECT_FALSE(bar.HasProperty(HealthBar::PROPERTY::SHELL));
    EXPECT_EQ(PipsStateField(&bar), "pips=FFFE");
}

// Five permanent and one temporary pip: the curry adds three filled temporary pips 0.24 s apart,
// then hides the pips; switched off it takes exactly those three away.
TEST_F(SpecialFoodsTest, CurryAddsHalfThePipsThenHidesThem)
{
    Build(5, 1, 12);
    Eat("EYEWATERING_CURRY");
    std::vector<int> arrivals;
    for (int step = 1; step <= 60; ++step) {
        const int before = bar.TOTAL_TEMP_PIPS;
        Step();
        if (bar.TOTAL_TEMP_PIPS != before) arrivals.push_back(step);
        if (bar.HasProperty(HealthBar::PROPERTY::INVISIBLE)) {
            EXPECT_EQ(step, 37) << "hidden one interval after the last pip";
            break;
        }
    }
    EXPECT_EQ(arrivals, (std::vector<int>{1, 13, 25}));
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 4);
    EXPECT_EQ(StageController::Health(), 18);
    EXPECT_EQ(Count(HealthBar::kPipTurnInvisibleSound), 1);

    Stop("EYEWATERING_CURRY");
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 1);
    EXPECT_EQ(StageController::Health(), 12);
    EXPECT_FALSE(bar.HasProperty(HealthBar::PROPERTY::INVISIBLE));
}

// A curry or a clean plate bought while another increase runs waits its turn and adds all its
// pips; switching the curry off then takes only the curry's own.
TEST_F(SpecialFoodsTest, FoodsBoughtDuringAnotherIncreaseKeepTheirPips)
{
    Build(4, 0, 8);
    HealthBarItem item;
    item.m_AddsTempHealth = true;
    item.m_TempHealthIncrease = 2;
    bar.ApplyTempHealthItem(item);
    ASSERT_TRUE(bar.IsIncreasing());
    Eat("EYEWATERING_CURRY");   // four pips: two more
    bar.SetSpecialFood("FOOD_SPECIAL_CLEAN_PLATE", true);
    bar.UpdateSpecialFoodUI();
    Step(200);
    EXPECT_FALSE(bar.IsIncreasing());
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 5) << "two from the item, two from the curry, one from the plate";
    EXPECT_EQ(bar.ActiveFood<HealthBar::EyewateringCurry>()->amountTempAdded, 2);
    Stop("EYEWATERING_CURRY");
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 3);

    // Off halfway: the pip it added goes, the rest never come.
    Eat("EYEWATERING_CURRY");   // seven pips: four more
    Step(2);
    ASSERT_EQ(bar.TOTAL_TEMP_PIPS, 4);
    Stop("EYEWATERING_CURRY");
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 3);
    Step(60);
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 3);
    EXPECT_FALSE(bar.IsIncreasing());
}

TEST_F(SpecialFoodsTest, FungiFillByQuartersAndTheFourthGivesAFilledPip)
{
    Build(4, 0, 8);
    Eat("PRODIGIOUS_FUNGI");
    auto* fungi = bar.ActiveFood<HealthBar::ProdigiousFungi>();
    ASSERT_NE(fungi, nullptr);
    ASSERT_NE(fungi->ExtraPip, nullptr);
    EXPECT_TRUE(bar.HasExtraPip());
    EXPECT_EQ(fungi->QuarterCount(), 1);
    EXPECT_EQ(fungi->ExtraPip->m_Animation, "spawn 1");
    EXPECT_EQ(Count(HealthBar::ProdigiousFungi::kSound), 1);

    struct Case {
        int count;
        int unitsPerPip;
        std::string animation;
    };
    const Case cases[] = {{2, 2, "2"}, {3, 1, "small 3"}, {9, 2, "4"}, {-2, 1, "spawn small 0"}, {0, 2, "spawn 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        bar.m_CurHealthPerPip = c.unitsPerPip;
        fungi->SetQuarterCount(c.count);
        EXPECT_EQ(fungi->ExtraPip->m_Animation, c.animation);
    }
    EXPECT_EQ(fungi->GetExtraPipWidth(), 12);

    fungi->SetQuarterCount(4);
    const int health = StageController::Health();
    fungi->OnAnimationEnd("3");
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 0) << "only the fourth quarter's end fills";
    fungi->OnAnimationEnd("4");
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 1);
    EXPECT_EQ(StageController::Health(), health + 2) << "the new pip arrives filled";
    EXPECT_EQ(fungi->QuarterCount(), 0);
    EXPECT_EQ(fungi->ExtraPip->m_Animation, "spawn 0");

    EXPECT_EQ(bar.GetTotalPipsIncludingVeravas(), bar.TOTAL_PIPS() + 1) << "the extra pip takes a place";
    Stop("PRODIGIOUS_FUNGI");
    EXPECT_FALSE(bar.HasExtraPip());
    EXPECT_EQ(bar.GetTotalPipsIncludingVeravas(), bar.TOTAL_PIPS());
}

class SpecialFoodsTrifleTest : public SpecialFoodsTest {
protected:
    HealthBar::TortileTrifle& StartTrifle()
    {
        Build(4, 0, 8);
        bar.SetSpecialFood("FOOD_SPECIAL_TORTILE_TRIFLE", true);
        auto* trifle = bar.ActiveFood<HealthBar::TortileTrifle>();
        trifle->m_HeroY = [this] { return heroY; };
        trifle->m_CanGrow = [this] { return canGrow; };
        bar.UpdateSpecialFoodUI();
        return *trifle;
    }
    // The hero falls by units over the steps, evenly.
    void Fall(float units, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            heroY -= units / static_cast<float>(steps);
            Step();
        }
    }
    float heroY = 0.0f;
    bool canGrow = true;
};

// One pip per 1600 units of descent in five steps; the sixth step's animation gives the pip and
// the next fill starts at the old target.
TEST_F(SpecialFoodsTrifleTest, FallingFillsOnePipPer1600Units)
{
    HealthBar::TortileTrifle& trifle = StartTrifle();
    EXPECT_TRUE(bar.HasProperty(HealthBar::PROPERTY::TRIFLE_PULSE));
    EXPECT_EQ(trifle.ProgressCounter(), 1);
    EXPECT_FLOAT_EQ(trifle.NextY(), -1600.0f);
    EXPECT_EQ(trifle.ExtraPip->m_Animation, "1");
    Step(30);   // settles before measuring the fall
    Fall(1200.0f, 60);
    EXPECT_EQ(trifle.ProgressCounter(), 4);
    EXPECT_EQ(trifle.ExtraPip->m_Animation, "4");
    EXPECT_TRUE(trifle.MovingDown());
    EXPECT_EQ(trifle.PulseState, HealthPipPulse::PULSE_STATE::PULSE);
    Fall(400.0f, 20);
    EXPECT_EQ(trifle.ProgressCounter(), 6);
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 0) << "the pip comes with the end of the animation";
    trifle.OnAnimationEnd("6");
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 1);
    EXPECT_EQ(StageController::Health(), 10);
    EXPECT_EQ(trifle.ProgressCounter(), 1);
    EXPECT_FLOAT_EQ(trifle.PrevY(), -1600.0f);
    EXPECT_FLOAT_EQ(trifle.NextY(), -3200.0f);
    Step(60);
    EXPECT_FALSE(trifle.MovingDown());
    EXPECT_EQ(trifle.PulseState, HealthPipPulse::PULSE_STATE::OUT);
}

TEST_F(SpecialFoodsTrifleTest, AHitStartsTheFillAgainUnlessTheRoomStopsIt)
{
    HealthBar::TortileTrifle& trifle = StartTrifle();
    Step(30);
    Fall(1200.0f, 60);
    ASSERT_EQ(trifle.ProgressCounter(), 4);
    bar.TryFailTortileTrifle();
    EXPECT_EQ(trifle.ProgressCounter(), 1);
    EXPECT_EQ(trifle.ExtraPip->m_FailEffects, 1);
    EXPECT_FLOAT_EQ(trifle.PrevY(), -1200.0f);
    EXPECT_FLOAT_EQ(trifle.NextY(), -2800.0f);

    Fall(1000.0f, 40);
    ASSERT_EQ(trifle.ProgressCounter(), 4);
    canGrow = false;   // a boss room
    bar.TryFailTortileTrifle();
    EXPECT_EQ(trifle.ProgressCounter(), 4) << "no reset where the trifle cannot grow";
    Fall(1000.0f, 40);
    EXPECT_EQ(trifle.ProgressCounter(), 4) << "nor any growth";
    EXPECT_LT(trifle.ExtraPip->m_Alpha, 0.75f) << "the pip dims";

    // The landing keeps the steps made and measures the rest from the landing point.
    canGrow = true;
    heroY = -5000.0f;
    bar.TryResetTortileTrifle(false);
    EXPECT_EQ(trifle.ProgressCounter(), 4);
    EXPECT_FLOAT_EQ(trifle.PrevY(), -5000.0f);
    EXPECT_FLOAT_EQ(trifle.NextY(), -5000.0f - 320.0f * 2.0f);
}

TEST_F(SpecialFoodsTest, BorschtThrowsAPotionWorthTheDamage)
{
    Build(4, 0, 8);
    std::vector<HealthBar::BorschtPotion> potions;
    bar.m_SpawnBorschtPotion = [&](const HealthBar::BorschtPotion& p) { potions.push_back(p); };
    bar.TrySpawnBorschtPotion(-3, false);
    EXPECT_TRUE(potions.empty()) << "nothing while the borscht is off";
    Eat("BLUE_BORSCHT");
    EXPECT_TRUE(bar.HasProperty(HealthBar::PROPERTY::BLUE));
    struct Case {
        int value;
        bool overrideValue;
        int potion;   // 0: none
    };
    for (const Case c : {Case{-3, false, 3}, Case{0, false, 0}, Case{2, true, 2}, Case{-2, true, 0}}) {
        potions.clear();
        bar.TrySpawnBorschtPotion(c.value, c.overrideValue);
        ASSERT_EQ(potions.size(), c.potion > 0 ? 1u : 0u) << c.value;
        if (c.potion > 0) {
            EXPECT_EQ(potions[0].value, c.potion);
        }
    }
    EXPECT_EQ(Count(HealthBar::BlueBorscht::kSpitSound), 2);
    Stop("BLUE_BORSCHT");
    EXPECT_FALSE(bar.HasProperty(HealthBar::PROPERTY::BLUE));
}

// The fortified roast heals and gives three shields; a clean plate one empty temporary pip, each
// time the food is bought.
TEST_F(SpecialFoodsTest, OneShotFoodsActOncePerPurchase)
{
    Build(4, 0, 8);
    bar.SetSpecialFood("FOOD_SPECIAL_FORTIFIED_ROAST", true);
    EXPECT_EQ(bar.GetTotalVeravas(), 0) << "not before the next update";
    bar.UpdateSpecialFoodUI();
    EXPECT_EQ(bar.GetTotalVeravas(), 3);
    bar.UpdateSpecialFoodUI();
    EXPECT_EQ(bar.GetTotalVeravas(), 3) << "acts once";

    bar.SetSpecialFood("FOOD_SPECIAL_CLEAN_PLATE", false);   // a removal makes it due too
    bar.UpdateSpecialFoodUI();
    Step(20);
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 1);
    EXPECT_EQ(StageController::Health(), 8) << "the plate's pip arrives empty";
}

} // namespace
