/*
 * Steps the transition controller at 1/60 s a frame and pins down on which frame the cover turns
 * opaque, the callbacks run and the image goes off. TransitionTest instantiates the controller
 * from its template, lets its opening fade finish and hands each test an idle controller; IrisTest
 * adds a stage, a hero and a canvas with an iris image on top of that. The session hooks and the
 * event list are static state shared between tests, so SetUp puts them back to a known state
 * first. Events collects names in the order things happen, which lets a test compare a whole
 * sequence at once.
 */
#include <string>
#include <vector>

#include "CameraFakes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/links/CanvasLink.hpp"

using camera_test::CameraFixture;
using camera_test::FakeHero;
using camera_test::FakeStage;
using TC = TransitionController;

namespace {
std::vector<std::string>& Events()
{
    // Built on first use and kept for the whole run, so entries from one test stay until SetUp
    // clears them.
    static std::vector<std::string> e;
    return e;
}

// Installs itself as the canvas for exactly its own lifetime, so a fixture that holds one as a
// member needs no separate clean-up. The iris pointer is borrowed from an object in the world and
// may be null.
class FakeCanvas : public IGameCanvas {
public:
    FakeCanvas() { CanvasLink::Install(this); }
    ~FakeCanvas() override { CanvasLink::Uninstall(this); }
    engine::UiImage* IrisOutImage() const override { return iris; }
    engine::Vec2 ReferenceResolution() const override { return {464, 261}; }
    engine::UiImage* iris = nullptr;
};

class TransitionTest : public CameraFixture {
protected:
    TC* t = nullptr;
    const double kFrame = 1.0 / 60;

    void SetUp() override
    {
        Events().clear();
        SessionLink::ClearCreateObjectsCallback();
        SessionLink::RidurFlybyQuickLoad() = false;
        SessionLink::SetOnTransitionComplete([] { Events().push_back("session"); });
        engine::World::RegisterScene("game", [](engine::Scene&) { Events().push_back("load"); });
        TC::RegisterTemplate();
        engine::Templates::Instantiate(TC::kTemplateName);
        t = TC::Instance();
        ASSERT_NE(t, nullptr);
        // The first controller opens its scene with a fade from black.
        EXPECT_EQ(t->Phase(), TC::PHASE::FADE_OUT);
        // The tests need an idle controller: a FadeIn while another one is under way returns
        // false.
        RunUntilIdle();
    }
    // The hooks are static and outlive the fixture, so the session lambda set above would
    // otherwise still be installed in later tests.
    void TearDown() override
    {
        SessionLink::SetOnTransitionComplete({});
        SessionLink::ClearCreateObjectsCallback();
        SessionLink::RidurFlybyQuickLoad() = false;
    }
    // The limit of 200 frames turns a stuck transition into a failure instead of a hang. The
    // ASSERT returns from this helper only, so the calling test carries on after it fails.
    void RunUntilIdle()
    {
        for (int i = 0; i < 200 && t->IsFading(); ++i) RunFrame(kFrame);
        ASSERT_FALSE(t->IsFading());
    }
    float Alpha() const { return t->TransitionImg->GetColor().a; }
    bool ImageOn() const { return t->TransitionImg->IsEnabled(); }
};

TEST_F(TransitionTest, FadeInIsOpaqueOnFrameTenAndCompletesOnEleven)
{
    struct Case {
        bool quick;
        int opaqueFrame, completeFrame;
    };
    const Case kCases[] = {{false, 10, 11}, {true, 4, 5}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.quick ? "quick" : "normal");
        SessionLink::RidurFlybyQuickLoad() = c.quick;
        // The callback captures frame by reference, so complete receives the loop count at the
        // moment it runs. That is why frame is declared outside the loop; -1 means the event never
        // came.
        int frame = 0, opaque = -1, complete = -1;
        ASSERT_TRUE(t->FadeIn(TC::SCENE::GAME, [&] { complete = frame; }));
        EXPECT_EQ(t->Phase(), TC::PHASE::FADE_IN);
        EXPECT_FLOAT_EQ(Alpha(), 0.0f);
        for (frame = 1; frame <= 12; ++frame) {
            RunFrame(kFrame);
            if (opaque < 0 && Alpha() == 1.0f) opaque = frame;
        }
        EXPECT_EQ(opaque, c.opaqueFrame);
        EXPECT_EQ(complete, c.completeFrame);
        // The way out must end before the next case, whose FadeIn is asserted to be accepted.
        RunUntilIdle();
    }
}

TEST_F(TransitionTest, FadeOutSwitchesTheImageOffOnItsFrame)
{
    struct Case {
        int stage;
        bool quick;
        engine::Color color;
        int offFrame;
    };
    // On stage 0 the colour decides the length: white takes 51 frames, black the same 20 as on
    // stage 1. Quick loading shortens the stage 1 fade from 20 frames to 4.
    const Case kCases[] = {
        {1, false, engine::Color::Black(), 20},
        {1, true, engine::Color::Black(), 4},
        {0, false, engine::Color::White(), 51},   // the hub's white fade is slow
        {0, false, engine::Color::Black(), 20},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << (c.quick ? " quick" : ""));
        StageLink::StageNumber() = c.stage;
        SessionLink::RidurFlybyQuickLoad() = c.quick;
        t->FadeOut(c.color);
        EXPECT_FLOAT_EQ(Alpha(), 1.0f);
        int off = -1;
        for (int frame = 1; frame <= 60 && off < 0; ++frame) {
            RunFrame(kFrame);
            if (!ImageOn()) off = frame;
        }
        EXPECT_EQ(off, c.offFrame);
        EXPECT_FALSE(t->IsFading());
    }
}

TEST_F(TransitionTest, SlideCoversOnFrameTwentySixAndCompletesOnTwentySeven)
{
    int frame = 0, covered = -1, complete = -1;
    ASSERT_TRUE(t->FadeIn(TC::SCENE::GAME, [&] { complete = frame; }, true));
    for (frame = 1; frame <= 30; ++frame) {
        RunFrame(kFrame);
        // The slide moves the controller's own rectangle, and an anchored y of exactly 0 is the
        // covering position. The first such frame is kept, since the rectangle may stay there
        // afterwards.
        if (covered < 0 && engine::RectOf(t->GetObject()).AnchoredPosition().y == 0.0f) covered = frame;
    }
    EXPECT_EQ(covered, 26);
    EXPECT_EQ(complete, 27);
}

TEST_F(TransitionTest, CallbacksRunBeforeTheSessionBeforeTheLoad)
{
    t->FadeIn(TC::SCENE::GAME, [] { Events().push_back("first"); });
    TC::AddOnTransitionComplete([] { Events().push_back("second"); });
    // Completion falls on frame 11, so twelve frames leave one spare for the scene load.
    for (int i = 0; i < 12; ++i) RunFrame(kFrame);
    // Comparing the whole list checks the order and also that nothing ran twice.
    const std::vector<std::string> expected{"first", "second", "session", "load"};
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(TC::PendingCallbackCount(), 0u);
}

TEST_F(TransitionTest, SecondFadeInTheSameFrameAnswersFalseAndNamesTheScene)
{
    engine::LogCapture log;
    bool firstCalled = false, secondCalled = false;
    EXPECT_TRUE(t->FadeIn(TC::SCENE::GAME, [&] { firstCalled = true; }));
    EXPECT_FALSE(t->FadeIn(TC::SCENE::LEADERBOARD, [&] { secondCalled = true; }));
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "'leaderboard' refused"));
    RunUntilIdle();
    EXPECT_TRUE(firstCalled);
    // The callback of a refused fade is dropped, not queued behind the accepted one.
    EXPECT_FALSE(secondCalled);
}

TEST_F(TransitionTest, OverworldLoadStaysCoveredUntilTheCreatorCallsBack)
{
    StageLink::StageNumber() = 0;
    t->FadeIn(TC::SCENE::GAME, {});
    // The fade completes on frame 11, so by frame 40 the controller has been waiting for 29
    // frames, still opaque and still in FADE_IN.
    for (int i = 0; i < 40; ++i) RunFrame(kFrame);
    EXPECT_TRUE(t->IsFading());
    EXPECT_EQ(t->Phase(), TC::PHASE::FADE_IN);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    SessionLink::RunCreateObjectsCallback();
    EXPECT_EQ(t->Phase(), TC::PHASE::FADE_OUT);
    RunUntilIdle();
}

TEST_F(TransitionTest, OverworldWithoutCreatorOpensAfterSixtyFramesWithAnError)
{
    engine::LogCapture log;
    StageLink::StageNumber() = 0;
    t->FadeIn(TC::SCENE::GAME, {});
    // Eleven frames finish the fade and 59 of the 60 waiting frames pass; the single frame run
    // after the phase check is the sixtieth and opens the screen.
    for (int i = 0; i < 11 + 59; ++i) RunFrame(kFrame);
    EXPECT_EQ(t->Phase(), TC::PHASE::FADE_IN);
    RunFrame(kFrame);
    EXPECT_EQ(t->Phase(), TC::PHASE::FADE_OUT);
    EXPECT_EQ(log.Count("were not created within 60 frames"), 1);
    // A late creator callback does not start a second way out.
    SessionLink::RunCreateObjectsCallback();
    RunUntilIdle();
}

TEST_F(TransitionTest, DataCollectionLeavesThePhaseAlone)
{
    bool called = false;
    t->TransitionForDataCollect(TC::SCENE::LEADERBOARD, [&] { called = true; });
    EXPECT_FALSE(t->IsFading());
    // The data collection is still pending here, yet a normal fade is accepted in the same frame.
    // Its callback arrives one frame later.
    EXPECT_TRUE(t->FadeIn(TC::SCENE::GAME, {}));
    RunFrame(kFrame);
    EXPECT_TRUE(called);
    RunUntilIdle();
}

class IrisTest : public TransitionTest {
protected:
    FakeStage stage;
    FakeHero hero;
    FakeCanvas canvas;
    engine::UiImage* iris = nullptr;

    void SetUp() override
    {
        TransitionTest::SetUp();
        stage.hero = &hero;
        engine::SceneObject& c = world.CreateObject("In-game canvas");
        // The canvas has to survive the scene load that a fade to GAME triggers, or the iris
        // pointer would dangle.
        world.DontDestroyOnLoad(c);
        engine::SceneObject& img = c.CreateChild("Iris");
        iris = &img.AddComponent<engine::UiImage>();
        // Starts inactive so that the tests can see the controller switch it on and off again.
        img.SetActive(false);
        canvas.iris = iris;
    }
    float Param(std::string_view name) const { return iris->GetMaterial()->GetFloat(name); }
};

TEST_F(IrisTest, BlackForSixFramesThenOpensAroundTheHeroOverOneAndAQuarterSeconds)
{
    CameraController& cam = MakeCamera();
    cam.GetObject().SetPosition(engine::Vec3{100, -50, -10});
    hero.pos = {130, -40};
    t->IrisOut();
    EXPECT_TRUE(t->IsIrisingOut());
    for (int frame = 1; frame <= 5; ++frame) {
        RunFrame(kFrame);
        EXPECT_TRUE(ImageOn()) << frame;
        EXPECT_FALSE(iris->GetObject().ActiveSelf()) << frame;
    }
    RunFrame(kFrame);   // frame 6
    EXPECT_FALSE(ImageOn());
    EXPECT_TRUE(iris->GetObject().ActiveSelf());
    // The centre is the hero's position relative to the camera, plus 265 and a fixed offset of -4
    // in x and -5 in y. With these positions that gives 291 and 270.
    EXPECT_FLOAT_EQ(Param("_CenterX"), 130.0f + 265.0f - 100.0f - 4.0f);
    EXPECT_FLOAT_EQ(Param("_CenterY"), -40.0f + 265.0f + 50.0f - 5.0f);
    float lastSize = Param("_Size");
    EXPECT_FLOAT_EQ(Param("_Size2") - lastSize, 20.0f - 24.0f / 60.0f);
    int frames = 0;
    while (t->IsIrisingOut() && frames < 200) {
        RunFrame(kFrame);
        ++frames;
        // The parameters are back at 0 once the iris has ended, so reading _Size then would break
        // the check that it never shrinks.
        if (!t->IsIrisingOut()) break;
        EXPECT_GE(Param("_Size"), lastSize);
        lastSize = Param("_Size");
    }
    // 75 frames of 1/60 s reach 1.25 s; the routine ends at the start of the next frame.
    EXPECT_NEAR(frames, 75, 1);
    EXPECT_NEAR(lastSize, 2.0f * cam.WIDTH, 0.5f);
    EXPECT_FALSE(iris->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Param("_Size"), 0.0f);
    EXPECT_FLOAT_EQ(Param("_CenterX"), 0.0f);
}

TEST_F(IrisTest, WithoutHeroTheIrisOpensAtTheScreenCentre)
{
    MakeCamera().GetObject().SetPosition(engine::Vec3{100, -50, -10});
    stage.hero = nullptr;
    engine::LogCapture log;
    t->IrisOut();
    for (int frame = 1; frame <= 6; ++frame) RunFrame(kFrame);
    // Without a hero the camera position drops out as well: the camera stands at (100, -50), yet
    // the centre is (261, 260).
    EXPECT_FLOAT_EQ(Param("_CenterX"), 265.0f - 4.0f);
    EXPECT_FLOAT_EQ(Param("_CenterY"), 265.0f - 5.0f);
    EXPECT_EQ(log.Count("no hero for the iris"), 1);
}

TEST_F(IrisTest, WithoutIrisImageTheScreenOpensAtOnce)
{
    canvas.iris = nullptr;
    engine::LogCapture log;
    t->IrisOut();
    for (int frame = 1; frame <= 6; ++frame) RunFrame(kFrame);
    EXPECT_FALSE(t->IsFading());
    EXPECT_FALSE(ImageOn());
    EXPECT_EQ(log.Count("no iris image"), 1);
}

TEST_F(IrisTest, FadeInWithIrisGoesStraightToTheIrisOut)
{
    t->FadeIn(TC::SCENE::GAME, {}, false, TC::TRANSITION_COLOR::BLACK, true);
    // The load happens within these eleven frames, and the iris starts without a normal fade-out
    // in between.
    for (int i = 0; i < 11; ++i) RunFrame(kFrame);
    EXPECT_TRUE(t->IsIrisingOut());
    RunUntilIdle();
}
} // namespace
