// The spawn orb's flight: up out of the view from where it left the globe, a short pause, then
// down onto its target's x, where it hands over exactly once and goes.
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "story/snowglobe/SnowGlobeEnemySpawn.hpp"

namespace snow_globe_enemy_spawn_test {

using Orb = SnowGlobeEnemySpawn;

class SnowGlobeEnemySpawnTest : public engine::test::WorldTest {};

TEST_F(SnowGlobeEnemySpawnTest, TheOrbRisesTurnsAboveTheViewAndDropsOntoItsTarget)
{
    Orb::RegisterTemplate();
    engine::SceneObject* object = engine::Templates::TryInstantiate(Orb::kTemplateName, {10.0f, 0.0f, 0.0f});
    ASSERT_NE(object, nullptr);
    engine::Handle<engine::SceneObject> handle(object);
    Orb& orb = *object->GetComponent<Orb>();
    const engine::Vec3 target{120.0f, -50.0f, 0.0f};
    int arrivals = 0;
    orb.Spawn(target, [&] { ++arrivals; });
    engine::SceneObject* tail = object->FindChild("tail");
    ASSERT_NE(tail, nullptr);
    EXPECT_LT(tail->Position().y, object->Position().y) << "rising, its tail trails below";

    StepFixed(Orb::kSpawnFrames - 1);
    EXPECT_EQ(orb.State(), Orb::STATE::SPAWN);
    EXPECT_FLOAT_EQ(object->Position().y, 0.0f);
    StepFixed(2);
    EXPECT_EQ(orb.State(), Orb::STATE::UP);
    float lastY = object->Position().y;
    int steps = 0;
    while (orb.State() == Orb::STATE::UP && steps++ < 500) {
        StepFixed();
        EXPECT_GE(object->Position().y, lastY);
        if (orb.State() == Orb::STATE::UP) {
            EXPECT_FLOAT_EQ(object->Position().x, 10.0f);
        }
        lastY = object->Position().y;
    }
    ASSERT_EQ(orb.State(), Orb::STATE::DOWN);
    // Turned above the view (without one: its fixed rise over the target), flipped, over the target.
    EXPECT_GE(object->Position().y, target.y + Orb::kNoViewRise);
    EXPECT_TRUE(orb.FlippedY());
    EXPECT_GT(tail->Position().y, object->Position().y) << "falling, the flipped orb's tail is above it";
    EXPECT_FLOAT_EQ(object->Position().x, target.x);
    while (handle.Get() && steps++ < 1000) {
        EXPECT_EQ(arrivals, 0);
        StepFixed();
    }
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(arrivals, 1);
}

} // namespace snow_globe_enemy_spawn_test
