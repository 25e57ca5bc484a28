/*
 * Runs the chandelier platform and the bouncy mushroom through fixed steps in the fixture's room,
 * with plugged-in answers standing for the hero. The mushroom is driven in two ways: PlayerJump
 * called directly on a body, and a probe whose collider touches the pad while callbacks record
 * what the pad asks for. Those callbacks sit in shared service tables; the fixture resets
 * HazardLinks around each test, and PadHeroProbe resets TerrainHeroLink when it is destroyed.
 * Tests that loop over cases destroy their objects and step once more, so one case does not meet
 * the leftovers of another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "HazardTestSupport.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/util/Reset.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "terrain/hazards/BouncyMushroom.hpp"
#include "terrain/hazards/ChandelierPlatform.hpp"

namespace {

using PlatformTest = HazardTest;

TEST_F(PlatformTest, ChandelierDipsWhenTheHeroLandsAndSpringsBack)
{
    ChandelierPlatform& c = *Place(ChandelierPlatform::kTemplateName, 4, 2).GetComponent<ChandelierPlatform>();
    std::optional<HazardHero> hero;
    // Captures the local by reference, so assigning or resetting hero below changes what the
    // platform is told from the next step on.
    HazardLinks::Services().hero = [&hero] { return hero; };
    // A step without a hero comes first, so the height read below is that of the platform at rest.
    StepFixed(1);
    const float rest = c.InitialHeight();
    HazardHero h;
    // This pointer alone makes the hero count as standing on the platform; no body is placed
    // there.
    h.standingOn = c.m_GroundObject;
    hero = h;
    StepFixed(1);
    // The first step on it: speed -2.5, pulled back a tenth of the way and damped.
    EXPECT_NEAR(c.Speed(), (-2.5f + (0.0f + 2.5f) / 10.0f) * 0.95f, 1e-5f);
    // The hero leaves after a single step, so the dip and the return measured below both follow
    // from that one push.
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
    // The axis the pad faces is replaced and the other kept. Upright, y goes from -20 to 400, or
    // 416 for a small hero, while x stays 10. Turned by -90 or 90 degrees, the pad throws 220 to
    // the right or to the left and y stays -20.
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
        // Set after the step, so that neither gravity nor contacts can change it before PlayerJump
        // reads it.
        rb.SetVelocity({10.0f, -20.0f});
        ASSERT_TRUE(pad.PlayerJump(rb, c.smallHero));
        EXPECT_NEAR(rb.Velocity().x, c.expected.x, 0.01f);
        EXPECT_NEAR(rb.Velocity().y, c.expected.y, 0.01f);
        engine::Destroy(&o);
        engine::Destroy(&body);
        StepFixed(1);
    }
}

// A stand-in hero: a body with a "colliders" child, and the answers a pad asks of it.
struct PadHeroProbe {
    // The callbacks capture this, so the probe must stay where it was constructed for as long as
    // they are installed. The contact name decides which part of the hero touches the pad, which
    // is what several cases vary.
    PadHeroProbe(engine::World& world, engine::Vec2 at, const char* contactName)
        : object(world.CreateObject("hero")), body(object.AddComponent<engine::Rigidbody>())
    {
        object.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        // Without gravity the body stays on the pad during the steps instead of falling through
        // the area under test.
        body.SetGravityScale(0.0f);
        engine::SceneObject& contact = object.CreateChild(contactName);
        contact.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
        TerrainHeroServices& links = TerrainHeroLink::Services();
        links.padHero = [this](engine::SceneObject& c) -> std::optional<TerrainPadHero> {
            // The pad passes the object that touched it. Just a direct child of this hero is
            // answered for; anything else is reported as not being the hero.
            if (c.Parent() != &object) return std::nullopt;
            // The two flags are read at the time of the call, so a case can set them after
            // constructing the probe.
            return TerrainPadHero{&object, &body, false, ignored, nearGround};
        };
        links.prepareBounce = [this](engine::SceneObject&) { ++prepared; };
        links.bounceHero = [this](engine::SceneObject&, const TerrainPadLaunch& l) { launches.push_back(l); };
    }
    // Puts back the whole table, because the callbacks would otherwise point to a destroyed probe
    // at the next contact.
    ~PadHeroProbe() { TerrainHeroLink::Reset(); }

    // Belongs to the world, not to the probe: the test destroys it separately, while the probe is
    // still in scope.
    engine::SceneObject& object;
    engine::Rigidbody& body;
    bool ignored = false;
    bool nearGround = false;
    int prepared = 0;
    std::vector<TerrainPadLaunch> launches;
};

TEST_F(PlatformTest, BouncyMushroomLaunchesTheHeroTouchingIt)
{
    struct Case {
        const char* what;
        float rotation;
        const char* contact;
        bool ignored;
        bool nearGround;
        bool withoutExtraCondition;
        bool launches;
        int bouncedFrames;
        bool upward;
    };
    // An upright pad launches the hero's "colliders" unless the hero is near the ground, and the
    // pad's own flag lifts that condition. A wall pad launches even near the ground and is the one
    // case with bounced frames. A bop works on the upright pad but not on the wall pad, and an
    // ignored hero is not launched at all.
    const Case cases[] = {
        {"falling onto an upright pad", 0.0f, "colliders", false, false, false, true, 0, true},
        {"walking onto an upright pad", 0.0f, "colliders", false, true, false, false, 0, false},
        {"walking onto a pad that needs nothing more", 0.0f, "colliders", false, true, true, true, 0, true},
        {"bopping an upright pad", 0.0f, "bop attack", false, false, false, true, 0, true},
        {"touching a wall pad", -90.0f, "colliders", false, true, false, true, BouncyMushroom::kBouncedFrames, false},
        {"bopping a small wall pad", -90.0f, "bop attack", false, false, false, false, 0, false},
        {"dead or waiting for a shop", 0.0f, "colliders", true, false, false, false, 0, false},
        {"something else of the hero", 0.0f, "shadow", false, false, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& o = Place(BouncyMushroom::kTemplateName, 3, 3);
        o.SetLocalRotation(c.rotation);
        BouncyMushroom& pad = *o.GetComponent<BouncyMushroom>();
        pad.m_BouncePlayerWithoutExtraCondition = c.withoutExtraCondition;
        int events = 0;
        pad.m_PlayerJumpEvent.Add([&events] { ++events; });
        StepFixed(1);
        {
            // The inner scope ends the probe's life, and with it the callbacks, before the
            // clean-up step below. It starts at the pad's own position, so its box overlaps the
            // pad from the first step.
            PadHeroProbe hero(world, o.Position2D(), c.contact);
            hero.ignored = c.ignored;
            hero.nearGround = c.nearGround;
            // bounceHero merely records, so the body is not thrown clear; even so, the two steps
            // may yield no more than one launch.
            StepFixed(2);
            // Has to be an ASSERT, since launches[0] is read below.
            ASSERT_EQ(hero.launches.size(), c.launches ? 1u : 0u);
            EXPECT_EQ(events, c.launches ? 1 : 0);
            EXPECT_EQ(hero.prepared, c.launches ? 1 : 0) << "a launch stops the glide first";
            if (c.launches) {
                EXPECT_EQ(hero.launches[0].bouncedFrames, c.bouncedFrames);
                EXPECT_EQ(hero.launches[0].upward, c.upward);
                const engine::Vec2 v = hero.launches[0].velocity;
                // The larger component is the one along the facing: y at 400 for an upright pad, x
                // at 220 for a wall pad.
                EXPECT_NEAR(std::max(std::abs(v.x), std::abs(v.y)), c.rotation == 0.0f ? 400.0f : 220.0f, 0.01f);
            }
            engine::Destroy(&hero.object);
        }
        engine::Destroy(&o);
        StepFixed(1);
    }
}

TEST_F(PlatformTest, BouncyMushroomCollectsTheGemsLyingOnItWhenItLaunches)
{
    engine::SceneObject& o = Place(BouncyMushroom::kTemplateName, 3, 3);
    StepFixed(1);
    const engine::SpriteRenderer* sprite = o.GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(sprite && sprite->GetSprite()) << "the pad's area is its picture's";
    std::vector<std::string> collected;
    HazardLinks::Services().collectPickup = [&collected](engine::SceneObject& g) { collected.push_back(g.Name()); };
    const engine::Vec2 at = o.Position2D();
    struct Lying {
        const char* name;
        const char* tag;
        const char* layer;
        engine::Vec2 offset;
    };
    // Each refused object differs from the accepted gem in one respect: the food in its tag, the
    // far gem in its place, 60 units to the side.
    const Lying lying[] = {
        {"gem on the pad", "gem", "collectible", {0.0f, 2.0f}},
        {"food on the pad", "food", "collectible", {0.0f, 2.0f}},
        {"gem far off", "gem", "collectible", {60.0f, 0.0f}},
    };
    for (const Lying& l : lying) {
        engine::SceneObject& g = world.CreateObject(l.name);
        g.SetTag(l.tag);
        g.SetLayer(engine::Layers::NameToLayer(l.layer));
        g.SetPosition(engine::Vec3{at.x + l.offset.x, at.y + l.offset.y, 0.0f});
        auto& box = g.AddComponent<engine::BoxCollider>();
        box.SetSize({4.0f, 4.0f});
        box.SetTrigger(true);
    }
    StepFixed(1);
    engine::SceneObject& body = world.CreateObject("body");
    engine::Rigidbody& rb = body.AddComponent<engine::Rigidbody>();
    rb.SetGravityScale(0.0f);
    // The body was never put on the pad, so what is collected depends on the pad's area and not on
    // where the body is.
    ASSERT_TRUE(o.GetComponent<BouncyMushroom>()->PlayerJump(rb, false));
    EXPECT_EQ(collected, (std::vector<std::string>{"gem on the pad"}));
}

TEST_F(PlatformTest, BouncyMushroomGoesBackOnResetOnlyWhenRidingAMovingObject)
{
    for (const bool riding : {false, true}) {
        SCOPED_TRACE(riding ? "riding a moving block" : "on still ground");
        engine::SceneObject& ground = level.terrain.LevelObject().CreateChild(riding ? "moving block" : "ground");
        // The 16-unit box centred at y -64 reaches up to -56, the height of the pad's centre, so
        // the pad has ground in contact when the first step runs.
        ground.SetLocalPosition(engine::Vec3{56.0f, -64.0f, 0.0f});
        ground.AddComponent<engine::BoxCollider>().SetSize({16.0f, 16.0f});
        // The sole difference between the two rounds, apart from names: this component makes the
        // ground count as a moving object.
        if (riding) ground.AddComponent<MovingProperty>();
        engine::SceneObject& o = Place(BouncyMushroom::kTemplateName, 3, 3);   // centre (56, -56)
        StepFixed(1);
        const engine::Vec3 start = o.Position();
        // Ground and pad are shifted by the same 16 units, so the pad still rests on it and the
        // reset alone decides whether it goes back.
        ground.SetPosition(ground.Position() + engine::Vec3{16.0f, 0.0f, 0.0f});
        o.SetPosition(start + engine::Vec3{16.0f, 0.0f, 0.0f});
        StepFixed(1);
        o.GetComponent<::Reset>()->DoReset();
        if (riding) {
            EXPECT_EQ(o.Position(), start);
        } else {
            // Vec3 is built with parentheses because the macro would split its arguments at commas
            // inside braces.
            EXPECT_EQ(o.Position(), start + engine::Vec3(16.0f, 0.0f, 0.0f)) << "a reset does not move a pad on still ground";
        }
        engine::Destroy(&o);
        engine::Destroy(&ground);
        StepFixed(1);
    }
}

} // namespace
