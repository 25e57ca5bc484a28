#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "enemies/ground/water/AMKPirrouetteSparks.hpp"
#include "enemies/ground/water/SpongeGlubb.hpp"
#include "foundation/assets/PoolTestSupport.hpp"

namespace {
constexpr const char* kSparkTestPools =
    R"({"name": "amk pirrouettespark", "total": 1, "expandPool": true, "variants": ["amk pirrouettespark 0", "amk pirrouettespark 1"]},)"
    R"({"name": "water evaporate", "total": 1, "expandPool": true, "variants": ["spark test evaporate"]})";

class AMKPirrouetteSparksTest : public WaterCreaturesTest {
protected:
    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        SpongeGlubb::RegisterTemplate();
        engine::Templates::Register("spark test evaporate", [](engine::SceneObject&, const engine::Value&) {});
    }
    // A spark in the air over the middle of the view, falling without gravity so only its own rules
    // move it.
    AMKPirrouetteSparks& Spark(pooltest::PoolScope& pool, engine::Vec3 at)
    {
        engine::SceneObject* object = pool.pool->Create("amk pirrouettespark", 1, at);
        EXPECT_NE(object, nullptr);
        AMKPirrouetteSparks& spark = *object->GetComponent<AMKPirrouetteSparks>();
        if (spark.m_Body) spark.m_Body->SetGravityScale(0.0f);
        return spark;
    }
};
} // namespace

// Setting the direction pushes it at 300 that way; each step closes a tenth of the gap to its
// cruising speed, squashes it on a fading wave, and the collider wakes on the step after its timer.
TEST_F(AMKPirrouetteSparksTest, ItSkidsTowardItsSpeedSquashingAndWakesItsCollider)
{
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{kSparkTestPools}, world, ::testing::TempDir());
    AMKPirrouetteSparks& spark = Spark(pool, {100.0f, 60.0f, 0.0f});
    spark.TargetSpeed = 95.0f;
    spark.SetDirection(-1);
    ASSERT_NE(spark.m_Body, nullptr);
    EXPECT_FLOAT_EQ(spark.m_Body->Velocity().x, -300.0f);
    EXPECT_FLOAT_EQ(spark.m_SquishScale, 1.0f);
    spark.SetInactiveColliderTimer(22);
    ASSERT_NE(spark.Col(), nullptr);
    EXPECT_FALSE(spark.Col()->IsEnabled());

    float vx = -300.0f;
    float squish = 1.0f;
    for (int step = 1; step <= 23; ++step) {
        SCOPED_TRACE(step);
        Step();
        vx += (-95.0f - vx) * 0.1f;
        const float s = std::sin(static_cast<float>(step) * 1.3f);
        EXPECT_NEAR(spark.m_Body->Velocity().x, vx, 0.05f);
        EXPECT_NEAR(spark.GetObject().LocalScale().x, 1.0f - squish * 0.5f * s, 1e-4f);
        EXPECT_NEAR(spark.GetObject().LocalScale().y, 1.0f + squish * 0.5f * s, 1e-4f);
        squish -= squish * 0.06f;
        EXPECT_EQ(spark.Col()->IsEnabled(), step > 22);
    }
}

// Every tenth step leaves a "water evaporate" 4 units ahead; nothing ends it on screen, and it goes
// back to its pool only once it lies more than 32 units past the view's edge.
TEST_F(AMKPirrouetteSparksTest, ItEvaporatesEveryTenStepsAndLeavesOnlyWellOffScreen)
{
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{kSparkTestPools}, world, ::testing::TempDir());
    AMKPirrouetteSparks& spark = Spark(pool, {100.0f, 60.0f, 0.0f});
    spark.TargetSpeed = 0.0f;
    spark.SetDirection(1);
    spark.m_Body->SetVelocity({0.0f, 0.0f});
    Step(9);
    EXPECT_EQ(pool.Live("water evaporate"), 0);
    Step();
    EXPECT_EQ(pool.Live("water evaporate"), 1);
    Step(10);
    EXPECT_EQ(pool.Live("water evaporate"), 2);
    Step(200);
    EXPECT_TRUE(spark.GetObject().ActiveSelf()) << "no lifetime of its own";

    const float right = camera.GetScreenRight();
    struct Case {
        float pastEdge;
        bool kept;
    };
    for (const Case c : {Case{20.0f, true}, Case{40.0f, false}}) {
        SCOPED_TRACE(c.pastEdge);
        spark.GetObject().SetPosition(engine::Vec3{right + c.pastEdge, 60.0f, 0.0f});
        spark.m_Body->SetVelocity({0.0f, 0.0f});
        Step();
        EXPECT_EQ(spark.GetObject().ActiveSelf(), c.kept);
    }
}
