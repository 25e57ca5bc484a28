#include <cmath>

#include "CameraFakes.hpp"
#include "engine/core/Log.hpp"

using camera_test::CameraFixture;
using camera_test::FakeHero;
using camera_test::FakeLevel;
using camera_test::FakeStage;
using engine::Vec2;
using engine::Vec3;

namespace {
class CameraViewTest : public CameraFixture {};

// Width and height are half extents, measured from the view's centre; the two scales are the
// shares of the screen that the view fills.
struct ViewCase {
    Vec2 screen;
    float width, height, scaleX, scaleY;
};

TEST_F(CameraViewTest, ViewSizeAndLetterboxPerScreenShape)
{
    // Worked for 2520 x 1080: the screen's shape is 2.333 and the view's is 260 / 119.86 = 2.169,
    // so the view fills 2.169 / 2.333 = 0.92966 of the width. For 1080 x 1440 the shape is 0.75,
    // and 0.75 / 1.333 = 0.5625 of the height is used.
    const ViewCase kCases[] = {
        {{1920, 1080}, 232.0f, 130.5f, 1.0f, 1.0f},        // 16:9: 464 x 261
        {{2520, 1080}, 260.0f, 119.86f, 0.92966f, 1.0f},   // 21:9: 520 x 239.7, bars left and right
        {{1600, 1200}, 229.333f, 172.0f, 1.0f, 1.0f},      // 4:3: 458.7 x 344
        {{1080, 1440}, 229.333f, 172.0f, 1.0f, 0.5625f},   // 3:4: bars top and bottom
    };
    CameraController& cam = MakeCamera();
    for (const ViewCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
        engine::Camera::SetTargetScreenSizeOverride(c.screen);
        cam.SetCameraSize();
        EXPECT_NEAR(cam.WIDTH, c.width, 0.01f);
        EXPECT_NEAR(cam.HEIGHT, c.height, 0.01f);
        EXPECT_NEAR(cam.m_ViewportScaleX, c.scaleX, 1e-4f);
        EXPECT_NEAR(cam.m_ViewportScaleY, c.scaleY, 1e-4f);
        EXPECT_NEAR(cam.m_PixelRatio, cam.m_GameResolution.y / (2.0f * cam.HEIGHT), 1e-4f);
        engine::Rect r = cam.GetCamera()->ViewportRect();
        EXPECT_NEAR(r.width, c.scaleX, 1e-4f);
        EXPECT_NEAR(r.height, c.scaleY, 1e-4f);
        // The unused share is split evenly between both sides: at 21:9 the viewport starts at (1 -
        // 0.92966) / 2 = 0.035.
        EXPECT_NEAR(r.x, (1.0f - c.scaleX) / 2.0f, 1e-4f);
        EXPECT_NEAR(cam.GetCamera()->OrthographicSize(), c.height, 0.01f);
        // The engine camera draws the same view the controller frames.
        EXPECT_NEAR(cam.GetCamera()->HalfExtents().x, c.width, 0.05f);
    }
    EXPECT_FALSE(cam.GetCamera()->PixelSnap());
}

TEST_F(CameraViewTest, ViewportScaleClampsAndShrinksTheViewportCentred)
{
    CameraController& cam = MakeCamera();
    // 0.5 is below the lower bound of 0.8 and 1.5 above the upper bound of 1; the return value is
    // the scale in force, not the one asked for.
    EXPECT_FLOAT_EQ(cam.SetViewportScale(0.5f), 0.8f);
    EXPECT_FLOAT_EQ(CameraController::viewportScale, 0.8f);
    engine::Rect r = cam.GetCamera()->ViewportRect();
    // Centring a 0.8 viewport leaves 0.2 on each axis, so 0.1 lies before it.
    EXPECT_NEAR(r.x, 0.1f, 1e-5f);
    EXPECT_NEAR(r.y, 0.1f, 1e-5f);
    EXPECT_NEAR(r.width, 0.8f, 1e-5f);
    EXPECT_NEAR(r.height, 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(cam.SetViewportScale(1.5f), 1.0f);
}

TEST_F(CameraViewTest, ZeroScreenKeepsTheLastViewAndLogsOnce)
{
    CameraController& cam = MakeCamera();
    engine::LogCapture log;
    engine::Camera::SetTargetScreenSizeOverride(Vec2{0, 0});
    // Called twice so that the count below shows the message is not repeated while the screen
    // stays empty.
    cam.SetCameraSize();
    cam.SetCameraSize();
    EXPECT_FLOAT_EQ(cam.WIDTH, 232.0f);
    EXPECT_FLOAT_EQ(cam.HEIGHT, 130.5f);
    EXPECT_EQ(log.Count("has no area"), 1);
}

TEST_F(CameraViewTest, ScreenChangeSeenOnTheNextFrame)
{
    CameraController& cam = MakeCamera();
    // The first frame settles the controller on the fixture's 1920 x 1080, so that the next one
    // sees a real change and has to resize without a call to SetCameraSize.
    RunFrame(1.0 / 60);
    engine::Camera::SetTargetScreenSizeOverride(Vec2{2520, 1080});
    RunFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(cam.WIDTH, 260.0f);
    EXPECT_EQ(SessionLink::LastScreenWidth(), 2520);
}

// A big open level with one hero; the camera reset onto it.
class CameraFollowTest : public CameraFixture {
protected:
    FakeStage stage;
    FakeLevel level{{0, 0}, 100, 60};
    FakeHero hero;
    CameraController* cam = nullptr;

    void SetUp() override
    {
        // The stage must know the level and the hero before ResetCamera, because a reset without a
        // hero leaves the camera where it is. The level spans 1600 x 960 units, which keeps its
        // edges far from the hero at (500, -400).
        stage.first = stage.current = &level;
        stage.hero = &hero;
        hero.pos = {500, -400};
        cam = &MakeCamera();
        cam->ResetCamera();
    }
};

// The coffer relic's additive state caps the camera's rise at the coffer's ceiling while it asks
// for one; the state alone, or a ceiling outside it, leaves the camera free.
TEST_F(CameraFollowTest, ABouncingCofferKeepsTheCameraFromRisingAboveItsCeiling)
{
    struct Case {
        const char* what;
        bool inside;
        std::optional<float> ceiling;
        bool capped;
    };
    // The resting target is 43 below the hero, at -443. The ceiling of -470 lies lower than that,
    // so a cap shows up as a different target.
    const Case cases[] = {{"bouncing coffer", true, -470.0f, true},
                          {"coffer without a ceiling", true, std::nullopt, false},
                          {"no coffer", false, -470.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero.pos = {500, -400};
        hero.state = 0;
        hero.coffer = c.inside;
        hero.cofferCeiling = c.ceiling;
        cam->ResetCamera();
        RunFrame(1.0 / 60);
        if (c.capped) {
            EXPECT_FLOAT_EQ(cam->m_Target.y, -470.0f);
        } else {
            EXPECT_FLOAT_EQ(cam->m_Target.y, -443.0f);
        }
    }
    hero.coffer = false;
    hero.cofferCeiling.reset();
}

const double kFrameTimes[] = {1.0 / 30, 1.0 / 60, 1.0 / 120};

TEST_F(CameraFollowTest, JumpKeepsHeightUntilNearTheTopEdge)
{
    for (double dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        hero.pos = {500, -400};
        hero.state = 0;
        cam->ResetCamera();
        ASSERT_FLOAT_EQ(cam->m_Target.y, -443.0f);
        hero.state = IHeroLink::kStateAir;
        hero.vel = {0, 5};
        bool reachedTop = false;
        // The hero starts 43 above the camera and the margin is 130.5 - 22 = 108.5, so at 2 units
        // a frame the target first moves on frame 33, when the hero is 109 above. The limit of 80
        // turns a camera that never reacts into a failure, not an endless loop.
        for (int i = 0; i < 80 && !reachedTop; ++i) {
            // Read before the frame, since the expected target depends on where the camera stood
            // when the frame began.
            float cy = cam->GetFloatPosition().y;
            hero.pos.y += 2.0f;
            RunFrame(dt);
            if (hero.pos.y - cy > cam->HEIGHT - 22.0f) {
                EXPECT_FLOAT_EQ(cam->m_Target.y, hero.pos.y - (cam->HEIGHT - 22.0f));
                reachedTop = true;
            } else {
                EXPECT_FLOAT_EQ(cam->m_Target.y, -443.0f);
            }
        }
        EXPECT_TRUE(reachedTop);
    }
}

TEST_F(CameraFollowTest, FallingHeroIsFollowedWithFrameRateCompensatedEasing)
{
    struct Case {
        double dt;
        float easing;
    };
    // The three divisors fit 1 + 4 / (60 x dt), which keeps the speed of the approach similar at
    // each frame rate. A gap of 30 closes by 10, 6 and 3.33 units in one frame.
    const Case kCases[] = {{1.0 / 30, 3.0f}, {1.0 / 60, 5.0f}, {1.0 / 120, 9.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dt);
        hero.pos = {500, -400};
        hero.state = 0;
        cam->ResetCamera();
        hero.state = IHeroLink::kStateAir;
        hero.vel = {0, -5};
        // Puts the target at -430 - 43 = -473, exactly 30 below the resting camera.
        hero.pos.y -= 30.0f;
        float before = cam->GetFloatPosition().y;
        RunFrame(c.dt);
        EXPECT_FLOAT_EQ(cam->m_Target.y, hero.pos.y - 43.0f);
        EXPECT_NEAR(cam->GetFloatPosition().y - before, -30.0f / c.easing, 1e-3f);
    }
}

TEST_F(CameraFollowTest, TwoHeroesMoveTheViewFourPerFrameAndKeepTheLowerOneInView)
{
    FakeHero second;
    second.pos = {500, -460};
    cam->m_Player2 = &second;
    float y = cam->m_Target.y;
    for (int i = 0; i < 3; ++i) {
        RunFrame(1.0 / 60);
        y -= 4.0f;
        EXPECT_FLOAT_EQ(cam->m_Target.y, y);
    }
    // The step of 4 would be far too slow here, so the view jumps: -700 + 130.5 - 105 = -674.5,
    // which leaves the lower hero 105 above the bottom edge.
    second.pos.y = -700;   // 300 below the first
    RunFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(cam->m_Target.y, -700.0f + cam->HEIGHT - 105.0f);
}

TEST_F(CameraFollowTest, ManualTargetFirstStepIsCappedBySpeedAndAcceleration)
{
    struct Case {
        double dt;
        float firstStep;
    };
    // The steps are the same 600 units a second seen through three frame lengths.
    const Case kCases[] = {{1.0 / 60, 10.0f}, {1.0 / 30, 20.0f}, {1.0 / 120, 5.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dt);
        cam->ResetCamera();
        // The speed carries over from the case before; without clearing it the step measured would
        // not be a first one.
        cam->m_ManualTargetCurrentSpeed = 0.0f;
        Vec3 start = cam->GetFloatPosition();
        // 1000 units is far beyond one step, so arrival cannot shorten the move.
        cam->SetCameraOnManualTarget({start.x + 1000.0f, start.y, 0.0f});
        RunFrame(c.dt);
        EXPECT_NEAR(cam->GetFloatPosition().x - start.x, c.firstStep, 1e-3f);
        EXPECT_LE(cam->GetFloatPosition().x - start.x, 10.0f * static_cast<float>(c.dt * 60.0) + 1e-3f);
        EXPECT_FALSE(cam->HasManualCameraReachedTarget());
        cam->StopCameraOnManualTarget();
    }
}

TEST_F(CameraFollowTest, PositionSnapsHalvesToEvenWithTheHubHalfUnit)
{
    struct Case {
        float x, y;
        int stage;
        float snappedX, snappedY;
    };
    // A plain round-half-up would give 11 for 10.5. In stage 0 the y of 11.5 snaps to 12 and then
    // drops by 0.5, back to 11.5.
    const Case kCases[] = {
        {10.5f, 11.5f, 1, 10.0f, 12.0f},
        {-2.5f, 3.4f, 1, -2.0f, 3.0f},
        {10.5f, 11.5f, 0, 10.0f, 11.5f},   // the hub sits half a unit lower
    };
    hero.state = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " stage " << c.stage);
        StageLink::StageNumber() = c.stage;
        // The manual target and the float position are set to the same point, so the follow has no
        // distance to cover and the frame shows the snapping alone.
        cam->SetCameraOnManualTarget({c.x, c.y, 0.0f}, true);
        cam->m_FloatPosition = {c.x, c.y, -10.0f};
        RunFrame(1.0 / 60);
        EXPECT_FLOAT_EQ(cam->GetObject().Position().x, c.snappedX);
        EXPECT_FLOAT_EQ(cam->GetObject().Position().y, c.snappedY);
    }
}

TEST_F(CameraFollowTest, OnScreenQueriesOfBoxesAndPoints)
{
    cam->SetCameraOnManualTarget({0, 0, 0}, true);
    // With the camera at the origin the view reaches 232 to each side and 130.5 up and down; the
    // frame carries this position over to the scene object.
    cam->m_FloatPosition = {0, 0, -10};
    RunFrame(1.0 / 60);
    using S = CameraController::OnScreenState;
    struct Case {
        Vec2 pos;
        float w, h;
        S expected;
    };
    // Boxes are given by their centre. The second one runs from 222 to 242, so one corner is
    // inside the edge at 232 and the other is not.
    const Case kCases[] = {
        {{0, 0}, 10, 10, S::OnScreen},
        {{232, 0}, 20, 20, S::HalfOnScreen},   // straddles the right edge
        {{0, -130}, 10, 10, S::HalfOnScreen},
        {{0, 0}, 1000, 1000, S::OffScreen},    // covers the whole view: neither corner inside
        {{400, 0}, 10, 10, S::OffScreen},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << ", " << c.pos.y);
        EXPECT_EQ(CameraController::IsOnScreen(c.pos, c.w, c.h), c.expected);
    }
    EXPECT_TRUE(CameraController::IsOnScreen(Vec2{231, 130}));
    EXPECT_FALSE(CameraController::IsOnScreen(Vec2{233, 0}));
    EXPECT_FLOAT_EQ(cam->GetScreenRight(), 232.0f);
    EXPECT_FLOAT_EQ(cam->GetScreenBottom(), -130.5f);
}

TEST_F(CameraFollowTest, LimitsAndLocksHoldTheTarget)
{
    // The four numbers are insets for left, right, top and bottom. Tiles are 16 units, so the
    // level ends at 1600 and -960, and the camera's range becomes 242 to 1348 across and -789.5 to
    // -160.5 up and down.
    level.stops = {true, true, true, true, 10, 20, 30, 40};
    cam->CalculateLimits(&level);
    EXPECT_FLOAT_EQ(cam->minX, 232.0f + 10.0f);
    EXPECT_FLOAT_EQ(cam->maxX, 1600.0f - 232.0f - 20.0f);
    EXPECT_FLOAT_EQ(cam->minY, -960.0f + 130.5f + 40.0f);
    EXPECT_FLOAT_EQ(cam->maxY, -130.5f - 30.0f);
    // The unlimited target would be (0, -43), which breaks the left and the top limit at once.
    hero.pos = {0, 0};
    cam->GetTarget();
    EXPECT_FLOAT_EQ(cam->m_Target.x, cam->minX);
    EXPECT_FLOAT_EQ(cam->m_Target.y, cam->maxY);
    // A lock tightens the range further: -300 is lower than the level's own -160.5, so the lock
    // decides.
    cam->LockMax(-300.0f);
    cam->GetTarget();
    EXPECT_FLOAT_EQ(cam->m_Target.y, -300.0f);
    cam->Unlock();
}

// A room smaller than the view between stops on both sides: the camera centres it in that axis
// (it used to end on one side of it, with the room in a corner of the screen).
TEST_F(CameraFollowTest, ARoomSmallerThanTheViewIsCentred)
{
    level.pos = {100.0f, -50.0f};
    level.width = 20;   // 320 x 160, smaller than the 464 x 261 view
    level.height = 10;
    // Limits taken from each side alone would cross: 100 + 232 = 332 as the minimum against 420 -
    // 232 = 188 as the maximum. Both collapse to the room's middle, 100 + 160 = 260.
    level.stops = {true, true, true, true, 0, 0, 0, 0};
    cam->CalculateLimits(&level);
    EXPECT_FLOAT_EQ(cam->minX, 100.0f + 160.0f);
    EXPECT_FLOAT_EQ(cam->maxX, cam->minX);
    EXPECT_FLOAT_EQ(cam->minY, -50.0f - 80.0f);
    EXPECT_FLOAT_EQ(cam->maxY, cam->minY);
    // One hero position lies outside the room and one at its far side; neither may move the target
    // off the centre.
    for (Vec2 at : {Vec2{0, 0}, Vec2{400, -300}}) {
        hero.pos = at;
        cam->GetTarget();
        EXPECT_FLOAT_EQ(cam->m_Target.x, 260.0f);
        EXPECT_FLOAT_EQ(cam->m_Target.y, -130.0f);
    }
}

TEST(CameraNoTargetTest, HoldsStillWithoutHeroAndLogsOnce)
{
    engine::test::HeadlessWorld env;
    // There is no fixture here, so the screen size is set by hand and has to be cleared again at
    // the end, as it outlives the world.
    engine::Camera::SetTargetScreenSizeOverride(Vec2{1920, 1080});
    engine::LogCapture log;
    engine::SceneObject& o = env.GetWorld().CreateObject("Main Camera");
    auto& cam = o.AddComponent<CameraController>();
    o.SetPosition(Vec3{5, 6, -10});
    // Three frames without a hero, so that a message written per frame would be counted three
    // times.
    env.RunFrames(3, 1.0 / 60);
    EXPECT_EQ(o.Position(), Vec3(5, 6, -10));
    EXPECT_EQ(log.Count("holding still"), 1);
    EXPECT_EQ(CameraController::Instance(), &cam);
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}

TEST_F(CameraFixture, AResetWithoutAHeroKeepsTheCameraWhereItIs)
{
    FakeStage stage;
    FakeLevel level{{0, 0}, 100, 60};
    FakeHero hero;
    hero.pos = {500, -400};
    stage.first = stage.current = &level;
    CameraController& cam = MakeCamera();
    cam.GetObject().SetPosition(Vec3{300, -200, -10});
    cam.ResetCamera();   // nothing followed yet
    EXPECT_EQ(cam.GetObject().Position(), Vec3(300, -200, -10));
    stage.hero = &hero;
    cam.ResetCamera();
    ASSERT_FLOAT_EQ(cam.GetObject().Position().x, 500.0f);
    stage.hero = nullptr;   // the hero's target is stale now
    cam.GetObject().SetPosition(Vec3{700, -300, -10});
    cam.ResetCamera();
    EXPECT_EQ(cam.GetObject().Position(), Vec3(700, -300, -10));
    // The float position has to take over the new place too, or the next follow would start from
    // the old 500.
    EXPECT_EQ(cam.GetFloatPosition(), Vec3(700, -300, -10));
}

TEST(CameraSingleInstanceTest, ASecondCameraDestroysItself)
{
    engine::test::HeadlessWorld env;
    engine::SceneObject& a = env.GetWorld().CreateObject("Main Camera");
    auto& first = a.AddComponent<CameraController>();
    engine::SceneObject& b = env.GetWorld().CreateObject("Main Camera");
    b.AddComponent<CameraController>();
    // The second controller is removed once a frame has run, and the first stays the registered
    // instance.
    env.RunFrame(1.0 / 60);
    EXPECT_EQ(CameraController::Instance(), &first);
    EXPECT_EQ(env.GetWorld().FindComponents<CameraController>().size(), 1u);
}
} // namespace

namespace {
TEST_F(CameraFollowTest, AddedOffsetIsClampedAndDecaysPerFixedStep)
{
    cam->ChangeAddedOffset(200.0f);
    EXPECT_FLOAT_EQ(cam->AddedYOffset(), 90.0f);
    // The clamped value is what is stored: 90 - 185 = -95, clamped to -90. Had 200 been kept, the
    // result would be 15.
    cam->ChangeAddedOffset(-185.0f);
    EXPECT_FLOAT_EQ(cam->AddedYOffset(), -90.0f);
    cam->ResetAddedOffset();
    // The reset keeps a quarter of the offset, -90 / 4, and each fixed step then takes off 3.
    EXPECT_FLOAT_EQ(cam->AddedYOffset(), -22.5f);
    StepFixed(2);
    EXPECT_FLOAT_EQ(cam->AddedYOffset(), -16.5f);
    // The remaining 16.5 needs five and a half steps, so this also shows that the last one stops
    // at zero and does not overshoot.
    StepFixed(10);
    EXPECT_FLOAT_EQ(cam->AddedYOffset(), 0.0f);
}

TEST_F(CameraFollowTest, YMoveIsTheCamerasRiseOverTheLatestFixedStep)
{
    StepFixed(1);
    const float y = cam->GetObject().Position().y;
    cam->GetObject().SetPosition(engine::Vec3{cam->GetObject().Position().x, y + 6.0f, -10.0f});
    // The follow must obey the time scale here, or it would pull the camera back during the frozen
    // frame.
    cam->SetIgnoreTimeScale(false);
    engine::Time::SetTimeScale(0.0);   // the follow holds still, the fixed step is skipped too
    RunFrame(0.02);
    engine::Time::SetTimeScale(1.0);
    EXPECT_FLOAT_EQ(cam->GetObject().Position().y, y + 6.0f);
    // The first fixed step since the camera was lifted, so the whole 6 units fall into its
    // measurement.
    RunFrame(0.02);
    EXPECT_FLOAT_EQ(cam->Y_Move(), 6.0f);
}
} // namespace
