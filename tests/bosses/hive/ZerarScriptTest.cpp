// The partner bug's core: its two-position flight, the pause-aware waits, the reset that stops
// them, blocked hits and the stun entry, the telegraph freeze and the defeat drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bosses/hive/ZerarFlight.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"

namespace {

// One step from rest per case. The ideal position first moves toward the target by at most the
// cap, then the visible one covers a share of the gap to it. For the plain case the target is 50
// away, so 3 of 50 gives (1.8, 2.4), and a fifth of that gives (0.36, 0.48).
TEST(ZerarFlightTest, TheIdealPositionIsCappedAndTheVisibleOneEasesAfterIt)
{
    struct Case {
        const char* what;
        ZerarFlight::Inputs in;
        engine::Vec3 start;
        engine::Vec3 wantUnlerped, wantVisible;
    };
    ZerarFlight::Inputs plain;
    plain.target = {30.0f, 40.0f, 0.0f};
    // About 2.24 away, less than the cap of 3, so the ideal position lands on the target and
    // doesn't overshoot.
    ZerarFlight::Inputs near = plain;
    near.target = {1.0f, 2.0f, 0.0f};
    // Here the axes are capped apart from each other: x goes 3 and y goes 8, where a straight line
    // would split one cap between them. The visible y then covers 0.4 of 8, which is 3.2.
    ZerarFlight::Inputs boomerang = plain;   // vertical 8, horizontal 3; horizontal ease 1, vertical 0.4
    boomerang.flyingToBossForBoomerang = true;
    // Snapping takes y straight to the target in both positions, past cap and ease, while x keeps
    // the boomerang values.
    ZerarFlight::Inputs snap = boomerang;
    snap.snapY = true;
    // The ideal position moves as in the plain case; the difference is in the ease, 0.4 of 1.8
    // giving 0.72 sideways.
    ZerarFlight::Inputs net = plain;         // horizontal 0.4, vertical 0.2
    net.netSwooping = true;
    const std::vector<Case> cases = {
        {"straight line by 3", plain, {}, {1.8f, 2.4f, 0.0f}, {0.36f, 0.48f, 0.0f}},
        {"within reach", near, {}, {1.0f, 2.0f, 0.0f}, {0.2f, 0.4f, 0.0f}},
        {"boomerang approach", boomerang, {}, {3.0f, 8.0f, 0.0f}, {3.0f, 3.2f, 0.0f}},
        {"snapped y", snap, {}, {3.0f, 40.0f, 0.0f}, {3.0f, 40.0f, 0.0f}},
        {"net swoop", net, {}, {1.8f, 2.4f, 0.0f}, {0.72f, 0.48f, 0.0f}},
    };
    for (const Case& c : cases) {
        // Both positions start equal, so the visible move comes from this step alone and not from
        // an older gap.
        ZerarFlight::State s{c.start, c.start};
        ZerarFlight::Step(s, c.in);
        EXPECT_NEAR(s.unlerped.x, c.wantUnlerped.x, 1e-4f) << c.what;
        EXPECT_NEAR(s.unlerped.y, c.wantUnlerped.y, 1e-4f) << c.what;
        EXPECT_NEAR(s.visible.x, c.wantVisible.x, 1e-4f) << c.what;
        EXPECT_NEAR(s.visible.y, c.wantVisible.y, 1e-4f) << c.what;
    }
    // Standing on the target must give back the same value, and a target below must be approached
    // downward, by the step and not past it.
    EXPECT_FLOAT_EQ(ZerarFlight::Toward(5.0f, 5.0f, 3.0f), 5.0f);
    EXPECT_FLOAT_EQ(ZerarFlight::Toward(0.0f, -10.0f, 3.0f), -3.0f);
}

// Runs Zerar with no boss object: the calls it would make to the boss go to the m_Boss hooks, and
// two of these are replaced here by counters.
class ZerarScriptTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // The fixed step is global to the engine, so the old value is kept and TearDown puts it
        // back for the tests that run later. The step counts expected here hold for 0.02 s.
        savedStep = engine::Time::FixedDeltaTime();
        engine::Time::SetFixedDeltaTime(0.02);
        engine::SceneObject& o = world.CreateObject("Zerar");
        o.SetPosition(engine::Vec3{100.0f, 50.0f, 0.0f});
        body = &o.AddComponent<engine::Rigidbody>();
        // Without gravity, a change of position or velocity comes from Zerar's own code.
        body->SetGravityScale(0.0f);
        zerar = &o.AddComponent<ZerarScript>();
        zerar->m_Boss.tryDistress = [this] { ++distress; };
        zerar->m_Boss.bugLoverHasHurtZerar = [this] { ++hurt; };
        StepFixed();
    }
    void TearDown() override { engine::Time::SetFixedDeltaTime(savedStep); }

    // Steps until the routine ends; pauseAt/resumeAt count steps from its start.
    int StepsOf(engine::Routine routine, int pauseAt = -1, int resumeAt = -1)
    {
        done = false;
        // Started on Zerar itself, so its pause and its reset act on the routine as they do in a
        // fight.
        zerar->StartRoutine(Wrap(std::move(routine)));
        int steps = 0, unpaused = 0;
        while (!done && steps < 500) {
            // The pause is applied before the step of that number is counted. With 20 and 60,
            // steps 0 to 19 give 20 unpaused steps, 20 to 59 give none and 60 to 90 give 31, which
            // makes 51. The default of -1 matches no step.
            if (steps == pauseAt) zerar->OnDeactivate();
            if (steps == resumeAt) zerar->OnReactivate();
            if (!zerar->IsPaused) ++unpaused;
            StepFixed();
            ++steps;
        }
        // Paused runs report the unpaused steps, so they compare directly with the plain ones. A
        // plain routine that doesn't end gives 500, the loop's limit.
        return pauseAt >= 0 ? unpaused : steps;
    }
    // Sets done after the inner routine has run to its end. If the wrapper is stopped while it
    // waits, done stays false, which is what the reset test relies on.
    engine::Routine Wrap(engine::Routine inner)
    {
        co_await std::move(inner);
        done = true;
    }

    double savedStep = 0.02;
    engine::Rigidbody* body = nullptr;
    ZerarScript* zerar = nullptr;
    bool done = false;
    int distress = 0, hurt = 0;
};

TEST_F(ZerarScriptTest, WaitsOfAQuarterHalfAndWholeSecondLastThirteenTwentyFiveAndFiftyOneSteps)
{
    // A quarter second is 12.5 steps and takes 13, half a second takes 25, and a whole second
    // takes one more than its 50. Timings elsewhere that add up such waits need these exact
    // counts.
    const std::vector<std::pair<float, int>> cases = {{0.25f, 13}, {0.5f, 25}, {1.0f, 51}};
    for (const auto& [seconds, steps] : cases) EXPECT_EQ(StepsOf(zerar->WaitForSecondsOrWhilePaused(seconds)), steps) << seconds;
    EXPECT_EQ(StepsOf(zerar->WaitForFramesOrWhilePaused(7)), 7);
    // Paused in the middle of a second, resumed later: still 51 unpaused steps.
    EXPECT_EQ(StepsOf(zerar->WaitForSecondsOrWhilePaused(1.0f), 20, 60), 51);
    // Three steps before the pause and four after it make the seven frames; the seven paused ones
    // between don't count.
    EXPECT_EQ(StepsOf(zerar->WaitForFramesOrWhilePaused(7), 3, 10), 7);
}

TEST_F(ZerarScriptTest, AResetStopsTheWaitsRunningOnZerar)
{
    done = false;
    // This flag is what holds WaitUntilIsFree back, as the three steps below show.
    zerar->Boomerang = true;
    zerar->StartRoutine(Wrap(zerar->WaitUntilIsFree()));
    StepFixed(3);
    EXPECT_FALSE(done);
    zerar->Reset();
    EXPECT_FALSE(zerar->Boomerang);
    // The reset has cleared the flag, so a wait still running could now finish. That done stays
    // false shows the routine was stopped and not merely let go.
    StepFixed(3);
    EXPECT_FALSE(done);
    EXPECT_FLOAT_EQ(zerar->m_FlySpeed, 3.0f);
    EXPECT_TRUE(zerar->m_AutoUpdateMovement);
}

TEST_F(ZerarScriptTest, DistanceToTargetIgnoresDepth)
{
    // The offset from (100, 50) is 3 and 4, so the distance is exactly 5 and the depth of 500 must
    // not add to it. The limit is inclusive: 5.0 passes, 4.9 doesn't.
    zerar->m_TargetPos = {103.0f, 54.0f, 500.0f};
    EXPECT_TRUE(zerar->DistanceToTarget(5.0f));
    EXPECT_FALSE(zerar->DistanceToTarget(4.9f));
}

TEST_F(ZerarScriptTest, EveryHitIsBlockedOnlyAStunnableOneStunsAndEachSpoilsTheFeat)
{
    Enemy::TakeHitData hit;
    zerar->OnTakeHit(&hit);
    EXPECT_TRUE(hit.blocked);
    EXPECT_FALSE(zerar->IsStunned());
    EXPECT_EQ(distress, 0);
    EXPECT_EQ(hurt, 1);

    // Stunnable from here on. The first hit came without this flag and was blocked with no stun
    // and no distress call, yet it already counted as hurt.
    zerar->m_CanStun = true;
    Enemy::TakeHitData second;
    zerar->OnTakeHit(&second);
    EXPECT_TRUE(second.blocked);
    EXPECT_TRUE(zerar->IsStunned());
    EXPECT_EQ(distress, 1);
    EXPECT_EQ(hurt, 2);

    Enemy::TakeHitData third;
    // Set again on purpose: even when stunnable, a Zerar that is already stunned must not call for
    // distress a second time, while the hurt count still goes up.
    zerar->m_CanStun = true;
    zerar->OnTakeHit(&third);
    EXPECT_TRUE(third.blocked);
    EXPECT_EQ(distress, 1);
    EXPECT_EQ(hurt, 3);
    // The stun lasts until Zerar is down on the ground (this one has no ground to land on).
    StepFixed(60);
    EXPECT_TRUE(zerar->IsStunned());
}

TEST_F(ZerarScriptTest, ADiveTelegraphFreezesZerarItsBobAndItsTimer)
{
    zerar->Reset();
    zerar->m_FlyToTarget = true;
    zerar->m_TargetPos = {200.0f, 50.0f, 0.0f};
    // A shake timer of 5 freezes four steps. The fifth uses it up and already moves, so the timer
    // goes up by one there.
    zerar->m_Idle_ShakeTimer = 5;
    // Read after the reset and before the first step, so the checks compare with the value the
    // freeze has to hold.
    const int timer = zerar->m_Timer;
    const float x = zerar->GetObject().Position().x;
    StepFixed(4);
    EXPECT_EQ(zerar->m_Timer, timer);
    EXPECT_FLOAT_EQ(zerar->m_Idle_BobTimer, 0.0f);
    EXPECT_FLOAT_EQ(zerar->GetObject().Position().x, x);
    StepFixed();
    EXPECT_EQ(zerar->m_Timer, timer + 1);
    EXPECT_GT(zerar->GetObject().Position().x, x);
    EXPECT_EQ(zerar->GetFacingDir(), 1);
}

TEST_F(ZerarScriptTest, PausingHoldsTheBodyAndResumingRestoresIt)
{
    // Starts from a moving, non-kinematic body, the opposite of the paused state, so that the
    // resume has something to restore in both the flag and the velocity.
    body->SetKinematic(false);
    body->SetVelocity({5.0f, -3.0f});
    zerar->OnDeactivate();
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FLOAT_EQ(body->Velocity().x, 0.0f);
    zerar->OnReactivate();
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_FLOAT_EQ(body->Velocity().x, 5.0f);
    EXPECT_FLOAT_EQ(body->Velocity().y, -3.0f);
}

TEST_F(ZerarScriptTest, AfterTheBossFallsZerarDriftsUpAndAwayWithItsHitsOff)
{
    for (const bool right : {true, false}) {
        // Facing is set before OnDeath because the drift goes the other way: facing right gives
        // -20 sideways, facing left 20, and both rise at 20.
        zerar->SetFacing(right);
        zerar->OnDeath();
        EXPECT_TRUE(body->IsKinematic());
        EXPECT_FLOAT_EQ(body->Velocity().x, right ? -20.0f : 20.0f) << right;
        EXPECT_FLOAT_EQ(body->Velocity().y, 20.0f);
        // The automatic facing and turn clip must be off, or a drift backwards could turn Zerar
        // round.
        EXPECT_FALSE(zerar->m_AutoUpdateFacing);
        EXPECT_FALSE(zerar->m_AutoUpdateTurnAnim);
    }
}

} // namespace

TEST(ZerarBoomerangArcTest, TheArcTurnsNineDegreesAStepForSeventeenStepsThenFliesBackAndStops)
{
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "thrown right" : "thrown left");
        // The 12 is the decel time: the number of steps after the bend at which the end clip is
        // due, checked further down.
        ZerarFlight::BoomerangArc arc(right, 12);
        const float side = right ? 1.0f : -1.0f;
        // Far from the edge it flies straight at speed 9.
        EXPECT_EQ(arc.Step(200.0f), ZerarFlight::BoomerangArc::Event::NONE);
        EXPECT_FLOAT_EQ(arc.dirVec.x, side);
        EXPECT_FLOAT_EQ(arc.speed, 9.0f);
        int turning = 0;
        float minSpeed = arc.speed;
        int acceleratedAt = -1;
        // Held at 50 from the edge the arc bends, and the timer leaving 0 marks the end of the
        // bend. At nine degrees a step, seventeen steps make at most 153, so the exact reverse
        // direction checked afterwards isn't reached by turning alone.
        while (arc.hasFinishedBendTimer == 0 && turning < 40) {
            arc.Step(50.0f);
            ++turning;
            // Holds for both throws, so the two arcs are mirrored left to right and neither dips.
            // The small tolerance allows for rounding near level flight.
            EXPECT_GE(arc.dirVec.y, -1e-4f) << "it turns upward, step " << turning;
            // Keeps the first step on which the flag shows; it stays set afterwards and would
            // otherwise move the number on.
            if (acceleratedAt < 0 && arc.hasStartedAccelerating) acceleratedAt = turning;
            minSpeed = std::min(minSpeed, arc.speed);
        }
        EXPECT_EQ(turning, 17);
        EXPECT_EQ(acceleratedAt, 7);
        EXPECT_LT(minSpeed, 6.0f);
        EXPECT_FLOAT_EQ(arc.dirVec.x, -side);
        EXPECT_FLOAT_EQ(arc.dirVec.y, 0.0f);
        // The end clip comes at the decel time; then it slows to a stop.
        int steps = 0;
        bool endClip = false;
        ZerarFlight::BoomerangArc::Event e = ZerarFlight::BoomerangArc::Event::NONE;
        // STOPPED ends the loop, and the limit of 200 ends it for an arc that keeps flying; the
        // event check afterwards tells the two apart.
        while (e != ZerarFlight::BoomerangArc::Event::STOPPED && steps < 200) {
            e = arc.Step(500.0f);
            if (e == ZerarFlight::BoomerangArc::Event::END_CLIP) {
                endClip = true;
                EXPECT_EQ(arc.hasFinishedBendTimer, 12);
            }
            ++steps;
        }
        EXPECT_TRUE(endClip);
        EXPECT_EQ(e, ZerarFlight::BoomerangArc::Event::STOPPED);
        EXPECT_LT(arc.speed, 0.1f);
    }
}
