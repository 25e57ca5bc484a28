// The hive boss from its template on a floor beside its partner bug: the pause-aware waits, hits
// and bops, the whistle and distress reactions with anger, the walk's turn rule, the phase
// command, the ball draw, the defeat's feat, and the partner's idle dives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "bosses/hive/HKReboundBall.hpp"
#include "bosses/hive/HiveZirove.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/Level.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "story/feats/FeatsManager.hpp"
#include "tests/foundation/assets/PoolTestSupport.hpp"

namespace {

// Each test calls Boss() for a fresh boss and partner, then advances the inherited world with
// Step(). The fixture also remembers the partner, so a test that loops over several bosses must
// destroy both objects itself before it asks for the next pair.
class HiveZiroveTest : public WaterCreaturesTest {
protected:
    // The base set-up runs first. The templates must be registered before Boss() instantiates
    // them. The fixed seed makes the random draws repeat from run to run, and tests that need
    // other draws seed again.
    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        HiveZirove::RegisterTemplates();
        HKReboundBall::RegisterTemplates();
        SpitProjectile::RegisterTemplates();
        engine::Random::InitState(7);
    }

    // The boss on the floor and, unless told not to, its partner above; both set up.
    HiveZirove& Boss(engine::Vec3 at = {160.0f, 0.0f, 0.0f}, bool withZerar = true)
    {
        if (withZerar) {
            engine::SceneObject& z = engine::Templates::Instantiate(ZerarScript::kTemplate, {at.x - 40.0f, 80.0f, 0.0f}, &levelObject);
            zerar = z.GetComponent<ZerarScript>();
        }
        engine::SceneObject& object = engine::Templates::Instantiate(HiveZirove::kTemplate, at, &levelObject);
        HiveZirove& boss = *object.GetComponent<HiveZirove>();
        boss.m_Enemy->m_Level = &level;
        world.RunPendingStarts();
        return boss;
    }

    // Steps until the flag turns, at most limit steps; the steps taken.
    int StepsUntil(const bool& flag, int limit = 600)
    {
        int steps = 0;
        while (!flag && steps < limit) {
            Step();
            ++steps;
        }
        return steps;
    }

    // Set by Boss() when it makes a partner. It dangles once that partner is destroyed, until the
    // next such call replaces it.
    ZerarScript* zerar = nullptr;
};

// Wraps the boss's wait so a test can see when it ends. The done reference lives on in the
// suspended routine, so the caller's variable has to outlast the wait.
engine::Routine SecondsWait(HiveZirove& boss, float seconds, bool& done)
{
    co_await boss.WaitForSecondsOrWhilePaused(seconds);
    done = true;
}

// Same idea with a break condition. The predicate reads the caller's flag through a reference, so
// setting the flag between two steps is enough for the wait to notice it.
engine::Routine BreakWait(HiveZirove& boss, float seconds, const bool& breakFlag, bool& done)
{
    co_await boss.WaitForSecondsOrWhilePausedOrBreak(seconds, [&breakFlag] { return breakFlag; });
    done = true;
}

} // namespace

// The calm ranges include their lower edge: 0.5499 is still a spit ball and 0.55 already a rebound
// ball, 0.8499 a rebound ball and 0.85 the mega ball. The top value 1.0 is covered too. The angry
// rows use 0.1 and 0.6, which would give a spit ball and a rebound ball when calm.
TEST(HiveZiroveBallTest, TheDrawGivesSpitReboundAndMegaBallsAndAngerAlwaysTheMegaBall)
{
    using B = HiveZirove::BallType;
    struct Case {
        float r;
        bool angry;
        B want;
    };
    const Case cases[] = {{0.0f, false, B::SpitBall},     {0.5499f, false, B::SpitBall}, {0.55f, false, B::ReboundBall},
                          {0.8499f, false, B::ReboundBall}, {0.85f, false, B::MegaBall},  {1.0f, false, B::MegaBall},
                          {0.1f, true, B::MegaBall},       {0.6f, true, B::MegaBall}};
    for (const Case& c : cases) EXPECT_EQ(HiveZirove::BallFor(c.r, c.angry), c.want) << c.r << (c.angry ? " angry" : "");
}

TEST_F(HiveZiroveTest, WaitsLastTheirStepsHoldWhilePausedAndBreakEarly)
{
    HiveZirove& boss = Boss();
    // The counts are exact and do not scale evenly: half a second takes 25 steps but a full second
    // takes 51, not 50. Changing how the wait adds up its time can shift them by one.
    for (auto [seconds, steps] : {std::pair{0.25f, 13}, std::pair{0.5f, 25}, std::pair{1.0f, 51}}) {
        bool done = false;
        boss.StartRoutine(SecondsWait(boss, seconds, done));
        EXPECT_EQ(StepsUntil(done), steps) << seconds;
    }
    // Paused 10 steps in the middle of a 1 s wait: it still needs its 51 unpaused steps.
    bool done = false;
    boss.StartRoutine(SecondsWait(boss, 1.0f, done));
    Step(20);
    // 20 steps were taken before the pause, so 51 - 20 = 31 must remain after it. The 10 paused
    // steps count for nothing.
    boss.OnDeactivate();
    Step(10);
    EXPECT_FALSE(done);
    boss.OnReactivate();
    EXPECT_EQ(StepsUntil(done), 31);
    // The break ends the wait on the step it turns true.
    bool breakFlag = false;
    done = false;
    boss.StartRoutine(BreakWait(boss, 1.0f, breakFlag, done));
    // Five steps are far short of the 51 a full second needs, so the end seen after the next step
    // can come only from the break.
    Step(5);
    breakFlag = true;
    Step();
    EXPECT_TRUE(done);
}

// Bops and swings share one hit counter, while bops have a count of their own as well: two bops
// and one swing give a bop count of 2 and a hit count of 3. A hit whose player is not set adds
// nothing.
TEST_F(HiveZiroveTest, BopsAndHeroHitsOpenTheirWindows)
{
    HiveZirove& boss = Boss();
    Enemy::TakeHitData bop;
    bop.bopped = true;
    bop.player = &hero;
    Enemy::TakeHitData swing;
    swing.player = &hero;
    Enemy::TakeHitData falling;   // names no hero
    boss.OnHitByPlayer(&falling);
    EXPECT_EQ(boss.m_Cycle.m_HitCount, 0);
    boss.OnHitByPlayer(&bop);
    // The second bop comes 10 steps after the first, inside the window, so it adds to the count
    // instead of starting again from 1.
    Step(10);
    boss.OnHitByPlayer(&bop);
    EXPECT_EQ(boss.BoppedCount(), 2);
    EXPECT_TRUE(zerar->m_CarryingHiveZirove_WasBopped);
    boss.OnHitByPlayer(&swing);
    EXPECT_EQ(boss.m_Cycle.m_HitCount, 3);
    // Nothing hits the boss during this time. One full bop window after the last bop, both
    // counters must be back at zero.
    Step(HiveMoveCycle::kBopWindow);
    EXPECT_EQ(boss.BoppedCount(), 0);
    EXPECT_EQ(boss.m_Cycle.m_HitCount, 0);
}

TEST_F(HiveZiroveTest, TheWhistleNeedsTheBossOnTheGroundAndHandsBackAfterASecond)
{
    HiveZirove& boss = Boss();
    // In the air (no gravity, above the floor): nothing changes.
    boss.m_Enemy->m_Body->SetGravityScale(0.0f);
    // The object and its physics body are moved together so that they agree on where the boss is.
    // With gravity off it then hangs there while the ground check catches up.
    boss.GetObject().SetPosition(engine::Vec3{160.0f, 100.0f, 0.0f});
    boss.m_Enemy->m_Body->SetPosition({160.0f, 100.0f});
    boss.StartWalk();
    Step(4);
    ASSERT_FALSE(boss.IsGrounded());
    EXPECT_FALSE(boss.TryWhistleForZerarDive());
    EXPECT_TRUE(boss.m_CanPickMove);
    EXPECT_TRUE(boss.IsRunning(boss.m_WalkCor));
    // On the floor it whistles, holds the cycle and walks again after it.
    boss.m_Enemy->m_Body->SetGravityScale(60.0f);
    // With gravity back, this gives the boss time to fall from y 100 to the floor. The assertion
    // after it stops the test if it has not landed, since a refused whistle would then prove
    // nothing.
    Step(120);
    ASSERT_TRUE(boss.IsGrounded());
    EXPECT_TRUE(boss.TryWhistleForZerarDive());
    EXPECT_FALSE(boss.m_CanPickMove);
    EXPECT_FALSE(boss.IsRunning(boss.m_WalkCor));
    EXPECT_FALSE(boss.TryWhistleForZerarDive()) << "one whistle at a time";
    // A one-second wait takes 51 steps, so 53 leaves two to spare for the handover back to the
    // walk.
    Step(53);
    EXPECT_TRUE(boss.m_CanPickMove);
    EXPECT_TRUE(boss.IsRunning(boss.m_WalkCor));
}

// Three outcomes are told apart. FlightCor is broken off and restarts the move cooldown,
// NetCatchCor is broken off but keeps the old last-move frame of 100, and DirtballCor refuses the
// distress and keeps running. For the first two the distress then runs its time and ends in anger.
TEST_F(HiveZiroveTest, ADistressBreaksOffAMoveThatAllowsItAndEndsInAnger)
{
    struct Case {
        const char* move;
        bool allows;
        bool brokenOff;
        bool cooldownRestarts;
    };
    const Case cases[] = {{"FlightCor", true, true, true},
                          {"NetCatchCor", true, true, false},
                          {"DirtballCor", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        // There is no partner in the room, so the move just holds the boss for about half a
        // second. It is therefore still running when the distress arrives one step after its
        // start.
        HiveZirove& boss = Boss({160.0f, 0.0f, 0.0f}, false);
        Step(60);   // on the floor
        engine::Value table = engine::Value::MakeArray();
        engine::Value row = engine::Value::MakeObject();
        row.Set("CoroutineName", engine::Value(c.move));
        table.Append(row);
        boss.m_Cycle.m_States = HiveMoveCycle::LoadTable(table);
        boss.m_Cycle.m_ChooseMoveTimer = 400;
        boss.m_Cycle.m_LastMoveFrame = 100;
        boss.StartState(0);
        Step();
        // Set by hand after the move has begun, so the table row decides whether a distress is
        // allowed. The clock is read after the step too, because the restarted cooldown must match
        // its value at the moment of the distress.
        boss.m_CurrentMoveAllowsDistress = c.allows;
        const int atDistress = boss.m_Cycle.m_ChooseMoveTimer;
        boss.TryDistress();
        EXPECT_EQ(!boss.MoveRunning(), c.brokenOff);
        EXPECT_EQ(boss.m_Cycle.m_LastMoveFrame, c.cooldownRestarts ? atDistress : 100);
        if (!c.brokenOff) {
            EXPECT_FALSE(boss.m_IsDistressed);
            engine::Destroy(&boss.GetObject());
            Step();
            continue;
        }
        EXPECT_TRUE(boss.m_IsDistressed);
        EXPECT_FALSE(boss.m_CanPickMove);
        const int clock = boss.m_Cycle.m_ChooseMoveTimer;
        // Half a second is 25 steps and one more lets the anger take hold. The move clock keeps
        // counting through them, so it ends at its old value plus 26 plus the boost that anger
        // adds. Anger also resets the last use of the move in the table.
        Step(26);
        EXPECT_FALSE(boss.m_IsDistressed);
        EXPECT_TRUE(boss.IsAngry());
        EXPECT_TRUE(boss.m_CanPickMove);
        EXPECT_EQ(boss.m_Cycle.m_States[0].m_LastUseFrame, HiveMoveCycle::kAngryCooldownReset);
        EXPECT_EQ(boss.m_Cycle.m_ChooseMoveTimer, clock + 26 + HiveMoveCycle::kAngryClockBoost);
        // A second distress clears the anger it starts from.
        boss.TryDistress();
        EXPECT_FALSE(boss.IsAngry());
        engine::Destroy(&boss.GetObject());
        Step();
    }
}

// The hero stands at x 60. At x 80 the boss is 20 away and must not turn once in the whole run; at
// x 300 it is 240 away and must turn at least once. With a wall ahead it must turn almost at once.
TEST_F(HiveZiroveTest, TheWalkTurnsAtAWallItCannotJumpAndNeverAtRandomNextToTheHero)
{
    struct Case {
        const char* what;
        float bossX;
        bool wall;
        bool turns;
    };
    const Case cases[] = {{"next to the hero", 80.0f, false, false},
                          {"away from the hero", 300.0f, false, true},
                          {"a tall wall ahead", 300.0f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HiveZirove& boss = Boss({c.bossX, 0.0f, 0.0f}, false);
        engine::SceneObject* wall = nullptr;
        if (c.wall) {
            wall = &world.CreateObject("wall");
            wall->SetPosition(engine::Vec3{c.bossX + 20.0f, 100.0f, 0.0f});   // touching its front
            // The box is 16 wide and centred 20 ahead of the boss, so its near side is 12 away.
            // Its height of 200 is what makes it too tall to jump.
            wall->AddComponent<engine::BoxCollider>().SetSize({16.0f, 200.0f});
        }
        boss.m_WalkSpeed = 0.0f;   // it stays where it is: only the turn rule moves its facing
        Step(30);
        // Turns the boss towards larger x, the side the wall is on. The assertion that follows
        // confirms that the case is set up as its row says before any turn is counted.
        boss.m_Enemy->Flip(true);
        ASSERT_EQ(boss.FacingWall(), c.wall);
        int turns = 0;
        // Read before StartWalk(), because a turn made inside that call would otherwise go
        // uncounted.
        int facing = boss.GetFacingDir();
        boss.StartWalk();   // its first step runs at once
        if (boss.GetFacingDir() != facing) ++turns;
        facing = boss.GetFacingDir();
        // The wall turn is due right away, so five steps will do. The random turn needs a long
        // run, both to come up far from the hero and to show that it stays away next to it.
        const int steps = c.wall ? 5 : 870;
        for (int i = 0; i < steps; ++i) {
            Step();
            if (boss.GetFacingDir() != facing) ++turns;
            facing = boss.GetFacingDir();
        }
        EXPECT_EQ(turns > 0, c.turns) << turns;
        engine::Destroy(&boss.GetObject());
        if (wall) engine::Destroy(wall);
        Step();
    }
}

TEST_F(HiveZiroveTest, TheBossAndItsPartnerFreezeAsBrieflyAsBosses)
{
    HiveZirove& boss = Boss();
    EXPECT_EQ(boss.m_Enemy->FreezeFrames(), Enemy::kShortFreezeFrames);
    EXPECT_EQ(zerar->m_Enemy->FreezeFrames(), Enemy::kShortFreezeFrames);
}

// The fraction is lost twice: 7.5 becomes 7, and half of 7 becomes 3, not 3.5. A health of 1
// therefore drops to 0.
TEST_F(HiveZiroveTest, TheNextPhaseHalvesTheTruncatedHealth)
{
    HiveZirove& boss = Boss();
    for (auto [health, want] : {std::pair{7.5f, 3.0f}, std::pair{1.0f, 0.0f}, std::pair{30.0f, 15.0f}}) {
        boss.m_Enemy->m_Health = health;
        boss.OnNextPhase();
        EXPECT_FLOAT_EQ(boss.m_Enemy->m_Health, want) << health;
    }
}

TEST_F(HiveZiroveTest, TheDefeatHandsThePartnerOverAndGrantsTheFeatOnlyIfItWasNeverHurt)
{
    for (bool hurt : {false, true}) {
        SCOPED_TRACE(hurt ? "partner hurt" : "partner never hurt");
        // The first pass grants the feat. Without this reset it would still be unlocked in the
        // second pass, where the partner was hurt and the feat must stay locked.
        FeatsManager::ResetAllFeats();
        HiveZirove& boss = Boss();
        if (hurt) {
            Enemy::TakeHitData hit;
            zerar->OnTakeHit(&hit);
            // The partner blocks the hit, yet the hit still counts as hurting it and costs the
            // feat.
            EXPECT_TRUE(hit.blocked);
        }
        boss.OnDeath(nullptr);
        EXPECT_EQ(!FeatsManager::Instance().IsFeatLocked(FeatsManager::FEAT_ID::BUG_LOVER), !hurt);
        EXPECT_EQ(zerar->GetCurrentAnimation(), "stun");
        // Just the size of the sideways speed is checked, so the partner may be thrown to either
        // side; the upward speed is fixed at 20.
        EXPECT_FLOAT_EQ(std::fabs(zerar->m_Enemy->m_Body->Velocity().x), 20.0f);
        EXPECT_FLOAT_EQ(zerar->m_Enemy->m_Body->Velocity().y, 20.0f);
        engine::Destroy(&boss.GetObject());
        engine::Destroy(&zerar->GetObject());
        Step();
    }
}

// The inner reference is cleared first, while m_Enemy is still set, because a null m_Enemy is
// reported under its own message. Both calls must come back without a crash.
TEST_F(HiveZiroveTest, GetFacingDirNamesAMissingReference)
{
    HiveZirove& boss = Boss({160.0f, 0.0f, 0.0f}, false);
    Enemy* enemy = boss.m_Enemy;
    engine::LogCapture log;
    enemy->m_FlippableObject = nullptr;
    boss.GetFacingDir();
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "m_Enemy.m_FlippableObject NULL IN GetFacingDir"));
    boss.m_Enemy = nullptr;
    boss.GetFacingDir();
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "m_Enemy NULL IN GetFacingDir"));
    // Both references are put back so the boss is whole again when the test world is taken down.
    boss.m_Enemy = enemy;
    enemy->m_FlippableObject = &boss.GetObject();
}

// Dives depend on random draws, so five seeds run for 4000 steps each. The limit of three applies
// to every run, while the sum over all runs must be above zero; otherwise the limit would also
// hold for a partner that never dives.
TEST_F(HiveZiroveTest, ThePartnerDivesAtMostThreeTimesAndNeverOnItsFirstLeg)
{
    int dives = 0;
    for (int seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        HiveZirove& boss = Boss({100.0f, 0.0f, 0.0f});
        Step(60);
        zerar->SetPosition({100.0f, 120.0f, 0.0f});
        zerar->DoIdle(false);
        bool firstLegDone = false;
        for (int i = 0; i < 4000; ++i) {
            Step();
            // The timer is checked before the flag is updated, so the step on which the leg ends
            // is covered too. The exact comparison of x works only because the partner lands on
            // its target value and does not just come near it.
            if (!firstLegDone) {
                EXPECT_EQ(zerar->m_Idle_SwoopTimer, 0) << "step " << i;
                firstLegDone = zerar->m_UnlerpedPos.x == zerar->m_TargetPos.x;
            }
        }
        EXPECT_TRUE(firstLegDone);
        EXPECT_LE(zerar->m_IdleDives, 3);
        EXPECT_LE(zerar->m_Idle_SwoopCount, 3);
        dives += zerar->m_IdleDives;
        engine::Destroy(&boss.GetObject());
        engine::Destroy(&zerar->GetObject());
        Step();
    }
    EXPECT_GT(dives, 0) << "the boss agreed to no dive in any run";
}

TEST_F(HiveZiroveTest, TheBoomerangMoveFetchesThePartnerThrowsItAndEndsWhenItIsBack)
{
    HiveZirove& boss = Boss({160.0f, 0.0f, 0.0f});
    Step(60);
    boss.m_Enemy->Flip(false);
    engine::Value table = engine::Value::MakeArray();
    engine::Value row = engine::Value::MakeObject();
    row.Set("CoroutineName", engine::Value("BoomerangCor"));
    table.Append(row);
    boss.m_Cycle.m_States = HiveMoveCycle::LoadTable(table);
    // Keeps the cycle from picking another move while this one runs. The move has to set it back
    // to true itself, which is checked at the end.
    boss.m_CanPickMove = false;
    boss.StartState(0);
    bool fetched = false, thrown = false, hidden = false;
    int steps = 0;
    while (boss.MoveRunning() && steps < 1500) {
        Step();
        ++steps;
        // These states hold for only part of the move, so each is remembered once seen. The test
        // proves that each one happened, not the order they came in.
        fetched = fetched || zerar->Boomerang_FlyingToHiveZirove;
        thrown = thrown || zerar->Boomerang;
        hidden = hidden || (zerar->m_Renderer && !zerar->m_Renderer->IsEnabled());
    }
    EXPECT_FALSE(boss.MoveRunning()) << steps;
    EXPECT_TRUE(fetched);
    EXPECT_TRUE(hidden) << "the boss holds the partner while it winds up";
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(zerar->Boomerang);
    EXPECT_EQ(boss.GetFacingDir(), -1) << "it faces the way it faced before";
    EXPECT_TRUE(boss.m_CanPickMove);
    EXPECT_TRUE(boss.IsRunning(boss.m_WalkCor));
}

// Points near the boss are passed over unless nothing else is left. With the boss at x 160, the
// point at 180 is farther from the hero but loses to the one at 40. When 150 and 200 both lie
// beside the boss, both count again and 200 wins, being 140 from the hero against 90.
TEST_F(HiveZiroveTest, TheVaultPointIsThePriorityTwoWaypointFarthestFromTheHero)
{
    HiveZirove& boss = Boss({160.0f, 0.0f, 0.0f}, false);   // the hero stands at x 60
    struct Case {
        const char* what;
        std::vector<Level::WayPoint> points;   // level-local (the level sits at y 320)
        std::optional<float> wantX;
    };
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"only priority 1", {{{300.0f, -300.0f, 0.0f}, 1}}, std::nullopt},
        {"the farther of two", {{{20.0f, -300.0f, 0.0f}, 2}, {{300.0f, -300.0f, 0.0f}, 2}}, 300.0f},
        {"not beside the boss", {{{180.0f, -300.0f, 0.0f}, 2}, {{40.0f, -300.0f, 0.0f}, 2}}, 40.0f},
        {"all beside it: all count", {{{150.0f, -300.0f, 0.0f}, 2}, {{200.0f, -300.0f, 0.0f}, 2}}, 200.0f},
    };
    for (const Case& c : cases) {
        level.m_WayPoints = c.points;
        const std::optional<engine::Vec3> at = boss.DirtballVaultPoint();
        ASSERT_EQ(at.has_value(), c.wantX.has_value()) << c.what;
        if (at) {
            EXPECT_FLOAT_EQ(at->x, *c.wantX) << c.what;
            // The level sits at y 320, so a local y of -300 comes out as 20 in the world.
            EXPECT_FLOAT_EQ(at->y, 20.0f) << c.what << ": in world units";
        }
    }
}

// The nearer half of the points, rounded down, is ruled out: none of 1, one of 2, one of 3, two of
// 5. A single point stays allowed, however near the hero it is.
TEST_F(HiveZiroveTest, ThePartnerNeverDigsAtTheWaypointsNearestTheHero)
{
    Boss();
    struct Case {
        int count;
        int nearestAllowed;   // rank (0 nearest the hero) of the nearest spot it may dig at
        int farthest;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{2, 1, 1}, Case{3, 1, 2}, Case{5, 2, 4}}) {
        level.m_WayPoints.clear();
        // Ranked by distance from the hero at x 60: rank r at x 60 + 30 (r + 1).
        for (int r = c.count - 1; r >= 0; --r) level.m_WayPoints.push_back({{60.0f + 30.0f * static_cast<float>(r + 1), -300.0f, 0.0f}, 1});
        // The spot is drawn at random among the allowed ones, so one draw could miss a wrong
        // choice; thirty make that unlikely.
        for (int draw = 0; draw < 30; ++draw) {
            const std::optional<engine::Vec3> spot = zerar->GetWaypointClosestToHivezirove();
            ASSERT_TRUE(spot) << c.count;
            // Turns a position back into its rank: x 150 gives (150 - 60) / 30 - 1 = 2. Rounding
            // absorbs small float errors.
            const int rank = static_cast<int>(std::lround((spot->x - 60.0f) / 30.0f)) - 1;
            EXPECT_GE(rank, c.nearestAllowed) << c.count;
            EXPECT_LE(rank, c.farthest) << c.count;
            EXPECT_FLOAT_EQ(spot->y, 4.0f) << "16 under the waypoint";
        }
    }
    level.m_WayPoints.clear();
    // With no waypoints at all the result is empty, so callers have to check it before use.
    EXPECT_FALSE(zerar->GetWaypointClosestToHivezirove());
}

TEST_F(HiveZiroveTest, WithoutAVaultPointTheDirtBallLeavesTheTableOnce)
{
    HiveZirove& boss = Boss();
    level.m_WayPoints.clear();
    engine::Value table = engine::Value::MakeArray();
    for (const char* name : {"DirtballCor", "FlightCor"}) {
        engine::Value row = engine::Value::MakeObject();
        row.Set("CoroutineName", engine::Value(name));
        table.Append(row);
    }
    boss.m_Cycle.m_States = HiveMoveCycle::LoadTable(table);
    boss.m_Cycle.m_ChooseMoveTimer = 1000;
    engine::LogCapture log;
    // The first call may find the dirt ball unusable and drop it from the table; the second shows
    // that the row stays gone and the message is not logged again.
    boss.PickMove();
    boss.PickMove();
    ASSERT_EQ(boss.m_Cycle.m_States.size(), 1u);
    EXPECT_EQ(boss.m_Cycle.m_States[0].move, HiveMoveCycle::Move::FlightCor);
    EXPECT_EQ(log.Count("no waypoint of priority 2"), 1);
}

TEST_F(HiveZiroveTest, TheDirtBallMoveDigsVaultsToItsPointAndThrowsABall)
{
    HiveZirove& boss = Boss({160.0f, 0.0f, 0.0f});
    // The two priority-1 points are for the dig and the priority-2 point is for the vault. Of two
    // dig points the one nearer the hero is ruled out, which leaves x 340. The vault point's world
    // height is 320 - 250 = 70.
    level.m_WayPoints = {{{300.0f, -300.0f, 0.0f}, 1}, {{340.0f, -300.0f, 0.0f}, 1}, {{320.0f, -250.0f, 0.0f}, 2}};
    Step(60);
    engine::Value table = engine::Value::MakeArray();
    engine::Value row = engine::Value::MakeObject();
    row.Set("CoroutineName", engine::Value("DirtballCor"));
    table.Append(row);
    boss.m_Cycle.m_States = HiveMoveCycle::LoadTable(table);
    boss.m_CanPickMove = false;
    boss.StartState(0);
    bool dug = false;
    float highest = -1e9f;
    int steps = 0;
    while (boss.MoveRunning() && steps < 2000) {
        Step();
        ++steps;
        dug = dug || zerar->GetCurrentAnimation() == "dig";
        highest = std::max(highest, boss.GetObject().Position().y);
    }
    EXPECT_FALSE(boss.MoveRunning()) << steps;
    EXPECT_TRUE(dug);
    EXPECT_EQ(boss.m_BallsThrown, 1);
    // One throw counts as one in m_BallsThrown but can make several objects: three for a rebound
    // draw, one for a spit or mega ball, both of which are SpitProjectile objects.
    const size_t balls = world.FindComponents<SpitProjectile>().size() + world.FindComponents<HKReboundBall>().size();
    EXPECT_EQ(balls, boss.m_LastBall == HiveZirove::BallType::ReboundBall ? 3u : 1u);
    EXPECT_GE(highest, 70.0f - 1.0f) << "up to the vault point (y 70)";
    EXPECT_TRUE(boss.m_CanPickMove);
}

TEST_F(HiveZiroveTest, TheVaultCarriesUpTheLookOfTheBallItThrowsAndTheWhackLeavesItsEffect)
{
    using B = HiveZirove::BallType;
    pooltest::PoolScope pool(world, ::testing::TempDir(), {"whackball"});
    level.m_WayPoints = {{{300.0f, -300.0f, 0.0f}, 1}, {{340.0f, -300.0f, 0.0f}, 1}, {{320.0f, -250.0f, 0.0f}, 2}};
    const float vaultY = 70.0f;   // the priority-2 waypoint in the world
    const auto carriedFor = [](B type) -> std::string_view {
        switch (type) {
        case B::ReboundBall: return HiveZirove::kCarriedReboundBallTemplate;
        case B::MegaBall: return HiveZirove::kCarriedMegaBallTemplate;
        case B::SpitBall: break;
        }
        return HiveZirove::kCarriedDirtBallTemplate;
    };
    // Calm throws on seeds until both calm-only draws have come up, then an angry one (always the
    // mega ball); each throw checked against what it carried.
    std::vector<B> seen;
    int whacks = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        // A calm mega ball does not end the calm phase; it goes on until a spit ball and a rebound
        // ball have both been thrown. If 40 seeds never get that far, no angry throw happens and
        // the checks after the loop fail.
        const bool calmLeft = std::count(seen.begin(), seen.end(), B::SpitBall) == 0 ||
                              std::count(seen.begin(), seen.end(), B::ReboundBall) == 0;
        const bool angry = !calmLeft;
        SCOPED_TRACE("seed " + std::to_string(seed) + (angry ? " angry" : ""));
        engine::Random::InitState(static_cast<uint32_t>(seed));
        HiveZirove& boss = Boss({160.0f, 0.0f, 0.0f});
        Step(60);
        engine::Value table = engine::Value::MakeArray();
        engine::Value row = engine::Value::MakeObject();
        row.Set("CoroutineName", engine::Value("DirtballCor"));
        table.Append(row);
        boss.m_Cycle.m_States = HiveMoveCycle::LoadTable(table);
        if (angry) boss.SetAngry(true);
        boss.m_CanPickMove = false;
        boss.StartState(0);
        std::vector<std::string> carried;   // each carried object's name, once
        engine::SceneObject* last = nullptr;
        float carriedTop = -1e9f;
        int steps = 0;
        while (boss.MoveRunning() && steps < 2000) {
            Step();
            ++steps;
            if (engine::SceneObject* ball = boss.m_CarriedBall.Get()) {
                // A new entry is made only when the object changes, so one entry at the end means
                // that the look was settled before the vault and not swapped on the way up.
                if (ball != last) carried.push_back(ball->Name());
                last = ball;
                carriedTop = std::max(carriedTop, ball->Position().y);
            }
        }
        ASSERT_FALSE(boss.MoveRunning()) << steps;
        const B thrown = boss.m_LastBall;
        ASSERT_EQ(carried.size(), 1u);
        EXPECT_TRUE(carried[0].starts_with(carriedFor(thrown))) << carried[0];
        EXPECT_EQ(boss.m_CarriedBall.Get(), nullptr) << "gone with the throw";
        // The ball rides 32 above the vault point at y 70, so it must reach 102, less 1 for
        // tolerance.
        EXPECT_GE(carriedTop, vaultY + 32.0f - 1.0f) << "up over the vault point";
        // Effects from earlier throws stay live in the pool through the loop, so the count grows
        // by one with each throw instead of going back to one.
        EXPECT_EQ(pool.Live("whackball"), ++whacks);
        if (angry) {
            EXPECT_EQ(thrown, B::MegaBall);
        }
        // The mega ball is its own, bigger ball; the others are the spit ball and the rebound balls.
        const std::vector<SpitProjectile*> spits = world.FindComponents<SpitProjectile>();
        if (thrown == B::MegaBall) {
            ASSERT_EQ(spits.size(), 1u);
            EXPECT_TRUE(spits[0]->GetObject().Name().starts_with(HiveZirove::kMegaBallTemplate));
            EXPECT_GT(spits[0]->m_Col->Radius(), 5.0f);
        } else if (thrown == B::SpitBall) {
            ASSERT_EQ(spits.size(), 1u);
            EXPECT_TRUE(spits[0]->GetObject().Name().starts_with(SpitProjectile::kSpitBallTemplate));
        } else {
            EXPECT_EQ(world.FindComponents<HKReboundBall>().size(), 3u);
        }
        seen.push_back(thrown);
        // Removed at once, not with the delayed Destroy, because the next seed starts without a
        // step in between. Leftover balls would spoil its counts, and a leftover boss or partner
        // would share the room with the new pair.
        for (SpitProjectile* s : spits) engine::DestroyImmediate(&s->GetObject());
        for (HKReboundBall* r : world.FindComponents<HKReboundBall>()) engine::DestroyImmediate(&r->GetObject());
        engine::DestroyImmediate(&zerar->GetObject());
        engine::DestroyImmediate(&boss.GetObject());
        if (angry) break;
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), B::SpitBall), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), B::ReboundBall), seen.end());
    EXPECT_EQ(seen.back(), B::MegaBall);
}

TEST_F(HiveZiroveTest, WithoutItsPartnerEachMoveHoldsTheBossStillAndHandsBackSaidOnce)
{
    HiveZirove& boss = Boss({160.0f, 0.0f, 0.0f}, false);
    // Gives DirtballCor its vault point, so the missing partner is the one thing that keeps it
    // from running.
    level.m_WayPoints = {{{320.0f, -250.0f, 0.0f}, 2}};
    Step(60);   // on the floor
    engine::Value table = engine::Value::MakeArray();
    for (const char* name : {"FlightCor", "BoomerangCor", "NetCatchCor", "DirtballCor"}) {
        engine::Value row = engine::Value::MakeObject();
        row.Set("CoroutineName", engine::Value(name));
        table.Append(row);
    }
    boss.m_Cycle.m_States = HiveMoveCycle::LoadTable(table);
    engine::LogCapture log;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(boss.m_Cycle.m_States[static_cast<size_t>(i)].CoroutineName);
        boss.m_CanPickMove = false;
        boss.StartState(i);
        const float x = boss.GetObject().Position().x;
        int steps = 0;
        while (boss.MoveRunning() && steps < 200) {
            Step();
            ++steps;
        }
        EXPECT_FALSE(boss.MoveRunning());
        // Half a second is 25 steps, and up to 5 more are allowed for starting and ending the
        // move.
        EXPECT_GE(steps, 25) << "half a second";
        EXPECT_LE(steps, 30);
        EXPECT_NEAR(boss.GetObject().Position().x, x, 0.5f) << "held still";
        EXPECT_TRUE(boss.m_CanPickMove);
    }
    // Four moves meet the missing partner, yet the message appears once for the boss, not once per
    // move.
    EXPECT_EQ(log.Count("no partner bug (\"Zerar\") in the room"), 1);
    EXPECT_EQ(boss.m_BallsThrown, 0);
}
