#include <gtest/gtest.h>

#include "../ItemsTestSupport.hpp"
#include "items/armour/PlayerBKFireball.hpp"

using itemstest::ItemsTest;

namespace {

class PlayerBKFireballTest : public ItemsTest {};

TEST_F(PlayerBKFireballTest, GrowsToFullSizeInEightStepsAndFliesItsWay)
{
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "left");
        PlayerBKFireball& fireball = PlayerBKFireball::Spawn({10.0f, 5.0f}, right);
        EXPECT_FLOAT_EQ(fireball.Scale(), PlayerBKFireball::kStartScale);
        StepFixed(7);
        EXPECT_LT(fireball.Scale(), 1.0f);
        StepFixed();
        EXPECT_FLOAT_EQ(fireball.Scale(), 1.0f);
        StepFixed(4);
        EXPECT_FLOAT_EQ(fireball.Scale(), 1.0f) << "no larger than full";
        const engine::Vec3 scale = fireball.m_FlipContainer.Get()->LocalScale();
        EXPECT_FLOAT_EQ(scale.x, right ? 1.0f : -1.0f);
        EXPECT_NEAR(fireball.GetObject().Position().x, 10.0f + (right ? 1.0f : -1.0f) * 12.0f * PlayerBKFireball::Speed, 1e-3f);
        EXPECT_FLOAT_EQ(fireball.GetObject().Position().y, 5.0f);
        engine::Destroy(&fireball.GetObject());
        StepFixed();
    }
}

} // namespace
