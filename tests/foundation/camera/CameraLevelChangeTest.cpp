/*
 * Puts a fake hero near or past a room edge, calls one of the camera's CheckForLevelChange
 * methods, and reads the outcome from the stage's call log, the hero's recorded pans and
 * repositions, and the camera's own members. Rooms hang down and to the right from their top-left
 * corner in tiles of 16 units, so A covers x 0 to 640 and y 0 to -352. Pans are then played out
 * with RunFrame, where step sizes and the moment of release are measured. Tests that loop over
 * cases share one camera, stage and hero, so they put back the state that an earlier case changed.
 */
#include <algorithm>
#include <cmath>

#include "CameraFakes.hpp"

using camera_test::CameraFixture;
using camera_test::FakeHero;
using camera_test::FakeLevel;
using camera_test::FakeStage;
using Dir = CameraPanningDirection;
using engine::Vec2;

namespace {
// Starts with all four sides closed and no shifts, so a test opens or shifts just the side it is
// about.
const LevelCameraStops kClosed{true, true, true, true, 0, 0, 0, 0};

// Two rooms of 40 x 22 editor tiles side by side: A (current) and B to its right.
class LevelChangeTest : public CameraFixture {
protected:
    FakeStage stage;
    FakeLevel a{{0, 0}, 40, 22};
    FakeLevel b{{640, 0}, 40, 22};
    FakeHero hero;
    CameraController* cam = nullptr;

    // The rooms, stage and hero are filled in before the camera is made and reset, so that the
    // reset already finds A as the current level.
    void SetUp() override
    {
        a.stops = b.stops = kClosed;
        a.exits[static_cast<int>(LevelSide::RIGHT)] = true;
        b.entrances[static_cast<int>(LevelSide::LEFT)] = true;
        a.next = &b;
        b.previous = &a;
        a.location = 7;
        stage.first = stage.current = &a;
        stage.hero = &hero;
        // 13 units short of A's right edge at 640. A closed edge reacts from 14 units away, that
        // is from x = 626.
        hero.pos = {627, -300};
        hero.input = IHeroLink::HorDirection::RIGHT;
        cam = &MakeCamera();
        cam->ResetCamera();
    }
    // Matches whole log entries and ignores their order; tests that care about order compare the
    // full vector or an index.
    bool Called(const std::string& call) const
    {
        return std::find(stage.calls.begin(), stage.calls.end(), call) != stage.calls.end();
    }
};

TEST_F(LevelChangeTest, ClosedEdgeHoldingRightPansWithARampAndReleasesWithinThree)
{
    struct Case {
        double dt;
    };
    // The same pan is run at the fixed step and at 60 frames a second, to show that the speed
    // scales with the frame time.
    const Case kCases[] = {{0.02}, {1.0 / 60}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dt);
        stage.current = &a;
        stage.calls.clear();
        hero.pos = {627, -300};
        hero.panCalls.clear();
        hero.panning = false;
        // The previous pass ended in B. The camera's level is cleared before the reset, and the
        // start position of 408 (A's right edge less half the view, 232) confirms that A is framed
        // again.
        cam->m_Level = nullptr;
        cam->ResetCamera();
        const float startX = cam->GetFloatPosition().x;
        EXPECT_FLOAT_EQ(startX, 640.0f - 232.0f);

        cam->CheckForLevelChangeRight(hero);
        ASSERT_TRUE(cam->Panning());
        EXPECT_EQ(stage.current, &b);
        EXPECT_TRUE(hero.IsInputLocked());
        ASSERT_FALSE(hero.panCalls.empty());
        EXPECT_TRUE(hero.panCalls[0].active);
        EXPECT_FLOAT_EQ(hero.panCalls[0].slowFactor, 0.25f);
        EXPECT_TRUE(Called("deactivate A"));
        EXPECT_FLOAT_EQ(cam->m_Target.x, 640.0f + 232.0f);

        // Converts a frame's movement into movement per 0.02 s step: at 1/60 s a frame is 0.833 of
        // a step, so a raw move of 8.33 counts as 10.
        const float perStep = static_cast<float>(c.dt / 0.02);
        float last = cam->GetFloatPosition().x;
        float maxPerStep = 0.0f;
        int frames = 0;
        // The pan covers 872 - 408 = 464 units, about 54 steps at this speed. The cap of 500 turns
        // a pan that never ends into a failed check instead of a hang.
        while (cam->Panning() && frames < 500) {
            RunFrame(c.dt);
            ++frames;
            const float perFixedStep = (cam->GetFloatPosition().x - last) / perStep;
            last = cam->GetFloatPosition().x;
            // The ramp counts frames, not time: frame 3 gives 2 and frame 15 gives the full 10,
            // for both frame times. The frame that ends the pan is left out.
            if (cam->Panning() && frames <= 15) {
                EXPECT_NEAR(perFixedStep, std::min(frames / 1.5f, 10.0f), 1e-3f) << frames;
            }
            maxPerStep = std::max(maxPerStep, perFixedStep);
        }
        EXPECT_FALSE(cam->Panning());
        EXPECT_NEAR(maxPerStep, 10.0f, 1e-3f);
        // The pan lets go when it is close to the target, so the position is checked within 3
        // units and not for equality.
        EXPECT_LT(std::fabs(cam->m_Target.x - cam->GetFloatPosition().x), 3.0f);
        EXPECT_FALSE(hero.panning);
        EXPECT_FALSE(hero.panCalls.back().active);
        EXPECT_FLOAT_EQ(hero.panCalls.back().slowFactor, 0.15f);
        // Comparing the whole log fixes the order, with A reset only after B is activated, and
        // also fails on extra or repeated calls.
        const std::vector<std::string> expected{"next 3", "deactivate A", "activate B 20", "reset A", "background off 7"};
        EXPECT_EQ(stage.calls, expected);
    }
    EXPECT_EQ(a.rebuilds, 2);
}

TEST_F(LevelChangeTest, OpenEdgeChangesLevelOnlyPastTheEdgeAndDoesNotPan)
{
    a.stops.right = false;
    // Past 626, where a closed edge would already react; an open one waits until the hero is
    // beyond 640.
    hero.pos.x = 630;
    cam->CheckForLevelChangeRight(hero);
    EXPECT_EQ(stage.current, &a);
    EXPECT_TRUE(stage.calls.empty());
    hero.pos.x = 641;
    cam->CheckForLevelChangeRight(hero);
    EXPECT_EQ(stage.current, &b);
    EXPECT_EQ(cam->m_Level, &b);
    EXPECT_FALSE(cam->Panning());
    // The level switch is the sole entry: the activate and deactivate calls belong to a pan.
    const std::vector<std::string> expected{"next 3"};
    EXPECT_EQ(stage.calls, expected);
    EXPECT_TRUE(hero.panCalls.empty());
}

TEST_F(LevelChangeTest, HurtOrNotHoldingRightIsPutBackInside)
{
    struct Case {
        const char* anim;
        IHeroLink::HorDirection input;
        float margin;
    };
    const Case kCases[] = {
        {"hurt", IHeroLink::HorDirection::RIGHT, 1.5f},
        {"idle", IHeroLink::HorDirection::NONE, 0.0f},
        {"idle", IHeroLink::HorDirection::LEFT, 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.anim);
        hero.anim = c.anim;
        hero.input = c.input;
        hero.pos.x = 627;
        hero.repositions.clear();
        cam->CheckForLevelChangeRight(hero);
        ASSERT_EQ(hero.repositions.size(), 1u);
        EXPECT_FLOAT_EQ(hero.repositions[0], c.margin);
        // The hero lands on the 14-unit limit less the margin: 640 - 14 - 1.5 = 624.5 when hurt,
        // 626 otherwise.
        EXPECT_FLOAT_EQ(hero.pos.x, 640.0f - 14.0f - c.margin);
        EXPECT_EQ(stage.current, &a);
        EXPECT_TRUE(stage.calls.empty());
    }
}

TEST_F(LevelChangeTest, WarpDoorUsesThePreviousLevelFromASideRoom)
{
    struct Case {
        bool sideRoom;
        const char* call;
    };
    const Case kCases[] = {{true, "previous"}, {false, "next 3"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.call);
        stage.current = &a;
        cam->m_Level = &a;
        stage.calls.clear();
        hero.panCalls.clear();
        // With neither an exit nor an entrance on the right, the change has to come from the
        // hero's warp flag.
        a.exits[static_cast<int>(LevelSide::RIGHT)] = false;
        a.entrances[static_cast<int>(LevelSide::RIGHT)] = false;
        a.sideRoom = c.sideRoom;
        // Both neighbours are now B, so the stage ends there either way and just the logged call
        // tells the two routes apart.
        a.previous = &b;
        hero.warp = true;
        hero.input = IHeroLink::HorDirection::RIGHT;
        cam->CheckForLevelChangeRight(hero);
        ASSERT_FALSE(stage.calls.empty());
        EXPECT_EQ(stage.calls[0], c.call);
        EXPECT_EQ(stage.current, &b);
        EXPECT_TRUE(cam->Panning());
        EXPECT_TRUE(cam->m_Warping);
        EXPECT_TRUE(hero.panCalls.empty());   // a warp moves the hero itself
        EXPECT_EQ(hero.input, IHeroLink::HorDirection::NONE);
        // Drops the unfinished pan so that the next case starts with a still camera.
        cam->m_Panning = false;
    }
}

TEST_F(LevelChangeTest, GenieRoomLeftExitCountsOnlyNearAnExitRow)
{
    struct Case {
        float dy;
        const char* call;
    };
    // Exit row 10 lies at y = -10 * 16 = -160. The cases sit just inside and just outside 80 units
    // on either side of it; outside, the left edge leads to the previous level.
    const Case kCases[] = {{79.0f, "next 2"}, {-79.0f, "next 2"}, {81.0f, "previous"}, {-81.0f, "previous"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dy);
        stage.current = &b;
        cam->m_Level = &b;
        stage.calls.clear();
        b.special = ILevelLink::kGenieBossRoom;
        b.exits[static_cast<int>(LevelSide::LEFT)] = true;
        b.exitRows = {10};
        b.next = &a;
        b.previous = &a;
        // 13 units inside B's left edge at 640, the mirror image of the hero's place in A.
        hero.pos = {653, -160.0f + c.dy};
        hero.input = IHeroLink::HorDirection::LEFT;
        cam->CheckForLevelChangeLeft(hero);
        ASSERT_FALSE(stage.calls.empty());
        EXPECT_EQ(stage.calls[0], c.call);
        cam->m_Panning = false;
        hero.panning = false;
    }
}

TEST_F(LevelChangeTest, ClosedTopBouncesUnlessTheGenieOwlCarries)
{
    a.exits[static_cast<int>(LevelSide::TOP)] = true;
    hero.pos = {300, -10};
    // An exit at the top is not enough: while the top stop is closed the method returns false and
    // the stage is not asked for a level.
    EXPECT_FALSE(cam->CheckForLevelChangeUp(hero));
    EXPECT_TRUE(stage.calls.empty());

    a.stops.up = false;
    EXPECT_TRUE(cam->CheckForLevelChangeUp(hero));   // still below the top edge
    EXPECT_TRUE(stage.calls.empty());

    a.stops.up = true;
    a.special = ILevelLink::kGenieBossRoom;
    // The owl flag gets the hero through the closed top even with zero velocity, and the pan uses
    // its own slow factor of 0.6.
    hero.owl = true;
    hero.vel = {0, 0};
    EXPECT_TRUE(cam->CheckForLevelChangeUp(hero));
    ASSERT_FALSE(stage.calls.empty());
    EXPECT_EQ(stage.calls[0], "next 0");
    EXPECT_TRUE(cam->Panning());
    EXPECT_FLOAT_EQ(hero.panCalls.back().slowFactor, 0.6f);
}

TEST_F(LevelChangeTest, MagicLandfillPortalGraceBlocksChangesForThreeSteps)
{
    StageLink::Theme() = ThemeId::MAGIC_LANDFILL;
    // Two frames after a portal both checks are still blocked; at three the same call goes
    // through.
    hero.portalFrames = 2;
    cam->CheckForLevelChangeRight(hero);
    EXPECT_FALSE(cam->CheckForLevelChangeUp(hero));
    EXPECT_TRUE(stage.calls.empty());
    hero.portalFrames = 3;
    cam->CheckForLevelChangeRight(hero);
    EXPECT_EQ(stage.current, &b);
}

TEST_F(LevelChangeTest, DownwardPanIntoARoomEnteredFromAboveRampsByOneAndAHalf)
{
    FakeLevel below{{0, -352}, 40, 22};
    below.stops = kClosed;
    below.entrances[static_cast<int>(LevelSide::TOP)] = true;
    a.next = &below;
    a.exits[static_cast<int>(LevelSide::BOTTOM)] = true;
    // 13 units above A's bottom edge at -352, so the closed bottom reacts without the hero
    // crossing it.
    hero.pos = {300, -352 + 13};
    cam->CheckForLevelChangeDown(hero);
    ASSERT_TRUE(cam->Panning());
    EXPECT_FLOAT_EQ(hero.panCalls.back().slowFactor, 0.12f);
    EXPECT_EQ(stage.calls[1], "deactivate A");
    float last = cam->GetFloatPosition().y;
    for (int n = 1; n <= 6; ++n) {
        RunFrame(0.02);
        // Each step grows by 1.5 up to 9, reached on the sixth: -1.5, -3, -4.5, -6, -7.5, -9. The
        // sign is negative because the view moves down.
        EXPECT_NEAR(cam->GetFloatPosition().y - last, -std::min(n * 1.5f, 9.0f), 1e-3f) << n;
        last = cam->GetFloatPosition().y;
    }
    for (int i = 0; i < 200 && cam->Panning(); ++i) RunFrame(0.02);
    EXPECT_FALSE(cam->Panning());
    EXPECT_EQ(stage.calls.back(), "background off 7");
}
} // namespace

namespace {
TEST_F(LevelChangeTest, CrystalCoreBossRoomOpensItsBottomBeforeTheCheck)
{
    StageLink::Theme() = ThemeId::CHRYSTAL_CORE;
    FakeLevel below{{0, -352}, 40, 22};
    a.next = &below;
    hero.pos = {300, -340};   // inside the bottom margin, above the edge
    cam->CheckForLevelChangeDown(hero);
    // The check itself changes the level: A starts closed with no bottom exit, and both are
    // different after the call although the hero has not left.
    EXPECT_FALSE(a.stops.down);
    EXPECT_TRUE(a.HasExit(LevelSide::BOTTOM));
    EXPECT_EQ(stage.current, &a);   // an open bottom changes only past the edge
    hero.pos.y = -353;
    cam->CheckForLevelChangeDown(hero);
    EXPECT_EQ(stage.current, &below);
    EXPECT_FALSE(cam->Panning());
}
} // namespace

namespace {
// B lies to the right of A but lower: the view first drops (hero frozen), then slides across.
TEST_F(LevelChangeTest, SidePanIntoALowerRoomDropsFirstThenSlidesWithTheHeroWalkingAgain)
{
    FakeLevel lower{{640, -200}, 40, 22};
    lower.stops = kClosed;
    lower.entrances[static_cast<int>(LevelSide::LEFT)] = true;
    a.next = &lower;
    a.stops.decalRight = 39.0f;
    // The shift was set after SetUp had reset the camera, so the limits are worked out again
    // before the hero is tested against them.
    cam->CalculateLimits(&a);
    cam->ResetCamera();
    // 40 units from the edge, too far for the plain 14-unit margin; the shift of 39 brings the
    // limit inward to meet the hero.
    hero.pos = {600, -300};
    cam->CheckForLevelChangeRight(hero);
    ASSERT_TRUE(cam->Panning());
    EXPECT_FLOAT_EQ(hero.panCalls.back().slowFactor, 39.0f / 78.0f + 0.25f);

    bool sawDrop = false, sawSlide = false;
    for (int i = 0; i < 300 && cam->Panning(); ++i) {
        const engine::Vec3 before = cam->GetFloatPosition();
        const float dyTarget = cam->m_Target.y - before.y;
        RunFrame(0.02);
        const engine::Vec3 after = cam->GetFloatPosition();
        // The frame that ends the pan is not measured, as the hero's slow factor and the camera no
        // longer follow the pan's rules.
        if (!cam->Panning()) break;
        if (std::fabs(dyTarget) > 12.0f) {
            // Far off vertically: straight down at a quarter of the gap, at most 4, the hero held still.
            sawDrop = true;
            EXPECT_FLOAT_EQ(after.x, before.x) << i;
            // A gap of -14 gives -3.5, and from 16 units on the step stays at 4. Gaps of 12 or
            // less are left unchecked until the slide begins.
            EXPECT_NEAR(after.y - before.y, std::clamp(dyTarget * 0.25f, -4.0f, 4.0f), 1e-3f) << i;
            EXPECT_FLOAT_EQ(hero.slow, 0.0f) << i;
            EXPECT_EQ(hero.panCalls.back().direction, Dir::RIGHT);
        } else if (std::fabs(after.y - cam->m_Target.y) < 1.0f && std::fabs(cam->m_Target.x - after.x) > 20.0f) {
            // Then across, with the hero walking on at its slow factor.
            sawSlide = true;
            EXPECT_GT(after.x, before.x) << i;
            EXPECT_FLOAT_EQ(hero.slow, 39.0f / 78.0f + 0.25f) << i;
        }
    }
    EXPECT_TRUE(sawDrop);
    EXPECT_TRUE(sawSlide);
    EXPECT_FALSE(cam->Panning());
    EXPECT_FALSE(hero.panning);
}

TEST_F(LevelChangeTest, LockedInputChangesTheLevelWithoutAPanAndMazeRoomsKeepTheHeroBelowTheirTop)
{
    struct Case {
        bool locked;
        int special;
        float heroY;
        bool pans;
        float expectedY;
    };
    // Locked input still changes the level but skips the pan. In a maze room a hero at -100 is
    // lowered to -156, while one at -200 is already below that and stays; an ordinary room leaves
    // -100 alone.
    const Case kCases[] = {
        {true, 0, -100.0f, false, -100.0f},
        {false, ILevelLink::kMazeNormalRoom, -100.0f, true, -156.0f},
        {false, ILevelLink::kMazeNormalRoom, -200.0f, true, -200.0f},
        {false, 0, -100.0f, true, -100.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.locked << " " << c.special << " " << c.heroY);
        stage.current = &a;
        stage.calls.clear();
        cam->m_Level = &a;
        cam->m_Panning = false;
        hero.panning = false;
        hero.panCalls.clear();
        hero.locked = c.locked;
        a.special = c.special;
        hero.pos = {627, c.heroY};
        cam->CheckForLevelChangeRight(hero);
        EXPECT_EQ(stage.current, &b);
        EXPECT_EQ(cam->m_Level, &b);
        EXPECT_EQ(cam->Panning(), c.pans);
        EXPECT_EQ(Called("deactivate A"), c.pans);
        EXPECT_FLOAT_EQ(hero.pos.y, c.expectedY);
    }
}
} // namespace
