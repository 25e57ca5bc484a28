// The drill boss's dive: the homing that only steepens, where it bursts back out, the sparks' gap
// and the landing pause a hit cuts short; then the run's length and side on a headless world.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/ZoridOzavuvRules.hpp"
#include "bosses/ridur/states/ZoridOzavuvDive.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace {

namespace ZR = ZoridOzavuvRules;
using Enemies::ZoridOzavuv::ZoridOzavuv;
using Enemies::ZoridOzavuv::States::DK_JumpToRidurAttack;

engine::Vec2 Unit(float degrees)
{
    const float r = degrees * 3.14159265f / 180.0f;
    return {std::cos(r), std::sin(r)};
}

TEST(ZoridOzavuvDiveRulesTest, HomingOnlySteepensTheDive)
{
    struct Case {
        const char* what;
        engine::Vec2 u, boss, hero;
        bool goingRight;
        engine::Vec2 expected;
    } const kCases[] = {
        {"rising: the arc is kept", Unit(53.13f), {0, 100}, {100, 0}, true, Unit(53.13f)},
        {"falling shallow over a hero below: turns 9% toward him", Unit(-36.87f), {0, 100}, {10, 0}, true,
         Unit(-36.87f + 0.09f * (-84.29f + 36.87f))},
        {"the same going left", Unit(180.0f + 36.87f), {0, 100}, {-10, 0}, false,
         Unit(180.0f + 36.87f - 0.09f * (-84.29f + 36.87f))},
        {"a hero on a shallower line: no flattening", Unit(-53.13f), {0, 100}, {100, 90}, true, Unit(-53.13f)},
        {"a hero far behind is not homed on", Unit(-36.87f), {0, 100}, {-100, 0}, true, Unit(-36.87f)},
        {"a backward flight dives straight down", {-0.1f, -0.995f}, {0, 100}, {-100, 0}, true, {0, -1}},
        {"a hero above is aimed at 8 below the boss", Unit(-10.0f), {0, 100}, {30, 200}, true,
         Unit(-10.0f + 0.09f * (-14.93f + 10.0f))},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const engine::Vec2 got = ZR::HomingDirection(c.u, c.boss, c.hero, c.goingRight, 0.0f);
        EXPECT_NEAR(got.x, c.expected.x, 2e-3f);
        EXPECT_NEAR(got.y, c.expected.y, 2e-3f);
    }
}

TEST(ZoridOzavuvDiveRulesTest, EmergenceColumnSparksAndTheLandingPause)
{
    // Walls 16 and 496, a 48-wide boss, the camera's centre at 256 (its left test line at 195).
    struct Emerge {
        float heroX;
        bool coinFloor;
        float column;
        bool fromFloor;
    } const kEmerges[] = {
        {100, false, 100, true},   // well left of the centre: always the floor
        {194.9f, false, 194.9f, true},
        {195, false, 195, false},   // on the line: the coin says ceiling
        {195, true, 195, true},
        {20, false, 40, true},     // kept half the width inside the left wall
        {490, true, 472, true},
        {490, false, 472, false},
    };
    for (const Emerge& e : kEmerges) {
        const ZR::Emergence got = ZR::EmergenceFor(e.heroX, 256.0f, 16.0f, 496.0f, 48.0f, e.coinFloor);
        EXPECT_FLOAT_EQ(got.column, e.column) << e.heroX;
        EXPECT_EQ(got.fromFloor, e.fromFloor) << e.heroX << " coin " << e.coinFloor;
    }

    struct Sparks {
        int step, last;
        bool due;
    } const kSparks[] = {{INT_MIN + 10, INT_MIN, false}, {0, INT_MIN, true}, {109, 60, false}, {110, 60, true}};
    for (const Sparks& s : kSparks) EXPECT_EQ(ZR::SparksDue(s.step, s.last), s.due) << s.step << " after " << s.last;

    struct Pause {
        float before, after;
    } const kPauses[] = {{0.0f, 1.3f}, {1.29f, 1.3f}, {1.3f, 1.3f}, {1.35f, 1.35f}};
    for (const Pause& p : kPauses) EXPECT_FLOAT_EQ(ZR::ExitTimerAfterHit(p.before), p.after) << p.before;
}

class ZoridOzavuvDiveTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& o = world.CreateObject("ZoridOzavuv");
        enemy = &o.AddComponent<Enemy>();
        Animated& anim = o.AddComponent<Animated>();
        for (const char* name : {"idle", "idle_back", "run", "turn_from_back"}) {
            Animated::ANIMATION clip;
            clip.name = name;
            clip.loop = true;
            clip.sprites.resize(8);
            anim.AddAnimation(std::move(clip));
        }
        enemy->m_Anim = &anim;
        enemy->m_Health = 30.0f;
        GroundDetection& ground = o.AddComponent<GroundDetection>();
        ground.m_Grounded = true;
        boss = &o.AddComponent<ZoridOzavuv>();
        boss->_enemy = enemy;
        boss->_ground = &ground;
        boss->WallLeftX = 16.0f;
        boss->WallRightX = 496.0f;
        StepFixed();
    }
    DK_JumpToRidurAttack* Dive() const { return dynamic_cast<DK_JumpToRidurAttack*>(boss->Machine()->GetCurrentState()); }

    Enemy* enemy = nullptr;
    ZoridOzavuv* boss = nullptr;
};

TEST_F(ZoridOzavuvDiveTest, TheRunHeadsForTheFartherWallAndLastsItsPhasesTime)
{
    struct Case {
        const char* what;
        int phase;
        float x;
        bool right;
    } const kCases[] = {{"phase 2 near the left wall", 2, 40.0f, true},
                        {"phase 1 near the right wall", 1, 480.0f, false},
                        {"phase 1 halfway: toward the left", 1, 256.0f, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        boss->CurrentAttackPhase = c.phase;
        boss->GetObject().SetPosition(engine::Vec3{c.x, 0.0f, 0.0f});
        boss->Machine()->ChangeState(DK_JumpToRidurAttack::Key);
        ASSERT_NE(Dive(), nullptr);
        EXPECT_EQ(Dive()->IsGoingRight(), c.right);
        EXPECT_TRUE(Dive()->IsRunning());
        if (c.phase == 2) EXPECT_FLOAT_EQ(Dive()->JumpTimer(), DK_JumpToRidurAttack::MaxJumpTime);
        else {
            EXPECT_GE(Dive()->JumpTimer(), DK_JumpToRidurAttack::MinJumpTime);
            EXPECT_LE(Dive()->JumpTimer(), DK_JumpToRidurAttack::MaxJumpTime);
        }
        boss->Machine()->ChangeState("Wait");
    }
}

TEST_F(ZoridOzavuvDiveTest, TheSkidWaitsForAFootfallFrameOnceTheRunIsOver)
{
    boss->CurrentAttackPhase = 2;
    boss->GetObject().SetPosition(engine::Vec3{40.0f, 0.0f, 0.0f});
    boss->Machine()->ChangeState(DK_JumpToRidurAttack::Key);
    Animated* anim = enemy->m_Anim;
    // 1.2 s of running is 60 steps; hold the run on frame 2, which is no footfall.
    for (int i = 0; i < 70; ++i) {
        anim->SetCurrentFrame(2);
        boss->PhysicsUpdate();
    }
    ASSERT_NE(Dive(), nullptr);
    EXPECT_TRUE(Dive()->IsRunning());
    EXPECT_LE(Dive()->JumpTimer(), 0.0f);
    anim->SetCurrentFrame(3);
    boss->PhysicsUpdate();
    EXPECT_FALSE(Dive()->IsRunning());
    EXPECT_TRUE(Dive()->IsSliding());
}

} // namespace

namespace {

TEST_F(ZoridOzavuvDiveTest, TheWatchdogSendsADiveStuckPastTwentySecondsOn)
{
    // On unless switched off, whatever the build.
    EXPECT_TRUE(ZoridOzavuv().m_WatchdogOn);
    enemy->m_Body = &boss->GetObject().AddComponent<engine::Rigidbody>();
    enemy->m_Body->SetGravityScale(0.0f);
    struct Case {
        const char* what;
        bool on;
        int phase;
        std::string after;
        int errors;
        double step = 0.02;   // the fixed step's length
    } const kCases[] = {{"watched in phase 1", true, 1, "Idle", 1},
                        {"watched in phase 2", true, 2, "Idle", 1},
                        // Idle would pick nothing in phase 3: the phase's own state takes over.
                        {"watched in phase 3", true, 3, "ControlBigRidur", 1},
                        {"not watched", false, 3, "JumpToRidurAttack", 0},
                        // The limit is 20 s of game time, not a count of steps: at 10 ms a step it waits 2000.
                        {"watched at a 10 ms step", true, 1, "Idle", 1, 0.01}};
    const double defaultStep = engine::Time::FixedDeltaTime();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        engine::Time::SetFixedDeltaTime(c.step);
        EXPECT_EQ(ZoridOzavuv::WatchdogSteps(), static_cast<int>(std::lround(20.0 / c.step)));
        boss->m_WatchdogOn = c.on;
        boss->CurrentAttackPhase = c.phase;
        boss->GetObject().SetPosition(engine::Vec3{40.0f, 0.0f, 0.0f});
        boss->PhysicsUpdate();   // a step in "Wait" first: each case's dive is a fresh entry
        boss->Machine()->ChangeState(DK_JumpToRidurAttack::Key);
        // The run never reaches a footfall frame: the dive never leaves on its own.
        for (int i = 0; i < ZoridOzavuv::WatchdogSteps(); ++i) {
            enemy->m_Anim->SetCurrentFrame(2);
            boss->PhysicsUpdate();
        }
        // Exactly 20 s in: not yet.
        EXPECT_EQ(boss->Machine()->GetCurrentState()->ToString(), std::string(DK_JumpToRidurAttack::Key));
        for (int i = 0; i < 2; ++i) {
            enemy->m_Anim->SetCurrentFrame(2);
            boss->PhysicsUpdate();
        }
        EXPECT_EQ(boss->Machine()->GetCurrentState()->ToString(), c.after);
        EXPECT_EQ(log.Count("ran past 20 s"), c.errors);
        if (c.errors) {
            EXPECT_EQ(log.Count("ran past 20 s; on to " + c.after), 1);
        }
        if (c.after == "ControlBigRidur") {
            // Not left standing: the boss bores up and left into the ceiling on its way to the right wall.
            boss->PhysicsUpdate();
            EXPECT_LT(boss->CurVelocity().x, 0.0f);
            EXPECT_GT(boss->CurVelocity().y, 0.0f);
        }
        boss->Machine()->ChangeState("Wait");
        engine::Time::SetFixedDeltaTime(defaultStep);
    }
}

} // namespace

namespace {

TEST_F(ZoridOzavuvDiveTest, ClipLookUpsNeverFallBackToTheFirstClipAndEndCallbacksAddUp)
{
    Animated* anim = enemy->m_Anim;
    ASSERT_NE(anim->GetAnimation("no such clip"), nullptr);   // the animator's own look-up falls back
    EXPECT_EQ(Enemies::ZoridOzavuv::ClipNamed(anim, "no such clip"), nullptr);
    EXPECT_EQ(Enemies::ZoridOzavuv::ClipNamed(anim, "run")->name, "run");
    // Two states listening to the end of one clip both hear it.
    int heard = 0;
    Enemies::ZoridOzavuv::OnClipEnd(anim, "run", [&heard] { heard += 1; });
    Enemies::ZoridOzavuv::OnClipEnd(anim, "run", [&heard] { heard += 10; });
    Enemies::ZoridOzavuv::OnClipEnd(anim, "no such clip", [&heard] { heard += 100; });
    Enemies::ZoridOzavuv::ClipNamed(anim, "run")->m_EndOfAnimationDelegate.Invoke();
    EXPECT_EQ(heard, 11);
    EXPECT_EQ(Enemies::ZoridOzavuv::ClipNamed(anim, "idle")->m_EndOfAnimationDelegate.Count(), 0);
}

} // namespace
