/*
 * Steps gems and potions through their flash, credit and hold, and counts what reaches the run's
 * gold, the bank and the hero's relic. Init gives a gem its value, speed and hold, says whether it
 * awards gold and may be cancelled, and returns what will be credited; the credit itself comes 20
 * fixed steps later. StageController::Stage decides where the gold goes, and stage 0 sends it to
 * the saved total. Tests that watch random draws start their recorder just before the steps they
 * care about, since draws are checked by count and order.
 */
#include <gtest/gtest.h>

#include "items/ItemsTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/core/Templates.hpp"
#include "items/armour/ChanceSuitEffects.hpp"
#include "items/ItemsInstall.hpp"
#include "items/Modifiers.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "items/pickups/AutoGem.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "save/SaveManager.hpp"

using itemstest::ItemsTest;
using itemstest::RecordingCanvas;

namespace {

class AutoGemTest : public ItemsTest {
protected:
    AutoGemTest()
    {
        engine::Physics::Of(world);
        AutoGem::RegisterTemplates();
        AutoPotion::RegisterTemplate();
    }
    AutoGem& MakeGem(engine::Vec3 at = {})
    {
        return *engine::Templates::Instantiate(AutoGem::kPool, at).GetComponent<AutoGem>();
    }
    void WearRegimented() { inv->WearArmour(inv->GetItemByID("ARMOUR_REGIMENTED_ARMOUR"), false, false); }

    RecordingCanvas canvas;
    Inventory* inv = &MakeInventory();
};

TEST_F(AutoGemTest, AStillGemRisesAndAnySlowOneStopsAtTheTop)
{
    struct Case {
        engine::Vec2 vel;
        float expectedVy;
    };
    // A gem given no speed at all gets 180 upwards, while a speed as small as 1 is kept as it is.
    for (const Case& c : {Case{{0.0f, 0.0f}, 180.0f}, Case{{0.0f, 1.0f}, 1.0f}, Case{{30.0f, 60.0f}, 60.0f}}) {
        SCOPED_TRACE(c.vel.y);
        AutoGem& gem = MakeGem();
        gem.Init(5, c.vel, false, 5, true, false);
        EXPECT_FLOAT_EQ(gem.Body()->Velocity().y, c.expectedVy);
        EXPECT_EQ(gem.SpriteName(), "items/auto gem 5");
        // Ends early once the body is no longer dynamic and gives up after 30 steps, so a gem that
        // keeps flying cannot hang the test.
        for (int i = 0; i < 30 && gem.Body()->Type() == engine::BodyType::DYNAMIC; ++i) StepFixed();
        // Of the three speeds only 1 is under this limit, so the gems sent off at 180 and 60 are
        // not held to a stop here.
        if (c.expectedVy < 50.0f) {
            // Gravity turns it round at once: it stops there, kinematic and still.
            EXPECT_TRUE(gem.Body()->IsKinematic());
            EXPECT_FLOAT_EQ(gem.Body()->Velocity().y, 0.0f);
        }
        engine::Destroy(&gem.GetObject());
        StepFixed();
    }
}

TEST_F(AutoGemTest, AGemIsCreditedOnceAfterItsFlashAndGoesAfterItsHold)
{
    StageController::Stage = 2;
    AutoGem& gem = MakeGem();
    EXPECT_EQ(gem.Init(10, {}, false, 3, true, false), 10);
    // The flash lasts 20 steps: nothing after 19, the credit on the twentieth. With a hold of 3
    // the gem is still active after steps 21 and 22 and goes on step 23.
    for (int i = 0; i < 19; ++i) StepFixed();
    EXPECT_EQ(StageController::GoldInRun, 0);   // still flashing
    StepFixed();
    EXPECT_EQ(StageController::GoldInRun, 10);
    EXPECT_EQ(canvas.goldTexts, std::vector<int>{10});
    EXPECT_TRUE(gem.ShouldCollect());
    // The hold counts from the credit step.
    for (int i = 0; i < 2; ++i) {
        StepFixed();
        EXPECT_TRUE(gem.GetObject().ActiveSelf()) << "hold step " << i;
    }
    StepFixed();
    EXPECT_FALSE(gem.GetObject().ActiveSelf());
    EXPECT_EQ(StageController::GoldInRun, 10);
    EXPECT_EQ(canvas.goldTexts.size(), 1u);
    EXPECT_EQ(gem.ValueStore(), 10);
}

TEST_F(AutoGemTest, AGemThatAwardsNothingStillSoundsItsValue)
{
    StageController::Stage = 2;
    AutoGem& gem = MakeGem();
    // With the fifth argument false, Init returns 0 and neither gold nor text follows, yet the gem
    // still stores its 50.
    EXPECT_EQ(gem.Init(50, {}, false, 0, false, false), 0);
    StepFixed(25);
    EXPECT_EQ(StageController::GoldInRun, 0);
    EXPECT_TRUE(canvas.goldTexts.empty());
    EXPECT_EQ(gem.ValueStore(), 50);
}

TEST_F(AutoGemTest, AHubGemIsBankedAndSaved)
{
    StageController::Stage = 0;
    const int before = StageController::totalGold;
    AutoGem& gem = MakeGem();
    gem.Init(10, {}, false, 0, true, false);
    StepFixed(25);
    EXPECT_EQ(StageController::GoldInRun, 0);
    EXPECT_EQ(StageController::totalGold, before + 10);
    EXPECT_EQ(SaveManager::GetInt("total gold"), before + 10);
}

TEST_F(AutoGemTest, TheRegimentedArmourCancelsOnlyTheGemsItMayCancel)
{
    StageController::Stage = 2;
    MakeHero();
    WearRegimented();
    struct Case {
        const char* name;
        bool mayCancel;
        int credited;
    };
    for (const Case& c : {Case{"cancelled", true, 0}, Case{"kept", false, 5}}) {
        SCOPED_TRACE(c.name);
        StageController::GoldInRun = 0;
        AutoGem& gem = MakeGem();
        // A gem that was used before keeps no value of its own into a cancelled Init.
        gem.Init(100, {}, false, 0, true, false);
        StepFixed(25);
        ASSERT_FALSE(gem.GetObject().ActiveSelf());
        StageController::GoldInRun = 0;
        // The first Init could not be cancelled, so even under the armour the gem paid its 100 and
        // was switched off. It is now enabled again and reused: were the old value to survive a
        // cancelled Init, the run would gain 100 and not 0.
        gem.GetObject().SetActive(true);
        EXPECT_EQ(gem.Init(5, {}, false, 0, true, c.mayCancel), c.credited);
        EXPECT_EQ(gem.GetObject().ActiveSelf(), !c.mayCancel);
        StepFixed(25);
        EXPECT_EQ(StageController::GoldInRun, c.credited);
    }
    // An enemy's gem is always cancelled.
    AutoGem& enemyGem = MakeGem();
    EXPECT_EQ(enemyGem.Init(10), 0);
    EXPECT_FALSE(enemyGem.GetObject().ActiveSelf());
}

// The enemies' thrown gem hands back the gem's own object (so a thrower can sort its display), and
// none for a gem the regimented armour sent back to the pool.
TEST_F(AutoGemTest, AThrownGemHandsBackItsObjectUnlessItWasCancelled)
{
    StageController::Stage = 2;
    MakeHero();
    ItemsInstall::InstallLinks();
    struct Case {
        const char* name;
        bool regimented;
        bool mayCancel;
        bool handedBack;
    };
    const Case kCases[] = {
        {"plain", false, true, true},
        {"regimented, may cancel", true, true, false},
        {"regimented, kept", true, false, true},
    };
    // The armour, once put on, stays on for the later rounds, so the plain case has to come first.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.regimented) WearRegimented();
        engine::SceneObject* made =
            EnemyLinks::Drops().ThrowAutoGem(10, {4.0f, 8.0f, 0.0f}, {20.0f, 90.0f}, true, 5, true, c.mayCancel);
        ASSERT_EQ(made != nullptr, c.handedBack);
        if (!made) continue;
        EXPECT_TRUE(made->ActiveSelf());
        const AutoGem* gem = made->GetComponent<AutoGem>();
        ASSERT_NE(gem, nullptr);
        EXPECT_EQ(gem->Value(), 10);
        ASSERT_NE(gem->Body(), nullptr);
        EXPECT_FLOAT_EQ(gem->Body()->Velocity().y, 90.0f);
    }
    // Clears the drops link that InstallLinks set up, since it is static and would outlast this
    // test.
    EnemyLinks::SetDrops(nullptr);
}

TEST_F(AutoGemTest, AnAutoPotionAddsOneMagicAfterItsFlash)
{
    Player& hero = MakeHero();
    RelicCollectible::RegisterTemplate();
    RelicCollectible* relic = Inventory::CreateAndGiveRelicPickup(hero, *inv->GetItemByID("FIRE_ROD"), false, false, {}, false,
                                                                 false, false, false, false);
    ASSERT_NE(relic, nullptr);
    relic->SetMagicPoints(2);
    AutoPotion& potion = *engine::Templates::Instantiate(AutoPotion::kPool).GetComponent<AutoPotion>();
    StepFixed(25);   // 20 flash steps and 5 more
    EXPECT_EQ(relic->MagicPoints(), 2);
    EXPECT_TRUE(potion.GetObject().ActiveSelf());
    // The potion waits longer than a gem: 5 steps past its flash it has given nothing, and step 26
    // both adds the point and switches it off.
    StepFixed();
    EXPECT_EQ(relic->MagicPoints(), 3);
    EXPECT_FALSE(potion.GetObject().ActiveSelf());
}

// Each time a potion bursts out it draws its speed on the run's generator, across (-80..79) then up
// (80..159), and flies at it.
TEST_F(AutoGemTest, APotionBurstsAtTwoRunDrawsEachTimeItIsEnabled)
{
    // Instantiated inactive so that the first enabling happens inside the loop, with the recorder
    // already running.
    engine::SceneObject& object = *engine::Templates::TryInstantiateInactive(AutoPotion::kPool);
    engine::RandomDrawRecorder draws;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        draws.Clear();
        object.SetActive(true);
        ASSERT_EQ(draws.Count(), 2);
        const engine::DrawRecord& across = draws.Draws()[0];
        const engine::DrawRecord& up = draws.Draws()[1];
        EXPECT_EQ(across.kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(across.a, -80);
        EXPECT_EQ(across.b, 80);
        EXPECT_EQ(up.kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(up.a, 80);
        EXPECT_EQ(up.b, 160);
        // Read before any step, while gravity has not yet changed the speed.
        const engine::Vec2 v = object.GetComponent<engine::Rigidbody>()->Velocity();
        EXPECT_FLOAT_EQ(v.x, static_cast<float>(across.result));
        EXPECT_FLOAT_EQ(v.y, static_cast<float>(up.result));
        object.SetActive(false);
    }
}

} // namespace

namespace {

// In the chance suit (more gems in play), an enemy's gem of 10 or more makes the hero sparkle for
// 25 steps; a smaller one does not.
TEST_F(AutoGemTest, ALuckyEnemyGemMakesTheHeroSparkle)
{
    StageController::Stage = 2;
    Player& hero = MakeHero();
    inv->WearArmour(inv->GetItemByID("ARMOUR_CHANCE_SUIT"), false, false);
    // Confirms that wearing the suit has switched the modifier on; otherwise a missing sparkle
    // below could come from the outfit and not from the gem's value.
    ASSERT_TRUE(Modifiers::MORE_GEMS());
    struct Case {
        int value;
        int sparkleSteps;
    };
    for (const Case& c : {Case{5, 0}, Case{10, 25}, Case{100, 25}}) {
        SCOPED_TRACE(c.value);
        // Clears what the case before left behind. Without it the gem of 100 could pass on the 25
        // steps that the gem of 10 had set.
        ChanceSuitEffects::Of(hero).StopEffects();
        MakeGem().Init(c.value);
        EXPECT_EQ(ChanceSuitEffects::Of(hero).duration, c.sparkleSteps);
    }
}

} // namespace

namespace {

TEST_F(AutoGemTest, ALuckySparkleDrawsItsVariantThenItsPoint)
{
    AutoGem& gem = MakeGem();
    gem.Init(5, {0.0f, 0.0f}, false, 20, true, false);
    // Called before the recorder starts, so only draws made by the steps are seen. Eight steps at
    // one sparkle every four give two sparkles of two draws each, all inside the 20 flash steps
    // and so before the credit.
    gem.StartLuckySparkle();
    engine::RandomDrawRecorder draws;
    StepFixed(8);
    // One sparkle every fourth step: its variant, then its point in the unit circle.
    std::vector<engine::DrawKind> kinds;
    for (const engine::DrawRecord& d : draws.Draws()) kinds.push_back(d.kind);
    const std::vector<engine::DrawKind> expected = {engine::DrawKind::RANGE_INT, engine::DrawKind::INSIDE_UNIT_CIRCLE,
                                                    engine::DrawKind::RANGE_INT, engine::DrawKind::INSIDE_UNIT_CIRCLE};
    EXPECT_EQ(kinds, expected);
}

} // namespace
