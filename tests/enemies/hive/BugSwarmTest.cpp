/*
 * Follows a BugSwarm and its SwarmEnemy bugs through level setup, attack start, scattering,
 * refilling, diving and removal. Each bug carries an attack phase: NONE while it orbits, GATHER
 * once the swarm calls an attack, then PREPARE_LAUNCH_2 and LAUNCH for the dive, which ends in
 * NONE again, as does a dispersal. Tests place bugs by hand and write the swarm's timers and
 * averages directly, so that a step or two brings about the decision in question. Bugs are removed
 * over later steps, which is why tests step the world after DeleteAll.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ThreatTestSupport.hpp"
#include "enemies/hive/BugSwarm.hpp"
#include "enemies/hive/SwarmEnemy.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {
using Phase = SwarmEnemy::ATTACK_PHASE;

class BugSwarmTest : public ThreatViewTest<BugSwarm> {
protected:
    // Another name for the manager that the base fixture already owns, not a second swarm.
    BugSwarm& swarm = manager;

    void SetUp() override
    {
        EnemyTest::SetUp();
        StageController::Theme = StageController::THEME_ID::HIVE;
        // Has to come before Bugs() asks the swarm to spawn one.
        SwarmEnemy::RegisterTemplate();
        SetUpThreatView(400.0f, 300.0f);
        heroObject.SetPosition(engine::Vec3{40.0f, 0.0f, 0.0f});   // right of the view's centre
        // Matches the last known position to the new one, so that placing the hero does not count
        // as movement in the swarm's smoothed average.
        swarm.m_PlayerPosition_last = heroObject.Position();
    }
    void TearDown() override
    {
        StageController::Theme = StageController::THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }

    // n bugs at the given spots; the swarm is full, so it spawns none of its own.
    std::vector<SwarmEnemy*> Bugs(const std::vector<engine::Vec3>& at)
    {
        std::vector<SwarmEnemy*> bugs;
        for (engine::Vec3 p : at) {
            SwarmEnemy* bug = swarm.SpawnBug();
            bug->GetObject().SetPosition(p);
            bugs.push_back(bug);
        }
        // Set before any step runs: with the target equal to the number present, the swarm has no
        // gap to fill.
        swarm.m_InitialBugs = static_cast<int>(bugs.size());
        world.RunPendingStarts();
        return bugs;
    }
    // An empty list gives true, so this says something only when there are bugs to check.
    static bool AllIn(const std::vector<SwarmEnemy*>& bugs, Phase phase)
    {
        for (const SwarmEnemy* b : bugs) {
            if (b->m_AttackPhase != phase) return false;
        }
        return true;
    }
};
} // namespace

TEST_F(BugSwarmTest, EachLevelSetsTheSwarmSizeAndCalmTimeOrSwitchesItOff)
{
    struct Case {
        const char* name;
        StageController::THEME_ID theme;
        int value;
        bool stageHasThreat;
        bool topEntrance;
        bool noEvent;
        bool harder;
        bool enabled;
        int bugs;
        int wait;
    };
    using T = StageController::THEME_ID;
    // A marked level needs no top entrance, whereas a value of 0 does, together with the stage's
    // own threat. More threat doubles the swarm from 4 to 8 and cuts the calm time from 1100 to
    // 800.
    const Case cases[] = {
        {"a marked level", T::HIVE, 1, false, false, false, false, true, 4, 1100},
        {"more threat", T::HIVE, 2, false, false, false, true, true, 8, 800},
        {"the stage's threat reaches a level with a top entrance", T::HIVE, 0, true, true, false, false, true, 4, 1100},
        {"but not a side room", T::HIVE, 0, true, false, false, false, false, 0, 0},
        {"nor a level without markers in a stage without it", T::HIVE, 0, false, true, false, false, false, 0, 0},
        {"nor a level without events", T::HIVE, 1, false, true, true, false, false, 0, 0},
        {"nor another theme", T::SMELT_WORKS, 1, false, true, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Theme = c.theme;
        generator.m_ContinuousThreatInStage_1 = c.stageHasThreat;
        generator.m_WellParameters->moreContinuousThreat = c.harder;
        Level& l = world.CreateObject("Level").AddComponent<Level>();
        l.m_ContinuousThreat1Value = c.value;
        l.m_NoEvent = c.noEvent;
        if (c.topEntrance) {
            l.m_Entrance = std::make_shared<RoomExit>();
            l.m_Entrance->m_Type = RoomExit::TYPE::ENTRANCE;
            l.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_NARROW;
        }
        // Cleared so that the size and calm time found afterwards come from this call and not from
        // the previous row.
        swarm.m_InitialBugs = 0;
        swarm.m_WaitBeforeAttackTime = 0;
        // Starts each row in the opposite state to the one expected, so InitThreatInLevel has to
        // switch the swarm on or off actively; doing nothing fails every row.
        swarm.SetEnabled(!c.enabled);
        swarm.InitThreatInLevel(l);
        EXPECT_EQ(swarm.IsEnabled(), c.enabled);
        if (c.enabled) {
            EXPECT_EQ(swarm.m_InitialBugs, c.bugs);
            EXPECT_EQ(swarm.m_WaitBeforeAttackTime, c.wait);
        }
    }
}

TEST_F(BugSwarmTest, AnAttackStartsAfterTheCalmTimeFromTheSideAwayFromTheHero)
{
    struct Case {
        const char* name;
        float heroX;
        float heroFall;       // the smoothed fall per step
        float tightest;       // one bug's radius offset
        float bugsX;          // where the bugs are
        bool attacks;
        float gatherX;
    };
    // The first two rows mirror each other: a hero at 40 sends the gathering to -165, one at -40
    // to 165. Each other row changes one thing from the first that must hold the attack back,
    // though the calm time is over.
    const Case cases[] = {
        {"hero right: from the left", 40.0f, 0.0f, 0.0f, -100.0f, true, -165.0f},
        {"hero left: from the right", -40.0f, 0.0f, 0.0f, 100.0f, true, 165.0f},
        {"not while the hero falls", 40.0f, -0.5f, 0.0f, -100.0f, false, 0.0f},
        {"not while a bug orbits tight", 40.0f, 0.0f, -25.0f, -100.0f, false, 0.0f},
        {"not with the leader at the view's edge", 40.0f, 0.0f, 0.0f, -390.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        swarm.SetEnabled(true);
        heroObject.SetPosition(engine::Vec3{c.heroX, 0.0f, 0.0f});
        std::vector<SwarmEnemy*> bugs = Bugs({{c.bugsX, 50.0f, 0.0f}, {c.bugsX, -50.0f, 0.0f}});
        for (SwarmEnemy* b : bugs) b->m_AddedRadius = c.tightest;
        swarm.m_WaitBeforeAttackTime = 1100;
        // One step takes the timer from 1100 to 1101, past the limit, so the attack is decided in
        // the single step below. When it starts, the timer goes back to 0.
        swarm.m_WaitAttackTimer = 1100;   // this step's count passes the calm time
        swarm.m_PlayerPosition_last = heroObject.Position();
        // The average is written directly, with the last position matched above, so a falling hero
        // needs no run-up of steps.
        swarm.m_PlayerMoveAvrg = engine::Vec3{0.0f, c.heroFall, 0.0f};
        StepFixed();
        EXPECT_EQ(AllIn(bugs, Phase::GATHER), c.attacks);
        if (c.attacks) {
            EXPECT_FLOAT_EQ(swarm.m_GatherPoint.x, c.gatherX);
            EXPECT_EQ(swarm.m_WaitAttackTimer, 0);
        }
        swarm.DeleteAll();
        // Gives the deleted bugs time to go, then clears the attack state, so that an attack begun
        // in one row cannot hold back or carry into the next.
        StepFixed(3);
        swarm.m_AttackingBugs.clear();
        swarm.m_Launching = false;
    }
}

TEST_F(BugSwarmTest, AHitScattersOnlyTheOrbitingBugs)
{
    swarm.SetEnabled(true);
    std::vector<SwarmEnemy*> bugs = Bugs({{-100.0f, 50.0f, 0.0f}, {100.0f, 50.0f, 0.0f}, {0.0f, 100.0f, 0.0f}});
    // Taken out of orbit by hand, to stand for a bug in the middle of an attack.
    bugs[1]->SetAttackPhase(Phase::GATHER);
    bugs[0]->OnTakeHit();
    EXPECT_FALSE(bugs[0]->Scattering()) << "the bug hit does not scatter";
    EXPECT_FALSE(bugs[1]->Scattering()) << "an attacker keeps on";
    EXPECT_TRUE(bugs[2]->Scattering());
    // Called with null, this reaches the attacker as well, which a hit on another bug left alone,
    // and it also ends the attack by setting the phase to NONE.
    swarm.DisperseAll(nullptr);
    EXPECT_TRUE(bugs[1]->Scattering());
    EXPECT_EQ(bugs[1]->m_AttackPhase, Phase::NONE);
}

TEST_F(BugSwarmTest, NoBugComesWhileTheHeroCollectsAChestNorWhileOneScatters)
{
    swarm.SetEnabled(true);
    swarm.m_InitialBugs = 4;
    // Far longer than the test runs, so no attack starts and disturbs the refilling.
    swarm.m_WaitBeforeAttackTime = 100000;
    hero.SetState(Player::CHEST_COLLECT, true);
    StepFixed(300);
    EXPECT_TRUE(swarm.Bugs().empty());
    hero.StopState(Player::CHEST_COLLECT);
    int steps = 0;
    // At 50 steps a second 0.8 s is 40 steps; the limit leaves one to spare.
    while (swarm.Bugs().empty() && steps < 41) {   // the next pass, at most 0.8 s on
        StepFixed();
        ++steps;
    }
    ASSERT_EQ(swarm.Bugs().size(), 1u);
    // The next pass is due 200 steps after the spawn. Dispersing at 190 and checking at 210 puts
    // that pass inside the scattering, so the count has to stay at 1.
    StepFixed(190);
    swarm.Bugs().front()->Disperse();   // scattering when the pass 4 s after the spawn comes
    StepFixed(20);
    EXPECT_EQ(swarm.Bugs().size(), 1u);
    EXPECT_TRUE(swarm.Bugs().front()->Scattering());
    StepFixed(150);
    EXPECT_GE(swarm.Bugs().size(), 2u) << "once it has settled the swarm refills";
}

TEST_F(BugSwarmTest, TheDiveEndsItsSteeringWithItAndADispersalStopsIt)
{
    for (bool disperse : {false, true}) {
        SCOPED_TRACE(disperse);
        swarm.SetEnabled(true);
        swarm.m_WaitBeforeAttackTime = 100000;
        // The points are normally chosen when an attack starts; this test jumps past that, so they
        // are set before the bug enters its launch phase.
        swarm.SetGatherAndLaunchPoints(true);
        std::vector<SwarmEnemy*> bugs = Bugs({{-180.0f, 75.0f, 0.0f}});
        SwarmEnemy& bug = *bugs[0];
        bug.SetAttackPhase(Phase::PREPARE_LAUNCH_2);
        int steps = 0;
        while (bug.m_AttackPhase != Phase::LAUNCH && steps < 40) {
            StepFixed();
            ++steps;
        }
        ASSERT_EQ(bug.m_AttackPhase, Phase::LAUNCH);
        // The wait before the dive is exact, so the loop must have taken precisely this many
        // steps; the cap of 40 just keeps a stuck bug from looping for good.
        EXPECT_EQ(steps, SwarmEnemy::kLaunchAfterSteps);
        EXPECT_TRUE(bug.Launching());
        if (disperse) {
            StepFixed(5);
            bug.Disperse();
            EXPECT_FALSE(bug.Launching()) << "the handle is kept, so a dispersal mid-dive stops it";
        } else {
            // The counter runs on from the loop above, so 400 bounds preparation and dive
            // together.
            while (bug.m_AttackPhase == Phase::LAUNCH && steps < 400) {
                StepFixed();
                ++steps;
            }
            ASSERT_EQ(bug.m_AttackPhase, Phase::NONE);
            EXPECT_EQ(bug.DivesEnded(), 1);
            EXPECT_FALSE(bug.Launching()) << "the routine ends with the dive";
        }
        // Orbiting afterwards, one step moves the bug at orbit speed only.
        StepFixed(3);
        const engine::Vec3 before = bug.GetObject().Position();
        StepFixed();
        // If the dive routine were still steering after the phase ended, its movement would add to
        // the orbit's and break this bound; the 0.01 absorbs rounding.
        EXPECT_LE((bug.GetObject().Position() - before).Length(), SwarmEnemy::kDisperseSpeed * 1.6f + 0.01f);
        swarm.DeleteAll();
        StepFixed(3);
    }
}

TEST_F(BugSwarmTest, TheGameResetRemovesEveryBugThroughTheStagesHook)
{
    swarm.SetEnabled(true);
    // Handles are used because raw pointers would dangle after the removal, while Get() then gives
    // null.
    std::vector<engine::Handle<SwarmEnemy>> bugs;
    for (SwarmEnemy* b : Bugs({{-100.0f, 50.0f, 0.0f}, {100.0f, 50.0f, 0.0f}})) bugs.emplace_back(b);
    // The hook is global, so it is put back straight after the one call, before any check that
    // could fail.
    auto saved = StageFlowLinks::LevelHooks().deleteSwarm;
    StageFlowLinks::LevelHooks().deleteSwarm = [] { BugSwarm::DeleteAllOfInstance(); };
    StageFlowLinks::LevelHooks().deleteSwarm();
    StageFlowLinks::LevelHooks().deleteSwarm = saved;
    // The list empties at once; the bug objects themselves are gone after the steps that follow.
    EXPECT_TRUE(swarm.m_Bugs.empty());
    StepFixed(3);
    for (const auto& b : bugs) EXPECT_EQ(b.Get(), nullptr) << "removed";
    EXPECT_EQ(BugSwarm::Instance(), &swarm);
}

TEST(BugSwarmStaticTest, WithNoSwarmTheResetDoesNothingAndAnglesWrap)
{
    // This test uses no fixture, so no swarm exists. It also relies on a destroyed swarm no longer
    // being reported by Instance().
    EXPECT_EQ(BugSwarm::Instance(), nullptr);
    BugSwarm::DeleteAllOfInstance();
    EXPECT_NEAR(BugSwarm::MinimumAngleDegrees(190.0f), -170.0f, 1e-4f);
    // Wrapping adds or subtracts full turns: 190 - 360 = -170, and -540 + 360 = -180, so the lower
    // end of the range is kept and not turned into 180. The next line does the same in radians.
    EXPECT_NEAR(BugSwarm::MinimumAngleDegrees(-540.0f), -180.0f, 1e-4f);
    EXPECT_NEAR(BugSwarm::MinimumAngle(4.0f), 4.0f - 2.0f * 3.14159265f, 1e-4f);
}

TEST_F(BugSwarmTest, ALevelResetOrDeactivationRemovesOnlyTheBugsWellOutsideTheView)
{
    swarm.SetEnabled(true);
    // The view spans x -400..400; a bug counts as outside once more than 10 units past its edge.
    const std::vector<SwarmEnemy*> bugs = Bugs({{0.0f, 50.0f, 0.0f}, {405.0f, 50.0f, 0.0f}, {420.0f, 50.0f, 0.0f}});
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset" : "deactivate");
        // Nothing steps the world in this loop, so a timer that differs from 0 later was set by
        // the call below.
        for (SwarmEnemy* b : bugs) EXPECT_EQ(b->m_Enemy->m_DestroyTimer, 0);
        for (SwarmEnemy* b : bugs) reset ? b->OnReset() : b->OnDeactivate();
        EXPECT_EQ(bugs[0]->m_Enemy->m_DestroyTimer, 0) << "in view";
        EXPECT_EQ(bugs[1]->m_Enemy->m_DestroyTimer, 0) << "just past the edge";
        EXPECT_NE(bugs[2]->m_Enemy->m_DestroyTimer, 0) << "well outside";
        // Cancels the removal, so the second round starts with all three bugs unmarked.
        bugs[2]->m_Enemy->m_DestroyTimer = 0;
    }
}
