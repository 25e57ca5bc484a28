/*
 * Drives background props through fixed steps in a test world and compares positions, timers,
 * colours and spawn counts with numbers worked out by hand. The tests build the objects themselves
 * and fill in the component fields directly, then advance time through one shared step helper.
 * Several spend a first step just to get components started before measuring. The hive tests build
 * on the same fixture and add a hand-moved camera and a correctly set up piece, because the bugs
 * react to whether that piece is on screen.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.hpp"

#include <optional>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/background/BackgroundClaw.hpp"
#include "levelgen/background/BackgroundMagnet.hpp"
#include "levelgen/background/FloatingCrystalBackground.hpp"
#include "levelgen/background/HiveBackgroundBug.hpp"
#include "levelgen/background/HiveBackgroundCentralPiece.hpp"

using engine::Vec3;

namespace {
class BackgroundPropsTest : public engine::test::WorldTest {
protected:
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) StepFixed();
    }
};

constexpr const char* kBugTemplate = "BackgroundPropsTest bug";
} // namespace

TEST_F(BackgroundPropsTest, TheClawRisesToItsTopPausesEightyStepsThenSinksToItsBottom)
{
    engine::SceneObject& parent = world.CreateObject("claw holder");
    engine::SceneObject& clawObject = parent.CreateChild("claw");
    clawObject.SetLocalPosition(Vec3{0, -200, 0});
    auto& claw = clawObject.AddComponent<BackgroundClaw>();
    engine::SceneObject& link = parent.CreateChild("link");
    link.SetLocalPosition(Vec3{0, -20, 0});   // above parent y − 30: hidden
    claw.m_ChainLinks.emplace_back(&link);
    Steps(52);   // −200 + 52 × 0.5 = −174
    EXPECT_FLOAT_EQ(clawObject.LocalPosition().y, -174.0f);
    // The pause is loaded on the same step that reaches the top, so the 80 waiting steps count
    // from the next one and the claw moves again on the 81st.
    EXPECT_EQ(claw.m_PausedTimer, 80);
    EXPECT_FALSE(claw.m_GoingUp);
    EXPECT_FALSE(link.ActiveSelf());
    Steps(80);
    EXPECT_FLOAT_EQ(clawObject.LocalPosition().y, -174.0f);   // still paused
    Steps(1);
    EXPECT_FLOAT_EQ(clawObject.LocalPosition().y, -174.5f);
    // One downward step is already done, so 145.5 units remain, which is 291 steps of 0.5. Halves
    // are exact in float, so the sum does not drift.
    Steps(291);   // down to −320
    EXPECT_FLOAT_EQ(clawObject.LocalPosition().y, -320.0f);
    EXPECT_TRUE(claw.m_GoingUp);
    EXPECT_EQ(claw.m_PausedTimer, 80);
}

TEST_F(BackgroundPropsTest, AMagnetStartingOnItsTargetSwitchesAfterOneStep)
{
    engine::SceneObject& a = world.CreateObject("target a");
    engine::SceneObject& b = world.CreateObject("target b");
    b.SetPosition(Vec3{10, 0, 0});
    engine::SceneObject& magnetObject = world.CreateObject("magnet");
    auto& magnet = magnetObject.AddComponent<BackgroundMagnet>();
    magnet.m_Target1 = &a;
    magnet.m_Target2 = &b;
    magnet.SetRandomSeed(3);
    Steps(1);   // starts: one of the two targets
    // Either target may be picked at the start, so the test reads the choice and works relative to
    // it instead of relying on what the seed gives.
    engine::SceneObject* first = magnet.m_CurrentTarget.Get();
    ASSERT_TRUE(first == &a || first == &b);
    // Put the magnet on its target: the next step reaches it and switches.
    magnetObject.SetPosition(first->Position());
    // Cleared so that no pause left from the start can delay the switch; the 80 checked below must
    // then come from the next step.
    magnet.m_PausedTimer = 0;
    Steps(1);
    EXPECT_NE(magnet.m_CurrentTarget.Get(), first);
    EXPECT_EQ(magnet.m_PausedTimer, 80);
}

TEST_F(BackgroundPropsTest, TheCrystalsDrawTheirStrikeChanceOncePerStepFromTheEngineGenerator)
{
    engine::SceneObject& root = world.CreateObject("crystals");
    root.AddComponent<FloatingCrystalBackground>();
    Steps(1);
    // Created after the first step so that draws made while the component starts are not counted.
    // Three steps must then give exactly three records.
    engine::RandomDrawRecorder draws;
    Steps(3);
    ASSERT_EQ(draws.Count(), 3);
    for (const engine::DrawRecord& draw : draws.Draws()) {
        EXPECT_EQ(draw.kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(draw.a, 0.0);
        EXPECT_EQ(draw.b, 200.0);
    }
}

TEST_F(BackgroundPropsTest, TheSecondCrystalFlashesOneStepAfterTheFirst)
{
    engine::SceneObject& root = world.CreateObject("crystals");
    auto& crystals = root.AddComponent<FloatingCrystalBackground>();
    engine::SceneObject& one = root.CreateChild("crystal 1");
    engine::SceneObject& two = root.CreateChild("crystal 2");
    crystals.m_Crystal1 = &one;
    crystals.m_Crystal2 = &two;
    crystals.m_Cristal1_Overlay_SR = &one.AddComponent<engine::SpriteRenderer>();
    crystals.m_Cristal2_Overlay_SR = &two.AddComponent<engine::SpriteRenderer>();
    crystals.m_IsBig = true;
    crystals.SetRandomSeed(1);
    // The component's own seed does not cover the strike chance, which comes from the engine
    // generator. Seeding that as well makes the moments of random strikes repeatable.
    engine::Random::InitState(1);
    Steps(1);
    // Both overlays start from zero alpha, so a zero or non-zero sample below can only come from
    // the flash.
    crystals.m_Cristal1_Overlay_SR->SetColor(engine::Color{1, 1, 1, 0});
    crystals.m_Cristal2_Overlay_SR->SetColor(engine::Color{1, 1, 1, 0});
    const int strikesBefore = crystals.Strikes();
    crystals.LightningStrike();
    std::vector<float> first, second;
    for (int i = 0; i < 9; ++i) {
        // Sampling comes before stepping: entry 0 is what LightningStrike itself left behind, and
        // entry i is the state after i steps. That is why the first crystal shows 0.1 at entry 0
        // and the second shows it at entry 1.
        first.push_back(crystals.m_Cristal1_Overlay_SR->GetColor().a);
        second.push_back(crystals.m_Cristal2_Overlay_SR->GetColor().a);
        Steps(1);
    }
    ASSERT_EQ(crystals.Strikes(), strikesBefore + 1);   // this seed strikes no more meanwhile
    EXPECT_EQ(first, (std::vector<float>{0.1f, 0, 0.5f, 0.4f, 0.2f, 0.1f, 0, 0, 0}));
    EXPECT_EQ(second, (std::vector<float>{0, 0.1f, 0, 0.5f, 0.4f, 0.2f, 0.1f, 0, 0}));
    // About one strike in 200 steps.
    const int before = crystals.Strikes();
    Steps(20000);
    // The expected count is 20000 / 200 = 100. Independent draws at that rate spread by about 10,
    // so a margin of 40 tolerates another random sequence but still catches a wrong rate.
    EXPECT_NEAR(crystals.Strikes() - before, 100, 40);
}

namespace {
class HiveTest : public BackgroundPropsTest {
protected:
    HiveTest()
    {
        // The piece names its bug by template string, so the template has to be registered before
        // the first step spawns any.
        engine::Templates::Register(kBugTemplate, [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<engine::SpriteRenderer>();
            root.AddComponent<HiveBackgroundBug>();
        });
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        camera->SetEnabled(false);
        piece = &world.CreateObject("hive piece").AddComponent<HiveBackgroundCentralPiece>();
        piece->m_Bug_prefab = kBugTemplate;
        piece->m_Holes = {Vec3{-40, 0, 0}, Vec3{40, 0, 0}, Vec3{0, 30, 0}};
        // Inside points pair with the mouths by index, here 8 units below each: mouth (0, 30) goes
        // with (0, 22). The two lists must keep the same length and order.
        piece->m_HolesInside = {Vec3{-40, -8, 0}, Vec3{40, -8, 0}, Vec3{0, 22, 0}};
        piece->SetRandomSeed(11);
    }
    // The override is static and outlives the world, so it is cleared here to keep it from
    // reaching later tests.
    ~HiveTest() override { engine::Camera::SetTargetScreenSizeOverride(std::nullopt); }
    // Counts handles that still point at an object; the entry of a destroyed bug tests false and
    // adds nothing, so this can be less than the list's size.
    int LiveBugs() const
    {
        int n = 0;
        for (const auto& bug : piece->m_Bugs) n += bug ? 1 : 0;
        return n;
    }
    CameraController* camera = nullptr;
    HiveBackgroundCentralPiece* piece = nullptr;
};
} // namespace

TEST_F(HiveTest, BugsFreezeAndHideOffScreenAndComeBackWithThePiece)
{
    Steps(1);
    ASSERT_EQ(LiveBugs(), 4);
    HiveBackgroundBug* bug = piece->m_Bugs.front().Get();
    Steps(5);
    camera->GetObject().SetPosition(Vec3{5000, 0, -10});
    Steps(1);
    // Recorded after the step in which the camera left, so movement during that step does not
    // count against the freeze. The raw pointer stays usable because the bugs are deactivated, not
    // destroyed.
    const Vec3 at = bug->GetObject().LocalPosition();
    const int timer = bug->m_Timer;
    Steps(30);
    EXPECT_FALSE(bug->GetObject().ActiveSelf());
    EXPECT_EQ(bug->GetObject().LocalPosition(), at);
    EXPECT_EQ(bug->m_Timer, timer);
    EXPECT_FALSE(piece->m_Active);
    camera->GetObject().SetPosition(Vec3{0, 0, -10});
    Steps(1);
    EXPECT_TRUE(bug->GetObject().ActiveSelf());
    EXPECT_TRUE(piece->m_Active);
    EXPECT_EQ(LiveBugs(), 4);
}

TEST_F(HiveTest, ANewBugComesOutOnTheNextMultipleOfFiftySteps)
{
    Steps(1);   // four bugs, flying
    for (size_t i = 1; i < piece->m_Bugs.size(); ++i) engine::Destroy(&piece->m_Bugs[i]->GetObject());
    Steps(1);
    ASSERT_EQ(LiveBugs(), 1);
    // Integer division finds the next multiple strictly above the timer: 2 gives 50, and 50 would
    // give 100. Stepping to one short of it shows that no bug comes early; with a timer of 2 that
    // is 47 steps, ending at 49.
    const int next = (piece->m_Timer / 50 + 1) * 50;
    Steps(next - piece->m_Timer - 1);
    EXPECT_EQ(LiveBugs(), 1);
    Steps(1);
    // Three bugs are missing but just one is replaced on this step, and it is added at the back of
    // the list.
    ASSERT_EQ(LiveBugs(), 2);
    const HiveBackgroundBug& fresh = *piece->m_Bugs.back().Get();
    EXPECT_EQ(fresh.m_Phase, HiveBackgroundBug::PHASE::GET_OUT_OF_HOLE);
    EXPECT_NE(fresh.m_IndexTargetHole, fresh.m_IndexStartHole);
}

TEST_F(HiveTest, APieceWithoutTwoMatchedHolesSpawnsNoBugsAndSaysSoOnce)
{
    struct Case {
        const char* what;
        std::vector<Vec3> holes;
        std::vector<Vec3> inside;
    };
    const Case cases[] = {
        {"one hole", {Vec3{0, 0, 0}}, {Vec3{0, -8, 0}}},
        {"no holes", {}, {}},
        {"more inside points than mouths", {Vec3{0, 0, 0}, Vec3{40, 0, 0}}, {Vec3{0, -8, 0}, Vec3{40, -8, 0}, Vec3{9, 9, 0}}},
        {"fewer inside points than mouths", {Vec3{0, 0, 0}, Vec3{40, 0, 0}, Vec3{9, 9, 0}}, {Vec3{0, -8, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& bad = world.CreateObject(std::string("bad piece ") + c.what).AddComponent<HiveBackgroundCentralPiece>();
        bad.m_Bug_prefab = kBugTemplate;
        bad.m_Holes = c.holes;
        bad.m_HolesInside = c.inside;
        // Capturing begins before the bad piece takes its first step, so a complaint made at
        // start-up is counted too.
        engine::LogCapture log;
        // Long enough to pass the first step, where a good piece spawns four bugs, and later
        // multiples of fifty, where the message could repeat.
        Steps(101);
        EXPECT_TRUE(bad.m_Bugs.empty());
        EXPECT_EQ(log.Count("hive background 'bad piece"), 1);
        engine::Destroy(&bad.GetObject());
    }
}
