// What a kill by the hero drops beyond its gems: a relic now and then, a key or an egg for a lock
// or nest still waiting for one, and the chance suit's sparkle, with the run's draws in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/EnemyTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {
using engine::DrawKind;

// The items' answers, each key or egg name drawn once as the run's would be.
class RelicDrops : public CountingDrops {
public:
    // A percentage, held against a draw from 0 to 100: the relic comes when the draw is below it.
    float relicChance = 0.0f;
    // While this is false the relic is not even rolled for, whatever the chance.
    bool ownsRelics = false;
    float multiplier = 1.0f;
    float EnemyGemMultiplier() const override { return multiplier; }
    float RelicChance(int, int, float) const override { return relicChance; }
    bool HasRelicsToDrop() const override { return ownsRelics; }
    std::string RandomKeySpawn() const override
    {
        // The result is dropped and the name stays fixed; the call only puts a draw with the key's
        // bounds into the recorded sequence.
        engine::Random::Range(0, 3);
        return "Key_metal";
    }
    std::string RandomEggSpawn() const override
    {
        // An upper bound of 2 instead of 3 lets the test tell an egg's draw from a key's.
        engine::Random::Range(0, 2);
        return "egg";
    }
};

struct FollowItem {
    std::string name;
    engine::Vec3 at;
    engine::Vec2 hop;
};

class EnemyDropsTest : public EnemyTest {
protected:
    RelicDrops items;
    // Copied before SetUp replaces two of the services. TearDown puts the whole set back, so no
    // lambda that refers to this fixture outlives it.
    GroundObjectServices m_Saved = GroundObjectLinks::Services();
    std::vector<FollowItem> followItems;
    int suitSparkles = 0;
    engine::SceneObject& generatorObject = world.CreateObject("Level generator");
    LevelGenerator& generator = generatorObject.AddComponent<LevelGenerator>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        EnemyLinks::SetDrops(nullptr);   // these drops take the place of the fixture's
        EnemyLinks::SetDrops(&items);
        // The cases switch the tutorial flag on this level and the well type on this generator, so
        // the stage must point at both.
        stage.m_CurrentLevel = &level;
        stage.m_LevelGenerator = &generator;
        LinkLedger::Reset();
        GroundObjectServices& ground = GroundObjectLinks::Services();
        ground.spawnFollowItem = [this](std::string_view name, engine::Vec3 at, engine::SceneObject*, engine::Vec2 hop) {
            followItems.push_back({std::string(name), at, hop});
            // No object is made; the recorded name, place and hop are all that the tests look at.
            return static_cast<engine::SceneObject*>(nullptr);
        };
        ground.startChanceSuitEffects = [this](int steps) {
            EXPECT_EQ(steps, 25);
            ++suitSparkles;
        };
    }
    void TearDown() override
    {
        GroundObjectLinks::Services() = m_Saved;
        EnemyTest::TearDown();
    }
    // A lock or a nest 100 below the enemy: near enough to take the kill's item without a draw.
    void AddWaiting(int kind)
    {
        engine::SceneObject& object = world.CreateObject(kind == 0 ? "lock" : "nest");
        object.SetPosition(engine::Vec3{160.0f, 60.0f, 0.0f});
        // The kind also picks the list: 0 waits for a key and 1 for an egg.
        stage.AddPairObject(object, kind);
    }
};

// One expected random call, by its kind and its two bounds. The result is left out, as the test
// pins the order of the calls and not their luck.
struct Draw {
    DrawKind kind;
    double a, b;
};

TEST_F(EnemyDropsTest, AKillDrawsForTheRelicThenTheKeyThenTheEggInThatOrder)
{
    // The same kind and bounds as kMatchKept, so only its place in the sequence tells the two
    // apart.
    constexpr Draw kRelicRoll{DrawKind::RANGE_FLOAT, 0.0, 100.0};
    constexpr Draw kKeyName{DrawKind::RANGE_INT, 0.0, 3.0};
    constexpr Draw kEggName{DrawKind::RANGE_INT, 0.0, 2.0};
    // An egg draws a sideways hop. A key has none and goes straight up, so its rows lack this
    // draw.
    constexpr Draw kEggHop{DrawKind::RANGE_FLOAT, -30.0, 30.0};
    constexpr Draw kMatchKept{DrawKind::RANGE_FLOAT, 0.0, 100.0};   // the pair may wait for another
    struct Case {
        const char* what;
        int gemValue;
        float relicChance;
        bool ownsRelics;
        bool lock, nest;
        bool tutorial, relicWell, snowGlobe;
        std::vector<Draw> draws;
        int keys, eggs;
        // One for a kill that pays gems and one more for a key; an egg adds none.
        int sureSparkles;   // besides the relic's, which follows its roll
    };
    // The last four rows keep the relic chance, the lock and the nest of "everything" and change
    // one condition each. Their empty lists show that each condition alone stops all three drops.
    // Without gems even the plain sparkle is missing.
    const Case cases[] = {
        {"a plain kill", 2, 0.0f, false, false, false, false, false, false, {}, 0, 0, 1},
        {"no relic owned: no roll", 2, 50.0f, false, false, false, false, false, false, {}, 0, 0, 1},
        {"a relic roll", 2, 50.0f, true, false, false, false, false, false, {kRelicRoll}, 0, 0, 1},
        {"a waiting lock", 2, 0.0f, false, true, false, false, false, false, {kKeyName, kMatchKept}, 1, 0, 2},
        {"a waiting nest", 2, 0.0f, false, false, true, false, false, false, {kEggName, kEggHop, kMatchKept}, 0, 1, 1},
        {"everything", 2, 50.0f, true, true, true, false, false, false,
         {kRelicRoll, kKeyName, kMatchKept, kEggName, kEggHop, kMatchKept}, 1, 1, 2},
        {"no gems: nothing more", 0, 50.0f, true, true, true, false, false, false, {}, 0, 0, 0},
        {"a tutorial chunk", 2, 50.0f, true, true, true, true, false, false, {}, 0, 0, 1},
        {"a relic well", 2, 50.0f, true, true, true, false, true, false, {}, 0, 0, 1},
        {"a snow-globe enemy", 2, 50.0f, true, true, true, false, false, true, {}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items.drops.clear();
        items.relicChance = c.relicChance;
        items.ownsRelics = c.ownsRelics;
        followItems.clear();
        suitSparkles = 0;
        // One stage serves all the rows, so a lock or nest left over from an earlier row would ask
        // for an item in this one.
        stage.KeyLockMatches.clear();
        stage.EggNestMatches.clear();
        stage.NumberOfKeysCreated = 0;
        stage.NumberOfEggsCreated = 0;
        if (c.lock) AddWaiting(0);
        if (c.nest) AddWaiting(1);
        level.m_IsTutorialChunk = c.tutorial;
        generator.m_WellParameters->wellType = c.relicWell ? WellType::RELICS : WellType::NORMAL;
        Enemy& enemy = MakeStartedEnemy("e", 1.0f);
        enemy.m_GemValue = c.gemValue;
        // Both gem values are equal, so the snow-globe row differs from "everything" by its flag
        // alone.
        enemy.m_SnowGlobeGemValue = c.gemValue;
        enemy.IsSpawnedDuringSnowGlobe = c.snowGlobe;
        DoDamage& source = MakeSource("rock", {0.0f, 0.0f, 0.0f});
        // Die gets no hero below, so this flag is what marks the kill as his.
        source.m_IsFromPlayer = true;

        // A fixed seed makes the relic roll repeatable; which way it fell is read back from the
        // record below.
        engine::Random::InitState(7);
        engine::RandomDrawRecorder draws;
        enemy.Die(false, nullptr, &source, false);
        // The body's three puffs (x then y offset each) come before the drops.
        constexpr Draw kPuffX{DrawKind::RANGE_FLOAT, -16.0, 16.0};
        constexpr Draw kPuffY{DrawKind::RANGE_FLOAT, -6.0, 6.0};
        std::vector<Draw> expected{kPuffX, kPuffY, kPuffX, kPuffY, kPuffX, kPuffY};
        // In "everything" the puffs fill draws 0 to 5, the relic is 6, the key's name 7 and its
        // match 8, then the egg's name 9, its hop 10 and its match 11.
        expected.insert(expected.end(), c.draws.begin(), c.draws.end());
        // Stops here on a mismatch, because the loop below uses the expected size to index the
        // recorded draws.
        ASSERT_EQ(draws.Count(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(draws.Draws()[i].kind, expected[i].kind) << "draw " << i;
            EXPECT_EQ(draws.Draws()[i].a, expected[i].a) << "draw " << i;
            EXPECT_EQ(draws.Draws()[i].b, expected[i].b) << "draw " << i;
        }
        // The roll, when made, is the first draw after the six puff draws. The two tests before it
        // keep rows without a roll from reading index 6 or taking another draw for it.
        const bool relic = c.ownsRelics && !c.draws.empty() && draws.Draws()[6].result < c.relicChance;
        EXPECT_EQ(suitSparkles, c.sureSparkles + (relic ? 1 : 0));
        EXPECT_EQ(stage.NumberOfKeysCreated, c.keys);
        EXPECT_EQ(stage.NumberOfEggsCreated, c.eggs);
        ASSERT_EQ(followItems.size(), static_cast<size_t>(c.keys + c.eggs));
        for (const FollowItem& item : followItems) {
            EXPECT_FLOAT_EQ(item.at.y, 180.0f) << item.name << " hops out 20 above the body";
            EXPECT_FLOAT_EQ(item.hop.y, 260.0f) << item.name;
            if (item.name == "Key_metal") {
                EXPECT_EQ(item.hop.x, 0.0f);
            }
        }
        // The key is spawned before the egg, so with both present it is at the front and the egg
        // at the back; a lone item is both.
        if (c.keys > 0) {
            EXPECT_EQ(followItems.front().name, "Key_metal");
        }
        if (c.eggs > 0) {
            EXPECT_EQ(followItems.back().name, "egg");
        }
    }
}

// The gems: the multiplier rounds down, and a snow-globe enemy drops its own value to the left.
TEST_F(EnemyDropsTest, GemsFollowTheMultiplierAndTheSnowGlobeValue)
{
    struct Case {
        const char* what;
        float multiplier;
        int value, snowGlobeValue;
        bool snowGlobe;
        int gems;
        Enemy::HOR_DIRECTION direction;
    };
    using D = Enemy::HOR_DIRECTION;
    // Three gems at 1.5 make 4.5, which becomes 4. The snow-globe row has the same value of 3 but
    // pays its 9.
    const Case cases[] = {
        {"plain", 1.0f, 3, 9, false, 3, D::RIGHT},
        {"one and a half times three", 1.5f, 3, 9, false, 4, D::RIGHT},
        {"snow globe", 1.0f, 3, 9, true, 9, D::LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items.drops.clear();
        items.multiplier = c.multiplier;
        Enemy& enemy = MakeStartedEnemy("e", 1.0f);
        enemy.m_GemValue = c.value;
        enemy.m_SnowGlobeGemValue = c.snowGlobeValue;
        enemy.IsSpawnedDuringSnowGlobe = c.snowGlobe;
        // The push is to the right in all the rows, so the snow globe's LEFT cannot have come from
        // it.
        enemy.m_PushedDirection = D::RIGHT;
        DoDamage& source = MakeSource("rock", {0.0f, 0.0f, 0.0f});
        source.m_IsFromPlayer = true;
        enemy.Die(false, nullptr, &source, false);
        // A kill asks for its gems in a single drop that carries the whole amount.
        ASSERT_EQ(items.drops.size(), 1u);
        EXPECT_EQ(items.drops[0].gems, c.gems);
        EXPECT_EQ(items.drops[0].direction, c.direction);
    }
}
} // namespace
