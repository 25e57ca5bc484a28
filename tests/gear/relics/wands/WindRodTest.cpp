#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "gear/relics/RelicTestSupport.hpp"
#include "gear/relics/wands/WindRod.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {
// Scripted tile maps of solid blocks far right of the room.
class WindRodTest : public RelicRoomTest {
protected:
    static constexpr float kX = 2000.0f;

    void SetUp() override
    {
        RelicRoomTest::SetUp();
        WindRod::TotalPlayerWindRods = 0;
    }
    WindRod& Gust(engine::Vec2 at, bool right = true, std::string_view templ = WindRod::kTemplate, engine::SceneObject* caster = nullptr)
    {
        engine::SceneObject* object = WindRod::Spawn(templ, right, {at.x, at.y, 0.0f}, caster, 1);
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<WindRod>();
    }
    // Steps until it lands; the steps taken, or -1.
    int Land(WindRod& gust, int limit = 120)
    {
        for (int i = 1; i <= limit; ++i) {
            StepFixed();
            if (!gust.IsFalling()) return i;
        }
        return -1;
    }
    engine::Vec2 At(const WindRod& g) const { return g.GetObject().Position2D(); }
};
} // namespace

// Cast in mid-air the gust falls, its sideways speed fading by 15 % a step, lands on the floor and
// crawls along it at 100 units a second.
TEST_F(WindRodTest, ItFallsLandsAndCrawls)
{
    Block({kX, -40.0f}, {kX + 400.0f, 0.0f});
    WindRod& gust = Gust({kX + 100.0f, 60.0f});
    gust.body->SetVelocity({50.0f, 0.0f});
    StepFixed();
    EXPECT_NEAR(gust.body->Velocity().x, 42.5f, 0.01f);
    ASSERT_GT(Land(gust), 0);
    EXPECT_TRUE(gust.body->IsKinematic());
    EXPECT_GT(At(gust).y, 5.0f);
    EXPECT_LT(At(gust).y, 11.0f);
    EXPECT_EQ(gust.Timer(), 1) << "its time counts from the landing step";
    const engine::Vec2 before = At(gust);
    StepFixed(10);
    EXPECT_NEAR(At(gust).x - before.x, 20.0f, 2.1f);
    EXPECT_NEAR(At(gust).y, before.y, 1e-3f);
}

// At a floor's edge the gust wraps round onto the wall below and goes on down it; against a wall it
// turns and climbs it. Both ways.
TEST_F(WindRodTest, ItWrapsOverALedgeAndClimbsAWall)
{
    struct Case {
        const char* what;
        bool right;
        bool ledge;
    };
    const Case cases[] = {{"ledge, going right", true, true}, {"ledge, going left", false, true},
                          {"wall, going right", true, false}, {"wall, going left", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float s = c.right ? 1.0f : -1.0f;
        const float x0 = kX + 500.0f;
        std::vector<engine::SceneObject*> made;
        if (c.ledge) {
            made.push_back(&Block({x0 - 200.0f, -200.0f}, {x0 + 200.0f, 0.0f}));   // edge at x0 + s * 200
        } else {
            made.push_back(&Block({x0 - 200.0f, -40.0f}, {x0 + 200.0f, 0.0f}));
            made.push_back(&Block({x0 + s * 100.0f, 0.0f}, {x0 + s * 140.0f, 300.0f}));
        }
        StepFixed();
        WindRod& gust = Gust({x0 + s * 120.0f * (c.ledge ? 1.0f : 0.5f), 30.0f}, c.right);
        ASSERT_GT(Land(gust), 0);
        bool turned = false;
        for (int i = 0; i < 120 && !turned; ++i) {
            StepFixed();
            turned = std::fabs(gust.MoveDir().y) > 0.9f;
        }
        ASSERT_TRUE(turned);
        EXPECT_FALSE(gust.IsDissipating());
        EXPECT_NEAR(gust.MoveDir().y, c.ledge ? -1.0f : 1.0f, 1e-3f);
        const engine::Vec2 before = At(gust);
        StepFixed(15);
        EXPECT_FALSE(gust.IsDissipating());
        EXPECT_NEAR(At(gust).y - before.y, (c.ledge ? -1.0f : 1.0f) * 30.0f, 4.1f);
        if (c.ledge) {
            EXPECT_NEAR(At(gust).x, x0 + s * 200.0f + s * 8.5f, 3.0f) << "beside the wall";
        } else {
            EXPECT_NEAR(At(gust).x, x0 + s * 100.0f - s * 8.5f, 3.0f) << "beside the wall";
        }
        engine::Destroy(&gust.GetObject());
        for (engine::SceneObject* b : made) engine::Destroy(b);
        StepFixed();
    }
}

// A crawling gust whose floor goes turns round the corner it thinks is there; finding no surface
// after the turn it turns back and stops.
TEST_F(WindRodTest, WithNoSurfaceAfterATurnItStops)
{
    engine::SceneObject& floor = Block({kX, -40.0f}, {kX + 400.0f, 0.0f});
    WindRod& gust = Gust({kX + 200.0f, 30.0f});
    ASSERT_GT(Land(gust), 0);
    StepFixed(3);
    engine::Destroy(&floor);
    StepFixed(8);
    EXPECT_TRUE(gust.IsDissipating());
    EXPECT_NEAR(gust.GetObject().Rotation(), 0.0f, 1e-3f) << "turned back";
}

// It lives 300 steps from its landing; an enemy gust coming within 32 units of its caster stops, but
// not in its first 10 steps.
TEST_F(WindRodTest, ItLives300AndDiesNearItsCasterAfter10)
{
    Block({kX, -40.0f}, {kX + 1400.0f, 0.0f});
    WindRod& gust = Gust({kX + 100.0f, 12.0f});
    ASSERT_GT(Land(gust), 0);
    ASSERT_EQ(gust.Timer(), 1);
    StepFixed(298);
    EXPECT_EQ(gust.Timer(), 299);
    EXPECT_FALSE(gust.IsDissipating());
    StepFixed();
    EXPECT_TRUE(gust.IsDissipating());

    engine::SceneObject& caster = world.CreateObject("caster");
    WindRod& enemyGust = Gust({kX + 680.0f, 12.0f}, true, WindRod::kEnemyTemplate, &caster);
    ASSERT_GT(Land(enemyGust), 0);
    caster.SetPosition(enemyGust.GetObject().Position() + engine::Vec3{40.0f, 0.0f, 0.0f});
    StepFixed(9);
    EXPECT_EQ(enemyGust.Timer(), 10);
    EXPECT_FALSE(enemyGust.IsDissipating()) << "close, but within its first 10 steps";
    StepFixed();
    EXPECT_TRUE(enemyGust.IsDissipating());
}

// Hero gusts are counted once each: one disabled and then destroyed leaves the other counted.
TEST_F(WindRodTest, AGustIsUncountedOnceWhenDisabledThenDestroyed)
{
    WindRod& a = Gust({kX, 100.0f});
    Gust({kX + 50.0f, 100.0f});
    EXPECT_EQ(WindRod::TotalPlayerWindRods, 2);
    a.GetObject().SetActive(false);
    EXPECT_EQ(WindRod::TotalPlayerWindRods, 1);
    engine::Destroy(&a.GetObject());
    StepFixed();
    EXPECT_EQ(WindRod::TotalPlayerWindRods, 1);
    EXPECT_EQ(Gust({kX, 100.0f}, true, WindRod::kEnemyTemplate).isPlayer, false);
    EXPECT_EQ(WindRod::TotalPlayerWindRods, 1) << "an enemy gust is not counted";
}

// A hit through the gust's damage source is a wind hit; other sources are not.
TEST_F(WindRodTest, ItsDamageSourceIsKnownAsWind)
{
    WindRod& gust = Gust({kX, 100.0f});
    engine::SceneObject* attack = gust.GetObject().FindChild("attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_TRUE(WindRod::BelongsToWindRod(*attack));
    EXPECT_FALSE(WindRod::BelongsToWindRod(world.CreateObject("other")));
}

// Struck by the shovel the enemy gust stops; a bop does nothing.
TEST_F(WindRodTest, AShovelHitStopsAnEnemyGust)
{
    Block({kX, -40.0f}, {kX + 400.0f, 0.0f});
    WindRod& gust = Gust({kX + 100.0f, 12.0f}, true, WindRod::kEnemyTemplate);
    ASSERT_GT(Land(gust), 0);
    Destructible::HitData bop;
    bop.bopped = true;
    gust.OnTakeHit(bop);
    EXPECT_FALSE(gust.IsDissipating());
    gust.OnTakeHit(Destructible::HitData{});
    EXPECT_TRUE(gust.IsDissipating());
}

// Through a portal a falling gust dissipates with the portal's exit velocity; a crawling one turns
// back between portals of one rotation and keeps on otherwise.
TEST_F(WindRodTest, PortalsEndAFallingGustAndTurnACrawlingOne)
{
    WindRod& falling = Gust({kX, 300.0f});
    falling.OnTeleportMove({0.0f, -120.0f}, false);
    EXPECT_TRUE(falling.IsDissipating());
    EXPECT_FLOAT_EQ(falling.body->Velocity().y, -120.0f);

    Block({kX, -40.0f}, {kX + 400.0f, 0.0f});
    WindRod& crawling = Gust({kX + 200.0f, 12.0f});
    ASSERT_GT(Land(crawling), 0);
    crawling.OnTeleportMove({}, false);
    EXPECT_EQ(crawling.MoveFactor(), 1);
    crawling.OnTeleportMove({}, true);
    EXPECT_EQ(crawling.MoveFactor(), -1);
    const float x = At(crawling).x;
    StepFixed(5);
    EXPECT_LT(At(crawling).x, x - 8.0f) << "it crawls back";
    EXPECT_FALSE(crawling.IsDissipating());
}

// A moving platform carries a crawling gust by its move each step, whichever way the gust crawls.
TEST_F(WindRodTest, AMovingPlatformCarriesACrawlingGust)
{
    engine::SceneObject& platform = Block({kX, -40.0f}, {kX + 800.0f, 0.0f});
    MovingProperty& moving = platform.AddComponent<MovingProperty>();
    moving.m_UseMoveVector = true;
    moving.m_Move = {2.0f, 0.0f, 0.0f};
    struct Case {
        const char* what;
        bool right;
        float moved;   // over 10 crawling steps
    };
    const Case kCases[] = {
        {"crawling with the platform", true, 40.0f},
        {"crawling against it", false, 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        WindRod& gust = Gust({kX + 400.0f, 20.0f}, c.right);
        ASSERT_GT(Land(gust), 0);
        StepFixed();
        const engine::Vec2 before = At(gust);
        StepFixed(10);
        EXPECT_NEAR(At(gust).x - before.x, c.moved, 2.1f);
        EXPECT_NEAR(At(gust).y, before.y, 1e-3f);
        engine::Destroy(&gust.GetObject());
        StepFixed();
    }
}

// The gust's ground points lie behind, under and ahead of it and up its front, 1.4 times as far out
// while it stands on a moving object. Far off screen (beyond 80) its ground is tested every tenth
// step, else every step. A dissipating gust is no longer carried.
TEST_F(WindRodTest, TheGroundPointsReachFurtherOnMovingGroundAndThinOutFarOffScreen)
{
    Block({kX, -40.0f}, {kX + 300.0f, 0.0f});
    engine::SceneObject& platform = Block({kX + 400.0f, -40.0f}, {kX + 800.0f, 0.0f});
    MovingProperty& moving = platform.AddComponent<MovingProperty>();
    moving.m_UseMoveVector = true;
    moving.m_Move = {2.0f, 0.0f, 0.0f};
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    camera.SetEnabled(false);
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 120.0f;

    struct Case {
        const char* what;
        float x;
        bool right;
        float reach;
        float cameraX;
        int frequency;
    };
    const Case kCases[] = {
        {"still ground, on screen", kX + 100.0f, true, 1.0f, kX + 100.0f, 1},
        {"moving ground, going right", kX + 600.0f, true, 1.4f, kX + 600.0f, 1},
        {"moving ground, going left", kX + 600.0f, false, 1.4f, kX + 600.0f, 1},
        {"still ground, 81 beyond the view's side", kX + 100.0f, true, 1.0f, kX + 100.0f - 200.0f - 81.0f - 10.0f, 10},
        {"still ground, crawling to within 80 of it", kX + 100.0f, true, 1.0f, kX + 100.0f + 200.0f + 79.0f, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cameraObject.SetPosition(engine::Vec3{c.cameraX, 20.0f, -10.0f});
        WindRod& gust = Gust({c.x, 20.0f}, c.right);
        ASSERT_GT(Land(gust), 0);
        StepFixed(12);   // the far-off test comes round at least once
        GroundDetection* ground = gust.movingPropertyDetect;
        ASSERT_NE(ground, nullptr);
        const float f = c.right ? 1.0f : -1.0f;
        const engine::Vec2 expected[] = {{-7.0f * f, -11.0f}, {0.0f, -11.0f}, {11.0f * f, -11.0f}, {11.0f * f, 0.0f}, {11.0f * f, 7.0f}};
        ASSERT_EQ(ground->m_GroundPoints.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(ground->m_GroundPoints[i].x, expected[i].x * c.reach, 1e-4f) << "point " << i;
            EXPECT_NEAR(ground->m_GroundPoints[i].y, expected[i].y * c.reach, 1e-4f) << "point " << i;
        }
        EXPECT_EQ(ground->m_UpdateFreq, c.frequency);
        engine::Destroy(&gust.GetObject());
        StepFixed();
    }

    cameraObject.SetPosition(engine::Vec3{kX + 600.0f, 20.0f, -10.0f});
    WindRod& gust = Gust({kX + 600.0f, 20.0f});
    ASSERT_GT(Land(gust), 0);
    StepFixed(2);
    gust.Stop();
    StepFixed();
    EXPECT_FALSE(gust.movingPropertyDetect->IsEnabled());
    const engine::Vec2 before = At(gust);
    StepFixed(5);
    EXPECT_NEAR(At(gust).x, before.x, 1e-4f) << "a dissipating gust stays put";
}

// In the smelt works a gust that wraps over the edge of the tinker's ship and runs down its side
// ends 16 units below the ship's floor marker; down any other wall it goes on. The room's pipes are
// no ground for it.
TEST_F(WindRodTest, DownTheTinkersShipsSideAGustEndsSixteenBelowItsFloorAndPipesAreNoGround)
{
    const RelicLinks::Hooks saved = RelicLinks::Get();
    const ThemeId theme = StageLink::Theme();
    StageLink::Theme() = ThemeId::SMELT_WORKS;
    const float x0 = kX + 500.0f;
    engine::SceneObject& hull = Block({x0 - 200.0f, -200.0f}, {x0 + 200.0f, 0.0f});
    engine::SceneObject& pipe = Block({x0 + 600.0f, -40.0f}, {x0 + 800.0f, 0.0f});
    const engine::SceneObject* ship = &hull;
    const engine::SceneObject* pipes = &pipe;
    RelicLinks::Get().partOfTinkerShip = [&ship](const engine::Collider& c) { return &c.GetObject() == ship; };
    RelicLinks::Get().partOfTinkerPipe = [&pipes](const engine::Collider& c) { return &c.GetObject() == pipes; };
    RelicLinks::Get().tinkerShipFloorY = []() -> std::optional<float> { return 0.0f; };
    struct Case {
        const char* what;
        bool isShip;
        bool ends;
    };
    for (const Case& c : {Case{"the ship's side", true, true}, Case{"a plain wall", false, false}}) {
        SCOPED_TRACE(c.what);
        ship = c.isShip ? &hull : nullptr;
        StepFixed();
        WindRod& gust = Gust({x0 + 120.0f, 30.0f}, true);
        ASSERT_GT(Land(gust), 0);
        float lowest = 1e9f;
        for (int i = 0; i < 120 && !gust.IsDissipating(); ++i) {
            StepFixed();
            lowest = std::min(lowest, At(gust).y);
        }
        EXPECT_EQ(gust.IsDissipating(), c.ends);
        if (c.ends) {
            EXPECT_NEAR(lowest, -16.0f, 2.5f) << "it ends just past 16 below the deck";
        }
        engine::Destroy(&gust.GetObject());
        StepFixed();
    }
    // Over a pipe it finds no floor: it keeps falling.
    WindRod& falling = Gust({x0 + 700.0f, 30.0f}, true);
    EXPECT_EQ(Land(falling, 60), -1);
    RelicLinks::Get() = saved;
    StageLink::Theme() = theme;
}
