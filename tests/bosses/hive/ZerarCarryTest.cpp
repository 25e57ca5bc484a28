// The partner carrying the hive boss in its flight move: the homing carry with its swoops and its
// drop, a bop cutting the rise short, the lantern run's tries, and the release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "HiveFightTestSupport.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"

namespace {

// Fly turns one run of the flight move into a plain record that the tests can check afterwards. It
// has to gather it step by step, because the carry flag and Zerar's swoop counters change while
// the move runs and a lantern may be gone again before it ends.
class ZerarCarryTest : public HiveFightTest {
protected:
    // What one flight move did, watched step by step.
    struct Flight {
        // Stays true once a carry was seen, unlike the local carrying in Fly, which follows the
        // current state. Tests assert it first, since without a grab the release positions below
        // are still zero.
        bool grabbed = false;
        bool ended = false;
        // This maximum and the next are sampled on steps that end with the boss carried, so values
        // the counters take before the grab or after the release don't count.
        int maxSwoops = 0;
        int maxHomingStep = 0;
        int steps = 0;
        // Both release positions are taken on the first step that no longer shows the carry, so
        // they include whatever that step moved.
        engine::Vec3 bossAtRelease{};
        engine::Vec3 zerarAtRelease{};
        std::set<uint64_t> lanterns;   // every lantern object seen, burnt-out ones that went included
    };

    // Starts the flight alone and steps until the move stops or the limit is reached. The limit
    // keeps a move that gets stuck from hanging the test: the loop then leaves with ended false,
    // and steps tells how far it came.
    Flight Fly(HiveZirove& boss, int limit = 2500)
    {
        Flight f;
        StartOnly(boss, "FlightCor");
        bool carrying = false;
        while (boss.MoveRunning() && f.steps < limit) {
            Step();
            ++f.steps;
            // A lantern lives for many steps, so it is looked up on all of them and stored by
            // instance id: the set counts it once however often it is seen.
            for (const ExplodingLantern* l : world.FindComponents<ExplodingLantern>()) f.lanterns.insert(l->GetObject().InstanceId());
            if (zerar->m_CarryingHiveZirove) {
                carrying = f.grabbed = true;
                f.maxSwoops = std::max(f.maxSwoops, zerar->m_HomingCarry_NumSwoops);
                f.maxHomingStep = std::max(f.maxHomingStep, zerar->m_HomingCarry_Timer);
            } else if (carrying) {
                // Clearing the local flag makes this branch run once per release. With it left
                // set, the positions would be overwritten until the move ended.
                carrying = false;
                f.bossAtRelease = boss.GetObject().Position();
                f.zerarAtRelease = zerar->GetObject().Position();
            }
        }
        // Asks the boss and not the step count, so a move that finishes exactly on the last
        // allowed step still counts as ended.
        f.ended = !boss.MoveRunning();
        return f;
    }
};

} // namespace

TEST_F(ZerarCarryTest, TheHomingCarrySwoopsAtMostThreeTimesOrDropsAtStepEighty)
{
    heroObject.SetPosition(engine::Vec3{264.0f, 0.0f, 0.0f});   // away from both edge zones
    // Count how the ten seeds split. Both must end above zero, or one of the two outcomes would
    // have passed without being run.
    int withSwoops = 0, withoutSwoops = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
        // Seeded before the boss is made, so the thirty steps ahead of the flight draw from the
        // same sequence and a failing seed can be repeated.
        engine::Random::InitState(seed);
        HiveZirove& boss = Boss();
        Step(30);
        const Flight f = Fly(boss);
        ASSERT_TRUE(f.grabbed) << seed;
        ASSERT_TRUE(f.ended) << seed << " after " << f.steps;
        EXPECT_LE(f.maxSwoops, 3) << seed;
        // Without bops: a carry without swoops drops at the decision step, one with swoops at 200.
        EXPECT_EQ(f.maxHomingStep, f.maxSwoops == 0 ? ZerarScript::TRY_SWOOP_TIME : 200) << seed;
        (f.maxSwoops > 0 ? withSwoops : withoutSwoops)++;
        // The release: Zerar shows itself 24 above the boss it let go, hittable again.
        EXPECT_NEAR(f.zerarAtRelease.y - f.bossAtRelease.y, 24.0f, 0.01f) << seed;
        EXPECT_TRUE(zerar->m_Renderer->IsEnabled()) << seed;
        EXPECT_TRUE(zerar->m_Collider->IsEnabled()) << seed;
        // The flight has to hand over to the walk by itself; an ended move with no walk running
        // would leave the boss standing.
        EXPECT_TRUE(boss.IsRunning(boss.m_WalkCor)) << seed;
        // Both bugs go, and a step passes, before the next seed asks Boss() for a new pair, so no
        // counter or routine carries over.
        engine::Destroy(&boss.GetObject());
        engine::Destroy(&zerar->GetObject());
        Step();
    }
    EXPECT_GT(withSwoops, 0);
    EXPECT_GT(withoutSwoops, 0);
}

TEST_F(ZerarCarryTest, AHeroNearTheRoomsEdgeEndsTheSwoopsAfterTheFirst)
{
    heroObject.SetPosition(engine::Vec3{60.0f, 0.0f, 0.0f});   // inside the left zone (level x 0 + 160)
    ASSERT_TRUE(Boss().GetObject().ActiveSelf());
    EXPECT_TRUE(zerar->PlayerNearEdgeOfLevel());
    // With the left border at 160 and the right one at 368, the hero at 60 is well inside the left
    // zone.
    EXPECT_FLOAT_EQ(zerar->GetCloseToEdgeRightX(), 528.0f - 160.0f);
    int swoopers = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        engine::Random::InitState(seed);
        HiveZirove& boss = *HiveZirove::Instance;
        // Unlike the test before, one boss flies for all the seeds. Its health is refilled because
        // a flight begun at half health is the lantern run, which has no swoops to count.
        boss.m_Enemy->m_Health = boss.m_StartHealth;
        const Flight f = Fly(boss);
        ASSERT_TRUE(f.ended) << seed;
        EXPECT_LE(f.maxSwoops, 1) << seed;
        // The maximum is 0 or 1 here, so the sum is the number of flights that swooped. It must
        // not stay 0, or the cap of one would hold without a swoop ever being tried.
        swoopers += f.maxSwoops;
        Step(20);
    }
    EXPECT_GT(swoopers, 0);
}

TEST_F(ZerarCarryTest, ABopDuringTheRiseGoesStraightToTheSwoops)
{
    // The middle of the room, 104 away from both zone borders (160 and 368), so the edge rule has
    // no part in what follows.
    heroObject.SetPosition(engine::Vec3{264.0f, 0.0f, 0.0f});
    HiveZirove& boss = Boss();
    StartOnly(boss, "FlightCor");
    // The wait stops on the first step that shows the homing carry. The bop therefore lands at its
    // very start, long before the timer could have counted up to TRY_SWOOP_TIME by itself.
    int steps = 0;
    while (!zerar->m_HomingCarry && steps++ < 400) Step();
    ASSERT_TRUE(zerar->m_HomingCarry);
    Enemy::TakeHitData bop;
    bop.bopped = true;
    bop.player = &hero;
    boss.OnHitByPlayer(&bop);
    Step();
    EXPECT_GE(zerar->m_HomingCarry_SwoopTimer, 1);
    EXPECT_GE(zerar->m_HomingCarry_Timer, ZerarScript::TRY_SWOOP_TIME) << "the homing is skipped";
}

TEST_F(ZerarCarryTest, TheLanternTryComesEveryFiftyUpdatesAndTwentyAfterAMiss)
{
    HiveZirove& boss = Boss();
    Animated& bossAnim = *boss.m_Enemy->m_Anim;
    // The cases are placed around this x, the middle of the lantern run, and not around a fixed
    // number.
    const float centre = zerar->GetTopPos(0.0f).x;
    struct Case {
        const char* what;
        float zerarX;
        bool willDrop;
        float heroX;
        int wantTries;       // after 50 updates
        int wantDropTimer;   // after 50 updates
    };
    // The last two offsets close in on the range's border: half - 4 still gets its try, half - 3
    // doesn't. The miss leaves the timer at 30, which is 20 short of the 50 at which a try is due.
    const float half = zerar->m_LanternWidth / 2.0f;
    const Case cases[] = {
        {"in range", centre, false, centre + 200.0f, 1, 50},
        {"at the range's inner edge", centre + half - 4.0f, false, centre + 200.0f, 1, 50},
        {"out of range: back in 20", centre + half - 3.0f, false, centre + 200.0f, 0, 30},
        {"waiting to drop, hero below", centre, true, centre + 48.0f, 0, 50},
        {"waiting to drop, hero aside", centre, true, centre + 49.0f, 1, 50},
    };
    for (const Case& c : cases) {
        zerar->Reset();
        zerar->m_CarryingHiveZirove = true;
        zerar->m_Lantern_Timer = 2;
        zerar->m_Lantern_WillDropHK = c.willDrop;
        // Automatic movement is off and the position is set again before each update, so the
        // offset under test can't drift during the fifty updates.
        zerar->m_AutoUpdateMovement = false;
        heroObject.SetPosition(engine::Vec3{c.heroX, 0.0f, 0.0f});
        zerar->m_LanternTries = 0;
        for (int i = 0; i < 50; ++i) {
            zerar->GetObject().SetPosition(engine::Vec3{c.zerarX, 100.0f, 0.0f});
            // Moved along with Zerar, the target stays 1000 to the right, so no update finds it
            // reached.
            zerar->m_TargetPos = zerar->GetObject().Position() + engine::Vec3{1000.0f, 0.0f, 0.0f};
            if (i == 48) {
                EXPECT_EQ(zerar->m_LanternTries, 0) << c.what << ": not before the 50th";
            }
            zerar->UpdateLantern();
        }
        EXPECT_EQ(zerar->m_LanternTries, c.wantTries) << c.what;
        EXPECT_EQ(zerar->m_Lantern_DropTimer, c.wantDropTimer) << c.what;
        if (c.wantTries) {
            EXPECT_EQ(bossAnim.GetCurrentAnimation(), "lantern") << c.what;
        }
        // Puts the boss back to another clip, or the next case could pass on the "lantern" clip
        // left over from this one.
        bossAnim.PlayAnimation("idle");
    }
    zerar->Reset();
}

TEST_F(ZerarCarryTest, AtHalfHealthTheBossDropsLanternsThenFallsOnTheHero)
{
    struct Case {
        const char* what;
        float heroX;
        float wantReleaseX;   // Zerar's x at the release
    };
    // The still camera's run spans x -128 to 128 (no walls: the width stays 256).
    const Case cases[] = {{"over the hero", 60.0f, 60.0f}, {"a hero beyond the run: at its end", 200.0f, 128.0f}};
    for (const Case& c : cases) {
        // The same seed for both cases, so that they differ in the hero's position and not in what
        // is drawn.
        engine::Random::InitState(3);
        heroObject.SetPosition(engine::Vec3{c.heroX, 0.0f, 0.0f});
        HiveZirove& boss = Boss();
        boss.m_Enemy->m_Health = boss.m_StartHealth / 2.0f;   // exactly half: the lantern run
        Step(30);
        const Flight f = Fly(boss, 3000);
        ASSERT_TRUE(f.grabbed) << c.what;
        ASSERT_TRUE(f.ended) << c.what << " " << f.steps;
        EXPECT_EQ(f.maxSwoops, 0) << c.what;
        // At 0.02 s a step, 6 s are 300 steps, enough for about six drops; asking for 4 leaves
        // room for tries that miss.
        EXPECT_GE(zerar->m_LanternsDropped, 4) << c.what << ": one about every 50 steps of a 6 to 8 s run";
        EXPECT_EQ(static_cast<int>(f.lanterns.size()), zerar->m_LanternsDropped) << c.what;
        EXPECT_LT(std::fabs(f.zerarAtRelease.x - c.wantReleaseX), 10.0f) << c.what;
        engine::Destroy(&boss.GetObject());
        engine::Destroy(&zerar->GetObject());
        // Lanterns can outlast the flight. Any left here would be picked up by the next Fly and
        // make its set larger than that Zerar's own drop count.
        for (ExplodingLantern* lantern : world.FindComponents<ExplodingLantern>()) engine::Destroy(&lantern->GetObject());
        Step();
    }
}
