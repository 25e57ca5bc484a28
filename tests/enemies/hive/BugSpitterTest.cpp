/*
 * Runs BugSpitter holes built from their template against a BugSpitterManager, a still camera and
 * a distant hero, and steps the world to see when and where spitters appear. The manager hands out
 * slots and keeps stored health, wait timers and the preferred next hole; a hole is watched
 * through HasLiveSpitter and the name of its spitter's current animation. The manager outlives the
 * holes, so tests that loop over cases destroy their holes, step once and then clear the manager's
 * arrays before the next round. Hive theme and challenge hooks are global and are restored in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/SpitProjectile.hpp"
#include "enemies/hive/BugSpitter.hpp"
#include "enemies/hive/BugSpitterManager.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/RoomExit.hpp"
#include "player/hero/Player.hpp"

namespace {
class BugSpitterTest : public EnemyTest {
protected:
    BugSpitterManager& manager = stageObject.AddComponent<BugSpitterManager>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    // Copied while the fixture is built, before a test can replace the hooks. TearDown writes it
    // back; otherwise hooks holding references to a finished test's local variables would stay
    // installed.
    BugSpitterBlockChallenge::Hooks savedChallenge = BugSpitterBlockChallenge::Get();

    void SetUp() override
    {
        EnemyTest::SetUp();
        StageController::Theme = StageController::THEME_ID::HIVE;
        // Templates have to be registered before MakeHole can instantiate one.
        BugSpitter::RegisterTemplates();
        SpitProjectile::RegisterTemplates();
        world.RunPendingStarts();
        // Switched off after the pending starts have run, so the camera stays where the test puts
        // it and the view changes by explicit moves.
        camera.SetEnabled(false);
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        stage.levels = {&level};
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Type = RoomExit::TYPE::ENTRANCE;
        level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_NARROW;
        heroObject.SetPosition(engine::Vec3{160.0f, 60.0f, 0.0f});   // far below every hole
        // Fixed here because expected step counts derive from it: the first wind-up is due after
        // half of it, 75 steps.
        manager.m_Frequency = 150;
        manager.m_TimeBetweenDeadBugs = 200;
    }
    void TearDown() override
    {
        BugSpitterBlockChallenge::Get() = savedChallenge;
        StageController::Theme = StageController::THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }

    // Init hands over the level before the pending starts run, so the hole already knows its level
    // when it starts. No fixed step is taken, so a returned hole has had no chance to send out a
    // spitter. Outside the hive theme the object comes back inactive.
    BugSpitter& MakeHole(engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(BugSpitter::kTemplate, at);
        BugSpitter& hole = *object.GetComponent<BugSpitter>();
        hole.Init(&level);
        world.RunPendingStarts();
        return hole;
    }
    // The holes stand 100 apart and 40 above the centre of the view. Elements of a braced list are
    // evaluated left to right, so they are also created in that order.
    std::vector<BugSpitter*> ThreeHoles()
    {
        return {&MakeHole({60.0f, 200.0f, 0.0f}), &MakeHole({160.0f, 200.0f, 0.0f}), &MakeHole({260.0f, 200.0f, 0.0f})};
    }
    static int Occupied(const std::vector<BugSpitter*>& holes)
    {
        int n = 0;
        for (const BugSpitter* h : holes) n += h->HasLiveSpitter() ? 1 : 0;
        return n;
    }
    // Returns the first match in the order of the list, not the hole that was occupied earliest,
    // and null when all are empty; callers check for null before using it.
    static BugSpitter* FirstOccupied(const std::vector<BugSpitter*>& holes)
    {
        for (BugSpitter* h : holes) {
            if (h->HasLiveSpitter()) return h;
        }
        return nullptr;
    }
    // Without a spitter or its animator this gives an empty string, so comparing with a state name
    // simply fails instead of dereferencing null.
    static std::string Playing(const BugSpitter& hole)
    {
        const Enemy* spitter = hole.Spitter();
        return spitter && spitter->m_Anim ? spitter->m_Anim->GetCurrentAnimation() : std::string();
    }
    // Steps until the condition holds; false after `limit` steps.
    bool StepUntil(const std::function<bool()>& done, int limit)
    {
        // The condition is tested before each step and once more after the last. One that already
        // holds costs no step, and a condition with side effects runs up to limit + 1 times.
        for (int k = 0; k < limit; ++k) {
            if (done()) return true;
            StepFixed();
        }
        return done();
    }
};
} // namespace

TEST_F(BugSpitterTest, OneSpitterOutOfThreeOnScreenHolesTwoWhenHarder)
{
    struct Case {
        bool harder;
        int out;
    };
    // All three holes are on screen in both rows, so the number of slots is what limits the count:
    // one normally, two when harder.
    for (const Case c : {Case{false, 1}, Case{true, 2}}) {
        manager.HARDER = c.harder;
        std::vector<BugSpitter*> holes = ThreeHoles();
        StepFixed(200);
        EXPECT_EQ(Occupied(holes), c.out) << "harder " << c.harder;
        // The holes go away over the next step, and the manager's arrays are cleared after that.
        // Left alone, a slot still marked as taken would keep the next row's holes empty.
        for (BugSpitter* h : holes) engine::Destroy(&h->GetObject());
        StepFixed();
        manager.m_BugsInPlay = {};
        manager.m_WaitTimers = {};
        manager.m_BugHealths = {};
    }
}

TEST_F(BugSpitterTest, HidingKeepsTheBugsHealthAndAKillStartsTheNextOneFresh)
{
    std::vector<BugSpitter*> holes = ThreeHoles();
    StepFixed(2);
    BugSpitter* first = FirstOccupied(holes);
    ASSERT_NE(first, nullptr);
    const float full = first->Spitter()->m_Health;
    // Written straight to the field, so the bug loses half a point without the hurt reaction that
    // TakeHit would set off.
    first->Spitter()->m_Health = full - 0.5f;
    first->RemoveSpitter();
    EXPECT_EQ(Playing(*first), "disappear");
    // The null check comes first because there is a stretch in which no hole is occupied: the
    // first bug is hiding and the next has yet to appear.
    ASSERT_TRUE(StepUntil([&] { return FirstOccupied(holes) && FirstOccupied(holes) != first; }, 100));
    BugSpitter* second = FirstOccupied(holes);
    EXPECT_FLOAT_EQ(second->Spitter()->m_Health, full - 0.5f) << "the hidden bug's health carries over";
    EXPECT_FALSE(first->HasLiveSpitter());

    // A death frees the slot, so the hole's index goes to -1, and starts the long cool-down. With
    // 200 steps set, nothing may show after 195, and the next bug has to come within 60 more.
    second->Spitter()->Die(false, nullptr, nullptr, false);
    EXPECT_EQ(second->m_BugIndex, -1);
    EXPECT_EQ(manager.m_WaitTimers[0], manager.m_TimeBetweenDeadBugs);
    StepFixed(manager.m_TimeBetweenDeadBugs - 5);
    EXPECT_EQ(Occupied(holes), 0) << "the dead-bug cool-down holds the next one";
    ASSERT_TRUE(StepUntil([&] { return Occupied(holes) == 1; }, 60));
    EXPECT_FLOAT_EQ(FirstOccupied(holes)->Spitter()->m_Health, full) << "a killed bug's slot starts fresh";
}

TEST_F(BugSpitterTest, OnlyTheFirstKillOfTheStageSpoutsGems)
{
    std::vector<BugSpitter*> holes = ThreeHoles();
    StepFixed(2);
    BugSpitter* first = FirstOccupied(holes);
    ASSERT_NE(first, nullptr);
    first->Spitter()->Die(false, nullptr, nullptr, false);
    // Leaves time for the gems to be spouted before they are counted.
    StepFixed(100);
    const std::vector<int>& gems = first->SpoutedGems();
    // Has to stop the test on failure, because the lines below index up to element 10. The
    // expected list is ten gems of 1 or 5 followed by a single 50.
    ASSERT_EQ(gems.size(), 11u);
    for (size_t k = 0; k < 10; ++k) EXPECT_TRUE(gems[k] == 1 || gems[k] == 5) << k;
    EXPECT_EQ(gems[10], 50);

    first->GetObject().SetActive(false);   // the next bug comes out of another hole
    // Skips the 200-step cool-down that the kill has just started.
    manager.m_WaitTimers = {};
    ASSERT_TRUE(StepUntil([&] { return Occupied(holes) == 1; }, 300));
    BugSpitter* next = FirstOccupied(holes);
    ASSERT_NE(next, first);
    next->Spitter()->Die(false, nullptr, nullptr, false);
    StepFixed(100);
    EXPECT_TRUE(next->SpoutedGems().empty()) << "the stage's one allowance is spent";
    // The first hole was deactivated, not destroyed, so its list can still be read; the second
    // kill must not have added to it.
    EXPECT_EQ(first->SpoutedGems().size(), 11u);
}

TEST_F(BugSpitterTest, ASurvivedHitRelocatesAtOnceButAReturnedSpitWaitsAThirdOfASecond)
{
    struct Case {
        bool bySpit;
        int hideWithinSteps;
        int notBeforeSteps;
    };
    // The world runs 50 steps a second, so a third of a second is about 16.7 steps; the spit row
    // accepts 14 to 17. A direct hit has to hide the bug within 2.
    for (const Case c : {Case{false, 2, 0}, Case{true, 17, 14}}) {
        std::vector<BugSpitter*> holes = ThreeHoles();
        BugSpitter* spitting = nullptr;
        // The condition also assigns the hole it found, so on success spitting points at the
        // occupied one. Waiting for "stay" makes sure the bug has finished coming out before it is
        // hit.
        ASSERT_TRUE(StepUntil([&] { return (spitting = FirstOccupied(holes)) && Playing(*spitting) == "stay"; }, 100));
        const float before = spitting->Spitter()->m_Health;
        if (c.bySpit) {
            spitting->OnHitBySpit();
            EXPECT_FLOAT_EQ(spitting->Spitter()->m_Health, before - 1.0f) << "a returned spit deals 1";
        } else {
            spitting->Spitter()->TakeHit(false, 1.0f, nullptr, &hero, false, true, false, nullptr, nullptr);
        }
        EXPECT_EQ(Playing(*spitting), "hurt");
        int steps = 0;
        // The cap of 40 ends the loop if the bug does not hide; the upper bound below then fails
        // instead of the test hanging.
        while (Playing(*spitting) != "disappear" && steps < 40) {
            StepFixed();
            ++steps;
        }
        EXPECT_LE(steps, c.hideWithinSteps) << "by spit " << c.bySpit;
        EXPECT_GE(steps, c.notBeforeSteps) << "by spit " << c.bySpit;
        for (BugSpitter* h : holes) engine::Destroy(&h->GetObject());
        StepFixed();
        manager.m_BugsInPlay = {};
        manager.m_WaitTimers = {};
        // Health must be cleared too: a hurt bug that hides leaves its lowered health in the slot,
        // and the next row's bug would start with it.
        manager.m_BugHealths = {};
    }
}

TEST_F(BugSpitterTest, TheFirstWindUpComesAfterHalfTheIntervalAndAtOnceWhenAngry)
{
    struct Case {
        float storedHealth;
        int stayStepsToWindUp;
    };
    // A stored health of 0 marks a slot with nothing carried over, so the bug starts full and calm
    // and idles 150 / 2 = 75 steps. A stored 1 makes it angry, and its wind-up follows without an
    // idle step being seen.
    for (const Case c : {Case{0.0f, 75}, Case{1.0f, 1}}) {
        manager.m_BugHealths = {c.storedHealth, 0.0f};
        BugSpitter& hole = MakeHole({160.0f, 200.0f, 0.0f});
        ASSERT_TRUE(StepUntil([&] { return hole.HasLiveSpitter(); }, 5));
        EXPECT_EQ(hole.IsAngry(), c.storedHealth > 0.0f && c.storedHealth < BugSpitter::kAngryHealth);
        int stay = 0;
        ASSERT_TRUE(StepUntil(
            [&] {
                const std::string a = Playing(hole);
                // Counts once per call, which StepUntil makes once per step, so stay is the number
                // of steps seen idling in either mood.
                if (a == "stay" || a == "angry") ++stay;
                // A prefix test, so every animation whose name begins with "anticipate" counts as
                // the wind-up.
                return a.rfind("anticipate", 0) == 0;
            },
            300));
        // The step that ends "peek" already idles before it can be seen here.
        EXPECT_EQ(stay + 1, c.stayStepsToWindUp) << "stored health " << c.storedHealth;
        engine::Destroy(&hole.GetObject());
        StepFixed();
        // The stored health is left out here because the loop overwrites it at the start of each
        // row.
        manager.m_BugsInPlay = {};
        manager.m_WaitTimers = {};
    }
}

TEST_F(BugSpitterTest, TheBlockChallengeHoldsSpittersAndItsStopSendsThemAway)
{
    bool inactive = true;
    bool running = false;
    std::function<void(bool)> stop;
    BugSpitterBlockChallenge::Hooks& challenge = BugSpitterBlockChallenge::Get();
    // The hooks read the two flags by reference, so changing a flag later changes the answer. They
    // are in place before the hole is made, so a listener it registers ends up in stop.
    challenge.isInactive = [&inactive](const Level*) { return inactive; };
    challenge.isRunning = [&running] { return running; };
    challenge.addOnStopListener = [&stop](std::function<void(bool)> listener) { stop = std::move(listener); };
    BugSpitter& hole = MakeHole({160.0f, 200.0f, 0.0f});
    StepFixed(50);
    EXPECT_FALSE(hole.HasLiveSpitter()) << "no spitter before the challenge runs";
    inactive = false;
    running = true;
    StepFixed(50);
    ASSERT_TRUE(hole.HasLiveSpitter());
    // Calling an empty std::function throws, so this first proves that the hole registered its
    // listener.
    ASSERT_TRUE(static_cast<bool>(stop));
    stop(true);
    EXPECT_EQ(Playing(hole), "disappear");
}

TEST_F(BugSpitterTest, ASlotOfMinusOneIsIgnoredAndNoFreeSlotMeansNoSpitter)
{
    manager.DoGiggle(-1);
    EXPECT_FALSE(manager.GetGiggle(-1));
    EXPECT_FALSE(manager.GetGiggle(1));
    EXPECT_FLOAT_EQ(manager.SetBugHealth(-1, 4.0f), 4.0f);
    EXPECT_FLOAT_EQ(manager.GetBugHealth(-1), 0.0f);
    EXPECT_FLOAT_EQ(manager.GetBugHealth(1), 0.0f);

    // Outside the harder mode slot 0 is the one slot, so the hole wants a spitter, is refused and
    // keeps the index -1 over all five steps.
    manager.m_BugsInPlay[0] = true;   // taken by a bug the census cannot see
    BugSpitter& hole = MakeHole({160.0f, 200.0f, 0.0f});
    engine::LogCapture log;
    StepFixed(5);
    EXPECT_FALSE(hole.HasLiveSpitter());
    EXPECT_EQ(hole.m_BugIndex, -1);
    EXPECT_EQ(log.Count(BugSpitterManager::kNoFreeSlotError), 1) << "said once, not every step";
}

TEST_F(BugSpitterTest, TheHeroCloseBySendsTheSpitterToAnotherHoleButNotWithoutOne)
{
    BugSpitter& lone = MakeHole({160.0f, 200.0f, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return Playing(lone) == "stay"; }, 100));
    // About 7 units from the hole, while the other tests leave the hero 140 below it.
    heroObject.SetPosition(engine::Vec3{165.0f, 195.0f, 0.0f});
    StepFixed(20);
    EXPECT_NE(Playing(lone), "disappear") << "with no other empty hole on screen it stays put";

    // The second hole is 100 away from the first and well clear of the hero. Its arrival is the
    // one thing that changes, so it is what lets the spitter leave.
    BugSpitter& other = MakeHole({60.0f, 200.0f, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return Playing(lone) == "disappear"; }, 5));
    EXPECT_EQ(manager.PreferredNextSpitter(), &other) << "the one empty hole on screen is preferred";
    ASSERT_TRUE(StepUntil([&] { return other.HasLiveSpitter(); }, 60));
    EXPECT_EQ(manager.PreferredNextSpitter(), nullptr) << "an appearance clears the preferred hole";
}

TEST_F(BugSpitterTest, HolesOffTheViewSendTheirSpitterAwayAndAHoleOutsideTheHiveStaysShut)
{
    BugSpitter& hole = MakeHole({160.0f, 200.0f, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return Playing(hole) == "stay"; }, 100));
    // Moving the camera down by 100 leaves the hole 140 above the centre of the view instead of
    // 40; the hole itself does not move.
    camera.GetObject().SetPosition(engine::Vec3{160.0f, 60.0f, -10.0f});   // the hole is now above the view
    StepFixed();
    EXPECT_EQ(Playing(hole), "disappear");

    StageController::Theme = StageController::THEME_ID::SMELT_WORKS;
    // The capture has to exist before MakeHole, since the hole shuts itself and logs while it is
    // being set up, before any step.
    engine::LogCapture log;
    BugSpitter& shut = MakeHole({160.0f, 200.0f, 0.0f});
    EXPECT_FALSE(shut.GetObject().ActiveSelf());
    EXPECT_TRUE(log.Contains("outside the hive"));
}

TEST_F(BugSpitterTest, TheNextHoleIsTheNearOneOnThreeRollsInFourAndNeverOneTheHeroStandsBy)
{
    BugSpitter& self = MakeHole({160.0f, 200.0f, 0.0f});
    BugSpitter& near = MakeHole({260.0f, 200.0f, 0.0f});   // 100 away
    BugSpitter& far = MakeHole({-20.0f, 200.0f, 0.0f});    // 180 away
    int nearTaken = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        // Fixed seeds make every pick repeatable, and the seed is printed when one fails.
        engine::Random::InitState(seed);
        manager.ClearPreferredNextSpitter();
        // Created for each seed, so its first entry is the first roll of this pick.
        engine::RandomDrawRecorder draws;
        manager.SetPreferredNextSpitter(self);
        ASSERT_GE(draws.Count(), 1);
        // A first roll under 75 must settle the pick on the near hole with no further draw. A
        // higher one goes on to other choices, which may still end at the near hole.
        const bool firstRollPassed = draws.Draws()[0].result < 75.0;
        if (firstRollPassed) {
            EXPECT_EQ(manager.PreferredNextSpitter(), &near) << seed;
            EXPECT_EQ(draws.Count(), 1) << seed;
        }
        EXPECT_TRUE(manager.PreferredNextSpitter() == &near || manager.PreferredNextSpitter() == &far) << seed;
        nearTaken += manager.PreferredNextSpitter() == &near ? 1 : 0;
    }
    // Three in four of 40 seeds is about 30, plus any later picks of the near hole; 24 leaves room
    // for chance.
    EXPECT_GE(nearTaken, 24);

    // The hero by the near hole: it is never taken by the roll or the walk, only by the last
    // uniform pick when the walk takes none.
    heroObject.SetPosition(near.GetObject().Position());
    for (int seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        manager.ClearPreferredNextSpitter();
        engine::RandomDrawRecorder draws;
        manager.SetPreferredNextSpitter(self);
        if (manager.PreferredNextSpitter() == &near) {
            // With the hero there, an integer range draw as the last one shows that the final
            // uniform pick chose this hole.
            EXPECT_EQ(draws.Draws().back().kind, engine::DrawKind::RANGE_INT) << seed;
        }
    }
    // The world was not stepped during all this, so choosing a next hole does not by itself bring
    // out a spitter.
    EXPECT_FALSE(self.HasLiveSpitter());
}

TEST_F(BugSpitterTest, HolesBuiltBeforeTheStagesThreatsJoinOnTheirFirstStep)
{
    // From the step below on, the fixture's manager reference is dead; the rest of the test uses
    // managers it adds itself.
    engine::Destroy(&manager);   // a room whose threats are added after it is built
    StepFixed();
    ASSERT_EQ(stageObject.GetComponent<BugSpitterManager>(), nullptr);
    BugSpitter& live = MakeHole({160.0f, 200.0f, 0.0f});
    EXPECT_EQ(live.m_Manager.Get(), nullptr);
    BugSpitterManager& late = stageObject.AddComponent<BugSpitterManager>();
    late.m_Frequency = 150;
    // The hole found no manager at its start but stayed active, so it can look again when stepped
    // and still send out a spitter.
    StepFixed(3);
    EXPECT_EQ(live.m_Manager.Get(), &late);
    EXPECT_TRUE(live.HasLiveSpitter());

    engine::Destroy(&late);
    StepFixed();
    BugSpitter& shut = MakeHole({60.0f, 200.0f, 0.0f});
    // A manager that exists but is off differs from a missing one: the hole does not wait for it
    // but deactivates itself.
    stageObject.AddComponent<BugSpitterManager>().SetEnabled(false);   // set up, and off for this level
    StepFixed(3);
    EXPECT_FALSE(shut.GetObject().ActiveSelf());
}
