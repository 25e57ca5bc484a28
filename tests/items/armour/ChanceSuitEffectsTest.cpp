/*
 * Exercises the sparkles and flash that the chance suit shows on the hero. StartEffects sets a
 * duration in fixed steps, with -1 for constant, and the steps then run it down while the tint
 * fades and sparkles are made. The tests cover how successive starts combine, the timing of a
 * single payout, the armour check and the random placement of pooled sparkles. The last one lets
 * the hero's treasure calls reach the effect through HeroGearLink.
 */
#include <gtest/gtest.h>
#include <cmath>

#include "../ItemsTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "items/armour/ArmourGearLink.hpp"
#include "items/armour/ChanceSuitEffects.hpp"
#include "player/hero/links/HeroGearLink.hpp"

using itemstest::ItemsTest;

namespace {

class ChanceSuitEffectsTest : public ItemsTest {
protected:
    ChanceSuitEffectsTest()
    {
        hero = &MakeHero({100.0f, 50.0f});
        effects = &ChanceSuitEffects::Of(*hero);
        hero->CurrentArmourType = Player::ArmourType::ARMOUR_CHANCE_SUIT;
        // One step runs with the suit already on, before a test starts driving the effect.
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
    // No steps run between the calls, so the duration changes only through StartEffects. A finite
    // duration replaces a shorter one, and replaces -1 only with override; 0 is not treated as a
    // shorter payout but stops the effect, taking 25 to 0.
    for (const Call& c : calls) {
        effects->StartEffects(c.duration, c.override);
        EXPECT_EQ(effects->duration, c.after) << c.duration << (c.override ? " with" : " without") << " override";
    }
}

TEST_F(ChanceSuitEffectsTest, APayoutSparklesFiveTimesAndFlashesDownToNothing)
{
    effects->StartEffects(ChanceSuitEffects::kPayoutSteps, true);
    EXPECT_FLOAT_EQ(effects->tint, 0.8f);
    // Counted from after the start, so the five sparkles are those made by the steps.
    const int before = effects->sparklesMade;
    // The flash is sampled after 4, 7 and 10 steps, reading 0.4, 0.2 and 0. The last 30 steps
    // bring the total to 40, by which time the duration has run out as well.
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
    // The same effects object is used throughout, so the armour has to be checked at each start
    // and not only when the object is made.
    for (Player::ArmourType other : {Player::ArmourType::ARMOUR_STALWART_PLATE, Player::ArmourType::ARMOUR_CONJURERS_COAT}) {
        hero->CurrentArmourType = other;
        effects->StartEffects(ChanceSuitEffects::kPayoutSteps, true);
        EXPECT_EQ(effects->duration, 0);
        EXPECT_EQ(effects->flashTimer, 0);
    }
}

// Each sparkle is one of the pool's variants at a point within 16 of the anchor, drawn by the run's
// generator: the variant, then the point.
TEST_F(ChanceSuitEffectsTest, SparklesAreDrawnVariantsWithinSixteenOfTheAnchor)
{
    ASSERT_NE(effects->spawnAnchor.Get(), nullptr);
    const std::vector<std::string> variants = {"test chance sparkle a", "test chance sparkle b", "test chance sparkle c"};
    // The builders are empty because only the objects' names, positions and active state matter
    // here.
    for (const std::string& name : variants) engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
    // The entry starts with a total of 1, so forty sparkles alive together depend on expandPool.
    pooltest::PoolScope scope(pooltest::PoolScope::Entries{R"({"name": "chance suit particle", "total": 1, "expandPool": true,
        "variants": ["test chance sparkle a", "test chance sparkle b", "test chance sparkle c"]})"},
                              world, ::testing::TempDir());
    ASSERT_NE(scope.pool, nullptr);
    ObjectPool& pool = *scope.pool;
    const engine::Vec3 anchor = effects->spawnAnchor.Get()->Position();
    EXPECT_NEAR(anchor.y - hero->GetObject().Position().y, ChanceSuitEffects::kAnchorOffset.y, 1e-4f);

    engine::RandomDrawRecorder draws;
    constexpr int kSparkles = 40;
    for (int i = 0; i < kSparkles; ++i) effects->CreateParticle();
    // Two draws a sparkle make 80: the even positions hold the variant and the odd ones the point.
    ASSERT_EQ(draws.Count(), 2 * kSparkles);
    for (int i = 0; i < kSparkles; ++i) {
        const engine::DrawRecord& variant = draws.Draws()[static_cast<size_t>(2 * i)];
        EXPECT_EQ(variant.kind, engine::DrawKind::RANGE_INT);
        // The upper bound of the range equals the number of variants.
        EXPECT_EQ(variant.b, 3.0);
        EXPECT_EQ(draws.Draws()[static_cast<size_t>(2 * i + 1)].kind, engine::DrawKind::INSIDE_UNIT_CIRCLE);
    }
    std::vector<int> made(variants.size(), 0);
    for (size_t v = 0; v < variants.size(); ++v) {
        // The pool keeps a separate list for each variant, under the particle's name followed by
        // the variant's index.
        for (const auto& slot : pool.objNames.at(std::string(ChanceSuitEffects::kParticle) + std::to_string(v)).objs) {
            const engine::SceneObject* sparkle = slot.Get();
            // Slots that are empty or inactive are not sparkles on show and would upset the count.
            if (!sparkle || !sparkle->ActiveSelf()) continue;
            ++made[v];
            const engine::Vec3 at = sparkle->Position();
            EXPECT_LE(std::hypot(at.x - anchor.x, at.y - anchor.y), ChanceSuitEffects::kSparkleRadius + 1e-3f);
        }
    }
    EXPECT_EQ(made[0] + made[1] + made[2], kSparkles);
    // With even odds, the chance that forty draws miss one of three variants is about 3 *
    // (2/3)^40, or under one in a million.
    for (size_t v = 0; v < variants.size(); ++v) EXPECT_GT(made[v], 0) << "variant " << v;
}

// Rummaging for a treasure keeps the sparkles on until the hero has it; a treasure taken at once
// (no rummage) leaves them as they were.
TEST_F(ChanceSuitEffectsTest, ATreasureRummageSparklesUntilItEnds)
{
    ArmourGearLink gear;
    HeroGearLink::Install(&gear);
    struct Case {
        const char* name;
        bool rummage;
        int32_t during;
    };
    const Case cases[] = {{"rummaging", true, -1}, {"taken at once", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a duration of 0, whatever the previous case left.
        effects->StopEffects();
        hero->CollectTreasure(Player::CollectTreasureType::GEM, c.rummage, true);
        EXPECT_EQ(effects->duration, c.during);
        // Without override a payout cannot replace the constant -1, but from 0 it sets its own
        // length.
        effects->StartEffects(ChanceSuitEffects::kPayoutSteps, false);
        EXPECT_EQ(effects->duration, c.rummage ? -1 : ChanceSuitEffects::kPayoutSteps) << "spawned food does not end it";
        hero->CollectTreasureEnd();
        EXPECT_EQ(effects->duration, 0);
    }
    // The link points at a local object, so it is cleared before that object goes out of scope.
    HeroGearLink::Install(nullptr);
}

} // namespace
