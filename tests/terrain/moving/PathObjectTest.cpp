/*
 * Moves platforms along paths of editor-tile points and checks the order of the points, the speed,
 * mirroring, and how triggered platforms start together. The fixture builds a platform with its
 * path filled in before the init data is applied, and tests then advance it with fixed steps. What
 * riders would feel is read from MovingProperty::GetMovement, which has to agree with how far the
 * platform really went. Platforms in an activated level start by themselves unless their name
 * marks them as triggered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/moving/MovingPlatform.hpp"
#include "terrain/moving/MovingTestSupport.hpp"
#include "terrain/moving/PathObject.hpp"

namespace {

using DIRECTION = MovingProperty::DIRECTION;

// Builds platforms with ready paths and turns their stepping into a list of points reached, so
// that a route can be compared as plain numbers.
class PathObjectTest : public engine::test::WorldTest {
protected:
    PathObjectTest() { TerrainTemplates::RegisterAll(); }

    // A platform on a path through the editor-tile points (the first is where it stands).
    MovingPlatform& Platform(FakeMovingLevel& level, const std::vector<Int2>& points, std::string name = "M_platform",
                             float speed = 1.0f)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(MovingPlatform::kTemplateName, {}, &level.GetObject());
        // An empty list still needs a place to stand, so the platform falls back to tile (1, 1).
        const Int2 first = points.empty() ? Int2{1, 1} : points.front();
        // A tile is 16 units and y grows downwards in tiles but upwards in the world, so tile (2,
        // 2) lies at (32, -32).
        object.SetLocalPosition(engine::Vec3{16.0f * first.x, -16.0f * first.y, 0.0f});
        PathObject& path = *object.GetComponent<PathObject>();
        // InitPath gives the path its level and has to run before points are added, since a
        // point's position depends on whether that level is mirrored.
        path.InitPath(level, first.x, first.y);
        for (Int2 p : points) path.AddPathPoint(p);
        path.m_Speed = speed;
        // Comes last so that init finds the points and speed already set. The name matters, as it
        // decides whether the platform waits for a trigger.
        object.GetComponent<ObjectImporter>()->ApplyInitData({std::move(name), nullptr, first.x, first.y, 0, false});
        return *object.GetComponent<MovingPlatform>();
    }
    // The target index after each arrival, over the given steps.
    std::vector<int> Arrivals(PathObject& path, int steps)
    {
        std::vector<int> targets;
        // An arrival shows as a new target, a turn at an end, or a running path that stops. The
        // point recorded is the target from before the step, the one just reached. Starting up is
        // not counted, because activation is checked only when it drops. A step adds at most one
        // entry, even when target and direction change together.
        for (int i = 0; i < steps; ++i) {
            const int before = path.m_CurrentTargetPoint;
            const bool inbound = path.m_Inbound;
            const bool active = path.m_IsActivated;
            StepFixed(1);
            if (path.m_CurrentTargetPoint != before || path.m_Inbound != inbound || (active && !path.m_IsActivated)) {
                targets.push_back(before);
            }
        }
        return targets;
    }
    DiggableTileSet m_Set;
    engine::LogCapture m_Log;
};

TEST_F(PathObjectTest, PathsVisitTheirPointsInOrder)
{
    struct Case {
        const char* name;
        std::vector<Int2> points;
        bool oneWay;
        std::vector<int> arrivals;   // the point reached, in turn
    };
    // In the loop the last point lies on the first, so after point 3 the path goes on to 1 and
    // index 0 is never a target. The open path turns at both ends and does come back to 0. The
    // one-way path lists nothing after 2 although the stepping continues for two legs' worth of
    // steps.
    const Case cases[] = {
        {"closed loop skips point 0", {{1, 1}, {2, 1}, {2, 2}, {1, 1}}, false, {1, 2, 3, 1, 2, 3, 1}},
        {"back and forth", {{1, 1}, {2, 1}, {3, 1}}, false, {1, 2, 1, 0, 1, 2, 1}},
        {"one way stops at the end", {{1, 1}, {2, 1}, {3, 1}}, true, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMovingLevel& level = MakeMovingLevel(world, 8, 8, &m_Set);
        level.Activate();
        MovingPlatform& platform = Platform(level, c.points, "M_platform", 2.0f);
        PathObject& path = *platform.m_PathObject;
        // Set before the first step, so the path already knows it when it reaches its end.
        path.m_OneWayTrip = c.oneWay;
        // 16 units a leg at 2 a step: 8 steps, and one more to pick the new direction... enough for all legs.
        EXPECT_EQ(Arrivals(path, 9 * static_cast<int>(c.arrivals.size())), c.arrivals);
        if (c.oneWay) {
            EXPECT_FALSE(path.m_IsActivated);
            // The last point is tile 3, and 3 times 16 is 48: the platform rests exactly on it.
            EXPECT_EQ(platform.GetObject().LocalPosition().x, 48.0f);
        }
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

TEST_F(PathObjectTest, ArrivalOvershootMovesRidersOnlyAsFarAsThePlatform)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 8, 8, &m_Set);
    level.Activate();
    MovingPlatform& platform = Platform(level, {{1, 1}, {2, 1}}, "M_platform", 1.5f);
    MovingProperty& moving = *platform.GetObject().GetComponent<MovingProperty>();
    // Distances below are measured from the position after this step, so the sums hold whether or
    // not it already moved the platform.
    StepFixed(1);   // starts and picks its direction
    const float startX = platform.GetObject().LocalPosition().x;
    float ridden = 0.0f;
    // The leg is 16 units: ten steps of 1.5 make 15 and an eleventh covers the last 1. The target
    // check ends the loop on arrival, before the way back could be added to the sum.
    for (int i = 0; i < 11 && platform.m_PathObject->m_CurrentTargetPoint == 1; ++i) {
        StepFixed(1);
        ridden += moving.GetMovement().x;
    }
    EXPECT_FLOAT_EQ(platform.GetObject().LocalPosition().x, 32.0f);
    EXPECT_FLOAT_EQ(ridden, 32.0f - startX) << "the last step carries 1 of its 1.5 units";
    // The shortened step is written to the speed as well, so a rider reading it moves 1 and is not
    // carried past the platform.
    EXPECT_FLOAT_EQ(moving.m_CurrentSpeed, 1.0f);
}

TEST_F(PathObjectTest, PointsOfAMirroredRoomAreMirrored)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 20, 4, &m_Set);
    // Must be set before the points are added, because they are stored already mirrored.
    level.m_Mirrored = true;
    engine::SceneObject& object = level.GetObject().CreateChild("path");
    PathObject& path = object.AddComponent<PathObject>();
    path.InitPath(level, 3, 1);
    path.AddPathPoint({3, 1});
    path.AddPathPoint({3, 1});   // the same point again is dropped
    path.AddPathPoint({5, 2});
    ASSERT_EQ(path.m_PathPoints.size(), 2u);
    // The level is 20 tiles wide, so tile 3 becomes 20 - 3 = 17 and tile 5 becomes 15. The height
    // is not mirrored.
    EXPECT_EQ(path.m_PathPoints[0].x, 17.0f * 16.0f);
    EXPECT_EQ(path.m_PathPoints[0].y, -16.0f);
    EXPECT_EQ(path.m_PathPoints[1].x, 15.0f * 16.0f);
    // Shifts points that are already stored: x goes from 272 to 268, against the sign of the
    // offset, while y goes from -16 to -14 with it.
    path.AddOffset({4.0f, 2.0f});
    EXPECT_EQ(path.m_PathPoints[0].x, 17.0f * 16.0f - 4.0f) << "offsets mirror too";
    EXPECT_EQ(path.m_PathPoints[0].y, -14.0f);
}

TEST_F(PathObjectTest, TriggeredPlatformsAtOneHeightStartTogether)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 10, 8, &m_Set);
    level.Activate();
    // Two triggered platforms share height 2. At height 5 a triggered one stands beside a plain
    // one, so neither of those may find a partner.
    MovingPlatform& a = Platform(level, {{1, 2}, {2, 2}}, "M_platform_triggered");
    MovingPlatform& b = Platform(level, {{5, 2}, {6, 2}}, "M_platform_triggered");
    MovingPlatform& lower = Platform(level, {{1, 5}, {2, 5}}, "M_platform_triggered");
    MovingPlatform& plain = Platform(level, {{5, 5}, {6, 5}}, "M_platform");
    // Links platforms across the whole level, so it runs after the last one has been placed.
    MovingPlatform::AttachPlatforms(level);
    EXPECT_FALSE(a.m_AttachedPlatforms.empty());
    // The list holds repeats, so code that walks it must cope with meeting the same platform
    // twice.
    EXPECT_EQ(std::count(a.m_AttachedPlatforms.begin(), a.m_AttachedPlatforms.end(), &b), 2) << "each pair twice";
    EXPECT_TRUE(lower.m_AttachedPlatforms.empty());
    EXPECT_TRUE(plain.m_AttachedPlatforms.empty());

    StepFixed(5);
    EXPECT_FALSE(a.m_PathObject->m_IsActivated);
    const float bx = b.GetObject().Position().x;
    StepFixed(3);
    EXPECT_EQ(b.GetObject().Position().x, bx) << "waits for its trigger";
    // Activating one starts its partner too, while the platform at the other height goes on
    // waiting.
    b.Activate();
    StepFixed(3);
    EXPECT_TRUE(a.m_PathObject->m_IsActivated);
    EXPECT_GT(b.GetObject().Position().x, bx);
    EXPECT_FALSE(lower.m_PathObject->m_IsActivated);
    EXPECT_TRUE(plain.m_PathObject->m_IsActivated);

    // Resetting also spreads to the partner, and puts the platform back on its first point, 16
    // units for tile 1.
    a.Reset();
    EXPECT_FALSE(a.m_PathObject->m_IsActivated);
    EXPECT_FALSE(b.m_PathObject->m_IsActivated);
    EXPECT_EQ(a.GetObject().LocalPosition().x, 16.0f);
}

TEST_F(PathObjectTest, PathWithFewerThanTwoPointsIsLoggedOnceAndStaysStill)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 8, 8, &m_Set);
    level.Activate();
    // Cleared before the platform is built, so the count covers its messages from init as well as
    // from stepping.
    m_Log.Clear();
    MovingPlatform& platform = Platform(level, {{2, 2}});
    const engine::Vec3 at = platform.GetObject().Position();
    // Many steps, so that a message written on each step would show up as a count far above 1.
    StepFixed(20);
    EXPECT_EQ(platform.GetObject().Position().x, at.x);
    EXPECT_EQ(m_Log.Count("it needs two and stays still"), 1);
    EXPECT_TRUE(m_Log.Contains("M_platform"));
}

TEST_F(PathObjectTest, MovementIsZeroWhileTheLevelActivates)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 8, 8, &m_Set);
    engine::SceneObject& object = level.GetObject().CreateChild("ground");
    MovingProperty& moving = object.AddComponent<MovingProperty>();
    // The component was added by hand and not through an importer, so it has to be told its level
    // here.
    moving.m_Level = &level;
    struct Case {
        const char* name;
        bool shaking;
        bool useMove;
        DIRECTION direction;
        engine::Vec3 whenAwake;
    };
    // The rows give the order of precedence: shaking beats the move vector, which beats direction
    // times speed. The shake offset, the move vector and the speed hold different numbers in each
    // row, so the result shows which source was used.
    const Case cases[] = {
        {"shake first", true, true, DIRECTION::UP, {1, 2, 0}},
        {"move vector", false, true, DIRECTION::UP, {3, 4, 0}},
        {"up", false, false, DIRECTION::UP, {0, 0.5f, 0}},
        {"down", false, false, DIRECTION::DOWN, {0, -0.5f, 0}},
        {"left", false, false, DIRECTION::LEFT, {-0.5f, 0, 0}},
        {"right", false, false, DIRECTION::RIGHT, {0.5f, 0, 0}},
        {"none", false, false, DIRECTION::NONE, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moving.m_Shaking = c.shaking;
        moving.m_ShakeOffset = {1, 2, 0};
        moving.m_UseMoveVector = c.useMove;
        moving.m_Move = {3, 4, 0};
        moving.m_Direction = c.direction;
        moving.m_CurrentSpeed = 0.5f;
        // Activate left the flag set in the previous pass, so it is cleared to check the sleeping
        // level again.
        level.m_Activated = false;
        EXPECT_EQ(moving.GetMovement(), (engine::Vec3{}));
        level.Activate();
        EXPECT_EQ(moving.GetMovement(), c.whenAwake);
    }
}

TEST_F(PathObjectTest, SpeedParametersOnItsTileSetThePathSpeed)
{
    struct Case {
        const char* parameter;
        Int2 tile;
        float speed;
        PathObject::SPEED_SETTING setting;
    };
    // The platform starts at speed 1 on tile (2, 2). Slow halves that and fast doubles it; a
    // parameter on a neighbouring tile, or one that is not about speed, leaves both speed and
    // setting alone.
    const Case cases[] = {
        {"Editor_slow", {2, 2}, 0.5f, PathObject::SPEED_SETTING::SLOW},
        {"Editor_fast", {2, 2}, 2.0f, PathObject::SPEED_SETTING::FAST},
        {"Editor_fast", {3, 2}, 1.0f, PathObject::SPEED_SETTING::NORMAL},
        {"Editor_long", {2, 2}, 1.0f, PathObject::SPEED_SETTING::NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + " at " + std::to_string(c.tile.x));
        FakeMovingLevel& level = MakeMovingLevel(world, 8, 8, &m_Set);
        MovingPlatform& platform = Platform(level, {{2, 2}, {4, 2}});
        // The event is static and carries the level and tile, so a path has to pick out what is
        // meant for it. The change is in effect as soon as the call returns.
        IMovingLevel::OnEditorParameter.Invoke(level, c.tile, c.parameter);
        EXPECT_FLOAT_EQ(platform.m_PathObject->m_Speed, c.speed);
        EXPECT_EQ(platform.m_PathObject->SpeedSetting, c.setting);
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

} // namespace
