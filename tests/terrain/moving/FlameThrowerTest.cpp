/*
 * Counts the steps of flame throwers and checks what they emit, how their balls move and expire,
 * and how markers, mirroring and paths change them. Thrower builds one from its template under a
 * fake level at tile (4, 4) and hands it its placement data; editor markers then go in through
 * SetParameter or through the level's parameter event. Timing is exact: a thrower's position is
 * its count of running steps, and while it is on a ball leaves on multiples of 4. Start sounds
 * reach a counter through a static observer that the fixture sets and clears.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraFakes.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/moving/FlameThrower.hpp"
#include "terrain/moving/MovingTestSupport.hpp"
#include "terrain/moving/PathObject.hpp"
#include "terrain/objects/AddTileProperty.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {

using camera_test::FakeHero;
using camera_test::FakeLevel;
using camera_test::FakeStage;

// At namespace scope so that the observer needs no capture. The fixture zeroes it once for a test,
// so a test with several cases must zero it itself.
int g_StartSounds = 0;

class FlameThrowerTest : public engine::test::WorldTest {
protected:
    FlameThrowerTest()
    {
        TerrainTemplates::RegisterAll();
        g_StartSounds = 0;
        FlameThrower::s_SoundObserver = [](std::string_view s) {
            if (s == FlameThrower::kStartSound) ++g_StartSounds;
        };
    }
    ~FlameThrowerTest() override { FlameThrower::s_SoundObserver = nullptr; }

    FlameThrower& Thrower(FakeMovingLevel& level, int rotation = 0, std::string name = "FlameThrower")
    {
        // Made as a child of the level object, where the thrower can find its level in the parent
        // chain.
        engine::SceneObject& object = engine::Templates::Instantiate(name, {}, &level.GetObject());
        // Tile (4, 4) at 16 units a tile, with y running downwards. It is set before ApplyInitData
        // because the rotation shifts the object from this place.
        object.SetLocalPosition(engine::Vec3{64.0f, -64.0f, 0.0f});
        object.GetComponent<ObjectImporter>()->ApplyInitData({name, nullptr, 4, 4, rotation, false});
        return *object.GetComponent<FlameThrower>();
    }
    std::vector<FlameBall*> Balls(FlameThrower& thrower)
    {
        std::vector<FlameBall*> out;
        for (FlameBall* b : thrower.GetObject().GetComponentsInChildren<FlameBall>()) out.push_back(b);
        return out;
    }
    DiggableTileSet m_Set;
    engine::LogCapture m_Log;
};

TEST_F(FlameThrowerTest, OnOffCycleEmitsThenPullsItsFlamesBack)
{
    FakeStage stage;
    FakeLevel current({0, 0}, 10, 10);
    stage.current = &current;
    FakeMovingLevel& level = MakeMovingLevel(world, 10, 10, &m_Set);
    level.Activate();
    FlameThrower& thrower = Thrower(level);
    thrower.SetParameter("Editor_on_off_1");
    EXPECT_EQ(level.m_FlameThrowers.size(), 1u);

    StepFixed(150);
    EXPECT_EQ(thrower.m_BallsEmitted, 37) << "every 4th step of positions 1 ... 150";
    EXPECT_FALSE(thrower.ReverseFlame);
    std::vector<engine::Vec3> before;
    for (FlameBall* b : Balls(thrower)) before.push_back(b->GetObject().Position());
    ASSERT_FALSE(before.empty());
    StepFixed(1);   // position 151
    EXPECT_TRUE(thrower.ReverseFlame);
    // Gathered once; at[i] below belongs to balls[i], and a ball that expires during the measured
    // step is skipped.
    std::vector<FlameBall*> balls = Balls(thrower);
    for (FlameBall* b : balls) EXPECT_TRUE(b->m_Reversing);
    std::vector<engine::Vec3> at;
    for (FlameBall* b : balls) at.push_back(b->GetObject().Position());
    StepFixed(1);
    size_t checked = 0;
    for (size_t i = 0; i < balls.size(); ++i) {
        if (!balls[i]->GetObject().ActiveSelf()) continue;
        const engine::Vec3 d = balls[i]->GetObject().Position() - at[i];
        // Pulled-back balls move 7.48 units a step, measured as the length of the whole move so
        // that the direction does not matter.
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 7.48f, 1e-3f);
        ++checked;
    }
    // Guards against the loop passing because it skipped every ball.
    EXPECT_GT(checked, 0u);
    const int emitted = thrower.m_BallsEmitted;
    // The steps so far end at position 152, so 147 more end at 299.
    StepFixed(147);   // up to position 299: off
    EXPECT_EQ(thrower.m_BallsEmitted, emitted);
    EXPECT_EQ(g_StartSounds, 0);
    StepFixed(1);   // 300: on again, with its sound
    EXPECT_EQ(g_StartSounds, 1);
    EXPECT_EQ(thrower.m_BallsEmitted, emitted + 1) << "300 is a multiple of 4";
    // The sound belongs to the switch to on, so twenty further steps of burning add none.
    StepFixed(20);
    EXPECT_EQ(g_StartSounds, 1);
}

TEST_F(FlameThrowerTest, LengthMarkersSetTheBallLifetime)
{
    struct Case {
        const char* marker;
        int lifeTime;
    };
    const Case cases[] = {{"", 40}, {"Editor_short", 28}, {"Editor_x_short", 17}, {"Editor_long", 57}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        FakeMovingLevel& level = MakeMovingLevel(world, 10, 10, &m_Set);
        level.Activate();
        FlameThrower& thrower = Thrower(level);
        thrower.SetParameter(c.marker);
        // A fresh thrower emits its first ball on step 4, so exactly one is expected here.
        StepFixed(4);
        std::vector<FlameBall*> balls = Balls(thrower);
        ASSERT_EQ(balls.size(), 1u);
        EXPECT_EQ(balls[0]->m_LifeTime, c.lifeTime);
        // Life is counted from emission: with a lifetime of 28 the ball is active after 27 further
        // steps and gone after the 28th. Later balls appear meanwhile, so the check stays with the
        // first pointer.
        StepFixed(c.lifeTime - 1);
        EXPECT_TRUE(balls[0]->GetObject().ActiveSelf());
        StepFixed(1);
        EXPECT_FALSE(balls[0]->GetObject().ActiveSelf()) << "back in the pool at its lifetime";
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

TEST_F(FlameThrowerTest, DeactivatedThrowerFreezesAndResumes)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 10, 10, &m_Set);
    level.Activate();
    FlameThrower& thrower = Thrower(level);
    // Ten steps give balls at 4 and 8 and leave the timer at 10.
    StepFixed(10);
    const std::vector<FlameBall*> balls = Balls(thrower);
    ASSERT_EQ(balls.size(), 2u);
    thrower.OnDeactivate();
    const float turn = thrower.m_ThrowerObject->LocalRotation();
    const engine::Vec3 ballAt = balls[0]->GetObject().Position();
    const int emitted = thrower.m_BallsEmitted;
    // A running thrower would have emitted at 12, 16 and 20 during these steps, so an unchanged
    // count shows that the timer stood still.
    StepFixed(12);
    EXPECT_EQ(thrower.m_ThrowerObject->LocalRotation(), turn);
    EXPECT_EQ(thrower.m_BallsEmitted, emitted);
    EXPECT_EQ(balls[0]->GetObject().Position(), ballAt);
    EXPECT_FALSE(balls[0]->GetObject().GetComponent<Animated>()->IsEnabled());
    thrower.OnReactivate();
    StepFixed(2);
    EXPECT_NE(balls[0]->GetObject().Position(), ballAt);
    EXPECT_TRUE(balls[0]->GetObject().GetComponent<Animated>()->IsEnabled());
    // Two steps at the default speed of -1.
    EXPECT_FLOAT_EQ(thrower.m_ThrowerObject->LocalRotation(), turn - 2.0f);
    EXPECT_EQ(thrower.m_BallsEmitted, emitted + 1) << "its timer went on from 10 to 12";
}

// A thrower's tile-property mark stays for a fixed thrower and is taken away on its second step for
// one that travels a path.
TEST_F(FlameThrowerTest, AThrowerOnAPathTakesItsTileMarkAwayOnItsSecondStep)
{
    constexpr uint32_t kMark = 1u << 3;
    for (const bool onPath : {false, true}) {
        SCOPED_TRACE(onPath ? "on a path" : "fixed");
        FakeMovingLevel& level = MakeMovingLevel(world, 10, 10, &m_Set);
        level.Activate();
        FlameThrower& thrower = Thrower(level);
        // Two points 32 units apart make it a travelling thrower; the fixed case leaves the path
        // unset.
        if (onPath) thrower.m_Path->m_PathPoints = {{0.0f, 0.0f}, {32.0f, 0.0f}};
        AddTileProperty& marker = thrower.GetObject().AddComponent<AddTileProperty>();
        marker.m_Properties = kMark;
        marker.SetLevel(&level);
        // Needs the level set first, since the marks go into its front grid.
        marker.SetProperties();
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(marker.TileList().empty());
        const Int2 cell = marker.TileList().front();
        StepFixed(1);
        EXPECT_TRUE(level.m_Front->GetProperties(cell.x, cell.y, kMark));
        StepFixed(1);
        EXPECT_EQ(level.m_Front->GetProperties(cell.x, cell.y, kMark), !onPath);
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

TEST_F(FlameThrowerTest, MirroredRoomTurnsTheRotationMarkers)
{
    struct Case {
        const char* marker;
        bool mirrored;
        float speed;
    };
    // Mirroring flips the sign of the speed: clockwise slow is -0.8 and becomes 0.8. A marker that
    // is not known leaves the default of -1.
    const Case cases[] = {
        {"", false, -1.0f},
        {"", true, 1.0f},
        {"Editor_rotate_clockwise_slow", false, -0.8f},
        {"Editor_rotate_clockwise_slow", true, 0.8f},
        {"Editor_rotate_anticlock_fast", true, -1.6f},
        {"Editor_rotate_anticlock_slow", false, 0.8f},
        {"Editor_rotate_clockwise_fast", false, -1.6f},
        {"Editor_unknown", false, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.marker) + (c.mirrored ? " mirrored" : ""));
        FakeMovingLevel& level = MakeMovingLevel(world, 10, 10, &m_Set);
        level.m_Mirrored = c.mirrored;
        FlameThrower& thrower = Thrower(level);
        // Markers reach the thrower through the level's parameter notice for its tile.
        IMovingLevel::OnEditorParameter.Invoke(level, Int2{4, 4}, c.marker);
        EXPECT_FLOAT_EQ(thrower.m_RotationSpeed, c.speed);
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

TEST_F(FlameThrowerTest, PlacementShiftsByRotationAndBase)
{
    struct Case {
        const char* name;
        int rotation;
        bool mirrored;
        engine::Vec2 shift;
        engine::Vec2 pathOffset;
    };
    // In a mirrored room the quarter turns trade places: 90 mirrored has the path offset of -90
    // unmirrored, and its shift is that one's with x negated. The round base moves twice as far,
    // 32 instead of 16 at 180.
    const Case cases[] = {
        {"FlameThrower", 0, false, {0, 0}, {16, -16}},
        {"FlameThrower", 90, false, {0, 16}, {16, 0}},
        {"FlameThrower", 180, false, {-16, 16}, {0, 0}},
        {"FlameThrower", -90, false, {-16, 0}, {0, -16}},
        {"FlameThrower", 90, true, {16, 0}, {0, -16}},
        {"FlameThrower", -90, true, {0, 16}, {16, 0}},
        {"FlameThrower_round", 180, true, {32, 32}, {-8, 8}},
        {"FlameThrower_round", 0, false, {0, 0}, {24, -24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.rotation) + (c.mirrored ? " mirrored" : ""));
        FakeMovingLevel& level = MakeMovingLevel(world, 10, 10, &m_Set);
        // Set before the thrower is made, because its placement is shifted inside Thrower and
        // depends on the mirroring.
        level.m_Mirrored = c.mirrored;
        FlameThrower& thrower = Thrower(level, c.rotation, c.name);
        const engine::Vec3 p = thrower.GetObject().LocalPosition();
        // For rotation 90 in an unmirrored room the object ends at (64, -48).
        EXPECT_EQ(p.x, 64.0f + c.shift.x);
        EXPECT_EQ(p.y, -64.0f + c.shift.y);
        const engine::Vec2 o = FlameThrower::PathOffset(c.rotation, c.mirrored, thrower.m_HasRoundBase);
        EXPECT_EQ(o.x, c.pathOffset.x);
        EXPECT_EQ(o.y, c.pathOffset.y);
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

// With a shared pool entry for the flame balls, the thrower takes its balls from it.
TEST_F(FlameThrowerTest, BallsComeFromTheSharedPoolWhenItHasThem)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_flame_ball_pool";
    std::filesystem::create_directories(dir);
    const std::string ball(FlameThrower::kBallTemplate);
    // An entry with two balls that may grow; the ball's template is both its name and its single
    // variant.
    pooltest::PoolScope pool(
        pooltest::PoolScope::Entries{R"({"name": ")" + ball + R"(", "total": 2, "expandPool": true, "variants": [")" + ball + R"("]})"},
        world, dir);
    ASSERT_NE(pool.pool, nullptr);
    FakeStage stage;
    FakeLevel current({0, 0}, 10, 10);
    stage.current = &current;
    FakeMovingLevel& level = MakeMovingLevel(world, 10, 10, &m_Set);
    level.Activate();
    FlameThrower& thrower = Thrower(level);
    thrower.SetParameter("Editor_on_off_1");
    // Eight steps emit at 4 and 8. Both balls are younger than the default lifetime of 40, so none
    // has returned and the pool's live count must match the emitted count.
    StepFixed(8);
    ASSERT_GT(thrower.m_BallsEmitted, 0);
    EXPECT_EQ(pool.Live(ball), thrower.m_BallsEmitted);
}

// The start sound is heard only while the thrower is on screen, give or take 64 units.
TEST_F(FlameThrowerTest, StartSoundOnlyForAThrowerOnScreen)
{
    struct Case {
        const char* name;
        bool offscreen;
        int sounds;
    };
    const Case cases[] = {{"on screen", false, 1}, {"off screen", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_StartSounds = 0;
        // Starts at 0 so that the check for 64 fails if the hook was not asked.
        float margin = 0.0f;
        GroundObjectLinks::Services().isObjectOffscreen = [&](const engine::SceneObject&, float m) {
            margin = m;
            return c.offscreen;
        };
        FakeStage stage;
        FakeLevel current({0, 0}, 10, 10);
        stage.current = &current;
        FakeMovingLevel& level = MakeMovingLevel(world, 10, 10, &m_Set);
        level.Activate();
        FlameThrower& thrower = Thrower(level);
        thrower.SetParameter("Editor_on_off_2");
        StepFixed(152);   // off up to position 150, on again at 151
        EXPECT_EQ(g_StartSounds, c.sounds);
        EXPECT_FLOAT_EQ(margin, 64.0f);
        // Comes before the end of the case, as the hook refers to margin and to the case itself.
        GroundObjectLinks::Reset();
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

} // namespace
