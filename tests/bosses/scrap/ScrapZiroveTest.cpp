// The template-built scrap boss on a floor: its pause-aware waits in steps, the console's phase
// advance, the probes that meet nothing, the bag phase at a jump apex (7 against 7.5), the wall
// volley stopping after two hits, the roller turning by itself and its sparks and pogo flash, the
// body states' defeat-effect origin, the junk's bounces and checks, and
// in the bag the portal hooks and a zoom's four passes before its hops.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/scrap/ScrapZirove.hpp"
#include "bosses/scrap/ScrapZiroveThrowable.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "stage/portals/PortalEnd.hpp"
#include "stage/portals/Teleporter.hpp"

namespace {

// Wraps the awaited wait so that its end shows as a flag. Both references are kept across the
// suspension, so the boss and the flag must outlive the routine; the tests keep the flag as a
// local and step until it is set.
engine::Routine SecondsWait(ScrapZirove& boss, float seconds, bool& done)
{
    co_await boss.WaitForSecondsOrWhilePaused(seconds);
    done = true;
}

// Builds on the shared creature fixture, which supplies the world, level, hero, floor and
// stepping. Tests create the boss or a piece of junk on demand, then drive it through its routines
// or call its hooks directly, and read the counters and logs it keeps.
class ScrapZiroveTest : public WaterCreaturesTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the templates, because Boss() instantiates from them
        // by name.
        WaterCreaturesTest::SetUp();
        ScrapZirove::RegisterTemplates();
        engine::Random::InitState(5);
    }
    void TearDown() override
    {
        // Instance is static and outlives the test, so it is cleared before the world goes;
        // otherwise the next test would begin with a pointer to a boss that no longer exists.
        ScrapZirove::Instance = nullptr;
        WaterCreaturesTest::TearDown();
    }
    // Gives a boss ready for use: placed under the level object, its enemy part initialised with
    // the level, and the pending starts run. Tests can then start routines at once without
    // spending a step.
    ScrapZirove& Boss(engine::Vec3 at = {160.0f, 0.0f, 0.0f})
    {
        engine::SceneObject& o = engine::Templates::Instantiate(ScrapZirove::kTemplate, at, &levelObject);
        ScrapZirove& boss = *o.GetComponent<ScrapZirove>();
        boss.m_Enemy->Init(&level, false);
        world.RunPendingStarts();
        return boss;
    }
    // Creates the piece straight from its template, without a pool and without throwing it; a test
    // that wants it in flight calls Init itself.
    ScrapZiroveThrowable& Junk(engine::Vec3 at = {100.0f, 60.0f, 0.0f})
    {
        engine::SceneObject& o = engine::Templates::Instantiate(ScrapZiroveThrowable::kPoolName, at, &levelObject);
        world.RunPendingStarts();
        return *o.GetComponent<ScrapZiroveThrowable>();
    }
    // A portal's teleporter standing alone, turned as a wall portal is (90 faces left, 270 right).
    Teleporter& Wall(int rotation)
    {
        Teleporter& tp = world.CreateObject("teleporter").AddComponent<Teleporter>();
        tp.m_FallbackZRot = rotation;
        return tp;
    }
    // Reads the flag by reference after each step and counts the step that sets it. The limit
    // turns a wait that never ends into a failed comparison with 500 instead of a hang.
    int StepsUntil(const bool& flag, int limit = 500)
    {
        int steps = 0;
        while (!flag && steps < limit) {
            Step();
            ++steps;
        }
        return steps;
    }
};

} // namespace

TEST_F(ScrapZiroveTest, PauseAwareWaitsLastTheirStepsAndHoldWhilePaused)
{
    ScrapZirove& boss = Boss();
    // Steps last 0.02 s. 0.25 s is 12.5 steps and takes 13, 0.5 s takes 25, and 1.0 s takes 51,
    // one more than the plain division gives, so the exact counts are pinned here.
    for (auto [seconds, steps] : std::vector<std::pair<float, int>>{{0.25f, 13}, {0.5f, 25}, {1.0f, 51}}) {
        SCOPED_TRACE(seconds);
        bool done = false;
        boss.StartRoutine(SecondsWait(boss, seconds, done));
        EXPECT_EQ(StepsUntil(done), steps);
    }
    bool done = false;
    boss.StartRoutine(SecondsWait(boss, 0.25f, done));
    // 5 of the 13 steps pass before the pause. The 40 paused steps do not count, so 13 - 5 = 8
    // remain after OnReactivate.
    Step(5);
    boss.OnDeactivate();
    Step(40);
    EXPECT_FALSE(done) << "a pause holds the wait";
    // A paused boss is held kinematic, so gravity does not move it while its wait stands still.
    EXPECT_TRUE(boss.Body()->IsKinematic());
    boss.OnReactivate();
    EXPECT_EQ(StepsUntil(done), 8);
}

TEST_F(ScrapZiroveTest, ThePhaseAdvanceLowersHealthToSevenOnly)
{
    ScrapZirove& boss = Boss();
    // The new health is the lower of the old value and 7, the threshold at which the bag phase may
    // start. The 3.0 row shows that advancing the phase does not heal a boss already below it.
    for (auto [before, after] : std::vector<std::pair<float, float>>{{14.0f, 7.0f}, {7.5f, 7.0f}, {7.0f, 7.0f}, {3.0f, 3.0f}}) {
        SCOPED_TRACE(before);
        boss.m_Enemy->m_Health = before;
        boss.OnNextPhase();
        EXPECT_FLOAT_EQ(boss.m_Enemy->m_Health, after);
    }
}

TEST_F(ScrapZiroveTest, ProbesThatMeetNothingAnswerNoHit)
{
    ScrapZirove& boss = Boss();
    Step(20);   // settled on the floor, not in it
    const std::optional<engine::Vec2> ground = boss.GetGroundPos(engine::Vec2{160.0f, 100.0f});
    // Asserted because the value is read next. The probe starts 100 up and must find the floor's
    // surface at 0.
    ASSERT_TRUE(ground.has_value());
    EXPECT_NEAR(ground->y, 0.0f, 0.01f);
    // A miss has to be an empty result: a point of (0, 0) would look like real ground at the
    // origin.
    EXPECT_FALSE(boss.GetGroundPos(engine::Vec2{2000.0f, 100.0f}).has_value()) << "no floor there: no point (0, 0)";
    EXPECT_FALSE(boss.GetCeilingPos().has_value());
    EXPECT_FALSE(boss.GetWallInDirection({160.0f, 20.0f}, {1.0f, 0.0f}).has_value());
    // Floor serves as a wall here: centred on 300 and 16 wide, its near face is at 292, the x the
    // probe must return.
    Floor(300.0f, 16.0f, 200.0f, 100.0f);   // a wall 292..308
    const std::optional<engine::Vec2> wall = boss.GetWallInDirection({160.0f, 20.0f}, {1.0f, 0.0f});
    ASSERT_TRUE(wall.has_value());
    EXPECT_NEAR(wall->x, 292.0f, 0.01f);
    EXPECT_FALSE(boss.FacingWall());
    // From 160 the wall was 132 away and did not count as faced. At 280 it is 12 away, and then
    // the answer depends on the side the boss is turned to.
    boss.GetObject().SetPosition(engine::Vec3{280.0f, 0.0f, 0.0f});
    boss.Flip(true);
    EXPECT_TRUE(boss.FacingWall());
    boss.Flip(false);
    EXPECT_FALSE(boss.FacingWall());
}

TEST_F(ScrapZiroveTest, TheBagOpensAtTheFirstJumpApexAtSevenButNotAtSevenAndAHalf)
{
    // The health never changes within a row, so at 7.0 each apex of the 400 steps could open the
    // phase again; the expected count of 1 shows that it starts once.
    for (auto [health, starts] : std::vector<std::pair<float, int>>{{7.0f, 1}, {7.5f, 0}}) {
        SCOPED_TRACE(health);
        ScrapZirove& boss = Boss();
        boss.m_Enemy->m_Health = health;
        // No moves: between jumps the boss only hops and runs.
        boss.m_Moves.clear();
        // StartMovement runs the boss's own jump cycle, so the apex is reached by play and not by
        // calling the phase directly.
        boss.StartMovement();
        Step(400);
        EXPECT_EQ(boss.m_BagPhaseStarts, starts);
        // Guards the 7.5 row: with no jumps at all, zero phase starts would prove nothing.
        EXPECT_FALSE(boss.m_JumpLog.empty());
        // This floor has no bag room: the phase is skipped once and the fight goes on.
        EXPECT_EQ(boss.m_BagPhaseSkipped, starts);
        EXPECT_GE(boss.m_JumpLog.size(), 3u) << "it keeps hopping";
        for (size_t i = 1; i < boss.m_JumpLog.size(); ++i) {
            EXPECT_FALSE(boss.m_JumpLog[i] == "run" && boss.m_JumpLog[i - 1] == "run") << "never two runs in a row";
        }
        // The old boss is gone before the next row builds its own, so two of them do not share the
        // floor or the static Instance.
        engine::Destroy(&boss.GetObject());
        Step();
    }
}

TEST_F(ScrapZiroveTest, TheWallVolleyStopsOnceTheBossHasLostTwoHealth)
{
    Floor(300.0f, 16.0f, 200.0f, 100.0f);
    // A hitAfter of -1 never equals the loop counter, so that row runs the volley to its end
    // unharmed. The other row drops the health from 12 to 10 at step 40.
    for (auto [hitAfter, stopsEarly] : std::vector<std::pair<int, bool>>{{40, true}, {-1, false}}) {
        SCOPED_TRACE(hitAfter);
        // 12 units from the wall's face at 292 and turned towards it, which is where the volley is
        // thrown from; the routine itself then turns the boss round.
        ScrapZirove& boss = Boss({280.0f, 0.0f, 0.0f});
        boss.Flip(true);
        boss.m_Enemy->m_Health = 12.0f;
        boss.StartRoutine(boss.ThrowItemOnWallCor());
        for (int i = 0; i < 1200; ++i) {
            if (i == hitAfter) boss.m_Enemy->m_Health -= 2.0f;
            Step();
        }
        EXPECT_EQ(boss.GetFacingDir(), -1) << "it throws away from the wall";
        // 1200 steps are 24 s. An undisturbed volley logs 10 to 14 throws in that time, while the
        // hit at 0.8 s allows three at most.
        if (stopsEarly) {
            EXPECT_LE(boss.m_VolleyLog.size(), 3u);
        } else {
            EXPECT_GE(boss.m_VolleyLog.size(), 10u);
            EXPECT_LE(boss.m_VolleyLog.size(), 14u);
        }
        ASSERT_FALSE(boss.m_VolleyLog.empty());
        EXPECT_NE(boss.m_VolleyLog.front(), 0) << "the first throw never takes entry 0";
        // The live volley keeps the same rule as PickVolley: neighbouring log entries differ by
        // more than 1, so no throw repeats or sits beside the one before it.
        for (size_t i = 1; i < boss.m_VolleyLog.size(); ++i) EXPECT_GT(std::abs(boss.m_VolleyLog[i] - boss.m_VolleyLog[i - 1]), 1);
        engine::Destroy(&boss.GetObject());
        Step();
    }
}

TEST_F(ScrapZiroveTest, ARollerThatMeetsNoWallTurnsByItselfAfterTenSeconds)
{
    // The floor reaches from -2900 to 3100, and at 4 units a second the roller covers just 40 in
    // ten seconds, so it meets neither an edge nor a wall.
    Floor(100.0f, 6000.0f);
    ScrapZirove& boss = Boss();
    boss.m_RollerSpeed = 5.0f;
    boss.Flip(true);
    boss.StartRoutine(boss.RollerBagCor());
    // 400 steps are 8 s, still short of the ten-second turn, so the speed is 5 * 0.8 = 4. The next
    // 200 bring the total to 12 s, past the turn, which counts like a wall: 5 * 1.2 = 6, now to
    // the left.
    Step(400);
    EXPECT_TRUE(boss.m_RollerBagMove);
    EXPECT_TRUE(boss.m_RollerSpeedLog.empty());
    EXPECT_NEAR(boss.Velocity().x, 4.0f, 0.01f) << "0.8 times the roller speed before the first wall";
    Step(200);
    ASSERT_EQ(boss.m_RollerSpeedLog.size(), 1u) << "the roller turned without a wall";
    EXPECT_EQ(boss.GetFacingDir(), -1);
    EXPECT_NEAR(boss.Velocity().x, -6.0f, 0.01f) << "1.2 times after one turn";
}

TEST_F(ScrapZiroveTest, TheRollerSparksFromEachSideOnTheGroundRideWithTheBallAndTheBounceFlashes)
{
    // The fixture's floor ends at x 400: a ball standing at 397 has only its left side on it.
    struct Case {
        const char* what;
        float x;
        bool left, right;
    } cases[] = {{"both sides on the floor", 160.0f, true, true}, {"the right side past the floor's end", 397.0f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrapZirove& boss = Boss({c.x, 0.0f, 0.0f});
        boss.m_RollerSpeed = 0.0f;   // it stays where it stands
        boss.Flip(true);
        boss.StartRoutine(boss.RollerBagCor());
        // The routine needs some steps before the roller moves. The loop is capped at 200 and the
        // assertion after it stops the test if that state is never reached.
        for (int i = 0; i < 200 && !boss.m_RollerBagMove; ++i) Step();
        ASSERT_TRUE(boss.m_RollerBagMove);
        ASSERT_NE(boss.m_PogoImpact, nullptr);
        // Created only once the roller is under way, so draws made while the move starts up do not
        // count against the sparks.
        engine::RandomDrawRecorder draws;
        std::set<const engine::SceneObject*> sides;
        int flashSteps = 0;
        // The ball may already have bounced during the start-up, so impacts are counted from here.
        const int impactsBefore = boss.m_PogoImpacts;
        for (int i = 0; i < 300; ++i) {
            Step();
            // Pooled sparks stay in the list when finished, so inactive ones are skipped. The
            // parent of an active spark tells which side threw it.
            for (Animated* spark : boss.m_RollerSparkPool) {
                if (!spark->GetObject().ActiveSelf()) continue;
                sides.insert(spark->GetObject().Parent());
                const std::string clip = spark->GetCurrentAnimation();
                EXPECT_TRUE(clip == "spark 1" || clip == "spark 2") << clip;
                EXPECT_NEAR(spark->GetObject().LocalPosition().x, 0.0f, 0.001f) << "attached where that side's sparks fly";
            }
            if (boss.m_PogoImpact->GetObject().ActiveSelf()) ++flashSteps;
        }
        EXPECT_EQ(sides.count(boss.m_RollerSparkPosLeft), c.left ? 1u : 0u);
        EXPECT_EQ(sides.count(boss.m_RollerSparkPosRight), c.right ? 1u : 0u);
        EXPECT_EQ(sides.size(), (c.left ? 1u : 0u) + (c.right ? 1u : 0u)) << "nowhere else";
        // 300 steps throw far more sparks than one at a time could show; a pool that stays at
        // eight or fewer means finished ones are taken up again.
        EXPECT_LE(boss.m_RollerSparkPool.size(), 8u) << "finished sparks are used again";
        EXPECT_EQ(draws.Count(), 0) << "the sparks' looks leave the run's generator alone";
        // A bounce is about 52 steps: each strikes the ball once and the flash goes with its clip.
        EXPECT_GE(boss.m_PogoImpacts - impactsBefore, 4);
        // The flash must appear, yet be off for more than half of the steps; one left on after its
        // clip would reach 300.
        EXPECT_GT(flashSteps, 0);
        EXPECT_LT(flashSteps, 150);
        // Leaving the roller state has to hide the sparks at once, or they would go on flying
        // beside a boss that no longer rolls.
        boss.SetState("default");
        for (Animated* spark : boss.m_RollerSparkPool) EXPECT_FALSE(spark->GetObject().ActiveSelf());
        engine::Destroy(&boss.GetObject());
        Step();
    }
}

TEST_F(ScrapZiroveTest, EachBodyStateSetsWhereTheDefeatEffectStands)
{
    ScrapZirove& boss = Boss();
    ASSERT_NE(boss.m_BossRoomEvents, nullptr);
    engine::SceneObject& top = boss.GetObject().CreateChild("pogo top");
    // Entry 1 is the "roller" state, as the next call shows. The origin is set by hand on a child
    // object so that the test can recognise it by address.
    boss.m_States[1].CustomDeathPrefabOrigin = &top;
    boss.SetState("roller");
    EXPECT_EQ(boss.m_BossRoomEvents->m_CustomDeathPrefabOrigin.Get(), &top);
    EXPECT_NEAR(boss.m_BossRoomEvents->m_DeathPrefabOffset.y, 40.0f, 0.001f);
    boss.SetState("default");
    // Going back must clear the origin as well as the offset; a leftover one would put the defeat
    // effect at the pogo's top.
    EXPECT_EQ(boss.m_BossRoomEvents->m_CustomDeathPrefabOrigin.Get(), nullptr) << "back at the boss itself";
    EXPECT_NEAR(boss.m_BossRoomEvents->m_DeathPrefabOffset.y, 0.0f, 0.001f);
    EXPECT_EQ(boss.BagObject(), &boss.m_BagAnim->GetObject());
}

TEST_F(ScrapZiroveTest, ATyreBouncesOnceAndAnyOtherPieceBreaksAtItsFirstContact)
{
    // An empty contact is enough, because the test calls the collision hook itself and counts the
    // calls, without depending on the physics to bring two bodies together.
    engine::Collision contact;
    struct Case {
        ScrapRules::TyrePreference preference;
        std::string shape;
        int contactsBeforeRemoval;
    } cases[] = {{ScrapRules::TyrePreference::FORCE, "scrap7", 2}, {ScrapRules::TyrePreference::NONE, "", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.preference));
        // No boss is built in this test, which is the "before the fight" state: swaps and the rat
        // must stay out although food is allowed.
        ScrapZiroveThrowable& junk = Junk();
        junk.Init({1.0f, 1.0f}, 100.0f, ScrapRules::AttackPattern::NORMAL, true, c.preference);
        // An empty shape means the row accepts whatever piece is drawn, so only the forced tyre is
        // checked by name.
        if (!c.shape.empty()) {
            EXPECT_EQ(junk.m_Shape, c.shape);
        }
        EXPECT_NE(junk.m_Shape, "scrap8") << "no rat before the fight";
        EXPECT_EQ(junk.m_LastSwap, ScrapRules::Swap::None) << "no item before the fight";
        // The direction is normalised before the speed is applied: (1, 1) at 100 gives 100 /
        // 1.4142 = 70.71 along x.
        EXPECT_NEAR(junk.m_Body->Velocity().x, 70.71f, 0.05f);
        for (int i = 1; i <= c.contactsBeforeRemoval; ++i) {
            junk.OnCollisionEnter(contact);
            // The timer goes to 1 at the contact that ends the piece and the removal itself waits
            // for a later step. For the tyre it reads 0 after the first contact and 1 after the
            // second; other pieces show 1 straight away.
            EXPECT_EQ(junk.m_WillRemoveTimer, i == c.contactsBeforeRemoval ? 1 : 0) << "contact " << i;
            Step(4);   // past the tyre's bounce cool-down
        }
        EXPECT_FALSE(junk.GetObject().ActiveSelf()) << "removed the step after its last contact";
    }
}

TEST_F(ScrapZiroveTest, TheJunkRejectsABadSpinRateAndMissingShapesAtLoad)
{
    {
        engine::LogCapture log;
        EXPECT_EQ(ScrapZiroveThrowable::CheckedFps(0, "t"), 25);
        EXPECT_EQ(ScrapZiroveThrowable::CheckedFps(51, "t"), 25);
        EXPECT_EQ(ScrapZiroveThrowable::CheckedFps(50, "t"), 50);
        // Two complaints for three calls: 0 and 51 fall back to 25 and are logged, while 50 is the
        // upper limit and passes silently.
        EXPECT_EQ(log.Count("outside 1..50"), 2);
    }
    ScrapZiroveThrowable& junk = Junk();
    EXPECT_TRUE(ScrapZiroveThrowable::CheckShapes(*junk.m_Anim, "t"));
    engine::SceneObject& o = world.CreateObject("short junk");
    Animated& few = o.AddComponent<Animated>();
    // The clip is fetched under its library name and then renamed, because the shape check looks
    // for the short names. Three of them are too few.
    for (const char* n : {"scrap1", "scrap2", "scrap3"}) few.AddAnimationFromLibrary(std::string("scrap junk ") + n).name = n;
    engine::LogCapture log;
    EXPECT_FALSE(ScrapZiroveThrowable::CheckShapes(few, "t"));
    EXPECT_TRUE(log.Contains("it throws no tyres"));
    // Without valid shapes even a forced tyre stays junk.
    junk.m_ShapesValid = false;
    junk.Init({1.0f, 0.0f}, 0.0f, ScrapRules::AttackPattern::NORMAL, true, ScrapRules::TyrePreference::FORCE);
    EXPECT_NE(junk.m_Shape, "scrap7");
}

TEST_F(ScrapZiroveTest, InTheBagTheBossHopsTwoOrThreeTimesBetweenItsRunsAndJumps)
{
    ScrapZirove& boss = Boss();
    // Set before the routine starts, in place of the slam that would normally carry the boss into
    // the bag.
    boss.IsInMagicBag = true;
    boss.StartRoutine(boss.MagicRealmCor());
    std::set<int> hops;
    for (int i = 0; i < 3000; ++i) {
        Step();
        // The boss writes its hop count here when a round of hops is reported. Resetting it to -1
        // lets the loop tell a new report from the old one, even if the number is the same.
        if (boss.m_HopsAfterZoom >= 0) {
            hops.insert(boss.m_HopsAfterZoom);
            boss.m_HopsAfterZoom = -1;
        }
    }
    EXPECT_FALSE(hops.empty());
    for (int h : hops) EXPECT_TRUE(h == 2 || h == 3) << h;
    // The room has no portal, so hop rounds are reported without any zoom before them; a test that
    // wants hops after a zoom must look at m_ZoomPasses too.
    EXPECT_TRUE(boss.m_ZoomPasses.empty()) << "no portal ahead in this room: no zoom";
}

TEST_F(ScrapZiroveTest, InTheBagEveryHopTakesOffAwayFromTheHero)
{
    // Walls at both ends of the floor; the hero always stands between the boss and the nearer wall,
    // so away from the hero is toward the middle and never into a wall.
    Floor(-190.0f, 20.0f, 200.0f, 100.0f);
    Floor(390.0f, 20.0f, 200.0f, 100.0f);
    // The walls' inner faces are at -180 and 380, so the middle is (-180 + 380) / 2 = 100.
    const float middle = 100.0f;
    ScrapZirove& boss = Boss({260.0f, 0.0f, 0.0f});
    boss.IsInMagicBag = true;
    boss.StartRoutine(boss.MagicRealmCor());
    int takeOffs = 0;
    int towardHero = 0;
    float lastVy = 0.0f;
    for (int i = 0; i < 3000; ++i) {
        const float bossX = boss.GetObject().Position().x;
        // The hero is put back 30 units on the wall side before each step, so it is in place
        // whenever the boss chooses a direction.
        heroObject.SetPosition(engine::Vec3{bossX < middle ? bossX - 30.0f : bossX + 30.0f, 0.0f, 0.0f});
        Step();
        const float vy = boss.Velocity().y;
        // A take-off is the single step in which the upward speed leaps from 1 or less to above
        // 100; later steps of the same rise fail the first test and are not counted twice.
        if (boss.m_Moving && lastVy <= 1.0f && vy > 100.0f) {
            ++takeOffs;
            const bool heroLeft = heroObject.Position().x < boss.GetObject().Position().x;
            // Facing left with the hero on the left, or right with it on the right, is toward. At
            // 260 with the hero at 290, facing -1 gives true against heroLeft false, so the hop
            // counts as away.
            if ((boss.GetFacingDir() < 0) == heroLeft) ++towardHero;
        }
        lastVy = vy;
    }
    // Without a minimum number of hops, zero hops toward the hero would also hold for a boss that
    // never jumped.
    EXPECT_GE(takeOffs, 6);
    EXPECT_EQ(towardHero, 0) << "of " << takeOffs << " hops";
}

TEST_F(ScrapZiroveTest, ZoomJunkDropsOnlyNearTheNearestMarkAndWaitsFifteenOrFiveSteps)
{
    ScrapZirove& boss = Boss({100.0f, 40.0f, 0.0f});
    // The level stores its marks relative to itself, so world positions are turned into level ones
    // by subtracting this origin.
    const engine::Vec3 origin = levelObject.Position();
    {
        engine::LogCapture log;
        int timer = 0;
        boss.DropJunkDuringZoom(timer);
        boss.DropJunkDuringZoom(timer);
        // The zoom may ask on many steps, so a level without marks must complain on the first call
        // only and stay quiet after it.
        EXPECT_EQ(log.Count("no \"scrap_zirove_throw\" marks"), 1) << "logged once";
    }
    struct Case {
        const char* what;
        float markX;      // world x of the only mark, at the boss's height
        // The timer is passed by reference and carries the result: 0 means nothing happened, 15
        // follows a drop, 5 a miss, and a value already above 0 just loses one.
        int timerBefore;
        std::set<int> timersAfter;
    } cases[] = {
        {"a mark 40 away: nothing", 140.0f, 0, {0}},
        {"a mark 20 away: a drop (15) or a miss (5)", 120.0f, 0, {5, 15}},
        {"still waiting: counts down only", 120.0f, 4, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level.m_ScrapZiroveThrowPositions = {engine::Vec2{c.markX - origin.x, 40.0f - origin.y}};
        std::set<int> seen;
        // Drop or miss is a matter of chance, so 60 tries from the same starting timer are
        // gathered to see both outcomes. In the other two rows the set must hold a single value.
        for (int i = 0; i < 60; ++i) {
            int timer = c.timerBefore;
            boss.DropJunkDuringZoom(timer);
            seen.insert(timer);
        }
        EXPECT_EQ(seen, c.timersAfter);
    }
    // The nearest mark is the one tested: a near one behind a far one in the list still drops.
    level.m_ScrapZiroveThrowPositions = {engine::Vec2{300.0f - origin.x, 40.0f - origin.y}, engine::Vec2{110.0f - origin.x, 40.0f - origin.y}};
    int timer = 0;
    boss.DropJunkDuringZoom(timer);
    // The marks are 200 and 10 away, the far one listed first. Both a drop and a miss leave the
    // timer above 0, so the check holds whichever is drawn and fails only if the far mark was the
    // one tested.
    EXPECT_NE(timer, 0);
    // The call reorders the level's own list, so code that relies on the order of the marks must
    // expect them to move.
    EXPECT_NEAR(level.m_ScrapZiroveThrowPositions.front().x + origin.x, 110.0f, 0.01f) << "the level keeps them nearest first";
}

TEST_F(ScrapZiroveTest, APortalHidesAZoomingBossUntilItComesOutAndCountsEachPass)
{
    ScrapZirove& boss = Boss();
    ASSERT_NE(boss.m_Teleportable, nullptr);
    EXPECT_EQ(boss.m_Teleportable->scrapZirove.Get(), &boss) << "the teleporter knows it carries the scrap boss";
    Teleporter& in = Wall(90);
    struct Case {
        const char* what;
        bool zooming;
        int exitRotation;
        const char* anim;
        bool facesRight;
        const char* animAfter;
    } cases[] = {
        {"a zoom out of a wall facing right", true, 270, "dashswish", true, "teleport swish"},
        {"a zoom out of a wall facing left", true, 90, "dash", false, "teleport swish"},
        {"a hop through a portal", false, 270, "jumpnobag", true, "jumpnobag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The exit alone sets the facing: 270 opens to the right and 90 to the left, matching
        // facesRight in each row.
        Teleporter& out = Wall(c.exitRotation);
        boss.SetZooming(c.zooming);
        EXPECT_EQ(boss.m_Teleportable->isScrapZiroveZooming, c.zooming);
        EXPECT_EQ(boss.m_Teleportable->inEffectIsSmall, !c.zooming) << "a zoom splashes big";
        EXPECT_EQ(boss.m_Teleportable->outEffectIsSmall, !c.zooming);
        // A zoom flies kinematic and a hop under physics; the state set here must be the one found
        // again after the pass.
        boss.SetKinematic(c.zooming);
        boss.SetVelocity({-400.0f, 0.0f});
        // The boss is turned the wrong way first, so a hook that left the facing alone would fail.
        boss.Flip(!c.facesRight);
        boss.Play(c.anim);
        const int passes = boss.m_TeleportCount;
        const Teleportable::OnTeleportData data(&in, &out, {});
        // OnTeleportMove is the way in and OnTeleport the way out, and they must come in that
        // order: the first puts the velocity aside and hides a zooming boss, the second gives both
        // back.
        boss.OnTeleportMove(data);
        EXPECT_EQ(boss.GetFacingDir() > 0, c.facesRight) << "it faces out of the exit";
        EXPECT_EQ(boss.CurrentAnimation(), c.animAfter);
        // Inside the portal a zooming boss is hidden, still and untouchable.
        EXPECT_EQ(boss.m_Enemy->m_SpriteRenderer->IsEnabled(), !c.zooming);
        EXPECT_EQ(boss.m_Enemy->m_Harmless, c.zooming);
        EXPECT_EQ(boss.m_Enemy->m_Invincible, c.zooming);
        EXPECT_EQ(boss.m_Enemy->m_IsAttackableByFamiliars, !c.zooming);
        EXPECT_EQ(boss.m_Enemy->m_MainColliderObject->ActiveSelf(), !c.zooming);
        // A hop keeps its -400 inside the portal, while a zoom is stopped. After OnTeleport both
        // read -400 again, so the stopped speed must have been remembered.
        EXPECT_FLOAT_EQ(boss.Velocity().x, c.zooming ? 0.0f : -400.0f);
        // Reads as "if zooming, then kinematic"; a hop is not tested here.
        EXPECT_TRUE(boss.Body()->IsKinematic() || !c.zooming);
        boss.OnTeleport(data);
        EXPECT_TRUE(boss.m_Enemy->m_SpriteRenderer->IsEnabled());
        EXPECT_FALSE(boss.m_Enemy->m_Harmless);
        EXPECT_FALSE(boss.m_Enemy->m_Invincible);
        EXPECT_TRUE(boss.m_Enemy->m_IsAttackableByFamiliars);
        EXPECT_TRUE(boss.m_Enemy->m_MainColliderObject->ActiveSelf());
        EXPECT_FLOAT_EQ(boss.Velocity().x, -400.0f) << "out of the portal as it went in";
        EXPECT_EQ(boss.Body()->IsKinematic(), c.zooming);
        EXPECT_EQ(boss.m_TeleportCount, passes + 1);
    }
}

TEST_F(ScrapZiroveTest, AZoomMakesFourPortalPassesThenTheBossHopsTwoOrThreeTimes)
{
    // A portal in a wall ahead of the boss, facing it; the test carries the zooming boss through it
    // as the teleporter does: in on the right, out on the left 0.8 s later, still flying right.
    engine::SceneObject& end = world.CreateObject("portal end");
    end.SetPosition(engine::Vec3{330.0f, 20.0f, 0.0f});
    end.SetRotation(90.0f);
    end.AddComponent<PortalEnd>();
    end.SetTag(std::string(PortalEnd::kPortalTag));
    engine::BoxCollider& opening = end.AddComponent<engine::BoxCollider>();
    // The opening spans 306 to 354 and is a trigger, so it can be detected without blocking the
    // boss.
    opening.SetSize({48.0f, 48.0f});
    opening.SetTrigger(true);
    // Its solid, tagged border closes the floor's right end, as a bag room's wall portal does.
    engine::SceneObject& border = world.CreateObject("portal border");
    border.SetPosition(engine::Vec3{346.0f, 100.0f, 0.0f});
    border.SetTag(std::string(PortalEnd::kPortalTag));
    border.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    border.AddComponent<engine::BoxCollider>().SetSize({16.0f, 200.0f});
    Teleporter& in = Wall(90);
    Teleporter& out = Wall(270);
    const Teleportable::OnTeleportData data(&in, &out, {});

    // The hero stands far left: the hops turn away from it, back toward the portal.
    heroObject.SetPosition(engine::Vec3{-150.0f, 0.0f, 0.0f});
    ScrapZirove& boss = Boss({60.0f, 0.0f, 0.0f});
    boss.Flip(true);
    boss.IsInMagicBag = true;
    boss.StartRoutine(boss.MagicRealmCor());
    std::vector<int> hopsAfterZooms;
    // Steps left inside the portal, or -1 when outside. 40 steps of 0.02 s make the 0.8 s.
    int inside = -1;
    for (int i = 0; i < 4000 && hopsAfterZooms.size() < 2; ++i) {
        Step();
        const bool zooming = boss.m_Teleportable->isScrapZiroveZooming;
        // 310 lies just within the opening. The inside check keeps a boss that is already in the
        // portal from being taken in a second time.
        if (zooming && inside < 0 && boss.GetObject().Position().x >= 310.0f) {
            boss.GetObject().SetPosition(engine::Vec3{-20.0f, 20.0f, 0.0f});
            // The object and its physics body are both moved, so they agree on the exit point
            // before the hook runs.
            boss.Body()->SetPosition({-20.0f, 20.0f});
            boss.OnTeleportMove(data);
            inside = 40;
        } else if (inside > 0 && --inside == 0) {
            boss.OnTeleport(data);
            inside = -1;
        }
        if (boss.m_HopsAfterZoom >= 0) {
            // Hop rounds are reported with or without a zoom, so one is kept only if a further
            // zoom has been logged since the last one kept. The count is reset in either case, to
            // make room for the next report.
            if (boss.m_ZoomPasses.size() > hopsAfterZooms.size()) hopsAfterZooms.push_back(boss.m_HopsAfterZoom);
            boss.m_HopsAfterZoom = -1;
        }
    }
    ASSERT_EQ(hopsAfterZooms.size(), 2u) << "two zooms, each followed by its hops";
    // Two entries of 4, not 4 and 8: the running teleport count does not leak from one zoom into
    // the next.
    EXPECT_EQ(boss.m_ZoomPasses, (std::vector<int>{4, 4})) << "each zoom counts its own passes from 0";
    for (int h : hopsAfterZooms) EXPECT_TRUE(h == 2 || h == 3) << h;
}

TEST_F(ScrapZiroveTest, AZoomThatMeetsNoPortalForThreeSecondsGoesBackToTheCycle)
{
    // A portal ahead whose teleporter never takes the boss in: the zoom flies on through everything.
    engine::SceneObject& end = world.CreateObject("portal end");
    end.SetPosition(engine::Vec3{330.0f, 20.0f, 0.0f});
    end.SetRotation(90.0f);
    end.AddComponent<PortalEnd>();
    end.SetTag(std::string(PortalEnd::kPortalTag));
    engine::BoxCollider& opening = end.AddComponent<engine::BoxCollider>();
    opening.SetSize({48.0f, 48.0f});
    opening.SetTrigger(true);
    heroObject.SetPosition(engine::Vec3{-150.0f, 0.0f, 0.0f});
    ScrapZirove& boss = Boss({60.0f, 0.0f, 0.0f});
    boss.Flip(true);
    boss.IsInMagicBag = true;
    engine::LogCapture log;
    boss.StartRoutine(boss.MagicRealmCor());
    int zoomStart = -1;
    int zoomEnd = -1;
    engine::Vec3 takeOff{};
    int i = 0;
    // One loop finds both ends of the zoom: the first step with the flag set, where the take-off
    // point is noted, and the first step after it with the flag cleared.
    for (; i < 1500 && zoomEnd < 0; ++i) {
        Step();
        const bool zooming = boss.m_Teleportable->isScrapZiroveZooming;
        if (zooming && zoomStart < 0) {
            zoomStart = i;
            takeOff = boss.GetObject().Position();
        }
        if (!zooming && zoomStart >= 0) zoomEnd = i;
    }
    ASSERT_GE(zoomStart, 0) << "the portal ahead starts a zoom";
    ASSERT_GE(zoomEnd, 0) << "the missed zoom ends by itself";
    // 3 s are 150 steps; the tolerance of 0.1 s allows five more or fewer.
    EXPECT_NEAR((zoomEnd - zoomStart) * 0.02f, 3.0f, 0.1f);
    EXPECT_EQ(log.Count("met no portal in 3 s"), 1);
    EXPECT_FALSE(boss.Body()->IsKinematic());
    // At 400 units a second the missed flight covers about 1200 units, so being within 8 of the
    // take-off point means that the boss was brought back.
    EXPECT_NEAR(boss.GetObject().Position().x, takeOff.x, 8.0f) << "back in the room, not 1200 units out";
    EXPECT_LT(boss.GetFacingDir(), 0) << "turned from the missed line";
    // A zoom broken off is not logged as passes, so it cannot be mistaken for one that came
    // through its portals.
    EXPECT_TRUE(boss.m_ZoomPasses.empty());
    // It comes down and takes up its runs and jumps again.
    bool landed = false;
    bool cycles = false;
    for (int j = 0; j < 300 && !cycles; ++j) {
        Step();
        // Landing is remembered and must come first; a run or jump clip seen before the boss
        // touches the floor does not count as taking up the cycle.
        landed = landed || boss.Grounded();
        const std::string anim = boss.CurrentAnimation();
        cycles = landed && (anim == "runnobag" || anim == "jumpnobag");
    }
    EXPECT_TRUE(cycles);
    // The floor runs from -200 to 400, so the boss must still be above it after landing and moving
    // on.
    EXPECT_GT(boss.GetObject().Position().x, -200.0f);
    EXPECT_LT(boss.GetObject().Position().x, 400.0f);
}

TEST_F(ScrapZiroveTest, JunkThrownTogetherInARoomAwayFromTheOriginFliesFromTheThrowPointUnbroken)
{
    // The pool holds exactly the four pieces thrown. Variant 2 counts from 0 and is "scrap throw
    // bag", found below under the name with its number attached, "scrap throw2".
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{R"({"name": "scrap throw", "total": 4, "expandPool": true,
                                                             "variants": ["scrap throw", "scrap throw volley", "scrap throw bag"]})"},
                             world, ::testing::TempDir());
    ScrapZirove& boss = Boss();
    Step(20);
    // The room lies away from the world's origin, as a magic-bag room does; the boss and the view go with it.
    levelObject.SetPosition(levelObject.Position() + engine::Vec3{-500.0f, 0.0f, 0.0f});
    camera.GetObject().SetPosition(camera.GetObject().Position() + engine::Vec3{-500.0f, 0.0f, 0.0f});
    // The boss moved with its parent, so its body is set to the object's new world position before
    // anything is thrown from it.
    boss.Body()->SetPosition({boss.GetObject().Position().x, boss.GetObject().Position().y});
    const engine::Vec3 mouth = boss.GetObject().Position() + engine::Vec3{0.0f, 12.0f, 0.0f};
    // Four pieces from one point inside the boss, as the bag's burst throws them.
    for (float dx : {-0.7f, 0.7f, -0.15f, 0.15f}) {
        boss.ThrowJunk(2, mouth, {dx, 1.0f}, 0.0f, ScrapRules::AttackPattern::NORMAL, ScrapRules::TyrePreference::NORMAL);
    }
    const auto& pieces = pool.pool->objNames.at("scrap throw2").objs;
    ASSERT_EQ(pool.Live("scrap throw", 2), 4);
    for (const auto& h : pieces) {
        // A slot of the pool's list may be empty or idle, so only pieces in flight are measured.
        if (!h || !h->ActiveSelf()) continue;
        // With the room 500 to the left, a world point used as a local one would put the piece
        // another 500 away, far beyond the 0.01 allowed.
        EXPECT_NEAR(h->Position().x, mouth.x, 0.01f) << "thrown from the world point, not one offset by the room";
        EXPECT_NEAR(h->Position().y, mouth.y, 0.01f);
    }
    Step(5);
    EXPECT_EQ(pool.Live("scrap throw", 2), 4) << "no piece breaks on another or on the boss";
    int rising = 0;
    // Being alive is not enough: each piece must have climbed more than 5 units in the five steps,
    // 0.1 s, since the throw.
    for (const auto& h : pieces) {
        if (h && h->ActiveSelf() && h->Position().y > mouth.y + 5.0f) ++rising;
    }
    EXPECT_EQ(rising, 4);
}

TEST_F(ScrapZiroveTest, APortalFacingTheBossIsAWayThroughAndOneFacingAwayIsAWall)
{
    ScrapZirove& boss = Boss();
    Step(20);   // on the floor, facing right
    boss.Flip(true);
    // A solid piece tagged "portal" (as a portal's exit platform is), on a portal end turned by
    // rotation: 90 opens to the left, towards the boss; 270 to the right, away from it.
    auto end = [&](float x, int rotation) -> engine::SceneObject& {
        engine::SceneObject& o = world.CreateObject("portal end");
        o.SetPosition(engine::Vec3{x, 20.0f, 0.0f});
        o.SetRotation(static_cast<float>(rotation));
        o.AddComponent<PortalEnd>();
        o.SetTag(std::string(PortalEnd::kPortalTag));
        o.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        o.AddComponent<engine::BoxCollider>().SetSize({64.0f, 16.0f});   // along the opening; turned upright
        return o;
    };
    struct Case {
        const char* what;
        // In the row with a facing portal before one facing away, the farther end is created
        // first, so the answer has to come from distance and not from creation order.
        std::vector<std::pair<float, int>> ends;   // x, rotation
        bool plainWall;                            // an untagged wall right ahead
        bool portalAhead;
        // The nearest piece decides. A portal facing the boss is solid too and still no wall; one
        // facing away counts as a wall and also hides a usable portal behind it. At 470, 310 units
        // off, a portal is out of reach and neither answer is true.
        bool facingWall;
    } cases[] = {
        {"nothing ahead", {}, false, false, false},
        {"a plain wall", {}, true, false, true},
        {"a portal in the wall facing the boss", {{180.0f, 90}}, false, true, false},
        {"a portal in the wall facing away", {{180.0f, 270}}, false, false, true},
        {"a facing portal behind a nearer one facing away", {{180.0f, 270}, {300.0f, 90}}, false, false, true},
        {"a facing portal before one facing away", {{260.0f, 270}, {180.0f, 90}}, false, true, false},
        {"a facing portal beyond reach", {{470.0f, 90}}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::SceneObject*> made;
        for (auto [x, rotation] : c.ends) made.push_back(&end(x, rotation));
        if (c.plainWall) made.push_back(&Floor(180.0f, 16.0f, 64.0f, 20.0f));
        // A step lets the new pieces take their place in the world before the probes look for
        // them.
        Step();
        EXPECT_EQ(boss.IsPortalAhead(), c.portalAhead);
        EXPECT_EQ(boss.FacingWallInBag(), c.facingWall);
        // The row's pieces are removed and a step run, so that the next row does not find them
        // ahead of the boss.
        for (engine::SceneObject* o : made) engine::Destroy(o);
        Step();
    }
}
