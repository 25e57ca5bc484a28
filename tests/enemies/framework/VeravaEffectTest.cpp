#include <gtest/gtest.h>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "engine/render/Material.hpp"
#include "foundation/effects/motion/Shake.hpp"

namespace {
class VeravaEffectTest : public EnemyTest {
protected:
    float MaterialIntensity(const Enemy& enemy) const
    {
        return enemy.m_SpriteRenderer->GetMaterial()->GetFloat("_Intensity");
    }
};
} // namespace

// The default flash: full strength after the start and on the next four steps, then 0.75, 0.5 and
// 0.25, and off on the eighth; a second start meanwhile changes nothing.
TEST_F(VeravaEffectTest, TheShieldFlashHoldsThenFadesAndIsNotRestartedWhileItRuns)
{
    Enemy& enemy = MakeEnemy();
    VeravaEffect& flash = enemy.GetObject().AddComponent<VeravaEffect>();
    flash.m_SpriteRenderer = enemy.m_SpriteRenderer;
    flash.StartDefaultFlash();
    EXPECT_FLOAT_EQ(MaterialIntensity(enemy), 1.0f);
    flash.StartFlash(engine::Color{1.0f, 0.0f, 0.0f, 1.0f}, 0.5f, 2, 0.5f);
    const float expected[] = {1.0f, 1.0f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    for (int step = 0; step < 8; ++step) {
        StepFixed();
        EXPECT_FLOAT_EQ(MaterialIntensity(enemy), expected[step]) << "step " << step + 1;
    }
    EXPECT_FALSE(flash.IsFlashing());   // the refused start's 2 frames and 0.5 steps never took

    // Without a sprite nothing starts.
    VeravaEffect& bare = world.CreateObject("bare").AddComponent<VeravaEffect>();
    bare.StartDefaultFlash();
    EXPECT_FALSE(bare.IsFlashing());
}

// A hit kept off by the enemy's invincibility or a handler's block flashes its shield; a hit that
// lands, or one taken by a plain shield, does not.
TEST_F(VeravaEffectTest, AHitKeptOffByInvincibilityOrABlockFlashesTheShield)
{
    const struct {
        const char* what;
        bool invincible;
        bool block;
        bool shielded;
        bool flashes;
    } cases[] = {
        {"a landed hit", false, false, false, false},
        {"invincible", true, false, false, true},
        {"blocked by its handler", false, true, false, true},
        {"a shielded collider", false, false, true, false},
    };
    for (const auto& c : cases) {
        Enemy& enemy = MakeStartedEnemy(c.what, 5.0f);
        VeravaEffect& flash = enemy.GetObject().AddComponent<VeravaEffect>();
        flash.m_SpriteRenderer = enemy.m_SpriteRenderer;
        enemy.m_Invincible = c.invincible;
        if (c.block) enemy.m_TakeHitEvent.Add([](Enemy::TakeHitData* d) { d->BlockHit(engine::Vec3{1.0f, 2.0f, 0.0f}); });
        enemy.TakeHit(false, 1.0f, nullptr, nullptr, c.shielded, false, false, nullptr, nullptr);
        EXPECT_EQ(flash.IsFlashing(), c.flashes) << c.what;
    }
}

TEST_F(VeravaEffectTest, OnlyABopShakesAndSounds)
{
    engine::SceneObject& object = world.CreateObject("mushroom cap");
    Shake& shake = object.AddComponent<Shake>();
    SimpleOnBopEffects& bop = object.AddComponent<SimpleOnBopEffects>();
    bop.shake = &shake;
    bop.shakeX = 3;
    bop.shakeY = 2;
    StepFixed();
    Destructible::HitData hit;
    hit.bopped = false;
    bop.OnBop(hit);
    EXPECT_FALSE(shake.IsShaking());
    hit.bopped = true;
    bop.OnBop(hit);
    EXPECT_TRUE(shake.IsShaking());
}

TEST_F(VeravaEffectTest, AWhackedClawTurnsAwayFromTheHero)
{
    engine::SceneObject& object = world.CreateObject("claw");
    object.SetPosition(engine::Vec3{50.0f, 0.0f, 0.0f});
    ClawParticle& claw = object.AddComponent<ClawParticle>();
    const struct {
        float heroX;
        float scaleX;
    } cases[] = {{10.0f, 1.0f}, {50.0f, 1.0f}, {90.0f, -1.0f}};
    for (const auto& c : cases) {
        claw.OnGetWhacked(engine::Vec3{c.heroX, 0.0f, 0.0f});
        EXPECT_FLOAT_EQ(object.LocalScale().x, c.scaleX) << c.heroX;
        EXPECT_FLOAT_EQ(object.LocalScale().z, 0.0f);
    }
}
