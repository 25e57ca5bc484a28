#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "gear/GearHeroRelics.hpp"
#include "gear/relics/wands/DropSpark.hpp"
#include "gear/relics/RelicTestSupport.hpp"
#include "player/hero/Player.hpp"

namespace {
// Blocks far right of the room: a floor whose top is y = 0 from x = 1000.
class DropSparkTest : public RelicRoomTest {
protected:
    static constexpr float kX = 1000.0f;

    void SetUp() override
    {
        RelicRoomTest::SetUp();
        DropSpark::NumActiveDropSparks = 0;
    }
    DropSpark& Spark(float x, float y = 0.0f, bool right = true)
    {
        DropSpark* spark = DropSpark::Spawn({x, y, 0.0f}, right);
        EXPECT_NE(spark, nullptr);
        return *spark;
    }
    engine::Vec2 At(const DropSpark& s) const { return s.GetObject().Position2D(); }
    // Steps until the spark is back in its pool; the steps taken, or -1.
    int StepsUntilGone(DropSpark& spark, int limit)
    {
        for (int i = 1; i <= limit; ++i) {
            StepFixed();
            if (!spark.GetObject().ActiveSelf()) return i;
        }
        return -1;
    }
};
} // namespace

// Along a floor the spark runs its speed each step, either way, and is counted while it is out.
TEST_F(DropSparkTest, ItRunsAlongTheFloorEitherWay)
{
    Block({kX, -20.0f}, {kX + 300.0f, 0.0f});
    struct Case {
        bool right;
        float dx;
    };
    for (const Case& c : {Case{true, 3.0f}, Case{false, -3.0f}}) {
        SCOPED_TRACE(c.right);
        DropSpark& spark = Spark(kX + 150.0f, 0.0f, c.right);
        EXPECT_EQ(DropSpark::NumActiveDropSparks, 1);
        StepFixed(10);
        EXPECT_NEAR(At(spark).x, kX + 150.0f + 10.0f * c.dx, 1e-3f);
        EXPECT_NEAR(At(spark).y, 0.0f, 1e-3f);
        spark.GetObject().SetActive(false);
        EXPECT_EQ(DropSpark::NumActiveDropSparks, 0);
    }
}

// Obstacles: a step of its step height is climbed, a ledge of it is dropped; a higher wall or a
// deeper gap ends the spark with its removal effects.
TEST_F(DropSparkTest, ItTakesStepsAndLedgesOfItsHeightOnly)
{
    struct Case {
        const char* what;
        std::vector<std::pair<engine::Vec2, engine::Vec2>> blocks;
        bool survives;
        float endY;
    };
    const Case cases[] = {
        {"an 8-unit step up", {{{kX, -20.0f}, {kX + 60.0f, 0.0f}}, {{kX + 60.0f, -20.0f}, {kX + 300.0f, 8.0f}}}, true, 8.0f},
        {"an 8-unit ledge down", {{{kX, -20.0f}, {kX + 60.0f, 0.0f}}, {{kX + 60.0f, -30.0f}, {kX + 300.0f, -8.0f}}}, true, -8.0f},
        {"a 16-unit wall", {{{kX, -20.0f}, {kX + 300.0f, 0.0f}}, {{kX + 60.0f, 0.0f}, {kX + 70.0f, 16.0f}}}, false, 0.0f},
        {"a 20-unit drop", {{{kX, -20.0f}, {kX + 60.0f, 0.0f}}, {{kX + 60.0f, -40.0f}, {kX + 300.0f, -20.0f}}}, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::SceneObject*> made;
        for (const auto& [a, b] : c.blocks) made.push_back(&Block(a, b));
        StepFixed();
        const int plinks = EffectsOut("smack plink");
        DropSpark& spark = Spark(kX + 20.0f);
        const int gone = StepsUntilGone(spark, 40);
        if (c.survives) {
            EXPECT_EQ(gone, -1);
            EXPECT_NEAR(At(spark).y, c.endY, 1e-3f);
            EXPECT_GT(At(spark).x, kX + 70.0f);
            spark.GetObject().SetActive(false);
        } else {
            EXPECT_GT(gone, 0);
            EXPECT_EQ(EffectsOut("smack plink"), plinks + 1) << "removed with its effects";
        }
        for (engine::SceneObject* b : made) engine::Destroy(b);
        StepFixed();
    }
}

// Past a floor's edge by less than 8.1 units the spark still has ground behind its probe and runs
// on straight; further on it drops.
TEST_F(DropSparkTest, GroundJustBehindTheProbeKeepsItStraight)
{
    Block({kX, -20.0f}, {kX + 60.0f, 0.0f});
    Block({kX + 60.0f, -30.0f}, {kX + 300.0f, -8.0f});
    DropSpark& spark = Spark(kX + 57.5f);   // the probe is under the spark
    StepFixed();
    EXPECT_NEAR(At(spark).x, kX + 60.5f, 1e-3f);
    EXPECT_NEAR(At(spark).y, 0.0f, 1e-3f);
    StepFixed(3);   // tested at 66.5 (8.1 behind is 58.4, still floor), moved on to 69.5
    EXPECT_NEAR(At(spark).x, kX + 69.5f, 1e-3f);
    EXPECT_NEAR(At(spark).y, 0.0f, 1e-3f);
    StepFixed();   // at 69.5 nothing is behind either: it drops onto the lower floor
    EXPECT_NEAR(At(spark).y, -8.0f, 1e-3f);
}

// One spark set at a time: a second spawn while one is out makes nothing; after it, one may come.
// Disabled then destroyed, a spark is uncounted once.
TEST_F(DropSparkTest, NoSecondSparkWhileOneIsOut)
{
    Block({kX, -20.0f}, {kX + 300.0f, 0.0f});
    DropSpark& first = Spark(kX + 100.0f);
    EXPECT_EQ(DropSpark::Spawn({kX + 50.0f, 0.0f, 0.0f}, true), nullptr);
    first.GetObject().SetActive(false);
    DropSpark* again = DropSpark::Spawn({kX + 50.0f, 0.0f, 0.0f}, true);
    ASSERT_NE(again, nullptr);
    again->GetObject().SetActive(false);
    engine::Destroy(&again->GetObject());
    StepFixed();
    EXPECT_EQ(DropSpark::NumActiveDropSparks, 0);
}

// The fifth portal passage starts a 30-step countdown to removal; fewer do nothing.
TEST_F(DropSparkTest, TheFifthPassageEndsItThirtyStepsLater)
{
    Block({kX, -20.0f}, {kX + 400.0f, 0.0f});
    DropSpark& spark = Spark(kX + 20.0f);
    for (int i = 0; i < 4; ++i) spark.OnTeleport();
    EXPECT_EQ(StepsUntilGone(spark, 40), -1);
    spark.GetObject().SetPosition(engine::Vec3{kX + 20.0f, 0.0f, 0.0f});
    spark.OnTeleport();
    EXPECT_EQ(StepsUntilGone(spark, 40), 30);
}

// A spark that starts with its wall probe inside a wall goes back on its first step, silently.
TEST_F(DropSparkTest, StartedInsideAWallItGoesQuietly)
{
    Block({kX, -20.0f}, {kX + 300.0f, 0.0f});
    Block({kX + 20.0f, 0.0f}, {kX + 40.0f, 30.0f});
    StepFixed();
    const int plinks = EffectsOut("smack plink");
    DropSpark& spark = Spark(kX + 16.0f);
    EXPECT_EQ(StepsUntilGone(spark, 2), 1);
    EXPECT_EQ(EffectsOut("smack plink"), plinks);
}

// The hero's forward-and-back set goes through gear: both sparks come out at the same point under
// the hero's parent, one each way, though the first is already counted.
TEST_F(DropSparkTest, TheHerosSetComesOutUnderItsParentBothWays)
{
    Block({kX, -20.0f}, {kX + 300.0f, 0.0f});
    engine::SceneObject& parent = world.CreateObject("hero parent");
    parent.SetPosition(engine::Vec3{kX, 0.0f, 0.0f});
    Player::RegisterTemplate();
    engine::SceneObject& heroObject = engine::Templates::Instantiate(Player::kTemplateName, {kX + 150.0f, 16.0f, 0.0f});
    heroObject.SetParent(&parent, true);
    Player& hero = *heroObject.GetComponent<Player>();
    GearHeroRelics relics;
    const engine::Vec3 local{160.0f, 0.0f, 0.0f};   // 10 ahead of the hero, 16 down
    engine::SceneObject* forward = relics.SpawnDropSpark(hero, local, true);
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(relics.NumActiveDropSparks(), 1);
    engine::SceneObject* back = relics.SpawnDropSpark(hero, local, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(relics.NumActiveDropSparks(), 2);
    for (engine::SceneObject* s : {forward, back}) {
        EXPECT_EQ(s->Parent(), &parent);
        EXPECT_NEAR(s->Position().x, kX + 160.0f, 1e-3f);
        EXPECT_NEAR(s->Position().y, 0.0f, 1e-3f);
    }
    EXPECT_GT(forward->GetComponent<DropSpark>()->TravelDirection().x, 0.0f);
    EXPECT_LT(back->GetComponent<DropSpark>()->TravelDirection().x, 0.0f);
    StepFixed(5);
    EXPECT_NEAR(forward->Position().x - back->Position().x, 30.0f, 1e-3f) << "they run apart";
}

// Each step the sprite's jitter is drawn on the run generator (x -2..1, then y -4..1); every third
// step the spark effect follows with its x -4..3, y 0..11 and mirror, in that order.
TEST_F(DropSparkTest, ItsJitterAndSparksDrawOnTheRunGeneratorInOrder)
{
    Block({kX, -20.0f}, {kX + 300.0f, 0.0f});
    Spark(kX + 150.0f);
    engine::RandomDrawRecorder draws;
    StepFixed(4);
    struct Want {
        int a, b;
    };
    const Want jitter[] = {{-2, 2}, {-4, 2}};
    const Want effect[] = {{-4, 4}, {0, 12}, {0, 2}};
    std::vector<Want> want;
    for (int step = 0; step < 4; ++step) {
        want.insert(want.end(), std::begin(jitter), std::end(jitter));
        if (step % 3 == 0) want.insert(want.end(), std::begin(effect), std::end(effect));
    }
    ASSERT_EQ(draws.Count(), static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draws.Draws()[i].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(draws.Draws()[i].a, want[i].a);
        EXPECT_EQ(draws.Draws()[i].b, want[i].b);
    }
}
