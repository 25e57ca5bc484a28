/*
 * Exercises what the camera lays over or adds to its view: shake, zap, fading filters, the end
 * effect, screen borders and mirroring, and finally the template that assembles them. Most of
 * these run on fixed steps, so the tests count steps and read the amplitude, alpha or weight after
 * them. Cameras from the fixture are bare, and a test attaches the volume, filter or border
 * objects it needs before starting an effect. Several inputs are static session or stage values,
 * which a test sets before the call that reads them.
 */
#include <cmath>
#include <vector>

#include "CameraFakes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "foundation/camera/MirrorCamera.hpp"
#include "foundation/camera/ScaleScreenBorders.hpp"
#include "foundation/camera/ScreenOverlay.hpp"
#include "foundation/camera/SimpleBackgroundFilter.hpp"
#include "foundation/camera/TheEndEffect.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"

using camera_test::CameraFixture;
using camera_test::FakeLevel;
using camera_test::FakeStage;
using engine::Vec2;
using engine::Vec3;

namespace {
class CameraShakeTest : public CameraFixture {
protected:
    CameraController* cam = nullptr;
    void SetUp() override
    {
        StageLink::StageNumber() = 0;   // no one-sided limit unless a case asks for it
        cam = &MakeCamera();
    }
};

TEST_F(CameraShakeTest, AcceptanceTable)
{
    struct Case {
        const char* name;
        Vec2 running;   // (0, 0): nothing runs
        Vec2 request;
        bool dampen;
        bool shakeOn;
        Vec2 expected;
    };
    // Strength is compared before dampening: 8 beats the running 6 and is accepted, though 8 / 2.2
    // = 3.64 is weaker than what it replaces. The new request replaces both axes, so y falls from
    // 6 to 0. With nothing running, the dampen flag has no effect.
    const Case kCases[] = {
        {"fresh", {0, 0}, {8, 0}, true, true, {8, 0}},
        {"weaker on both axes", {6, 6}, {4, 0}, true, true, {6, 6}},
        {"equal", {6, 6}, {6, 6}, true, true, {6, 6}},
        {"stronger on one axis, dampened", {6, 6}, {8, 0}, true, true, {8 / 2.2f, 0}},
        {"stronger, not dampened", {6, 6}, {8, 0}, false, true, {8, 0}},
        {"accessibility off", {0, 0}, {8, 8}, true, false, {0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, as a running shake would change both the comparison
        // and the dampening.
        cam->StopScreenShake();
        // Started while no query is installed, so the accessibility setting affects the request
        // under test and not this one.
        if (c.running.x > 0.0f) cam->ScreenShake(c.running.x, c.running.y);
        SessionLink::SetScreenShakeQuery([on = c.shakeOn] { return on; });
        cam->ScreenShake(c.request.x, c.request.y, 1.3f, 0.82f, 1.0f, false, c.dampen);
        SessionLink::SetScreenShakeQuery({});
        EXPECT_FLOAT_EQ(cam->xShake, c.expected.x);
        EXPECT_FLOAT_EQ(cam->yShake, c.expected.y);
    }
}

TEST_F(CameraShakeTest, AcceptedRequestRestartsAtTheInitialPhase)
{
    // Four steps move the first shake's phase along, so that a request which carried on from there
    // would miss the expected value.
    cam->ScreenShake(6, 6);
    StepFixed(4);
    cam->ScreenShake(8, 0, 1.3f, 0.82f, 0.5f);
    StepFixed(1);
    // The first step uses the starting phase and the full amplitude: 3.636 x sin(0.5) = 1.743.
    // Phase advance and decay come in from the second step.
    EXPECT_NEAR(cam->shake.x, 8 / 2.2f * std::sin(0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(cam->shake.y, 0.0f);
}

TEST_F(CameraShakeTest, DefaultDecayRunsOutAfterTwentyThreeSteps)
{
    cam->ScreenShake(8, 8);
    int moving = 0;
    // The bound of 60 ends the loop even if the shake never stops. The step that ends the shake is
    // not counted, so 23 moving steps mean it is over on the 24th.
    for (int i = 0; i < 60 && cam->IsShaking(); ++i) {
        StepFixed(1);
        if (cam->IsShaking()) ++moving;
    }
    EXPECT_EQ(moving, 23);
    EXPECT_EQ(cam->shake, Vec3());
    EXPECT_FLOAT_EQ(cam->xShake, 0.0f);
}

TEST_F(CameraShakeTest, ConstantShakeUpdatesWithoutRestartingUntilStopped)
{
    // A decay factor of 1 keeps the amplitude level, and the last flag makes the shake constant.
    cam->ScreenShake(2, 2, 1.3f, 1.0f, 1.0f, true);
    StepFixed(3);
    ASSERT_TRUE(cam->IsShaking());
    const float before = cam->shake.x;
    // The stronger request is dampened to 3 / 2.2 = 1.364 but keeps the phase. The next step is
    // the fourth, at 1 + 3 x 1.3 = 4.9, giving about -1.34; a restart would give 1.364 x sin(1) =
    // 1.15.
    cam->ScreenShake(3, 3, 1.3f, 1.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(cam->xShake, 3 / 2.2f);
    StepFixed(1);
    // Same routine: the phase went on (1 + 4 x 1.3), it did not start again at 1.
    EXPECT_NEAR(cam->shake.x, 3 / 2.2f * std::sin(1.0f + 3 * 1.3f), 1e-4f);
    EXPECT_NE(cam->shake.x, before);
    StepFixed(100);
    EXPECT_TRUE(cam->IsShaking());
    // Stopping has to forget the constant shake as well, or the next request would merely update a
    // routine that no longer runs.
    cam->StopScreenShake();
    EXPECT_FALSE(cam->IsShaking());
    EXPECT_EQ(cam->shake, Vec3());
    cam->ScreenShake(2, 2, 1.3f, 1.0f, 1.0f, true);
    EXPECT_TRUE(cam->IsShaking());
}

TEST_F(CameraShakeTest, RunStagesShakeOneWayOnOneAxis)
{
    FakeStage stage;
    FakeLevel level{{0, 0}, 100, 60};
    FakeLevel topEntered{{0, 0}, 100, 60};
    topEntered.entrances[static_cast<int>(LevelSide::TOP)] = true;
    StageLink::StageNumber() = 2;
    struct Case {
        FakeLevel* level;
        bool horizontalLimited;
    };
    // A level entered from the top limits the sideways axis; the other one limits the vertical
    // axis.
    const Case kCases[] = {{&level, false}, {&topEntered, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.horizontalLimited);
        cam->m_Level = c.level;
        // Without this the second case would be dampened to 60 / 2.2 = 27.3 and never come near
        // its bound of 33.
        cam->StopScreenShake();
        // 60 exceeds both bounds, 265 - 232 = 33 across and 177 - 130.5 = 46.5 up and down, and
        // the slow decay keeps the shake large for many of the 20 steps.
        cam->ScreenShake(60, 60, 1.3f, 0.95f);
        for (int i = 0; i < 20; ++i) {
            StepFixed(1);
            float limited = c.horizontalLimited ? cam->shake.x : cam->shake.y;
            float bound = c.horizontalLimited ? 265.0f - cam->WIDTH : 177.0f - cam->HEIGHT;
            EXPECT_GE(limited, 0.0f);
            EXPECT_LE(limited, bound);
        }
    }
}

TEST_F(CameraShakeTest, OffsetIsAddedAfterSnapping)
{
    FakeStage stage;
    cam->SetCameraOnManualTarget({10.5f, 0, 0}, true);
    cam->m_FloatPosition = {10.5f, 0, -10};
    // Written directly, with no shake routine running, so nothing changes it before the frame.
    // Adding it before snapping would turn 10.75 into 11, where the expected value is 10 + 0.25.
    cam->shake = {0.25f, -0.75f, 0};
    RunFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(cam->GetObject().Position().x, 10.25f);
    EXPECT_FLOAT_EQ(cam->GetObject().Position().y, -0.5f - 0.75f);   // hub: -0.5
}

TEST_F(CameraShakeTest, ZapTogglesEveryThirdStepAndEndsAtZero)
{
    engine::SceneObject& zap = cam->GetObject().CreateChild("Zap volume");
    engine::PostProcessVolume* volume = &zap.AddComponent<engine::PostProcessVolume>();
    cam->_zapVolume = volume;
    cam->DoZapEffect();
    EXPECT_FLOAT_EQ(cam->xShake, 3.0f);   // the zap shakes too
    std::vector<int> toggles;
    // Starting from zero makes the weight set by DoZapEffect itself count as the toggle at step 0.
    float last = 0.0f;
    if (volume->Weight() != last) toggles.push_back(0);
    last = volume->Weight();
    // The weight flips between two values above zero at steps 0, 3, 6 and so on up to 63, which
    // makes 22 changes. Step 66 would be the next flip and ends the effect instead.
    for (int step = 1; step <= 65; ++step) {
        StepFixed(1);
        if (volume->Weight() != last) toggles.push_back(step);
        last = volume->Weight();
        EXPECT_GT(volume->Weight(), 0.0f) << step;
    }
    ASSERT_EQ(toggles.size(), 22u);
    EXPECT_EQ(toggles.front(), 0);
    EXPECT_EQ(toggles.back(), 63);
    StepFixed(1);
    EXPECT_FLOAT_EQ(volume->Weight(), 0.0f);
}

TEST_F(CameraShakeTest, ZapWithoutVolumeOnlyShakesAndLogsOnce)
{
    engine::LogCapture log;
    cam->DoZapEffect(10);
    EXPECT_FLOAT_EQ(cam->xShake, 3.0f);
    EXPECT_EQ(log.Count("no zap volume"), 1);
}

TEST_F(CameraShakeTest, ReviveFilterFadesPerFixedStepAndSwitchesOffAtZero)
{
    engine::SceneObject& filter = ScreenOverlay::Create(cam->GetObject(), "Revive filter", engine::Color::White(), "Effects", 0);
    // The controller was built without a filter, so one is attached by hand before the fade.
    cam->m_ReviveFilter = &filter;
    auto* sprite = filter.GetComponent<engine::SpriteRenderer>();
    bool done = false;
    cam->FadeReviveFilter(200, 0, 0.5f, [&] { done = true; });
    EXPECT_TRUE(filter.ActiveSelf());
    // Alpha is given on a 0 to 255 scale and applied at once, before any step has run.
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 200 / 255.0f);
    // The figures fit a fade of about 25 steps: 13 steps are roughly half way, 24 leave almost
    // nothing, and 26 are past the end.
    StepFixed(13);
    EXPECT_NEAR(sprite->GetColor().a, 200 / 255.0f * 0.5f, 0.05f);
    StepFixed(11);
    EXPECT_LT(sprite->GetColor().a, 0.05f);
    StepFixed(2);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.0f);
    EXPECT_FALSE(filter.ActiveSelf());
    EXPECT_TRUE(done);
}

TEST_F(CameraShakeTest, ReviveFadeWithoutFilterLogsAndStillCallsBack)
{
    engine::LogCapture log;
    bool done = false;
    cam->FadeReviveFilter(0, 200, 0.2f, [&] { done = true; });
    // The callback runs inside the call when there is nothing to fade, so code waiting for it
    // still goes on.
    EXPECT_TRUE(done);
    EXPECT_EQ(log.Count("no revive filter"), 1);
}

TEST_F(CameraShakeTest, CullingWaitsForTunnelFlybyAndGhostCast)
{
    FakeStage stage;
    struct Case {
        bool tunnel, flyby;
        int timer, ghost;
        bool allowed;
    };
    // Culling needs more than 100 steps since the cast: 500 - 300 = 200 is enough, while 400 - 300
    // = exactly 100 is not.
    const Case kCases[] = {
        {false, false, 500, 300, true},
        {false, false, 400, 300, false},   // within 100 steps of the ghost cast
        {true, false, 500, 300, false},
        {false, true, 500, 300, false},
    };
    for (const Case& c : kCases) {
        SessionLink::TunnelLoopIsPresent() = c.tunnel;
        SessionLink::DrillFlybyPlaying() = c.flyby;
        stage.timer = c.timer;
        SessionLink::GhostCastLastActiveStep() = c.ghost;
        EXPECT_EQ(CameraController::AllowCullEnemies(), c.allowed) << c.timer << c.tunnel << c.flyby;
    }
    // These session values are static and the fixture does not reset them, so they are put back
    // here. -1000 places the last cast well before step 0.
    SessionLink::TunnelLoopIsPresent() = false;
    SessionLink::DrillFlybyPlaying() = false;
    SessionLink::GhostCastLastActiveStep() = -1000;
}

class FilterTest : public CameraFixture {
protected:
    // Built in the member initializer, which works because the base class has already constructed
    // the world.
    engine::SceneObject& overlay = ScreenOverlay::Create(world.CreateObject("camera"), "Ambush filter", engine::Color::Black(), "Effects", 0);
    SimpleBackgroundFilter* filter = nullptr;
    void SetUp() override
    {
        overlay.SetActive(true);
        engine::Value values = engine::Value::MakeObject();
        engine::Value opacities = engine::Value::MakeArray();
        opacities.Append(engine::Value(0.4f));
        opacities.Append(engine::Value(0.8f));
        // Two entries on purpose: a theme with an index past the second has to use the fallback
        // opacity.
        values.Set("opacityPerTheme", opacities);
        filter = SimpleBackgroundFilter::AddTo(overlay, values);
        StepFixed(1);   // starts hidden
    }
    float Alpha() { return filter->fadeAlpha->CurAlpha(); }
};

TEST_F(FilterTest, FadesToTheThemeOpacityOrSixTenthsBeyondTheTable)
{
    struct Case {
        ThemeId theme;
        float target;
    };
    const Case kCases[] = {{ThemeId::MUSHROOM, 0.4f}, {ThemeId::SMELT_WORKS, 0.8f}, {ThemeId::HIVE, 0.6f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.theme));
        // The theme is set before the toggle so that the fade heads for this theme's opacity.
        StageLink::Theme() = c.theme;
        EXPECT_FALSE(filter->IsEnabled());
        filter->Toggle(true);
        EXPECT_TRUE(filter->IsEnabled());
        StepFixed(30);
        EXPECT_FLOAT_EQ(Alpha(), c.target);
        filter->Toggle(false);
        StepFixed(30);
        EXPECT_FLOAT_EQ(Alpha(), 0.0f);
        // A frame of zero length gives per-frame code its turn without letting time pass; the
        // filter is expected to be disabled after it.
        RunFrame(0.0);
        EXPECT_FALSE(filter->IsEnabled());
    }
}

TEST_F(FilterTest, FadeTurnsAroundFromThePresentAlphaAndStaysEnabled)
{
    filter->FadeIn();
    StepFixed(30);
    filter->FadeOut();
    // Ten steps stop the fade part way, so the turn begins from an alpha strictly between 0 and
    // 0.4.
    StepFixed(10);
    const float mid = Alpha();
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 0.4f);
    filter->FadeIn();
    // Turning round must not jump: the alpha stays as it was until the next fixed step.
    EXPECT_FLOAT_EQ(Alpha(), mid);
    StepFixed(1);
    EXPECT_TRUE(filter->IsEnabled());
    EXPECT_GE(Alpha(), mid);
    filter->Toggle(true);   // already wanted: nothing restarts
    EXPECT_TRUE(filter->ShouldBeVisible());
}

TEST_F(FilterTest, ColourSnapsWhileInvisibleAndEasesWhileShown)
{
    // One entry is enough, because the fixture's theme is the first in the table.
    filter->colorsPerTheme = {engine::Color{1, 0, 0, 1}};
    filter->UpdateColor();
    EXPECT_FLOAT_EQ(filter->rend->GetColor().r, 1.0f);
    filter->FadeIn();
    StepFixed(5);
    ASSERT_GT(Alpha(), 0.0f);
    filter->colorsPerTheme = {engine::Color{0, 0, 0, 1}};
    filter->UpdateColor();
    // One call moves the red channel a tenth of the way from 1 to 0, as the overlay is visible
    // now; the earlier call went the whole way at once.
    EXPECT_FLOAT_EQ(filter->rend->GetColor().r, 0.9f);
}

TEST(TheEndEffectTest, IntensityFadesInOverTwoHundredSteps)
{
    engine::test::HeadlessWorld env;
    engine::SceneObject& o = env.GetWorld().CreateObject("camera");
    o.AddComponent<engine::Camera>();
    auto& effect = o.AddComponent<TheEndEffect>();
    effect.effectIntensity = 0.8f;
    std::vector<float> trace;
    for (int step = 1; step <= 210; ++step) {
        env.StepFixed(1);
        trace.push_back(effect.CurEffectIntensity());
    }
    // Index 0 holds the value after the first step, which is still zero. Each later step adds 0.8
    // / 200 = 0.004, so index 100 gives 0.4 and the full value is reached at index 200.
    EXPECT_FLOAT_EQ(trace[0], 0.0f);
    EXPECT_FLOAT_EQ(trace[100], 0.4f);
    EXPECT_FLOAT_EQ(trace[200], 0.8f);
    EXPECT_FLOAT_EQ(trace[209], 0.8f);
    EXPECT_FLOAT_EQ(effect.GetMaterial()->GetFloat("_EffectIntensity"), 0.8f);
    EXPECT_EQ(o.GetComponent<engine::Camera>()->FullScreenPasses().size(), 1u);
    // Disabling has to take the pass off the camera, or the effect would still be drawn.
    effect.SetEnabled(false);
    EXPECT_TRUE(o.GetComponent<engine::Camera>()->FullScreenPasses().empty());
}

// Supplies the four border objects by hand; they must be in place before UpdateBorders, which
// sizes and moves them.
class BordersTest : public CameraFixture {
protected:
    CameraController* cam = nullptr;
    ScaleScreenBorders* borders = nullptr;
    void SetUp() override
    {
        cam = &MakeCamera();
        engine::SceneObject& o = world.CreateObject("Screen borders");
        borders = &o.AddComponent<ScaleScreenBorders>();
        borders->m_Left = &o.CreateChild("Left");
        borders->m_Right = &o.CreateChild("Right");
        borders->m_Top = &o.CreateChild("Top");
        borders->m_Bottom = &o.CreateChild("Bottom");
    }
};

TEST_F(BordersTest, ShownOnlyWhenTheViewLeavesPartOfTheScreen)
{
    struct Case {
        Vec2 screen;
        float scale;
        bool visible;
        float sideWidth;
    };
    // The side width is (WIDTH + 2 - scale x WIDTH) / scale. At 0.8 that is (234 - 185.6) / 0.8 =
    // 60.5; at full scale just the 2 units of overlap remain.
    const Case kCases[] = {
        {{1920, 1080}, 1.0f, false, 2.0f},
        {{1920, 1080}, 0.8f, true, 60.5f},
        {{2520, 1080}, 1.0f, true, (260.0f + 2.0f - 0.92966f * 260.0f) / 0.92966f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " at " << c.scale);
        // The order matters: SetViewportScale works out the view for the new screen, and the
        // borders then read the result.
        engine::Camera::SetTargetScreenSizeOverride(c.screen);
        cam->SetViewportScale(c.scale);
        borders->UpdateBorders();
        EXPECT_EQ(borders->GetObject().ActiveSelf(), c.visible);
        EXPECT_EQ(borders->ShouldBordersBeVisible(), c.visible);
        EXPECT_NEAR(engine::RectOf(*borders->m_Left).SizeDelta().x, c.sideWidth, 0.01f);
        EXPECT_FLOAT_EQ(engine::RectOf(*borders->m_Right).AnchoredPosition().x, cam->WIDTH);
        EXPECT_FLOAT_EQ(engine::RectOf(*borders->m_Top).AnchoredPosition().y, cam->HEIGHT);
    }
}

TEST_F(BordersTest, MirrorFlipsTheCameraVertically)
{
    auto& mirror = cam->GetObject().AddComponent<MirrorCamera>();
    engine::Camera* c = cam->GetCamera();
    EXPECT_TRUE(c->MirrorY());
    // This point is the middle of the view's upper edge, which has a viewport y of 1 without
    // mirroring.
    Vec2 top = c->WorldToViewportPoint(c->ViewCenter() + Vec2{0, c->HalfExtents().y});
    EXPECT_NEAR(top.y, 0.0f, 1e-5f);
    mirror.SetEnabled(false);
    EXPECT_FALSE(c->MirrorY());
}
} // namespace

namespace {
TEST(CameraTemplateTest, MainCameraTemplateCarriesItsOverlaysAndAuthoredValues)
{
    engine::test::HeadlessWorld env;
    // Set before the template is instantiated, because the overlays' size checked below follows
    // from the view of this screen.
    engine::Camera::SetTargetScreenSizeOverride(Vec2{1920, 1080});
    // Opened before registration so that warnings from loading the template are counted too.
    engine::LogCapture log;
    CameraController::RegisterTemplate();
    engine::SceneObject& o = engine::Templates::Instantiate(CameraController::kTemplateName);
    CameraController* cam = o.GetComponent<CameraController>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(CameraController::Instance(), cam);
    // These overlays start switched off, yet are already sized to cover the view with a spare unit
    // or two: 2 x (232 + 2) = 468.
    for (const engine::Handle<engine::SceneObject>* overlay :
         {&cam->m_DarkFilter, &cam->m_ColourFilter, &cam->m_ScreenFlash, &cam->m_ReviveFilter, &cam->m_ZirovemareFilter}) {
        ASSERT_TRUE(*overlay);
        EXPECT_FALSE((*overlay)->ActiveSelf());
        EXPECT_FLOAT_EQ((*overlay)->LocalScale().x, 2.0f * (cam->WIDTH + 2.0f));
    }
    ASSERT_TRUE(cam->m_EnchantressFilter);
    ASSERT_TRUE(cam->_zapVolume);
    EXPECT_FLOAT_EQ(cam->_zapVolume->Weight(), 0.0f);
    ASSERT_TRUE(cam->m_AmbushFilter);
    ASSERT_FALSE(cam->m_AmbushFilter->opacityPerTheme.empty());
    EXPECT_FLOAT_EQ(cam->m_AmbushFilter->opacityPerTheme[0], 0.45f);   // from data/templates
    ASSERT_TRUE(cam->m_PoisonWellFilterBackground);
    EXPECT_FLOAT_EQ(cam->m_PoisonWellFilterBackground->opacity, 0.5f);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    // The camera fades the revive filter it was built with.
    cam->FadeReviveFilter(0, 255, 0.1f);
    // The filter is switched on at the start of the fade, although its alpha begins at zero.
    EXPECT_TRUE(cam->m_ReviveFilter->ActiveSelf());
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}
} // namespace
