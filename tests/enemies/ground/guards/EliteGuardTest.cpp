#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/GuardTestSupport.hpp"
#include "enemies/ground/guards/EliteGuard.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr int kEliteReenterFrames = 9;
constexpr int kEliteDecideFrom = 51;
constexpr float kEliteStopEarlyBefore = 0.85f;

// Guards hovering in a still view over a wide level; the hero far off.
class EliteGuardTest : public GuardViewTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        EliteGuard::RegisterTemplates();
        SetUpGuardView();
        camera.m_FloatPosition = camera.GetObject().Position();
        level.m_Width = 100;   // 1600 wide, from x 0
        engine::Random::InitState(75);
    }
    EliteGuard& Guard(engine::Vec2 at = {200.0f, 150.0f})
    {
        engine::SceneObject& o = engine::Templates::Instantiate(EliteGuard::kTemplate, {at.x, at.y, 0.0f});
        EliteGuard& g = *o.GetComponent<EliteGuard>();
        g.enemy->Init(&level, false);
        StepFixed();
        return g;
    }
    static bool In(const EliteGuard& g, std::string_view state) { return g.stateMachine->IsInState(state); }
};
} // namespace

// Two guards within 12 of each other: the lower enemy id moves forward at once, the other keeps out
// of "moveForward" from idle however long it waits there.
TEST_F(EliteGuardTest, CrowdedGuardsLeaveByEnemyId)
{
    EliteGuard& first = Guard({200.0f, 150.0f});
    EliteGuard& second = Guard({208.0f, 150.0f});
    ASSERT_LT(first.enemy->m_Id, second.enemy->m_Id);
    HeroAt({260.0f, 150.0f});
    first.isAggroed = second.isAggroed = true;
    bool secondMovedForward = false;
    bool firstMovedForward = false;
    for (int i = 0; i < 80; ++i) {
        second.GetObject().SetPosition(first.GetObject().Position() + engine::Vec3{8.0f, 0.0f, 0.0f});
        StepFixed();
        firstMovedForward = firstMovedForward || In(first, "moveforward");
        secondMovedForward = secondMovedForward || In(second, "moveforward");
        if (!In(second, "idle")) second.stateMachine->ChangeState("idle");
    }
    EXPECT_TRUE(firstMovedForward);
    EXPECT_FALSE(secondMovedForward);
}

// Out past a screen edge it speeds forward and keeps going 9 steps after coming back in before it
// bobs again.
TEST_F(EliteGuardTest, BackInsideTheScreenItFliesOnForNineSteps)
{
    EliteGuard& g = Guard({camera.GetScreenLeft() + 5.0f, 150.0f});
    g.enemy->Flip(true);
    auto& idle = static_cast<EliteGuard::Idle&>(*g.stateMachine->GetCurrentState());
    StepFixed();
    EXPECT_EQ(idle.timer_reenter, kEliteReenterFrames);
    EXPECT_GT(g.GetVelocity().x, 0.0f);
    g.GetObject().SetPosition(engine::Vec3{camera.GetScreenLeft() + 40.0f, 150.0f, 0.0f});
    StepFixed();
    EXPECT_EQ(idle.timer_reenter, kEliteReenterFrames - 1);
    StepFixed(kEliteReenterFrames - 1);
    EXPECT_EQ(idle.timer_reenter, 0);
}

// A guard that has not noticed the hero bobs in place and never turns, never leaves idle.
TEST_F(EliteGuardTest, ANotAggroedGuardNeverTurns)
{
    EliteGuard& g = Guard();
    g.enemy->Flip(true);
    HeroAt({g.GetObject().Position().x - 600.0f, 150.0f});   // behind, outside its reacting zone
    StepFixed(120);
    EXPECT_FALSE(g.isAggroed);
    EXPECT_TRUE(g.enemy->m_GoingRight);
    EXPECT_TRUE(In(g, "idle"));
    EXPECT_LT(std::abs(g.GetVelocity().x), 1.0f);
}

// Aggroed and near the hero it decides only from its 51st step in idle.
TEST_F(EliteGuardTest, AnAggroedGuardDecidesFromItsFiftyFirstIdleStep)
{
    EliteGuard& g = Guard();
    HeroAt({g.GetObject().Position().x + 100.0f, 150.0f + 60.0f});
    g.isAggroed = true;
    g.stateMachine->ChangeState("idle");
    int steps = 0;
    while (In(g, "idle") && steps < 200) StepFixed(), ++steps;
    EXPECT_GE(steps, kEliteDecideFrom);
    EXPECT_TRUE(g.enemy->m_GoingRight) << "it faced the hero";
}

// The hero above the guard for two steps in "moveForward" sends it into "quickreverse", unless the
// screen edge is within 64 behind; the reverse settles at 20 away from its facing and idles.
TEST_F(EliteGuardTest, AHeroAboveForTwoStepsSendsItIntoQuickReverse)
{
    struct Case {
        const char* what;
        float x;
        bool reverses;
    };
    const Case cases[] = {{"in the open", 200.0f, true}, {"its back to the screen edge", camera.GetScreenLeft() + 40.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EliteGuard& g = Guard({c.x, 150.0f});
        g.isAggroed = true;
        HeroAt({c.x + 20.0f, 150.0f + 40.0f});
        g.stateMachine->ChangeState("moveForward");
        ASSERT_TRUE(g.enemy->m_GoingRight);
        g.OnEnemyFixedUpdate();
        EXPECT_TRUE(In(g, "moveforward")) << "one step above";
        g.OnEnemyFixedUpdate();
        EXPECT_EQ(In(g, "quickreverse"), c.reverses);
        if (c.reverses) {
            int steps = 0;
            while (In(g, "quickreverse") && steps < 100) g.OnEnemyFixedUpdate(), ++steps;
            EXPECT_TRUE(In(g, "idle"));
            EXPECT_NEAR(g.GetVelocity().x, -20.0f, 0.5f);
            EXPECT_TRUE(g.enemy->m_GoingRight) << "the reverse does not turn";
        }
        engine::Destroy(&g.GetObject());
        StepFixed();
    }
}

// The jab: frame 7 ends the telegraph and switches the hitbox on; the hold and retraction follow by
// the animation chain, and 9 steps into the retraction it backs off.
TEST_F(EliteGuardTest, TheJabStrikesAtFrameSevenAndBacksOff)
{
    EliteGuard& g = Guard();
    g.isAggroed = true;
    HeroAt({g.GetObject().Position().x + 40.0f, 150.0f});
    g.stateMachine->ChangeState("jab");
    EliteGuard::Jab& jab = g.JabState();
    int steps = 0;
    while (!jab.hasTelegraphed && steps < 100) StepFixed(), ++steps;
    ASSERT_TRUE(jab.hasTelegraphed);
    EXPECT_EQ(g.animated->GetCurrentFrame(), EliteGuard::kJabTelegraphFrame);
    EXPECT_TRUE(g.jabAttackTrigger->ActiveSelf());
    steps = 0;
    while (In(g, "jab") && steps < 200) StepFixed(), ++steps;
    EXPECT_FALSE(In(g, "jab"));
    EXPECT_FALSE(g.jabAttackTrigger->ActiveSelf());
    EXPECT_EQ(jab.timer_retract, 9);
}

// A lunge toward a level side that starts within 70 of it stops early and turns at once; one that
// reaches the side only after 0.85 s runs its whole curve.
TEST_F(EliteGuardTest, ALungeNearTheSideStopsEarlyAndTurns)
{
    struct Case {
        const char* what;
        float x;
        bool early;
    };
    const Case cases[] = {{"50 from the right side", 1600.0f - 50.0f, true}, {"far from the side", 600.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera.GetObject().SetPosition(engine::Vec3{c.x - 100.0f, 150.0f, -10.0f});
        camera.m_FloatPosition = camera.GetObject().Position();
        EliteGuard& g = Guard({c.x, 150.0f});
        g.enemy->Flip(true);
        g.isAggroed = true;
        g.stateMachine->ChangeState("lunge");
        auto& lunge = static_cast<EliteGuard::Lunge&>(*g.stateMachine->GetCurrentState());
        for (int i = 0; i < EliteGuard::Lunge::teleTime; ++i) g.OnEnemyFixedUpdate();
        ASSERT_TRUE(g.lungeAttackTrigger->ActiveSelf());
        g.GetObject().SetPosition(engine::Vec3{c.x, 150.0f, 0.0f});   // the hop back undone
        g.OnEnemyFixedUpdate();
        EXPECT_EQ(lunge.isStoppingEarly, c.early);
        EXPECT_EQ(g.enemy->m_GoingRight, !c.early) << "turned at once";
        if (!c.early) {
            EXPECT_FLOAT_EQ(g.GetVelocity().x, g.lungeCurveX.Evaluate(lunge.timer_lunge) * 600.0f);
            while (lunge.timer_lunge < kEliteStopEarlyBefore) g.OnEnemyFixedUpdate();
            EXPECT_FALSE(lunge.isStoppingEarly);
        }
        engine::Destroy(&g.GetObject());
        StepFixed();
    }
}

// The killing hit throws the lance prop off, spinning; other hits only stop the guard.
TEST_F(EliteGuardTest, TheKillingHitThrowsTheLanceProp)
{
    EliteGuard& g = Guard();
    g.enemy->m_Health = 3.0f;
    engine::Rigidbody* lance = g.deathLance;
    ASSERT_NE(lance, nullptr);
    g.SetVelocity({50.0f, 20.0f});
    Enemy::TakeHitData d;
    d.damage = 1.0f;
    g.OnTakeHit(&d);
    EXPECT_FLOAT_EQ(g.GetVelocity().x, 0.0f);
    EXPECT_FALSE(lance->GetObject().ActiveSelf());
    d.damage = 3.0f;
    g.OnTakeHit(&d);
    EXPECT_TRUE(lance->GetObject().ActiveSelf());
    EXPECT_EQ(lance->GetObject().Parent(), nullptr);
    EXPECT_FLOAT_EQ(lance->AngularVelocity(), 720.0f);
    EXPECT_FLOAT_EQ(lance->Velocity().x, -50.0f);
    EXPECT_FLOAT_EQ(lance->Velocity().y, 300.0f);
    engine::Destroy(&lance->GetObject());
}

// High above the view it is culled; a reset brings it back to idle and unaware.
TEST_F(EliteGuardTest, CulledHighAboveTheViewAndResetToIdle)
{
    EliteGuard& g = Guard();
    g.isAggroed = true;
    g.stateMachine->ChangeState("lunge");
    g.OnReset();
    EXPECT_TRUE(In(g, "idle"));
    EXPECT_FALSE(g.isAggroed);
    EXPECT_FALSE(g.IsAboveScreen());
    g.GetObject().SetPosition(engine::Vec3{200.0f, 150.0f + 2.5f * 120.0f + 65.0f, 0.0f});
    EXPECT_TRUE(g.IsAboveScreen());
}

// A "jab" shorter than 8 frames is named at registration, and its telegraph ends on its last frame.
TEST_F(EliteGuardTest, AShortJabIsNamedAndEndsItsTelegraphOnItsLastFrame)
{
    const engine::AnimationClipPtr original = engine::AnimationLibrary::Find("elite guard jab");
    ASSERT_NE(original, nullptr);
    engine::AnimationClip shortJab = *original;
    shortJab.frames.resize(5);
    engine::AnimationLibrary::Register(shortJab);
    engine::LogCapture log;
    EliteGuard::RegisterTemplates();
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"elite guard jab\" has 5 frames"));
    EliteGuard& g = Guard();
    g.stateMachine->ChangeState("jab");
    int steps = 0;
    while (!g.JabState().hasTelegraphed && steps < 100) StepFixed(), ++steps;
    EXPECT_TRUE(g.JabState().hasTelegraphed);
    EXPECT_EQ(g.animated->GetCurrentFrame(), 4);
    engine::AnimationLibrary::Register(*original);
    EliteGuard::RegisterTemplates();
}
