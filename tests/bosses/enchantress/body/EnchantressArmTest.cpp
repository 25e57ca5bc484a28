// The enchantress's arms on their own: the side punch's timing and blockable window, the up punch
// and its retract, the follow height that keeps two punches apart, the push against the ally's
// shield, the weak point's rest after a hit, and the attacks an arm without diggers cannot do.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/states/EnchantressStates.hpp"
#include "bosses/enchantress/IEnchantressAlly.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {

using ATTACK = E_ClawAttack::ATTACK;
using ASYNC = EnchantressArm::ASYNC_STATE;
// Durations in the settings become step counts by dividing by this step, so a hold of 2 s is 2 /
// 0.02 = 100 steps.
constexpr float kStep = 0.02f;
constexpr float kArmCameraX = 264.0f;
// Half the view's width, not the whole of it: around a camera at x 264 the view runs from 24 to
// 504.
constexpr float kHalfWidth = 240.0f;

// An ally that records what the arm asks of it.
class StubAlly : public IEnchantressAlly {
public:
    // Makes itself the current ally for as long as it lives. The target is held by reference, so
    // it has to outlive the stub.
    explicit StubAlly(engine::SceneObject& target) : m_Target(target) { SetInstance(this); }
    ~StubAlly() override
    {
        // Clears the instance only while it is still this stub, so an ally registered after it is
        // not dropped.
        if (Instance() == this) SetInstance(nullptr);
    }
    BlockOffer CanStartScheduledBlock() override { return m_Offer; }
    void StartScheduledBlock(const Level::TOD_PLATFORM& platform) override { m_Scheduled.push_back(platform); }
    engine::SceneObject* BlockTarget() override { return &m_Target; }
    bool ReadyForBlock() const override { return true; }
    void EndBlock() override { ++m_EndBlocks; }
    engine::Vec3 Position() const override { return m_Position; }
    // Notes the push as an offset from m_Position, which is not moved. Each entry is therefore one
    // step's push and not a running sum: a slide to x 113 from 110 is kept as 3.
    void SetBlockSlidePos(engine::Vec3 position) override { m_Pushes.push_back(position.x - m_Position.x); }
    bool ShouldDigDuringBlock() const override { return true; }
    bool ShouldStopBlockEarly() const override { return m_StopEarly; }
    void SpawnSlideBackParticle() override {}

    engine::SceneObject& m_Target;
    engine::Vec3 m_Position{};
    BlockOffer m_Offer;
    bool m_StopEarly = false;
    int m_EndBlocks = 0;
    std::vector<float> m_Pushes;
    std::vector<Level::TOD_PLATFORM> m_Scheduled;
};

class EnchantressArmTest : public engine::test::WorldTest {
protected:
    void SetUp() override { Enchantress::RegisterTemplate(); }

    // A body on screen, waiting for the hero (so her states leave the arms alone).
    Enchantress& Make(float cameraY = -200.0f)
    {
        // The camera exists and has its size before the body is made, because the punches take
        // their targets and screen edges from it.
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        CameraController& camera = cam.AddComponent<CameraController>();
        camera.WIDTH = kHalfWidth;
        camera.HEIGHT = 135.0f;
        cam.SetPosition(engine::Vec3{kArmCameraX, cameraY, 0.0f});
        engine::SceneObject& o = engine::Templates::Instantiate(Enchantress::kTemplate, {kArmCameraX, -200.0f, 0.0f});
        RunFrame(kStep);
        // The fight's own ally waits where the body was made, in the punches' row: these tests watch
        // the arms alone (a stub stands in where one asks for the ally).
        if (BossRavadaVuzazi* ally = BossRavadaVuzazi::Instance()) engine::DestroyImmediate(&ally->GetObject());
        StepFixed(2);   // the camera settles on its own grid
        return *o.GetComponent<Enchantress>();
    }
    // The tests read the camera's real x instead of kArmCameraX, since it may have moved a little
    // when it settled.
    static float CameraX() { return CameraController::Instance()->GetObject().Position().x; }
    // Steps until the condition holds; the number of steps taken, or -1 past the limit.
    template <class Fn> int StepUntil(Fn&& done, int limit)
    {
        // The condition is first tested after a step, so the result is at least 1 even when it
        // held beforehand. Callers that ask for more than 0 and those that ask for more than -1
        // thus check the same thing: that the limit was not reached.
        for (int step = 1; step <= limit; ++step) {
            StepFixed();
            if (done()) return step;
        }
        return -1;
    }
};

TEST_F(EnchantressArmTest, ASidePunchTravelsBlockableHoldsThenRetractsHome)
{
    Enchantress& body = Make();
    EnchantressArm& arm = *body.Arm(true);
    const EnchantressMoveSettings& settings = *EnchantressMoveSettings::Instance();
    arm.SnapRotationAndMoveToCameraSide();
    const engine::Vec3 start = arm.GetObject().Position();
    // A height between two rows makes the snap visible: -203 / 8 is -25.4, the nearest row is -25,
    // and -25 * 8 is -200.
    arm.GetObject().SetPosition(engine::Vec3{start.x, -203.0f, start.z});
    arm.AsyncSidePunch(true, ATTACK::RIGHT_SIDE);
    EXPECT_FLOAT_EQ(arm.GetObject().Position().y, -200.0f) << "the punch runs along a row of 8";
    EXPECT_TRUE(arm.m_Blockable);
    // The body counts the arms that are grinding. The count must be back at 0 once the arm
    // retracts, which is checked further down.
    EXPECT_EQ(body.ArmGrindLoopCount(), 1);

    // Camera x + 68 at 320 a second: blockable on every travelling step, no longer from the step
    // after it comes within 1 of its x, where it is snapped.
    const float targetX = CameraX() + static_cast<float>(settings.m_SidePunchDist);
    // The last 1 of the way is left out because coming that close counts as arrival. At 320 a
    // second a step covers 6.4, so a way of 100 would take ceil(99 / 6.4) = 16 steps.
    const int travel = static_cast<int>(std::ceil((start.x - targetX - 1.0f) / (settings.m_SidePunchSpeed * kStep)));
    for (int step = 1; step <= travel; ++step) {
        StepFixed();
        EXPECT_TRUE(arm.m_Blockable) << "step " << step;
        EXPECT_FLOAT_EQ(arm.GetObject().Position().y, -200.0f);
    }
    // Arrival is acted on one step after the arm has come close enough, so this extra step snaps x
    // and ends the blockable window together.
    StepFixed();
    EXPECT_FALSE(arm.m_Blockable);
    EXPECT_FLOAT_EQ(arm.GetObject().Position().x, targetX);
    EXPECT_EQ(arm.m_HandAnim, EnchantressArm::kHandChargeDrill);

    // Held 2 s, then 0.33 s of cool-down before it pulls out past the screen's edge.
    const int hold = StepUntil([&] { return arm.m_HandAnim == EnchantressArm::kHandIdleDrill; }, 400);
    // 2 s is 100 steps; less one and with a step of slack either way, 98 to 100 pass.
    EXPECT_NEAR(hold, settings.m_SidePunchHoldSeconds / kStep - 1, 1);
    const int cool = StepUntil([&] { return arm.m_CurAsyncState == ASYNC::RETRACT_SIDE; }, 400);
    // 0.33 s is 16.5 steps, so the slack of one lets 16 or 17 pass.
    EXPECT_NEAR(cool, settings.m_SidePunchCooldownSeconds / kStep, 1);
    // With the camera at 264 this is 264 + 240 + 80 + 32 = 616, well beyond the right edge at 504.
    EXPECT_FLOAT_EQ(arm.m_MoveX, CameraX() + CameraController::Instance()->WIDTH + 80.0f + 32.0f);
    EXPECT_EQ(body.ArmGrindLoopCount(), 0);

    // Out of view it comes back in along the body's side and rests at its default pose.
    EXPECT_GT(StepUntil([&] { return arm.m_CurAsyncState == ASYNC::NONE; }, 1000), 0);
    // The retract ending and the arm being ready again are two separate conditions, so they are
    // waited for one after the other.
    EXPECT_GT(StepUntil([&] { return arm.IsAbleToDoAttack(); }, 1000), -1);
    EXPECT_EQ(arm.m_ArmAnim, EnchantressArm::ARM_ANIM::COILED);
    EXPECT_EQ(arm.m_HandAnim, EnchantressArm::kHandIdleOpen);
}

TEST_F(EnchantressArmTest, AnUpPunchDrillsAlongItsArmHoldsAndLerpsBack)
{
    Enchantress& body = Make();
    EnchantressArm& arm = *body.Arm(false);
    const EnchantressMoveSettings& settings = *EnchantressMoveSettings::Instance();
    // The arm first has to reach its resting pose. The start point and direction read next would
    // otherwise belong to a pose it was still leaving.
    ASSERT_GT(StepUntil([&] { return arm.IsAbleToDoAttack(); }, 200), -1);
    const engine::Vec3 from = arm.GetObject().Position();
    // Worked out before the punch starts, from the way the arm points at that moment.
    const engine::Vec3 to = from + arm.Direction() * settings.m_VerticalPunchDist;
    arm.AsyncVerticalPunch(ATTACK::LEFT_UP);
    EXPECT_FALSE(arm.m_Blockable) << "only side punches meet the shield";
    const int travel = StepUntil([&] { return (arm.GetObject().Position() - to).Length() < 1e-3f; }, 100);
    // The side punch's margin of 1 is not taken off here: this one is counted until it lands on
    // its end point to within 0.001.
    EXPECT_EQ(travel, static_cast<int>(std::ceil(settings.m_VerticalPunchDist / (settings.m_VerticalPunchSpeed * kStep))));
    const int out = StepUntil([&] { return arm.m_CurAsyncState == ASYNC::RETRACT_UP; }, 200);
    EXPECT_NEAR(out, (settings.m_VerticalPunchHoldSeconds + settings.m_VerticalPunchCooldownSeconds) / kStep + 1, 1);
    EXPECT_EQ(arm.m_CurrentMoveType, EnchantressArm::MOVE::worldLerp) << "on screen: the slow way back";
    EXPECT_EQ(body.ArmGrindLoopCount(), 0);
    EXPECT_GT(StepUntil([&] { return arm.m_CurAsyncState == ASYNC::NONE; }, 400), 0);
    // The way back ends within a stop distance of the start and not exactly on it, hence the
    // comparison with a length.
    EXPECT_LT((arm.GetObject().Position() - from).Length(), settings.m_VerticalPunchRetractStopDist + 1.0f);
}

TEST_F(EnchantressArmTest, TheFollowHeightKeepsTwoPunchesApartAndLeadsADiggingHero)
{
    struct Case {
        const char* what;
        float otherY;   // the other arm's y while it punches sideways; NAN: it does not punch
        bool single;
        float movingDown;
        bool attackingShield;
        float expected;   // target at 0, offset −64
    };
    // The base height is -64. Another punch at -100 is 36 away, inside 64, so the arm goes to -100
    // - 80 = -180; one at -129 is 65 away and changes nothing. At a digging scale of 0.5 the lead
    // is 32 for a single punch (-96) and 16 for a double (-80).
    const Case cases[] = {
        {"alone", NAN, true, 0.0f, false, -64.0f},
        {"the other punch within 64: 80 below it", -100.0f, true, 0.0f, false, -180.0f},
        {"the other punch farther than 64", -129.0f, true, 0.0f, false, -64.0f},
        {"a hero digging down, single", NAN, true, 0.5f, false, -96.0f},
        {"a hero digging down, double", NAN, false, 0.5f, false, -80.0f},
        {"no lead against the shield", NAN, true, 0.5f, true, -64.0f},
    };
    Enchantress& body = Make();
    EnchantressArm& arm = *body.Arm(true);
    EnchantressArm& other = *body.Arm(false);
    engine::SceneObject& target = world.CreateObject("target");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // NAN never equals itself, so it has to be recognised with isnan. The state is set by
        // hand, which makes the other arm count as punching without running a punch.
        other.m_CurAsyncState = std::isnan(c.otherY) ? ASYNC::NONE : ASYNC::PUNCH_SIDE;
        if (!std::isnan(c.otherY)) other.GetObject().SetPosition(engine::Vec3{0.0f, c.otherY, 0.0f});
        // Written for every row, also when it is 0, so that one row's lead does not carry over
        // into the next.
        body.PlayerMovingDownScale = c.movingDown;
        if (c.attackingShield) body.StartAttackingVerava();
        arm.FollowYPosition(&target, engine::Vec3{0.0f, -64.0f, 0.0f}, 1.0f, c.single);
        // The height aimed for is checked, not the arm's own position, so no step has to run.
        EXPECT_FLOAT_EQ(arm.GetFollowTargetY(), c.expected);
        // Takes the body out of its shield attack again, so that a row added after this one would
        // start from the usual state.
        if (c.attackingShield) body.SetCurMovementState(Enchantress::VER_MOVE_STATE::STATIC);
    }
}

TEST_F(EnchantressArmTest, ThePushOnTheShieldFadesAndStopsAtItsLimit)
{
    struct PushCase {
        float seconds;
        float push;
    };
    // 1.375 s is half way from 0.75 to 2, yet the push there is 1 and not 1.5: the fade is not a
    // straight line from 3 down to 0.
    for (const PushCase& c : {PushCase{0.02f, 3.0f}, PushCase{0.75f, 3.0f}, PushCase{1.375f, 1.0f}, PushCase{2.0f, 0.0f},
                              PushCase{2.9f, 0.0f}}) {
        EXPECT_NEAR(EnchantressArm::BlockPush(c.seconds), c.push, 1e-4f) << c.seconds << " s";
    }
    // The screen spans 24..504: neither arm's target goes more than 208 in from its own edge.
    struct LimitCase {
        EnchantressArm::Side side;
        float targetX;
        float push;
    };
    // The right arm's limit is 504 - 208 = 296: from 300 a full 3 still fits, from 297 only 1 is
    // left, and at 290 the limit is already passed. The left arm's is 24 + 208 = 232, so 230
    // leaves 2. Past the limit the answer is 0, never a push back.
    const LimitCase limits[] = {
        {EnchantressArm::Side::RIGHT, 300.0f, 3.0f}, {EnchantressArm::Side::RIGHT, 297.0f, 1.0f},
        {EnchantressArm::Side::RIGHT, 290.0f, 0.0f}, {EnchantressArm::Side::LEFT, 200.0f, 3.0f},
        {EnchantressArm::Side::LEFT, 230.0f, 2.0f},  {EnchantressArm::Side::LEFT, 240.0f, 0.0f},
    };
    for (const LimitCase& c : limits) {
        EXPECT_FLOAT_EQ(EnchantressArm::LimitBlockPush(c.side, c.targetX, 3.0f, 24.0f, 504.0f), c.push) << c.targetX;
    }
}

TEST_F(EnchantressArmTest, ABlockedPunchPushesTheShieldOnItsScheduleAndEndsByThreeSeconds)
{
    struct Case {
        const char* what;
        bool stopEarly;
        int endsBy;   // steps
    };
    // 3 s is 150 steps, and one more is allowed for. With the early stop asked for from the start,
    // the block still runs for five or six steps before it ends.
    for (const Case& c : {Case{"the full push", false, 151}, Case{"the ally stops it early", true, 6}}) {
        SCOPED_TRACE(c.what);
        Enchantress& body = Make();
        EnchantressArm& arm = *body.Arm(false);
        engine::SceneObject& target = world.CreateObject("block target");
        // Far short of the left arm's limit at 232, and the stub does not move it, so the limit
        // never cuts the pushes compared below.
        target.SetPosition(engine::Vec3{100.0f, -180.0f, 0.0f});
        StubAlly ally(target);
        ally.m_Position = engine::Vec3{110.0f, -190.0f, 0.0f};
        ally.m_StopEarly = c.stopEarly;
        body.StartAttackingVerava();
        arm.AsyncSidePunch(true, ATTACK::LEFT_SIDE);
        ASSERT_TRUE(arm.m_Blockable);
        // Reports the hit directly, so the test does not depend on the arm and the shield really
        // touching.
        arm.OnArmHitVerava(ally);
        EXPECT_FALSE(arm.m_Blockable);
        const int ended = StepUntil([&] { return arm.m_CurAsyncState != ASYNC::BLOCKED_SIDE; }, 400);
        EXPECT_GE(ended, c.endsBy - 1);
        EXPECT_LE(ended, c.endsBy);
        // Ending the block has to do three things together: send the arm into its retract, put the
        // body back to its static state, and tell the ally once.
        EXPECT_EQ(arm.m_CurAsyncState, ASYNC::RETRACT_SIDE);
        EXPECT_EQ(body.CurMovementState(), Enchantress::VER_MOVE_STATE::STATIC);
        EXPECT_EQ(ally.m_EndBlocks, 1);
        // The left arm pushes right: 3 a step to 0.75 s, less and less to 2 s, nothing after.
        ASSERT_FALSE(ally.m_Pushes.empty());
        for (size_t i = 0; i < ally.m_Pushes.size(); ++i) {
            // Entry 0 was pushed after the first step, so entry i belongs to (i + 1) * 0.02 s.
            // Entry 10 falls at 0.22 s, in the full push, and entry 120 at 2.42 s, after the fade.
            const float t = static_cast<float>(i + 1) * kStep;
            EXPECT_NEAR(ally.m_Pushes[i], EnchantressArm::BlockPush(t), 1e-3f) << "step " << i + 1;
            EXPECT_GE(ally.m_Pushes[i], 0.0f);
        }
        if (!c.stopEarly) {
            EXPECT_FLOAT_EQ(ally.m_Pushes[10], 3.0f);
            EXPECT_FLOAT_EQ(ally.m_Pushes[120], 0.0f);
        }
        // The body goes while the stub ally is still alive, and the camera goes with it, so the
        // next round's Make() starts without either of them.
        engine::DestroyImmediate(&body.GetObject());
        engine::DestroyImmediate(&CameraController::Instance()->GetObject());
    }
}

TEST_F(EnchantressArmTest, AHitArmsWeakPointRestsAHundredStepsAndIsOffOffScreen)
{
    Enchantress& body = Make();
    EnchantressArm& arm = *body.Arm(false);
    ASSERT_TRUE(arm.m_Weakpoint);
    StepFixed();
    EXPECT_TRUE(arm.m_Weakpoint->IsEnabled());
    arm.OnPlayerHitArm();
    // Stops one step short of the rest's end: the weak point must still be off here and come back
    // on the very next step.
    StepFixed(EnchantressArm::kWeakpointOffSteps - 1);
    EXPECT_FALSE(arm.m_Weakpoint->IsEnabled());
    StepFixed();
    EXPECT_TRUE(arm.m_Weakpoint->IsEnabled());
    // 80 past the screen's left edge it is out of reach.
    arm.GetObject().SetPosition(engine::Vec3{CameraController::Instance()->GetScreenLeft() - 81.0f, -200.0f, 0.0f});
    // Without this a move still under way could carry the arm back towards the view. It stands 81
    // past the edge, one more than the margin of 80.
    arm.StopMoving();
    StepFixed();
    EXPECT_FALSE(arm.m_Weakpoint->IsEnabled());
}

TEST_F(EnchantressArmTest, AnArmWithoutItsDiggerOrAStillSpeedIsNotChosenAndSaysWhy)
{
    Enchantress& body = Make();
    EnchantressMoveSettings& settings = *EnchantressMoveSettings::Instance();
    EnchantressArm& right = *body.Arm(true);
    // Both arms have to be ready first, or the checks below could be refused for a reason the test
    // is not about.
    ASSERT_GT(StepUntil([&] { return body.IsArmAbleToAttack(false) && body.IsArmAbleToAttack(true); }, 200), -1);
    for (ATTACK a : {ATTACK::LEFT_SIDE, ATTACK::RIGHT_SIDE, ATTACK::LEFT_UP, ATTACK::RIGHT_UP, ATTACK::DOUBLE_SIDE}) {
        EXPECT_TRUE(E_ClawAttack::CanDoClawAttack(a)) << static_cast<int>(a);
    }
    {
        engine::LogCapture log;
        // Only the right arm's side-punch digger goes. That rules out its own side punch and the
        // double one, which needs both arms, but not its up punch or the left arm's side punch.
        right.m_DigConstantlysSide = {};
        EXPECT_FALSE(E_ClawAttack::CanDoClawAttack(ATTACK::RIGHT_SIDE));
        EXPECT_FALSE(E_ClawAttack::CanDoClawAttack(ATTACK::DOUBLE_SIDE));
        EXPECT_TRUE(E_ClawAttack::CanDoClawAttack(ATTACK::LEFT_SIDE));
        EXPECT_TRUE(E_ClawAttack::CanDoClawAttack(ATTACK::RIGHT_UP));
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"right arm\" (right): no side-punch digger"));
        // Two of the questions above were refused for this reason, yet it is logged a single time.
        EXPECT_EQ(log.Count("no side-punch digger"), 1) << "said once";
    }
    {
        engine::LogCapture log;
        // At speed 0 an up punch would never reach its end. The right arm is still without its
        // digger here, so only the left arm's attacks are asked about.
        settings.m_VerticalPunchSpeed = 0.0f;
        EXPECT_FALSE(E_ClawAttack::CanDoClawAttack(ATTACK::LEFT_UP));
        EXPECT_TRUE(E_ClawAttack::CanDoClawAttack(ATTACK::LEFT_SIDE));
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "m_VerticalPunchSpeed is 0"));
    }
}


TEST_F(EnchantressArmTest, DigParticlesComeByRenderedFrameAtTheirFrequency)
{
    struct Case {
        int frequency;   // rendered frames; -1 every frame, 0 never
        int expected;    // of 12 frames
    };
    Enchantress& body = Make();
    EnchantressArm& arm = *body.Arm(true);
    // Over 12 frames a frequency of 3 gives 12 / 3 = 4, and 5 gives two whole intervals with two
    // frames left over.
    for (const Case& c : {Case{-1, 12}, Case{0, 0}, Case{3, 4}, Case{5, 2}}) {
        SCOPED_TRACE(c.frequency);
        arm.UpdateDigParticles(true, c.frequency, false);
        // Each particle alternates the side it leaves the drill on.
        int spawned = 0;
        for (int frame = 0; frame < 12; ++frame) {
            const int side = arm.m_LastParticleSide;
            RunFrame(kStep);
            // The side flips with each particle, so a change counts as one. Two in the same frame
            // would flip it back and go unseen.
            if (arm.m_LastParticleSide != side) ++spawned;
        }
        // Where the interval stands when the count begins can add or lose one particle. Frequency
        // 0 gets no slack: it must give none at all.
        EXPECT_NEAR(spawned, c.expected, c.frequency == 0 ? 0 : 1);
    }
    arm.UpdateDigParticles(false, 1, false);
    const int side = arm.m_LastParticleSide;
    RunFrame(kStep);
    EXPECT_EQ(arm.m_LastParticleSide, side) << "off: none";
}
} // namespace
