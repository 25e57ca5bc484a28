/*
 * Spawns fireballs from a registered template and checks their growth, their flight to either
 * side, the layer they draw in and the answer to an unknown template name. The fixture registers
 * the template, then each case spawns a fireball, advances it in fixed steps and destroys it. The
 * stage is a static that has to be set before spawning, because the sorting layer and order are
 * checked straight after it.
 */
#include <gtest/gtest.h>

#include "../ItemsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/armour/PlayerBKFireball.hpp"

using itemstest::ItemsTest;

namespace {

class PlayerBKFireballTest : public ItemsTest {
protected:
    // Spawn finds its template by name and returns null for an unknown one, so registration has to
    // come before any test body.
    PlayerBKFireballTest() { PlayerBKFireball::RegisterTemplate(); }
};

TEST_F(PlayerBKFireballTest, GrowsToFullSizeInEightStepsAndFliesItsWay)
{
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "left");
        PlayerBKFireball* spawned = PlayerBKFireball::Spawn(PlayerBKFireball::kTemplate, {10.0f, 5.0f}, right);
        ASSERT_NE(spawned, nullptr);
        PlayerBKFireball& fireball = *spawned;
        EXPECT_FLOAT_EQ(fireball.Scale(), PlayerBKFireball::kStartScale);
        StepFixed(7);
        EXPECT_LT(fireball.Scale(), 1.0f);
        StepFixed();
        EXPECT_FLOAT_EQ(fireball.Scale(), 1.0f);
        StepFixed(4);
        EXPECT_FLOAT_EQ(fireball.Scale(), 1.0f) << "no larger than full";
        const engine::Vec3 scale = fireball.m_FlipContainer.Get()->LocalScale();
        EXPECT_FLOAT_EQ(scale.x, right ? 1.0f : -1.0f);
        // The steps so far are 7 + 1 + 4 = 12, and each moves the fireball by Speed: to 10 + 12 *
        // Speed on the right, 10 - 12 * Speed on the left. Another StepFixed above must change the
        // 12 too.
        EXPECT_NEAR(fireball.GetObject().Position().x, 10.0f + (right ? 1.0f : -1.0f) * 12.0f * PlayerBKFireball::Speed, 1e-3f);
        EXPECT_FLOAT_EQ(fireball.GetObject().Position().y, 5.0f);
        engine::Destroy(&fireball.GetObject());
        StepFixed();
    }
}

TEST_F(PlayerBKFireballTest, TheTemplateDrawsItsPictureInTheStagesLayer)
{
    struct Case {
        int stage;
        const char* layer;
        int order;
    };
    const Case cases[] = {{0, "Effects", 50}, {1, "Debris foreground", 30}, {3, "Debris foreground", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        StageController::Stage = c.stage;
        PlayerBKFireball* fireball = PlayerBKFireball::Spawn(PlayerBKFireball::kTemplate, {0.0f, 0.0f}, true);
        ASSERT_NE(fireball, nullptr);
        engine::SceneObject* sprite = fireball->m_SpriteObject.Get();
        ASSERT_NE(sprite, nullptr);
        auto* renderer = sprite->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->SortingLayerName(), c.layer);
        EXPECT_EQ(renderer->SortingOrder(), c.order);
        StepFixed();
        EXPECT_NE(renderer->GetSprite(), nullptr) << "its picture shows";
        Animated* anim = sprite->GetComponent<Animated>();
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->GetCurrentAnimation(), "idle");
        engine::Destroy(&fireball->GetObject());
        StepFixed();
    }
}

TEST_F(PlayerBKFireballTest, AMissingTemplateMakesNoFireballAndSaysSo)
{
    // The capture has to exist before Spawn runs, or the error would be logged unheard.
    engine::LogCapture log;
    EXPECT_EQ(PlayerBKFireball::Spawn("no such fireball", {0.0f, 0.0f}, true), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no such fireball"));
}

} // namespace
