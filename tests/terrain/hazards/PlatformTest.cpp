#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "HazardTestSupport.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "terrain/hazards/BouncyMushroom.hpp"
#include "terrain/hazards/ChandelierPlatform.hpp"

namespace {

using PlatformTest = HazardTest;

TEST_F(PlatformTest, ChandelierDipsWhenTheHeroLandsAndSpringsBack)
{
    ChandelierPlatform& c = *Place(ChandelierPlatform::kTemplateName, 4, 2).GetComponent<ChandelierPlatform>();
    std::optional<HazardHero> hero;
    HazardLinks::Services().hero = [&hero] { return hero; };
    StepFixed(1);
    const float rest = c.InitialHeight();
    HazardHero h;
    h.standingOn = c.m_GroundObject;
    hero = h;
    StepFixed(1);
    // The first step on it: speed -2.5, pulled back a tenth of the way and damped.
    EXPECT_NEAR(c.Speed(), (-2.5f + (0.0f + 2.5f) / 10.0f) * 0.95f, 1e-5f);
    hero.reset();
    float lowest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        StepFixed(1);
        lowest = std::min(lowest, c.GetObject().Position().y - rest);
    }
    EXPECT_LT(lowest, -5.0f) << "it dipped";
    EXPECT_NEAR(c.GetObject().Position().y, rest, 0.05f) << "and came back";
    c.Bounce();
    EXPECT_FLOAT_EQ(c.Speed(), ChandelierPlatform::kDipSpeed);
}

TEST_F(PlatformTest, BouncyMushroomLaunchesAlongItsFacing)
{
    struct Case {
        const char* what;
        float rotation;
        bool smallHero;
        engine::Vec2 expected;   // from a body moving at (10, -20)
    };
    const Case cases[] = {
        {"upright", 0.0f, false, {10.0f, 400.0f}},
        {"upright, small hero", 0.0f, true, {10.0f, 416.0f}},
        {"on a left wall", -90.0f, false, {220.0f, -20.0f}},
        {"on a right wall", 90.0f, false, {-220.0f, -20.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& o = Place(BouncyMushroom::kTemplateName, 3, 3);
        o.SetLocalRotation(c.rotation);
        BouncyMushroom& pad = *o.GetComponent<BouncyMushroom>();
        engine::SceneObject& body = world.CreateObject("body");
        engine::Rigidbody& rb = body.AddComponent<engine::Rigidbody>();
        StepFixed(1);
        rb.SetVelocity({10.0f, -20.0f});
        ASSERT_TRUE(pad.PlayerJump(rb, c.smallHero));
        EXPECT_NEAR(rb.Velocity().x, c.expected.x, 0.01f);
        EXPECT_NEAR(rb.Velocity().y, c.expected.y, 0.01f);
        engine::Destroy(&o);
        engine::Destroy(&body);
        StepFixed(1);
    }
}

} // namespace
