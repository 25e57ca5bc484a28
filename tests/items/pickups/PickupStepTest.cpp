#include <gtest/gtest.h>

#include <vector>

#include "items/ItemsTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "items/pickups/Collectible.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "items/HeroItemBuffs.hpp"

using itemstest::ItemsTest;

namespace {

using K = engine::DrawKind;

struct Draw {
    K kind;
    double a;
    double b;
};

void ExpectDraws(const engine::RandomDrawRecorder& recorder, const std::vector<Draw>& expected)
{
    ASSERT_EQ(recorder.Count(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.Draws()[i].kind, expected[i].kind);
        EXPECT_EQ(recorder.Draws()[i].a, expected[i].a);
        EXPECT_EQ(recorder.Draws()[i].b, expected[i].b);
    }
}

// The first seed from 1 whose first integer draw in [0, n) is (or is not) 0.
int32_t SeedWhoseFirstDrawIsZero(int n, bool zero)
{
    int32_t seed = 1;
    for (;; ++seed) {
        engine::Random::InitState(seed);
        if ((engine::Random::Range(0, n) == 0) == zero) return seed;
    }
}

class PickupStepTest : public ItemsTest {
protected:
    PickupStepTest()
    {
        engine::Physics::Of(world);
        Collectible::RegisterTemplates();
    }

    // A pickup floating in the air, still and with no gravity, as a chunk places one.
    Collectible& Place(std::string_view name, engine::Vec2 at = {})
    {
        engine::SceneObject& o = engine::Templates::Instantiate(name, {at.x, at.y, 0.0f});
        Collectible& c = *o.GetComponent<Collectible>();
        c.Init(0, 0);
        return c;
    }
};

// A pickup draws its draw order from the global generator when it is made, placed by a level or made
// as the pool's stock (the pool fills before a stage seeds the generator).
TEST_F(PickupStepTest, APlacedPickupDrawsItsDrawOrderFromTheGlobalGenerator)
{
    struct Case {
        const char* name;
        bool underPool;
        int draws;
    };
    const Case cases[] = {{"placed by a level", false, 1}, {"the pool's stock", true, 1}};
    engine::SceneObject& pool = world.CreateObject("Object Pool");
    pool.AddComponent<ObjectPool>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RandomDrawRecorder draws;
        engine::SceneObject& o = engine::Templates::Instantiate("Gem_new2", {}, c.underPool ? &pool : nullptr);
        ASSERT_EQ(draws.Count(), c.draws);
        if (c.draws == 1) {
            ExpectDraws(draws, {{K::RANGE_INT, 0, 50}});
            EXPECT_EQ(o.GetComponent<Collectible>()->Sprite()->SortingOrder(), static_cast<int>(draws.Draws()[0].result));
        }
    }
}

// The gold magnet switches on in the step the hero comes near, and pulls from the next one.
TEST_F(PickupStepTest, TheGoldMagnetPullsFromTheStepAfterItSwitchesOn)
{
    Collectible& gem = Place("Gem_new2", {40.0f, 0.0f});
    Player& hero = MakeHero({0.0f, 0.0f});
    hero.BUFF_GOLD_MAGNET = true;
    if (hero.Body()) hero.Body()->SetKinematic(true);
    stage->m_Player = &hero;
    const engine::Vec3 before = gem.GetObject().Position();
    StepFixed();
    ASSERT_EQ(gem.m_AffectedbyMagnetTimer, 1) << "switched on in this step";
    EXPECT_FLOAT_EQ(gem.GetObject().Position().x, before.x) << "not pulled in the same step";
    StepFixed();
    EXPECT_EQ(gem.m_AffectedbyMagnetTimer, 2);
    EXPECT_NE(gem.GetObject().Position().x, before.x);
    stage->m_Player = nullptr;
}

// A lucky trail in the air sparkles on its due steps: a variant, a point in the unit circle and
// the gap to the next sparkle; a grounded period of -1 keeps it dark while it lies still.
TEST_F(PickupStepTest, LuckySparklesDrawOnTheirDueSteps)
{
    Collectible& gem = Place("Gem_new2");
    gem.Body()->SetType(engine::BodyType::DYNAMIC);
    gem.Body()->SetGravityScale(0.0f);
    gem.Body()->SetVelocity({0.0f, 100.0f});   // moving: in the air
    gem.LuckyTrail(-1, 1);
    const std::vector<Draw> sparkle = {{K::RANGE_INT, 0, 1}, {K::INSIDE_UNIT_CIRCLE, 0, 1}, {K::RANGE_INT, 1, 4}};
    {
        engine::RandomDrawRecorder draws;
        StepFixed();
        ExpectDraws(draws, sparkle);
    }
    // The next one is due one period plus the drawn gap later.
    int quiet = 0;
    for (;; ++quiet) {
        engine::RandomDrawRecorder draws;
        StepFixed();
        if (draws.Count() > 0) {
            ExpectDraws(draws, sparkle);
            break;
        }
        ASSERT_LT(quiet, 4);
    }
    EXPECT_GE(quiet, 1);
    // Lying still: the grounded period is -1, nothing is drawn.
    gem.Body()->SetVelocity({});
    StepFixed();
    for (int i = 0; i < 8; ++i) {
        engine::RandomDrawRecorder draws;
        StepFixed();
        EXPECT_EQ(draws.Count(), 0);
    }
}

// Genie gems throw a spark with one chance in 80 (50 big, 40 giant): the chance, then a variant for
// big and giant gems, then the offset within their reach.
TEST_F(PickupStepTest, GenieGemsThrowSparksWithTheirChance)
{
    struct Case {
        const char* name;
        const char* pickup;
        int oneIn;
        bool variant;
        float reach;
    };
    const Case cases[] = {
        {"genie gem", "Gem_genie", 80, false, 8.0f},
        {"big genie gem", "Gem_big_genie", 50, true, 12.0f},
        {"giant genie gem", "Gem_giant_genie", 40, true, 52.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collectible& gem = Place(c.pickup);
        stage->m_Timer = 1;   // not a multiple of the period: the chance alone decides
        StepFixed();
        // No spark.
        engine::Random::InitState(SeedWhoseFirstDrawIsZero(c.oneIn, false));
        {
            engine::RandomDrawRecorder draws;
            StepFixed();
            ExpectDraws(draws, {{K::RANGE_INT, 0, static_cast<double>(c.oneIn)}});
        }
        engine::Random::InitState(SeedWhoseFirstDrawIsZero(c.oneIn, true));
        engine::RandomDrawRecorder draws;
        StepFixed();
        std::vector<Draw> spark = {{K::RANGE_INT, 0, static_cast<double>(c.oneIn)}};
        if (c.variant) spark.push_back({K::RANGE_INT, 1, 3});
        spark.push_back({K::RANGE_FLOAT, -c.reach, c.reach});
        spark.push_back({K::RANGE_FLOAT, -c.reach / 1.5f, c.reach / 1.5f});
        ExpectDraws(draws, spark);
        engine::Destroy(&gem.GetObject());
        StepFixed();
    }
}

} // namespace

namespace {

// Each kind's own particles draw in a fixed order: a blueprint's sparkle (not in the hive), a
// gold gear's twinkle, a glow's twinkle: the chance first, then the offset when it comes.
TEST_F(PickupStepTest, KindParticlesDrawTheirChanceThenTheirPlace)
{
    struct Case {
        const char* name;
        const char* pickup;
        ThemeId theme;
        bool cog;
        bool keepGlow;
        std::vector<Draw> none;
        std::vector<Draw> made;
    };
    const Case cases[] = {
        {"a blueprint", "Blueprint", ThemeId::MUSHROOM, false, false, {{K::RANGE_INT, 0, 18}},
         {{K::RANGE_INT, 0, 18}, {K::RANGE_FLOAT, -10, 10}}},
        {"a blueprint in the hive", "Blueprint", ThemeId::HIVE, false, false, {}, {}},
        {"a gold gear", "gem 1", ThemeId::MUSHROOM, true, false, {{K::RANGE_INT, 0, 10}},
         {{K::RANGE_INT, 0, 10}, {K::RANGE_FLOAT, -20, 20}, {K::RANGE_FLOAT, -20, 20}}},
        {"a glowing buff bag", "Generic_Buff", ThemeId::MUSHROOM, false, true, {{K::RANGE_INT, 0, 85}},
         {{K::RANGE_INT, 0, 85}, {K::RANGE_FLOAT, -10, 10}, {K::RANGE_FLOAT, -4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Theme = c.theme;
        Collectible& pickup = Place(c.pickup);
        if (c.cog) pickup.m_Type = Collectible::TYPE::COG;
        if (!c.keepGlow) pickup.m_GlowObj = nullptr;
        StepFixed();
        // A kind that draws nothing draws nothing whatever the seed.
        const int oneIn = c.none.empty() ? 2 : static_cast<int>(c.none[0].b);
        engine::Random::InitState(SeedWhoseFirstDrawIsZero(oneIn, false));
        {
            engine::RandomDrawRecorder draws;
            StepFixed();
            ExpectDraws(draws, c.none);
        }
        engine::Random::InitState(SeedWhoseFirstDrawIsZero(oneIn, true));
        {
            engine::RandomDrawRecorder draws;
            StepFixed();
            ExpectDraws(draws, c.made);
        }
        engine::Destroy(&pickup.GetObject());
        StepFixed();
    }
}

} // namespace
