#include <gtest/gtest.h>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace {
Enemy& EnemyFultonBuild(engine::World& world, const char* json, const char* name = "lift test enemy")
{
    const std::optional<engine::Value> values = engine::Value::Parse(json);
    EXPECT_TRUE(values.has_value());
    engine::SceneObject& root = world.CreateObject(name);
    return EnemyTemplateParts::Build(root, values.value_or(engine::Value{}), "Lift test", name,
                                     {{"mushroom spitter idle", "idle"}}, true);
}
} // namespace

// The four authored values reach the lift: the pose from the enemy's own clip, the start at the
// enemy plus its offset, its facing and the distance below; removal starts the destruction timer.
TEST_F(EnemyTest, ALiftableEnemyHandsTheLiftItsPoseAndPlace)
{
    Enemy& enemy = EnemyFultonBuild(world, R"({"liftableByFultonDevice": true, "liftedByFultonDeviceAnimation": "idle",
                                               "liftedByFultonDeviceOffset": [2, 10], "liftedByFultonDeviceDistanceToBottom": 20})");
    enemy.GetObject().SetPosition(engine::Vec3{30.0f, -40.0f, 0.0f});
    enemy.m_GoingRight = false;
    EXPECT_TRUE(enemy.IsLiftableByFultonDevice());
    const Animated::ANIMATION pose = enemy.GetFultonDeviceAnimation();
    EXPECT_FALSE(pose.sprites.empty());
    EXPECT_EQ(pose.sprites.size(), enemy.m_Anim->GetAnimation("idle")->sprites.size());
    EXPECT_EQ(enemy.GetFultonLiftPosition(), engine::Vec2(32.0f, -30.0f));
    EXPECT_FALSE(enemy.GetFultonLiftGoingRight());
    EXPECT_FLOAT_EQ(enemy.GetFultonLiftDistanceToBottom(), 20.0f);
    enemy.FultonDeviceRemove();
    EXPECT_EQ(enemy.m_DestroyTimer, 1);
    enemy.m_DestroyTimer = 5;
    enemy.FultonDeviceRemove();   // a running timer is left alone
    EXPECT_EQ(enemy.m_DestroyTimer, 5);
}

// Not authored as liftable, or liftable without a pose: not lifted, the second said once per kind.
TEST_F(EnemyTest, AnEnemyWithoutALiftedPoseIsNotLiftable)
{
    struct Case {
        const char* json;
        bool liftable;
    };
    const Case kCases[] = {
        {R"({})", false},
        {R"({"liftedByFultonDeviceAnimation": "idle"})", false},
        {R"({"liftableByFultonDevice": true})", false},
        {R"({"liftableByFultonDevice": true, "liftedByFultonDeviceAnimation": "no such lifted pose"})", false},
        {R"({"liftableByFultonDevice": true, "liftedByFultonDeviceAnimation": "mushroom spitter shoot"})", true},
    };
    engine::LogCapture log;
    for (const Case& c : kCases) {
        Enemy& enemy = EnemyFultonBuild(world, c.json, "pose test enemy");
        EXPECT_EQ(enemy.IsLiftableByFultonDevice(), c.liftable) << c.json;
        EXPECT_EQ(enemy.IsLiftableByFultonDevice(), c.liftable) << c.json;
    }
    EXPECT_EQ(log.Count("liftable by the fulton device but has no lifted animation"), 1);
}
