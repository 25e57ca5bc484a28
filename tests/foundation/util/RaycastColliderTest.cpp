/*
 * Drives a ray-casting box through small scenes of walls and checks which sides it reports as
 * touched. The fixture gives a mover a 10 by 34 box and steps once; each test then places walls on
 * a layer of their own and calls UpdateCollisions with a velocity and a mask. The velocity picks
 * the side and the reach of the rays, and the outcome is read from the collisions member, which
 * every call fills anew. Filters and the trigger switch decide which hits may count.
 */
#include <vector>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/util/RaycastCollider.hpp"

using engine::Vec2;
using Generic::RaycastCollider;

namespace {
constexpr int kWallLayer = 8;

class RaycastColliderTest : public engine::test::WorldTest {
protected:
    // Members are built in this order, and box needs mover to exist first.
    engine::Physics& physics = engine::Physics::Of(world);
    engine::SceneObject& mover = world.CreateObject("mover");
    engine::BoxCollider& box = mover.AddComponent<engine::BoxCollider>();
    RaycastCollider* rc = nullptr;
    const engine::LayerMask walls = engine::LayerMask::Of(kWallLayer);

    void SetUp() override
    {
        box.SetSize({10, 34});   // shrunk by the skin: 8 by 32, from (-4, -16) to (4, 16)
        rc = &mover.AddComponent<RaycastCollider>();
        rc->boxCollider = &box;
        rc->horizontalRayCount = 5;
        rc->verticalRayCount = 3;
        // One step lets the caster start and space its rays before a test reads them.
        StepFixed(1);
    }
    // Walls sit on the masked layer while the mover stays off it, so its own box is out of the
    // rays' view unless a test moves it there.
    engine::BoxCollider& Wall(Vec2 center, Vec2 size)
    {
        auto& o = world.CreateObject("wall");
        o.SetLayer(kWallLayer);
        o.SetPosition(center);
        auto& c = o.AddComponent<engine::BoxCollider>();
        c.SetSize(size);
        return c;
    }
};
} // namespace

TEST_F(RaycastColliderTest, SpacingOverTheShrunkBoxWithAtLeastTwoRays)
{
    // Five rays leave four gaps over a height of 32, and three rays leave two gaps over a width of
    // 8.
    EXPECT_FLOAT_EQ(rc->HorizontalRaySpacing(), 8.0f);   // heights 0, 8, 16, 24, 32 above the shrunk bottom
    EXPECT_FLOAT_EQ(rc->VerticalRaySpacing(), 4.0f);
    rc->horizontalRayCount = 0;
    rc->verticalRayCount = 1;
    // Counts below 2 are raised to 2, which keeps the divisor (count - 1) from reaching zero: 32 /
    // 1 and 8 / 1.
    rc->CalculateRaySpacing();
    EXPECT_EQ(rc->horizontalRayCount, 2);
    EXPECT_EQ(rc->verticalRayCount, 2);
    EXPECT_FLOAT_EQ(rc->HorizontalRaySpacing(), 32.0f);
    EXPECT_FLOAT_EQ(rc->VerticalRaySpacing(), 8.0f);
}

TEST_F(RaycastColliderTest, NearestAcceptedHitWinsAndShortensLaterRays)
{
    // Distances run from the shrunk right edge at x = 4 to each wall's left edge: 9 - 2 = 7 for
    // this one, then 5 and 6.
    auto& far = Wall({9, -16}, {4, 2});   // 3 units from the first ray
    auto& near = Wall({7, 8}, {4, 2});    // 1 unit from the fourth
    auto& beyond = Wall({8, 16}, {4, 2}); // 2 units from the fifth: past the shortened length
    rc->UpdateCollisions({5, 0}, walls);
    const auto& c = rc->collisions;
    EXPECT_TRUE(c.right);
    EXPECT_FALSE(c.left);
    EXPECT_EQ(c.rightHit.collider, &near);
    EXPECT_NEAR(c.rightHit.distance, 1.0f, 1e-3);
    EXPECT_EQ(c.leftHit.collider, nullptr);

    // A refused hit leaves the flags alone and does not shorten the rays.
    rc->raycastFilter = [&](const engine::RayHit& h) { return h.collider != &near; };
    rc->UpdateCollisions({5, 0}, walls);
    // With near refused, far cuts the reach to 3 on the first ray, and the fifth still finds
    // beyond at 2.
    EXPECT_EQ(rc->collisions.rightHit.collider, &beyond);
    rc->raycastFilter = [](const engine::RayHit&) { return false; };
    rc->UpdateCollisions({5, 0}, walls);
    EXPECT_FALSE(rc->collisions.right);
    (void)far;
}

TEST_F(RaycastColliderTest, VerticalPassAndStillVelocity)
{
    auto& floor = Wall({0, -20}, {40, 4});   // top at -18: 2 below the shrunk bottom
    // Speed 4 plus the skin of 1 gives a reach of 5, enough for the gap of 2.
    rc->UpdateCollisions({0, -4}, walls);
    EXPECT_TRUE(rc->collisions.below);
    EXPECT_FALSE(rc->collisions.above);
    EXPECT_EQ(rc->collisions.belowHit.collider, &floor);
    EXPECT_NEAR(rc->collisions.belowHit.distance, 2.0f, 1e-3);

    rc->UpdateCollisions({0, -0.5f}, walls);   // the ray reaches only 1.5
    EXPECT_FALSE(rc->collisions.below);

    // Sets a hit first, so the still velocity after it shows that old flags and hits are cleared.
    rc->UpdateCollisions({0, -4}, walls);
    rc->UpdateCollisions({0, 0}, walls);
    EXPECT_FALSE(rc->collisions.below);
    EXPECT_EQ(rc->collisions.belowHit.collider, nullptr);
}

TEST_F(RaycastColliderTest, TriggersPassedOverOnlyWhenAsked)
{
    auto& trigger = Wall({7, 0}, {4, 40});
    trigger.SetTrigger(true);
    rc->UpdateCollisions({5, 0}, walls);
    EXPECT_TRUE(rc->collisions.right);
    rc->ignoreTriggers = true;
    rc->UpdateCollisions({5, 0}, walls);
    EXPECT_FALSE(rc->collisions.right);
}

TEST_F(RaycastColliderTest, InsideCollisionsIsABoxOverlapWhereItStands)
{
    engine::RayHit hit;
    EXPECT_FALSE(rc->IsInsideCollisions(walls, hit));
    // Spans x from 2 to 6, across the mover's right edge. No velocity is passed, as this query
    // looks only at where the box is now.
    auto& overlap = Wall({4, 0}, {4, 4});
    EXPECT_TRUE(rc->IsInsideCollisions(walls, hit));
    EXPECT_EQ(hit.collider, &overlap);
}

TEST_F(RaycastColliderTest, ARefusedHitInFrontDoesNotHideTheWallBehindIt)
{
    // The caster's own trigger box, a trigger and a refused collider all stand in front of the wall.
    auto& wall = Wall({20, 0}, {4, 40});
    auto& trigger = Wall({8, 0}, {2, 40});
    trigger.SetTrigger(true);
    auto& refused = Wall({12, 0}, {2, 40});
    box.SetTrigger(true);
    // Puts the mover's own box in the mask too, so rays that start inside it must pass it over as
    // a trigger.
    mover.SetLayer(kWallLayer);
    rc->ignoreTriggers = true;
    rc->raycastFilter = [&](const engine::RayHit& h) { return h.collider != &refused; };
    rc->UpdateCollisions({100, 0}, walls);
    EXPECT_TRUE(rc->collisions.right);
    EXPECT_EQ(rc->collisions.rightHit.collider, &wall);
    // The wall's left face is at 20 - 2 = 18, behind the trigger at 7 to 9 and the refused box at
    // 11 to 13.
    EXPECT_NEAR(rc->collisions.rightHit.point.x, 18.0f, 1e-3);
}

TEST_F(RaycastColliderTest, ProbingInTheFrameItWasMadeSpacesTheRaysFirst)
{
    // A fresh caster asked before its start: without spacing every ray would leave the same corner.
    auto& other = world.CreateObject("fresh mover");
    other.SetPosition(Vec2{100, 0});
    auto& otherBox = other.AddComponent<engine::BoxCollider>();
    otherBox.SetSize({10, 34});
    auto& fresh = other.AddComponent<RaycastCollider>();
    fresh.boxCollider = &otherBox;
    fresh.horizontalRayCount = 5;
    // Covers heights 13 to 17, so only the ray at -16 + 4 * 8 = 16 can meet it. Rays all leaving
    // the bottom corner at -16 would miss.
    auto& ledge = Wall({107, 15}, {4, 4});   // level with the top ray only
    fresh.UpdateCollisions({5, 0}, walls);
    EXPECT_FLOAT_EQ(fresh.HorizontalRaySpacing(), 8.0f);
    EXPECT_TRUE(fresh.collisions.right);
    EXPECT_EQ(fresh.collisions.rightHit.collider, &ledge);
}
