// The enchantress's fight states: the claw attack's pick and the moment "Think" first decides.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/states/EnchantressStates.hpp"
#include "bosses/enchantress/IEnchantressAlly.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {

using ATTACK = E_ClawAttack::ATTACK;
// At 0.02 s a step this is 2 s, and the move delay below is 0.8 s. Together they put the first
// decision on step 141 of "Think".
constexpr int kStartDelaySteps = 100;
constexpr int kMoveDelaySteps = 40;

// PickAttack is called on the class with plain values, so no world or body is needed. Each row
// gives the whole set of attacks that may come out.
TEST(E_ClawAttackTest, ThePickNeverRepeatsTheLastAttackAndTurnsTowardTheHero)
{
    struct Case {
        const char* what;
        std::vector<ATTACK> allowed;
        ATTACK last;
        float heroX;   // from the camera's x
        std::set<ATTACK> expected;
    };
    // The two lists differ in how far off centre the hero must be before the pick turns to him:
    // more than 80 for the side attacks, more than 16 for the up attacks.
    const std::vector<ATTACK> sides = {ATTACK::LEFT_SIDE, ATTACK::RIGHT_SIDE};
    const std::vector<ATTACK> ups = {ATTACK::LEFT_UP, ATTACK::RIGHT_UP};
    // The rows at 80 and 81 pin the limit as exclusive. In the row with the right side last and
    // the hero 200 to the right, the turn would lead to the attack just made, so the left one is
    // taken instead. None comes out only when the list is empty or holds nothing but the last
    // attack.
    const Case cases[] = {
        {"hero in the middle: either side", sides, ATTACK::None, 0.0f, {ATTACK::LEFT_SIDE, ATTACK::RIGHT_SIDE}},
        {"hero within 80 right: either side", sides, ATTACK::None, 80.0f, {ATTACK::LEFT_SIDE, ATTACK::RIGHT_SIDE}},
        {"hero beyond 80 right: the right side", sides, ATTACK::None, 81.0f, {ATTACK::RIGHT_SIDE}},
        {"hero beyond 80 left: the left side", sides, ATTACK::None, -81.0f, {ATTACK::LEFT_SIDE}},
        {"the last attack is left out", sides, ATTACK::LEFT_SIDE, 0.0f, {ATTACK::RIGHT_SIDE}},
        {"no turn to the last attack", sides, ATTACK::RIGHT_SIDE, 200.0f, {ATTACK::LEFT_SIDE}},
        {"up: beyond 16 right", ups, ATTACK::None, 17.0f, {ATTACK::RIGHT_UP}},
        {"up: beyond 16 left", ups, ATTACK::None, -17.0f, {ATTACK::LEFT_UP}},
        {"only the last is allowed", {ATTACK::DOUBLE_SIDE}, ATTACK::DOUBLE_SIDE, 0.0f, {ATTACK::None}},
        {"nothing allowed", {}, ATTACK::None, 0.0f, {ATTACK::None}},
    };
    // A fixed seed makes the draws the same on every run.
    engine::Random::InitState(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<ATTACK> seen;
        // Forty draws leave almost no chance that one of two even options never shows up.
        // Comparing the sets then catches both a pick that should not occur and one that is
        // missing.
        for (int i = 0; i < 40; ++i) seen.insert(E_ClawAttack::PickAttack(c.allowed, c.last, c.heroX));
        EXPECT_EQ(seen, c.expected);
    }
}

// SetUp only registers the template. Each test builds its own camera and body through one of the
// two makers, which differ in whether she is in view; that decides which attacks "Think" may start
// and whether a wind-up is waited for.
class EnchantressStatesTest : public engine::test::WorldTest {
protected:
    void SetUp() override { Enchantress::RegisterTemplate(); }

    // A body past her entrance (no hero to wait for), recoiling far below a camera high above, so a
    // chain after a big recoil is kept while she is off screen.
    Enchantress& MakeThinking()
    {
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        CameraController& camera = cam.AddComponent<CameraController>();
        camera.WIDTH = 240.0f;
        camera.HEIGHT = 135.0f;
        // The camera sits 2200 above her, so she is far outside its view.
        cam.SetPosition(engine::Vec3{264.0f, 2000.0f, 0.0f});
        engine::SceneObject& o = engine::Templates::Instantiate(Enchantress::kTemplate, {264.0f, -200.0f, 0.0f});
        Enchantress& body = *o.GetComponent<Enchantress>();
        RunFrame(0.02);
        // Called after the first frame; with no hero to wait for, she reaches "Think" within the
        // five steps allowed below.
        body.OnPlayerEnteredRoom();
        // Stops as soon as "Think" is entered, so a test that counts its own steps from here
        // counts them from the start of "Think".
        for (int i = 0; i < 5 && !body.GetStateMachine()->IsInState(Enchantress::kThink); ++i) StepFixed();
        // EXPECT and not ASSERT: the fatal form returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(body.GetStateMachine()->IsInState(Enchantress::kThink));
        return body;
    }
    // The same with her on screen, the camera on her.
    Enchantress& MakeOnScreen()
    {
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        CameraController& camera = cam.AddComponent<CameraController>();
        camera.WIDTH = 240.0f;
        camera.HEIGHT = 135.0f;
        // The same point as the body's, so that she stands in the middle of the view.
        cam.SetPosition(engine::Vec3{264.0f, -200.0f, 0.0f});
        engine::SceneObject& o = engine::Templates::Instantiate(Enchantress::kTemplate, {264.0f, -200.0f, 0.0f});
        Enchantress& body = *o.GetComponent<Enchantress>();
        RunFrame(0.02);
        body.OnPlayerEnteredRoom();
        for (int i = 0; i < 5 && !body.GetStateMachine()->IsInState(Enchantress::kThink); ++i) StepFixed();
        EXPECT_TRUE(body.GetStateMachine()->IsInState(Enchantress::kThink));
        EXPECT_TRUE(body.IsOnscreen(0.0f));
        return body;
    }
    // Needs the claw attack to be registered under its key, because the cast is dereferenced
    // unchecked.
    E_ClawAttack& Claw(Enchantress& body) { return *dynamic_cast<E_ClawAttack*>(body.GetStateMachine()->GetState(Enchantress::kClawAttack)); }
};

// An ally offering the platforms it is given; it records the block it is asked for.
class OfferingAlly : public IEnchantressAlly {
public:
    // Puts itself in place as the current ally on construction, so simply declaring one in a test
    // makes it the ally the enchantress finds.
    explicit OfferingAlly(engine::SceneObject& target) : m_Target(target) { SetInstance(this); }
    ~OfferingAlly() override
    {
        // Steps down only if it is still the current ally, so it never removes one that took its
        // place.
        if (Instance() == this) SetInstance(nullptr);
    }
    // Hands out whatever m_Offer holds at the time of the call, so a test can fill the offer in
    // after building the ally.
    BlockOffer CanStartScheduledBlock() override { return m_Offer; }
    // Only records the platform. A test reads the list both to see that a shield attack began and
    // to learn which platform was picked.
    void StartScheduledBlock(const Level::TOD_PLATFORM& platform) override { m_Scheduled.push_back(platform); }
    engine::SceneObject* BlockTarget() override { return &m_Target; }
    bool ReadyForBlock() const override { return true; }
    void EndBlock() override {}
    engine::Vec3 Position() const override { return m_Target.Position(); }
    void SetBlockSlidePos(engine::Vec3) override {}
    bool ShouldDigDuringBlock() const override { return true; }
    bool ShouldStopBlockEarly() const override { return false; }
    void SpawnSlideBackParticle() override {}

    // A reference, so the target must be alive whenever the ally is asked for it or for its
    // position.
    engine::SceneObject& m_Target;
    BlockOffer m_Offer;
    // Grows by one entry for each request and is never cleared, so its size is the number of
    // shield attacks asked for.
    std::vector<Level::TOD_PLATFORM> m_Scheduled;
};

// Platforms differ only in their position here; the other two fields are the same for all of them.
Level::TOD_PLATFORM Platform(float x, float y) { return Level::TOD_PLATFORM{x, y, 96.0f, {}}; }

// A chain with a single entry makes the decision predictable. The step on which the claw attack
// records that entry is the moment "Think" first decides.
TEST_F(EnchantressStatesTest, ThinkFirstDecidesAfterItsStartDelayAndTheMoveDelay)
{
    struct Case {
        const char* what;
        bool doubleSideOff;
        int decidesAfter;   // steps from entering "Think"; -1: never within the watch
    };
    // The first row expects 100 + 40 + 1 = 141: both delays run out in full and the decision comes
    // on the step after them.
    const Case cases[] = {
        {"a chained double punch", false, kStartDelaySteps + kMoveDelaySteps + 1},
        {"the double punch switched off", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enchantress& body = MakeThinking();
        // Written in both rows, false as well as true, so neither depends on what the shared
        // settings held before.
        EnchantressMoveSettings::Instance()->m_DEBUG_DontDoubleSideClawAttack = c.doubleSideOff;
        auto* think = dynamic_cast<E_Think*>(body.GetStateMachine()->GetState(Enchantress::kThink));
        auto* claw = dynamic_cast<E_ClawAttack*>(body.GetStateMachine()->GetState(Enchantress::kClawAttack));
        ASSERT_TRUE(think && claw);
        // The false means the chain does not loop, which is why it must be gone once its only
        // entry has been used.
        think->DoClawAttackChain({{ATTACK::DOUBLE_SIDE}, false});
        int decided = -1;
        // The watch of 200 steps reaches well past the expected 141, so -1 means the decision did
        // not come rather than that it came a little late.
        for (int step = 1; step <= 200 && decided < 0; ++step) {
            StepFixed();
            if (claw->m_LastAttack == ATTACK::DOUBLE_SIDE) decided = step;
        }
        EXPECT_EQ(decided, c.decidesAfter);
        if (decided > 0) {
            EXPECT_FALSE(think->m_CurClawAttackChain) << "a chain that does not loop ends after its last entry";
        }
        // The next round makes its own body and camera. Both old ones must be gone at once, or
        // CameraController::Instance() could still give the old camera.
        engine::DestroyImmediate(&body.GetObject());
        engine::DestroyImmediate(&CameraController::Instance()->GetObject());
    }
}

TEST_F(EnchantressStatesTest, ThinkPicksASideClawAttackOnceHerArmsRestAtTheirDefaults)
{
    // She is below the screen, so only attacks that burst in from the edges may start.
    Enchantress& body = MakeThinking();
    auto* claw = dynamic_cast<E_ClawAttack*>(body.GetStateMachine()->GetState(Enchantress::kClawAttack));
    ASSERT_TRUE(claw);
    // Being below the screen does not count against the arms: they are ready because they rest at
    // their defaults.
    ASSERT_TRUE(body.IsArmAbleToAttack(false) && body.IsArmAbleToAttack(true));
    // Ends on the first recorded pick, or after 200 steps, which is past the 141 the first
    // decision takes.
    for (int step = 0; step < 200 && claw->m_LastAttack == ATTACK::None; ++step) StepFixed();
    const std::set<ATTACK> sideAttacks{ATTACK::LEFT_SIDE, ATTACK::RIGHT_SIDE, ATTACK::DOUBLE_SIDE};
    // The pick is random, so any of the three side attacks passes; None or an up attack fails.
    EXPECT_TRUE(sideAttacks.count(claw->m_LastAttack)) << static_cast<int>(claw->m_LastAttack);
}

// Follows the left arm through its conditions: at rest, off screen, off screen but busy, and on
// its way home to a default that has moved with the lane.
TEST_F(EnchantressStatesTest, AnArmIsReadyOnlyAtItsDefaultPoseAndHeadsHomeAlongTheLane)
{
    using MOVE = EnchantressArm::MOVE;
    Enchantress& body = MakeThinking();
    EnchantressArm* left = body.Arm(false);
    EnchantressArm* right = body.Arm(true);
    ASSERT_TRUE(left && right);
    // The defaults mirror each other: 200 to either side at the same height, and angles 10 to
    // either side of 90.
    EXPECT_EQ(left->GetObject().LocalPosition(), (engine::Vec3{-200.0f, 32.0f, 0.0f}));
    EXPECT_EQ(right->GetObject().LocalPosition(), (engine::Vec3{200.0f, 32.0f, 0.0f}));
    EXPECT_FLOAT_EQ(left->GetObject().LocalRotation(), 80.0f);
    EXPECT_FLOAT_EQ(right->GetObject().LocalRotation(), 100.0f);

    // Pulled out to the left, past the screen edge (left edge 24, hand 80 more): a side attack may
    // burst in from there, an up attack may not.
    left->MoveToPosition(MOVE::worldMove, engine::Vec3{-100.0f, -168.0f, 0.0f}, 10000.0f);
    // One step is enough: at 10000 a second the arm covers 200 in 0.02 s, and it has about 164 to
    // go, from x 64 to -100. It must pass -56, the left edge at 24 less 80 for the hand.
    StepFixed();
    EXPECT_TRUE(left->IsOffscreen());
    EXPECT_TRUE(left->IsAbleToDoAttack(ATTACK::LEFT_SIDE));
    EXPECT_FALSE(left->IsAbleToDoAttack(ATTACK::LEFT_UP));
    // Asked without a particular attack, the arm must be at its default pose, so being off screen
    // does not help it here.
    EXPECT_FALSE(body.IsArmAbleToAttack(false));
    // Off screen but busy with a punch: not even a side attack.
    left->m_CurAsyncState = EnchantressArm::ASYNC_STATE::PUNCH_SIDE;
    EXPECT_FALSE(left->IsAbleToDoAttack(ATTACK::LEFT_SIDE));
    // Clears the punch set by hand above; otherwise the arm would still count as busy and could
    // not become ready at home.
    left->StopAsyncState();
    EXPECT_EQ(left->m_CurAsyncState, EnchantressArm::ASYNC_STATE::NONE);

    // On the way home the body takes the right lane: the arm's target shifts 32 right with it.
    body.SetCurHorizontalMovementState(Enchantress::HORIZONTAL_MOVEMENT_STATE::RIGHT);
    StepFixed();
    // The default of -200 plus the lane's 32 gives -168; the height stays at 32.
    EXPECT_EQ(left->m_MoveTo, (engine::Vec3{-168.0f, 32.0f, 0.0f}));
    // Up to 8 s for the way home. The call without an argument becomes true only at the default
    // pose.
    for (int step = 0; step < 400 && !left->IsAbleToDoAttack(); ++step) StepFixed();
    EXPECT_TRUE(left->IsAbleToDoAttack());
    // Compared exactly: the arm must land on the shifted default itself, not just near it.
    EXPECT_EQ(left->GetObject().LocalPosition(), (engine::Vec3{-168.0f, 32.0f, 0.0f}));
}

// Uses an arm on a bare object with no body, stepped by hand, so nothing else moves it between
// setting the angle and reading it.
TEST_F(EnchantressStatesTest, AnArmTurnsTheShortWayAndArrivesExactly)
{
    struct Case {
        float from, to, speed;
        float after;   // angle after one 0.02 s step
    };
    // At 128 degrees a second one step turns 2.56. From 350 to 10 the short way is +20, so 352.56;
    // from 10 to 350 it is -20, so 7.44. From 80 to 81 less than a step is left, so the arm stops
    // on the target instead of going past it to 82.56.
    const Case cases[] = {
        {80.0f, 100.0f, 128.0f, 82.56f},    // linear, short of the target
        {350.0f, 10.0f, 128.0f, 352.56f},   // across 360 the short way
        {10.0f, 350.0f, 128.0f, 7.44f},
        {80.0f, 81.0f, 128.0f, 81.0f},      // arrives exactly when closer than a step
    };
    engine::SceneObject& o = world.CreateObject("arm");
    EnchantressArm& arm = o.AddComponent<EnchantressArm>();
    arm.InitDefaults();
    for (const Case& c : cases) {
        o.SetLocalRotation(c.from);
        arm.RotateTo(EnchantressArm::RotateType::linear, c.to, c.speed);
        arm.Step(0.02f);
        EXPECT_NEAR(o.LocalRotation(), c.after, 1e-3f) << c.from << " to " << c.to;
        // The expected answer comes from the table: 82.56 is 17.44 short of 100 and so not there
        // yet, while 81 is exactly there. The plain difference ignores the wrap at 360, which is
        // harmless for these rows because none ends within a degree of its target across it.
        EXPECT_EQ(arm.IsAtRotTarget(1.0f), std::fabs(c.after - c.to) <= 1.0f);
    }
}

// UpAimPoint takes the hero, the arm and the camera's x and needs no world. The sideways limit is
// measured from the camera, the downward one from the arm.
TEST(E_ClawAttackTest, AnUpAttackAimsNoFurtherThanNinetyFromTheCameraNorLowerThanSixteenBelowTheArm)
{
    struct Case {
        const char* what;
        engine::Vec2 hero, arm;
        engine::Vec2 aim;
    };
    const float cameraX = 300.0f;
    // With the camera at 300 the aim's x stays between 210 and 390, so 500 becomes 390 and 100
    // becomes 210. With the arm at height 0 the aim goes no lower than -16, so -100 becomes -16
    // while -15 is kept.
    const Case cases[] = {
        {"within reach", {320.0f, 40.0f}, {200.0f, 0.0f}, {320.0f, 40.0f}},
        {"far right", {500.0f, 40.0f}, {200.0f, 0.0f}, {390.0f, 40.0f}},
        {"far left", {100.0f, 40.0f}, {400.0f, 0.0f}, {210.0f, 40.0f}},
        {"below the arm", {300.0f, -100.0f}, {200.0f, 0.0f}, {300.0f, -16.0f}},
        {"just within the drop", {300.0f, -15.0f}, {200.0f, 0.0f}, {300.0f, -15.0f}},
    };
    for (const Case& c : cases) {
        const engine::Vec2 aim = E_ClawAttack::UpAimPoint(c.hero, c.arm, cameraX);
        EXPECT_FLOAT_EQ(aim.x, c.aim.x) << c.what;
        EXPECT_FLOAT_EQ(aim.y, c.aim.y) << c.what;
    }
}

// The attack is held back while one arm is busy, then both arms go through it together: placed
// outside the screen, following, and punching on the same step.
TEST_F(EnchantressStatesTest, ADoubleAttackWaitsForBothArmsThenWindsBothUp)
{
    Enchantress& body = MakeThinking();
    EnchantressArm* left = body.Arm(false);
    EnchantressArm* right = body.Arm(true);
    auto* claw = dynamic_cast<E_ClawAttack*>(body.GetStateMachine()->GetState(Enchantress::kClawAttack));
    ASSERT_TRUE(left && right && claw);
    left->m_CurAsyncState = EnchantressArm::ASYNC_STATE::PUNCH_SIDE;   // still out from a punch
    // Set before the state change, so that the attack takes this one instead of making a pick of
    // its own.
    claw->m_ForcedAttack = ATTACK::DOUBLE_SIDE;
    body.ChangeState(Enchantress::kClawAttack);
    for (int step = 0; step < 5; ++step) StepFixed();
    EXPECT_TRUE(body.GetStateMachine()->IsInState(Enchantress::kClawAttack));
    // Five steps in, the state is active but the attack has not begun; m_HasStarted tells the two
    // apart.
    EXPECT_FALSE(claw->m_HasStarted);
    // A local move toward its original position: the free arm goes on heading home while the other
    // is awaited.
    EXPECT_EQ(right->m_CurrentMoveType, EnchantressArm::MOVE::localMove);
    EXPECT_EQ(right->m_MoveTo, right->GetOriginalPosition()) << "the free arm is not wound up alone";

    left->m_CurAsyncState = EnchantressArm::ASYNC_STATE::NONE;
    // A single step after the left arm is free both starts the attack and carries it through to
    // FOLLOW.
    StepFixed();
    ASSERT_TRUE(claw->m_HasStarted);
    // Below the screen the wind-up does not wait: both arms are placed just outside their screen
    // edges at once, pointing inward, and follow the hero's height there.
    EXPECT_EQ(claw->m_CurState, E_ClawAttack::STATE::FOLLOW);
    const CameraController& camera = *CameraController::Instance();
    const float cameraX = camera.GetObject().Position().x;
    // With the camera at 264 the arms stand at -56 and 584: 240 to the screen edge and 80 more for
    // the hand.
    EXPECT_FLOAT_EQ(left->GetObject().Position().x, cameraX - (camera.WIDTH + 80.0f));
    EXPECT_FLOAT_EQ(right->GetObject().Position().x, cameraX + (camera.WIDTH + 80.0f));
    // At angle 0 the left arm points right, and at 180 the right arm points left, both toward the
    // middle.
    EXPECT_FLOAT_EQ(left->GetObject().LocalRotation(), 0.0f);
    EXPECT_FLOAT_EQ(right->GetObject().LocalRotation(), 180.0f);
    EXPECT_TRUE(body.IsRidurTellOn(false) && body.IsRidurTellOn(true));
    EXPECT_EQ(body.ArmFollowLoopCount(), 2) << "one follow loop per arm, however long the left one took";

    // Both punch together once the double punch delay has run, and the machine goes back to "Think".
    const int delaySteps = static_cast<int>(std::ceil(EnchantressMoveSettings::Instance()->m_DoubleSidePunchDelay / 0.02f));
    for (int step = 0; step < delaySteps - 2; ++step) StepFixed();
    EXPECT_TRUE(body.GetStateMachine()->IsInState(Enchantress::kClawAttack));
    for (int step = 0; step < 3; ++step) StepFixed();
    EXPECT_TRUE(body.GetStateMachine()->IsInState(Enchantress::kThink));
    // The punches belong to the arms and go on after the state has ended, so they are checked
    // while she already thinks.
    EXPECT_EQ(left->m_CurAsyncState, EnchantressArm::ASYNC_STATE::PUNCH_SIDE);
    EXPECT_EQ(right->m_CurAsyncState, EnchantressArm::ASYNC_STATE::PUNCH_SIDE);
    // The arm remembers the double attack it came from, not the left side attack it looks like on
    // its own.
    EXPECT_EQ(left->asyncFromAttack, ATTACK::DOUBLE_SIDE);
    EXPECT_FALSE(body.IsRidurTellOn(false) || body.IsRidurTellOn(true));
    // The follow loops end with the wait and one grind loop per arm takes over, so the counts go
    // from two and none to none and two.
    EXPECT_EQ(body.ArmFollowLoopCount(), 0);
    EXPECT_EQ(body.ArmGrindLoopCount(), 2);
}

// Goes through TryRecoil as the fight does, with both arms free.
TEST_F(EnchantressStatesTest, ABigRecoilChainsSidePunchesRightFirst)
{
    Enchantress& body = MakeThinking();
    body.TryRecoil(true);
    auto* think = dynamic_cast<E_Think*>(body.GetStateMachine()->GetState(Enchantress::kThink));
    // The chain is optional, so it must be seen to exist before it is read.
    ASSERT_TRUE(think && think->m_CurClawAttackChain);
    EXPECT_EQ(think->m_CurClawAttackChain->clawAttacks, (std::vector<ATTACK>{ATTACK::RIGHT_SIDE, ATTACK::LEFT_SIDE}));
    EXPECT_TRUE(think->m_CurClawAttackChain->loops);
    // The chain is only set up here; its first punch is still to come.
    EXPECT_EQ(think->m_NextClawAttackIndex, 0);
}

// Calls the chaining step directly, with each arm marked busy or free by hand, so the order
// depends on the arms alone.
TEST_F(EnchantressStatesTest, TheChainAfterABigRecoilStartsWithTheFreeArm)
{
    struct Case {
        const char* what;
        bool leftBusy;
        bool rightBusy;
        ATTACK first;
    };
    // The left arm leads only when it is free and the right one is not; with both busy the order
    // falls back to the right one first.
    const Case cases[] = {
        {"both free: the right first", false, false, ATTACK::RIGHT_SIDE},
        {"only the right out: the left first", false, true, ATTACK::LEFT_SIDE},
        {"only the left out: the right first", true, false, ATTACK::RIGHT_SIDE},
        {"both out: the right first", true, true, ATTACK::RIGHT_SIDE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enchantress& body = MakeThinking();
        body.Arm(false)->m_CurAsyncState = c.leftBusy ? EnchantressArm::ASYNC_STATE::PUNCH_SIDE : EnchantressArm::ASYNC_STATE::NONE;
        body.Arm(true)->m_CurAsyncState = c.rightBusy ? EnchantressArm::ASYNC_STATE::PUNCH_SIDE : EnchantressArm::ASYNC_STATE::NONE;
        body.ChainClawAttacksAfterRecoil();
        auto* think = dynamic_cast<E_Think*>(body.GetStateMachine()->GetState(Enchantress::kThink));
        ASSERT_TRUE(think && think->m_CurClawAttackChain);
        // Only the first entry is checked, as that is what the arms decide.
        EXPECT_EQ(think->m_CurClawAttackChain->clawAttacks.front(), c.first);
        engine::DestroyImmediate(&body.GetObject());
        engine::DestroyImmediate(&CameraController::Instance()->GetObject());
    }
}


// Each row makes an on-screen body, offers it three platforms through the ally and watches "Think"
// for a request. The state she then enters must fit the platform she asked for.
TEST_F(EnchantressStatesTest, AShieldAttackTakesTheLowestRowOfPlatformsWhoseArmIsFree)
{
    // Left-side platforms are blocked at their right end (32 here), right-side ones at their left
    // end (494): left of the camera's x the left arm attacks, right of it the right arm.
    struct Case {
        const char* what;
        bool rightArmBusy;
        bool offered;
        bool switchedOff;
        std::set<float> scheduledY;   // empty: no shield attack
        // In a row that does expect a platform, None means that either side may be attacked.
        ATTACK attack;
    };
    // The first row accepts two heights because the platforms at -300 and -290 count as one row,
    // and either may be picked. With the right arm busy the one at -290 drops out, leaving the
    // left one.
    const Case cases[] = {
        {"the lowest row: one left, one right", false, true, false, {-300.0f, -290.0f}, ATTACK::None},
        {"the right arm busy: only the left platform", true, true, false, {-300.0f}, ATTACK::LEFT_SIDE},
        {"the ally offers nothing", false, false, false, {}, ATTACK::None},
        {"the switch keeps her from the ally", false, true, true, {}, ATTACK::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enchantress& body = MakeOnScreen();
        EnchantressMoveSettings& settings = *EnchantressMoveSettings::Instance();
        // No minimum wait and a chance of 100 take the timing and the luck out of the decision, so
        // a missing shield attack is due to the row's own condition.
        settings.m_MinFramesBetweenVeravaAttack = 0;
        settings.m_AttackRavadaVuzaziChance = 100;
        settings.m_DEBUG_DontAttackVerava = c.switchedOff;
        engine::SceneObject& target = world.CreateObject("block target");
        OfferingAlly ally(target);
        ally.m_Offer.ok = c.offered;
        // One platform high on the right and two low ones, left and right. The high one must never
        // be picked, whatever the arms are doing.
        ally.m_Offer.platforms = {Platform(430.0f, -100.0f), Platform(0.0f, -300.0f), Platform(430.0f, -290.0f)};
        for (int i = 0; i < 100 && !(body.IsArmAbleToAttack(false) && body.IsArmAbleToAttack(true)); ++i) StepFixed();
        // Marked busy only after the wait above, which needs both arms ready to end early.
        if (c.rightArmBusy) body.Arm(true)->m_CurAsyncState = EnchantressArm::ASYNC_STATE::PUNCH_SIDE;
        E_ClawAttack& claw = Claw(body);
        // Also ends when she leaves "Think" for another attack, which is how the rows without a
        // shield attack may finish.
        for (int step = 0; step < 200 && ally.m_Scheduled.empty() && body.GetStateMachine()->IsInState(Enchantress::kThink); ++step) StepFixed();
        if (c.scheduledY.empty()) {
            EXPECT_TRUE(ally.m_Scheduled.empty());
            EXPECT_NE(body.CurMovementState(), Enchantress::VER_MOVE_STATE::ATTACKING_VERAVA);
        } else {
            // Exactly one request; the lines below read its platform and stop here if there is
            // none.
            ASSERT_EQ(ally.m_Scheduled.size(), 1u);
            const Level::TOD_PLATFORM& p = ally.m_Scheduled[0];
            EXPECT_EQ(c.scheduledY.count(p.y), 1u) << p.y;
            EXPECT_EQ(body.CurMovementState(), Enchantress::VER_MOVE_STATE::ATTACKING_VERAVA);
            EXPECT_TRUE(body.GetStateMachine()->IsInState(Enchantress::kClawAttack));
            // The platforms offered lie at x 0 and 430, so any limit between the two tells the
            // sides apart.
            const ATTACK side = p.x > 200.0f ? ATTACK::RIGHT_SIDE : ATTACK::LEFT_SIDE;
            if (c.attack != ATTACK::None) {
                EXPECT_EQ(side, c.attack);
            }
            EXPECT_EQ(claw.m_CurAttack, side);
            // Since the last attack stays at None, a shield attack does not keep the next claw
            // pick from using the same side.
            EXPECT_EQ(claw.m_LastAttack, ATTACK::None) << "a shield attack is no claw pick";
            // The arm follows the ally's block target during a shield attack instead of the hero.
            EXPECT_EQ(claw.Target.Get(), &target);
        }
        engine::DestroyImmediate(&body.GetObject());
        engine::DestroyImmediate(&CameraController::Instance()->GetObject());
        // The target goes too, so that the next row starts with only its own.
        engine::DestroyImmediate(&target);
    }
}

// Takes one left side attack through its whole course: wind-up, wait outside the edge, punch, and
// the return to "Think".
TEST_F(EnchantressStatesTest, ASideAttackWindsUpWaitsOutsideThenPunchesAfterItsDelay)
{
    Enchantress& body = MakeOnScreen();
    const EnchantressMoveSettings& settings = *EnchantressMoveSettings::Instance();
    EnchantressArm& arm = *body.Arm(false);
    for (int i = 0; i < 100 && !arm.IsAbleToDoAttack(); ++i) StepFixed();
    E_ClawAttack& claw = Claw(body);
    claw.m_ForcedAttack = ATTACK::LEFT_SIDE;
    // Read before the attack begins, since the wind-up is measured from where the arm rested.
    const engine::Vec3 home = arm.GetObject().LocalPosition();
    body.ChangeState(Enchantress::kClawAttack);
    StepFixed();
    // Wound up 120 back along its own axis, shaking, the hand announcing the drill.
    EXPECT_EQ(claw.m_CurState, E_ClawAttack::STATE::TELEGRAPHING);
    EXPECT_NEAR((arm.m_MoveTo - (home + arm.m_ArmDirectionReversed() * 120.0f)).Length(), 0.0f, 1e-3f);
    EXPECT_TRUE(arm.m_UpdateShake);
    EXPECT_EQ(arm.m_HandAnim, EnchantressArm::kHandIdleDrill);
    // No hero in this world: an object stands in as the height to follow.
    engine::SceneObject& hero = world.CreateObject("hero stand-in");
    hero.SetPosition(engine::Vec3{300.0f, -20.0f, 0.0f});
    // Set only after the state has been entered and has started, and before the wait that follows
    // the target's height.
    claw.Target = &hero;
    // On screen the wind-up lasts its delay (and the arm's arrival); then it waits outside the edge.
    const int windUp = [&] {
        // Gives the step on which the wait begins. If it never does, the -1 fails the lower bound
        // checked below.
        for (int step = 1; step <= 400; ++step) {
            StepFixed();
            if (claw.m_CurState == E_ClawAttack::STATE::FOLLOW) return step;
        }
        return -1;
    }();
    // Only a lower bound, because the arm's arrival may make the wind-up longer. One is taken off
    // for the step already run above: a delay of 1.0 s is 50 steps, so at least 49 are left.
    EXPECT_GE(windUp, static_cast<int>(settings.m_SidePunchWindUpDelay / 0.02f) - 1);
    EXPECT_FALSE(arm.m_UpdateShake);
    EXPECT_EQ(arm.m_CurrentMoveType, EnchantressArm::MOVE::worldFollowY);
    // The height followed is not the target's own but an offset from it, here measured from -20.
    EXPECT_NEAR(arm.GetObject().Position().y, -20.0f + settings.m_SidePunchFollowOffsetY, 0.1f);
    // 264 - 320 = -56, the same place outside the left edge that a double attack uses.
    EXPECT_FLOAT_EQ(arm.GetObject().Position().x, CameraController::Instance()->GetObject().Position().x - (240.0f + 80.0f));
    EXPECT_TRUE(body.IsRidurTellOn(false));
    // The tell belongs to the attacking side alone.
    EXPECT_FALSE(body.IsRidurTellOn(true));
    // The punch comes after the side punch delay and the machine goes back to "Think" at once.
    const int delay = [&] {
        // Counts from the start of the wait to the step on which the state is left.
        for (int step = 1; step <= 400; ++step) {
            StepFixed();
            if (!body.GetStateMachine()->IsInState(Enchantress::kClawAttack)) return step;
        }
        return -1;
    }();
    // The punch must come neither early nor late by more than one step; a -1 from the loop fails
    // as well.
    EXPECT_NEAR(delay, settings.m_SidePunchDelay / 0.02f, 1.0f);
    EXPECT_TRUE(body.GetStateMachine()->IsInState(Enchantress::kThink));
    // The state has ended, yet the arm is still punching: from here on the punch runs by itself.
    EXPECT_EQ(arm.m_CurAsyncState, EnchantressArm::ASYNC_STATE::PUNCH_SIDE);
    EXPECT_EQ(arm.asyncFromAttack, ATTACK::LEFT_SIDE);
    EXPECT_FALSE(body.IsRidurTellOn(false));
    EXPECT_FALSE(claw.Target) << "the follow target goes with the state";
}

// The same big recoil meets two attacks, and only the attack under way decides whether she goes
// back to "Think".
TEST_F(EnchantressStatesTest, ABigRecoilCallsOffAnUpAttackStillAimingButNotAPunchUnderWay)
{
    struct Case {
        const char* what;
        ATTACK attack;
        int steps;          // into the attack when the recoil comes
        bool calledOff;
    };
    // The up attack is hit after 2 steps and the side attack after 60. Both must still be in the
    // claw state at that point.
    const Case cases[] = {
        {"an up attack winding up", ATTACK::LEFT_UP, 2, true},
        {"a side attack, even winding up", ATTACK::LEFT_SIDE, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enchantress& body = MakeOnScreen();
        EnchantressArm& arm = *body.Arm(false);
        for (int i = 0; i < 100 && !arm.IsAbleToDoAttack(); ++i) StepFixed();
        E_ClawAttack& claw = Claw(body);
        claw.m_ForcedAttack = c.attack;
        body.ChangeState(Enchantress::kClawAttack);
        StepFixed(c.steps);
        // Without this the first row could pass merely because the attack had already ended by
        // itself.
        ASSERT_TRUE(body.GetStateMachine()->IsInState(Enchantress::kClawAttack));
        body.TryRecoil(true);   // the flames: always big
        EXPECT_EQ(body.GetStateMachine()->IsInState(Enchantress::kThink), c.calledOff);
        if (c.calledOff) {
            // Calling the attack off must also let go of the arm: no action of its own left, its
            // target set to home and the hand open again.
            EXPECT_FALSE(arm.IsAsync());
            EXPECT_EQ(arm.m_MoveTo, arm.GetOriginalPosition()) << "the arm heads home";
            EXPECT_EQ(arm.m_HandAnim, EnchantressArm::kHandIdleOpen);
        }
        engine::DestroyImmediate(&body.GetObject());
        engine::DestroyImmediate(&CameraController::Instance()->GetObject());
    }
}

// A crystal attack holding something in the left arm's hand.
class HoldingState : public EnchantressState {
public:
    using EnchantressState::EnchantressState;
    // Answers to the crystal attack's key, so the body takes it for that attack when it asks which
    // state is current.
    std::string_view Key() const override { return Enchantress::kCrystalAttack; }
    EnchantressArm* HoldingArm() const override { return m_Arm; }
    // Counts the calls, so the test can tell one release from none or from several.
    void OnHoldingArmStopped() override { ++m_Dropped; }
    EnchantressArm* m_Arm = nullptr;
    int m_Dropped = 0;
};

// Both arms are busy with the same recoil from a shot, so the only difference between them is
// which one the state says it holds with.
TEST_F(EnchantressStatesTest, ABigRecoilStopsTheArmHoldingACrystalAndItsHoldIsLetGo)
{
    Enchantress& body = MakeOnScreen();
    EnchantressArm& left = *body.Arm(false);
    EnchantressArm& right = *body.Arm(true);
    for (int i = 0; i < 100 && !(left.IsAbleToDoAttack() && right.IsAbleToDoAttack()); ++i) StepFixed();
    // Lives on the test's stack, so the machine has to be out of it before the test ends; the
    // recoil's return to "Think" sees to that.
    HoldingState crystal(body);
    crystal.m_Arm = &left;
    // Gives each arm an action to be stopped; with idle arms the checks at the end would show
    // nothing.
    left.AsyncRecoilFromShootCrystal();
    right.AsyncRecoilFromShootCrystal();
    body.GetStateMachine()->OverrideState(&crystal);   // the crystal attack itself is not registered here
    body.TryRecoil(true);
    EXPECT_TRUE(body.GetStateMachine()->IsInState(Enchantress::kThink));
    // Once exactly: the state is told a single time that its arm was stopped.
    EXPECT_EQ(crystal.m_Dropped, 1);
    EXPECT_FALSE(left.IsAsync()) << "the holding arm is stopped";
    EXPECT_EQ(left.m_MoveTo, left.GetOriginalPosition());
    EXPECT_TRUE(right.IsAsync()) << "the other arm goes on";
}
} // namespace
