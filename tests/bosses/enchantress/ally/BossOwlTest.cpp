// The boss owl: its food choice and drop waypoints, the side it comes in from, its throw and
// happy leave, the startle that sends it off up and right, one owl at a time, and a missing owl
// template or food variant named in the log.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "bosses/enchantress/ally/BossOwl.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {

using OwlFood = BossOwl::FOOD_TYPE;
using OwlMove = BossOwl::MOVE_STATE;
using OwlGrab = BossOwl::GRAB_STATE;
// Length of one frame in seconds; a speed of 50 units a second therefore moves an owl 1 unit a
// frame.
constexpr double kOwlStep = 0.02;

class BossOwlTest : public engine::test::WorldTest {
protected:
    // Gives the owls a camera centred on (264, -200), from which the off-screen limits are
    // measured.
    void SetUp() override
    {
        BossOwl::RegisterTemplate();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        CameraController& camera = cam.AddComponent<CameraController>();
        camera.WIDTH = 240.0f;
        camera.HEIGHT = 135.0f;
        cam.SetPosition(engine::Vec3{264.0f, -200.0f, 0.0f});
    }
    // These pointers are static and outlive a test's world, so one left set would make the next
    // test believe that an owl is already flying.
    void TearDown() override
    {
        BossOwl::CarryingInstance = nullptr;
        BossOwl::FoodDropInstance = nullptr;
    }
    // Spawns an owl outside the one-at-a-time bookkeeping and runs a frame so its set-up is done.
    // A test that needs it as the food owl sets FoodDropInstance itself.
    BossOwl& MakeOwl(engine::Vec3 at)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(BossOwl::kTemplate, at);
        RunFrame(kOwlStep);
        return *o.GetComponent<BossOwl>();
    }
};

TEST(BossOwlChoiceTest, FoodByTheDrawAndTheHerosHealth)
{
    struct Case {
        float r;
        int health;   // of 8
        OwlFood food;
    };
    // A cut value belongs to the food above it: exactly 0.66 is already carrot for a hurt hero,
    // and 0.33 for a healthier one. Health 4 of 8 is exactly half and uses the even shares, while
    // 3 of 8 uses the ham-heavy ones.
    const Case cases[] = {
        // Below half: ham under 0.66, carrot up to 0.83, apple above.
        {0.0f, 3, OwlFood::HAM},    {0.659f, 3, OwlFood::HAM},   {0.66f, 3, OwlFood::CARROT},
        {0.829f, 3, OwlFood::CARROT}, {0.831f, 3, OwlFood::APPLE}, {1.0f, 3, OwlFood::APPLE},
        // Half or more: a third each.
        {0.329f, 4, OwlFood::HAM},  {0.33f, 4, OwlFood::CARROT}, {0.664f, 4, OwlFood::CARROT},
        {0.666f, 4, OwlFood::APPLE}, {0.5f, 8, OwlFood::CARROT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r " << c.r << " health " << c.health);
        EXPECT_EQ(BossOwl::ChooseFood(c.r, 8, c.health), c.food);
    }
    // Over many draws: ham about two times in three when hurt, a third otherwise.
    for (const auto& [health, hamShare] : {std::pair{2, 0.66}, std::pair{6, 0.33}}) {
        // A fixed seed makes the shares repeatable. With 20000 draws the standard deviation is
        // about 0.0033, so the tolerance of 0.02 leaves wide room.
        engine::Random::InitState(7);
        int ham = 0;
        constexpr int kDraws = 20000;
        for (int i = 0; i < kDraws; ++i) ham += BossOwl::ChooseFood(engine::Random::Range(0.0f, 1.0f), 8, health) == OwlFood::HAM;
        EXPECT_NEAR(static_cast<double>(ham) / kDraws, hamShare, 0.02) << "health " << health;
    }
}

TEST(BossOwlChoiceTest, ADropWaypointKeepsClearOfTheHeroTheScreenBottomTheHeadAndTheVines)
{
    // Hero at -100, screen bottom at -400, head top at -300, vines at 0.
    struct Case {
        const char* name;
        float wy;
        bool withHead;
        bool withVines;
        bool qualifies;
    };
    const Case cases[] = {
        {"well placed", -200.0f, true, true, true},
        {"32 above the hero is not enough", -132.0f, true, true, false},
        {"just over 32 above the hero", -132.5f, true, true, true},
        {"32 over the screen bottom is too low", -432.0f, false, false, false},
        {"within 32 over the screen bottom", -431.5f, false, false, true},
        {"64 under the head top is too low", -364.0f, true, false, false},
        {"the head gone", -364.0f, false, false, true},
        {"within 32 of the vines", -32.0f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional drops its rule entirely: -364 fails with a head top at -300 and passes
        // without one.
        const std::optional<float> head = c.withHead ? std::optional<float>(-300.0f) : std::nullopt;
        // Vines hang above the hero here: a waypoint under them but above the hero.
        const float heroY = c.withVines && c.wy > -100.0f ? 200.0f : -100.0f;
        const std::optional<float> vines = c.withVines ? std::optional<float>(0.0f) : std::nullopt;
        // In numbers, a height passes when it is under the hero's minus 32, over the screen bottom
        // minus 32, over the head top minus 64 and under the vines minus 32. Each limit itself
        // fails: -132 is refused for a hero at -100, -132.5 is accepted. The vines case moves the
        // hero to 200 so that the vines alone decide.
        EXPECT_EQ(BossOwl::QualifiesForDrop(c.wy, heroY, -400.0f, head, vines), c.qualifies);
    }
}

TEST(BossOwlChoiceTest, TheFoodOwlComesInFromTheNearerSideAboveItsWaypoint)
{
    const engine::Vec3 room{1000.0f, -500.0f, 0.0f};
    struct Case {
        float wx;
        float startX;
    };
    // The side changes at 264 from the room's left edge, and 264 itself goes right. From the left
    // the owl starts 100 outside that edge, at 900; from the right it starts at 1000 + 628.
    for (const Case c : {Case{0.0f, 900.0f}, Case{263.0f, 900.0f}, Case{264.0f, 1628.0f}, Case{500.0f, 1628.0f}}) {
        SCOPED_TRACE(c.wx);
        const engine::Vec3 w{c.wx, -120.0f, 0.0f};
        const engine::Vec3 start = BossOwl::FoodFlightStart(room, w);
        EXPECT_FLOAT_EQ(start.x, c.startX);
        // Start and drop are both offsets from the waypoint's world height of -620: the owl starts
        // at -472 and throws at -588, so it sinks 116 units on its way in.
        EXPECT_FLOAT_EQ(start.y, -500.0f - 120.0f + 148.0f);
        const engine::Vec3 drop = BossOwl::FoodFlightPoint(room, w);
        EXPECT_FLOAT_EQ(drop.x, 1000.0f + c.wx);
        EXPECT_FLOAT_EQ(drop.y, -500.0f - 120.0f + 32.0f);
    }
    EXPECT_EQ(BossOwl::FoodVariant(OwlFood::APPLE), 0);
    EXPECT_EQ(BossOwl::FoodVariant(OwlFood::CARROT), 1);
    // This index is what the log names when the food can't be made, as in "variant 2 (ham)".
    EXPECT_EQ(BossOwl::FoodVariant(OwlFood::HAM), 2);
}

TEST_F(BossOwlTest, OffScreenBeyondTheViewAndSixtyFourMore)
{
    struct Case {
        engine::Vec3 at;
        bool off;
    };
    // The view reaches 240 to each side and 135 up and down from the camera, so with 64 more the
    // limits are 304 and 199. A point exactly on a limit still counts as on screen.
    const Case cases[] = {
        {{264.0f, -200.0f, 0.0f}, false},        {{264.0f + 304.0f, -200.0f, 0.0f}, false},
        {{264.0f + 304.5f, -200.0f, 0.0f}, true}, {{264.0f - 304.0f, -200.0f, 0.0f}, false},
        {{264.0f, -200.0f + 199.0f, 0.0f}, false}, {{264.0f, -200.0f - 199.5f, 0.0f}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(BossOwl::IsOffScreen(c.at), c.off) << c.at.x << ", " << c.at.y;
}

TEST_F(BossOwlTest, TheFoodOwlThrowsAtItsPointThenHoversAndLeavesHappily)
{
    BossOwl& owl = MakeOwl({100.0f, -150.0f, 0.0f});
    BossOwl::FoodDropInstance = &owl;
    owl.m_HoldState = OwlGrab::HOLDING;
    owl.m_FoodType = OwlFood::HAM;
    // The start position is kept because the leave direction continues the way the owl came: here
    // from the left, so on to the right.
    owl.m_StartPos = owl.GetObject().Position();
    owl.SetMoveToPoint({160.0f, -190.0f, 0.0f}, BossOwl::FlyToDropFoodSpeed);
    // SetMoveToPoint stores the goal and speed; the flight itself begins with this call.
    owl.StartMoveToPoint();
    engine::LogCapture log;
    int steps = 0;
    // Bounded, so an owl that never reaches its point fails the assertion below and doesn't hang
    // the test. The second loop goes on with the same counter, up to 400.
    while (owl.m_HoldState != OwlGrab::THROWING && steps < 200) {
        RunFrame(kOwlStep);
        ++steps;
    }
    ASSERT_EQ(owl.m_HoldState, OwlGrab::THROWING);
    // 72.1 units at 3.6 a step.
    EXPECT_NEAR(steps, 20, 1);
    Animated& anim = *owl.m_Animated;
    EXPECT_EQ(anim.GetCurrentAnimation(), "throw ham");
    // No food pool here: the variant is named and nothing falls; the throw goes on.
    while (owl.m_MoveState != OwlMove::LEAVE && steps < 400) {
        RunFrame(kOwlStep);
        ++steps;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"food\" variant 2 (ham)"));
    ASSERT_EQ(owl.m_MoveState, OwlMove::LEAVE);
    EXPECT_EQ(owl.m_HoldState, OwlGrab::RELEASED);
    EXPECT_EQ(anim.GetCurrentAnimation(), BossOwl::ANIM_HAPPY);
    // The leave starts at 60 while the owl still hovers. The speed has grown to 66 by the end of
    // the test, once it has begun to move.
    EXPECT_FLOAT_EQ(owl.m_CurLeaveSpeed, 60.0f);
    const engine::Vec3 hover = owl.GetObject().Position();
    for (int i = 0; i < 49; ++i) RunFrame(kOwlStep);
    EXPECT_EQ(owl.GetObject().Position(), hover) << "it hovers 50 steps first";
    RunFrame(kOwlStep);
    RunFrame(kOwlStep);
    EXPECT_GT(owl.GetObject().Position().y, hover.y) << "it came down from the left: it leaves up and on";
    EXPECT_GT(owl.GetObject().Position().x, hover.x);
    EXPECT_FLOAT_EQ(owl.m_CurLeaveSpeed, 66.0f);
}

TEST_F(BossOwlTest, AStartledOwlWaitsThenFliesUpAndRightCurvingUpward)
{
    BossOwl& owl = MakeOwl({300.0f, -150.0f, 0.0f});
    owl.m_StartPos = owl.GetObject().Position();
    // The goal lies down and to the left, so the up-and-right heading checked below can't be left
    // over from the interrupted flight.
    owl.SetMoveToPoint({200.0f, -250.0f, 0.0f}, 100.0f);
    owl.StartMoveToPoint();
    RunFrame(kOwlStep);
    owl.OnBlockStart();
    EXPECT_EQ(owl.m_MoveState, OwlMove::LEAVE);
    EXPECT_EQ(owl.m_HoldState, OwlGrab::RELEASED);
    EXPECT_NEAR(owl.m_FlyDirection.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(owl.m_FlyDirection.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(owl.m_Animated->GetCurrentAnimation(), BossOwl::ANIM_STARTLE);
    const engine::Vec3 at = owl.GetObject().Position();
    owl.OnBlockStart();   // already leaving: nothing changes
    EXPECT_EQ(owl.m_PauseTimer, 50);
    for (int i = 0; i < 50; ++i) RunFrame(kOwlStep);
    EXPECT_EQ(owl.GetObject().Position(), at);
    engine::Vec3 last = at;
    // The slope of the 45-degree heading. Starting from it demands that even the first moving
    // frame is already steeper.
    float lastSlope = 1.0f;
    for (int i = 0; i < 10; ++i) {
        RunFrame(kOwlStep);
        const engine::Vec3 now = owl.GetObject().Position();
        const engine::Vec3 d = now - last;
        EXPECT_GT(d.x, 0.0f);
        EXPECT_GT(d.y / d.x, lastSlope) << "turning toward straight up";
        // The path bends but the speed doesn't change: 160 units a second gives 3.2 units in each
        // of these frames.
        EXPECT_NEAR(d.Length(), 160.0f * 0.02f, 1e-3f);
        lastSlope = d.y / d.x;
        last = now;
    }
}

TEST_F(BossOwlTest, OneOwlAtATimeAndTheCarrierGlidesOntoThePivot)
{
    // A speed of 50 gives the 1 unit a frame checked below. The owl is registered as the carrier
    // at once, though it doesn't move until StartMoveToPoint.
    BossOwl* carrier = BossOwl::SpawnCarrying({0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, 50.0f);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(BossOwl::CarryingInstance, carrier);
    EXPECT_EQ(BossOwl::SpawnCarrying({}, {}, 1.0f), nullptr) << "a second owl waits for the first";
    RunFrame(kOwlStep);
    EXPECT_EQ(carrier->GetObject().Position(), engine::Vec3{}) << "it hovers until the ally starts its run";
    carrier->StartMoveToPoint();
    RunFrame(kOwlStep);
    EXPECT_NEAR(carrier->GetObject().Position().x, 1.0f, 1e-4f);
    engine::SceneObject& pivot = world.CreateObject("owl pivot");
    pivot.SetPosition({20.0f, 0.0f, 0.0f});
    // From here the owl heads for the pivot at 5.2 units a frame. The gap from x 1 to x 20 is 19
    // units, so four frames cover it and the six run here are enough.
    carrier->HoldRavadaVuzazi(pivot);
    EXPECT_TRUE(carrier->IsHolding());
    RunFrame(kOwlStep);
    EXPECT_NEAR(carrier->GetObject().Position().x, 1.0f + 5.2f, 1e-3f);
    for (int i = 0; i < 5; ++i) RunFrame(kOwlStep);
    // A local position of zero means it sits on the pivot as its child and moves along with it,
    // until Release takes it off the parent again.
    EXPECT_EQ(carrier->GetObject().LocalPosition(), engine::Vec3{});
    carrier->Release();
    EXPECT_EQ(carrier->GetObject().Parent(), nullptr);
    // Her end scene switches the flying owl off.
    BossOwl::SwitchOffAll();
    EXPECT_FALSE(carrier->GetObject().ActiveSelf());
    // Switching off leaves the object alive; destroying it is what has to clear the carrier
    // pointer, or no later owl could be spawned.
    engine::DestroyImmediate(&carrier->GetObject());
    EXPECT_EQ(BossOwl::CarryingInstance, nullptr);
    EXPECT_EQ(BossOwl::FoodDropInstance, nullptr);
}

TEST_F(BossOwlTest, WithoutTheOwlTemplateNoOwlFliesAndTheNameIsLogged)
{
    // The ally's template names an owl nobody registered.
    BossRavadaVuzazi::RegisterTemplate();
    engine::Templates::Instantiate(BossRavadaVuzazi::kTemplate, {0.0f, -100.0f, 0.0f});
    ASSERT_NE(BossRavadaVuzazi::Instance(), nullptr);
    // The owl's template name is read from the living ally, so changing it here makes the lookup
    // fail even though SetUp registered the ordinary owl.
    BossRavadaVuzazi::Instance()->m_OwlTemplate = "Owl_nobody_made";
    engine::LogCapture log;
    EXPECT_EQ(BossOwl::SpawnCarrying({}, {}, 1.0f), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no \"Owl_nobody_made\" template"));
    // A failed spawn must not claim the single place, as the next attempt would then be turned
    // away as a second owl.
    EXPECT_EQ(BossOwl::CarryingInstance, nullptr);
}

} // namespace
