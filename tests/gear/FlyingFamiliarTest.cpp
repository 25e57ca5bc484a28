/*
 * Tests how a flying familiar approaches the hero, finds its formation point, waits, bounces and
 * shoots, in a small world that is built by hand and advanced in fixed steps. The base fixture
 * supplies a stage, a level, a hero and a camera; hero and camera are disabled, so a result
 * depends on the familiar and on the fields a test sets. Movement tests assemble a bare familiar
 * in code, while the shooting tests instantiate a registered template and read its animation and
 * shot count. The cutscene hook is shared beyond one fixture, so it has to be cleared when a test
 * ends. Loops over cases destroy their objects and step once more, so one case does not act on the
 * next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/framework/Enemy.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/AmiiboAction.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "gear/FlyingFamiliarTemplates.hpp"
#include "gear/GrivaneFireBall.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "levelgen/Level.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace {

using FlyingFamiliarTestType = Familiar::FamiliarType;

// Measures in the x-y plane and leaves z out, so a change of depth does not count as movement.
// From (0, 0) to (3, 4) it gives 5.
float FlyingFamiliarTestDistance(engine::Vec3 a, engine::Vec3 b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// A still hero at the origin, a stage with a current level and a still view 192 x 160 around the
// origin.
class FlyingFamiliarTest : public engine::test::WorldTest {
protected:
    // The member initialiser runs before the constructor body, so the body can already hand the
    // level and the hero to this stage.
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    // These three point at components on objects created in the world; the fixture holds them
    // without deleting them.
    Player* hero = nullptr;
    CameraController* camera = nullptr;
    Level* level = nullptr;

    FlyingFamiliarTest()
    {
        engine::SceneObject& levelObject = world.CreateObject("level");
        level = &levelObject.AddComponent<Level>();
        level->m_Width = 10;
        level->m_Height = 10;
        level->m_TileGrid = &levelObject.AddComponent<TileGrid>();
        // The grid and the level refer to each other, so both links are set here before the stage
        // gets the level.
        level->m_TileGrid->SetLevel(level);
        stage.m_CurrentLevel = level;
        hero = &world.CreateObject("hero").AddComponent<Player>();
        hero->SetEnabled(false);   // it stays where it is put
        stage.m_Player = hero;
        engine::SceneObject& c = world.CreateObject("Main Camera");
        c.AddComponent<engine::Camera>();
        camera = &c.AddComponent<CameraController>();
        camera->SetEnabled(false);
        // Both values are half extents: 96 and 80 around the position give the view of 192 x 160,
        // with its right edge at x = 96 and its top at y = 80. The position sums in the fire ball
        // test build on these two numbers.
        camera->WIDTH = 96.0f;
        camera->HEIGHT = 80.0f;
        camera->m_FloatPosition = engine::Vec3{0.0f, 0.0f, 0.0f};
    }
    // The hook outlives the fixture, and one test stores a lambda in it that refers to a local
    // variable. Without this reset a later test could call that lambda after the variable is gone.
    ~FlyingFamiliarTest() override { HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = nullptr; }

    // Builds a familiar without a template: position first, then the component, its formation
    // points as children of one object, and last the event binding and Init. The number of points
    // must not exceed 2, because the table of offsets below has two entries.
    FlyingFamiliar& MakeFlyer(engine::Vec3 at, FlyingFamiliarTestType type = FlyingFamiliarTestType::Fruddle,
                              int points = 2)
    {
        engine::SceneObject& o = world.CreateObject("flyer");
        o.SetPosition(at);
        FlyingFamiliar& f = o.AddComponent<FlyingFamiliar>();
        f.m_Type = type;
        engine::SceneObject& formation = o.CreateChild("formation");
        const engine::Vec3 local[] = {{0.0f, 0.0f, 0.0f}, {16.0f, 12.0f, 0.0f}};
        for (int i = 0; i < points; ++i) {
            engine::SceneObject& p = formation.CreateChild("point");
            p.SetLocalPosition(local[i]);
            f.m_RelativePositionList.push_back(&p);
        }
        f.BindCoreEvents();
        // The qualified name calls the Init of Familiar itself, even where a derived class
        // overrides it. The arguments after the hero are the genie flag and a power level of 1, as
        // in the glubb tests.
        f.Familiar::Init(hero, false, 1, -1);
        return f;
    }

    // The enemy is disabled, so it stays at the given place, and it is entered in the stage's list
    // by hand. Its level is the fixture's current one, and 3 health keeps it from starting out
    // dead.
    Enemy& MakeEnemy(engine::Vec3 at, bool boss = false)
    {
        Enemy& e = world.CreateObject("enemy").AddComponent<Enemy>();
        e.GetObject().SetPosition(at);
        e.m_Health = 3.0f;
        e.m_Level = level;
        e.m_IsBoss = boss;
        e.SetEnabled(false);
        stage.AddEnemyToList(e);
        return e;
    }
};

} // namespace

// In view a familiar moves at most 2.5 a step; above or beside the view it closes 4 % of the
// distance with no cap; below the view there is no test, so the cap holds.
TEST_F(FlyingFamiliarTest, ApproachIsCappedOnlyInView)
{
    struct Case {
        const char* name;
        engine::Vec3 start;
        float expected, tolerance;
    };
    // From (90, 60) the hero is about 108 away, so 4 % would be 4.3 and the step of 2.5 shows the
    // cap at work. From 1000 away 4 % is 40, which the cap would cut to 2.5, as the last row
    // expects. The tolerance of 1 in the uncapped rows leaves room for a target up to about 25
    // away from the hero, since 4 % of 25 is 1.
    const Case cases[] = {
        {"in view, far", {90.0f, 60.0f, 0.0f}, 2.5f, 1e-3f},
        {"above the view", {0.0f, 1000.0f, 0.0f}, 40.0f, 1.0f},
        {"beside the view", {1000.0f, 0.0f, 0.0f}, 40.0f, 1.0f},
        {"below the view", {0.0f, -1000.0f, 0.0f}, 2.5f, 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlyingFamiliar& f = MakeFlyer(c.start);
        // A count of 100 is well past the 20 steps of coasting after a teleport, which would
        // otherwise replace the approach measured here.
        hero->m_TimeSinceLastTeleport = 100;
        StepFixed(1);
        EXPECT_NEAR(FlyingFamiliarTestDistance(f.GetObject().Position(), c.start), c.expected, c.tolerance);
        engine::Destroy(&f.GetObject());
        StepFixed(1);
    }
}

// After the hero teleports the familiar keeps its heading and slows to rest over 20 steps; it
// turns to the hero again from the 14th step.
TEST_F(FlyingFamiliarTest, CoastsAfterATeleport)
{
    struct Case {
        int sinceTeleport;
        float moved;
        bool facesHero;
    };
    // The distance moved is the old speed scaled by the share of the 20 steps still left: 2.0 *
    // (20 - 13) / 20 = 0.7 and 2.0 * (20 - 14) / 20 = 0.6. The neighbouring rows 13 and 14 pin the
    // step at which it turns round.
    const Case cases[] = {{0, 2.0f, false}, {10, 1.0f, false}, {13, 0.7f, false}, {14, 0.6f, true}, {20, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceTeleport);
        // The hero lies to the left while the old heading points straight up. Movement in y can
        // therefore come from coasting alone, and an unchanged x shows that the approach has not
        // begun.
        const engine::Vec3 start{300.0f, 0.0f, 0.0f};
        FlyingFamiliar& f = MakeFlyer(start);
        // It starts out facing right, away from the hero, so a turn toward the hero shows as a
        // facing of -1.
        f.SetFacing(true);
        f.m_moveDir = {0.0f, 1.0f, 0.0f};
        f.m_moveSpeed = 2.0f;
        // The hero is disabled and does not advance this count itself, so the familiar sees
        // exactly the value of the row.
        hero->m_TimeSinceLastTeleport = c.sinceTeleport;
        StepFixed(1);
        const engine::Vec3 p = f.GetObject().Position();
        EXPECT_NEAR(p.y - start.y, c.moved, 1e-4f) << "along the old heading";
        EXPECT_NEAR(p.x, start.x, 1e-4f);
        EXPECT_EQ(f.GetFacing(), c.facesHero ? -1 : 1);
        engine::Destroy(&f.GetObject());
        StepFixed(1);
    }
    FlyingFamiliar& f = MakeFlyer({300.0f, 0.0f, 0.0f});
    f.m_moveDir = {0.0f, 1.0f, 0.0f};
    f.m_moveSpeed = 2.0f;
    // 21 is the first count past the coast, so the same heading and speed as above must now give
    // way to the approach.
    hero->m_TimeSinceLastTeleport = 21;
    StepFixed(1);
    EXPECT_LT(f.GetObject().Position().x, 300.0f) << "past 20 steps it flies toward the hero again";
}

// Companions past the template's points get points 32 further out along the mean of the last two;
// a template with a single point serves everyone with it, reported once.
TEST_F(FlyingFamiliarTest, FormationPointsAreMadeAsNeeded)
{
    // The manager creates companions by template name, so this flyer has to be registered and
    // cannot come from MakeFlyer. Its root must carry a FlyingFamiliar, because the test casts the
    // manager's result to that type without a check.
    engine::Templates::Register("flying familiar test flyer", [](engine::SceneObject& root, const engine::Value&) {
        FlyingFamiliar& f = root.AddComponent<FlyingFamiliar>();
        engine::SceneObject& formation = root.CreateChild("formation");
        for (engine::Vec3 at : {engine::Vec3{0.0f, 0.0f, 0.0f}, engine::Vec3{16.0f, 12.0f, 0.0f}}) {
            engine::SceneObject& p = formation.CreateChild("point");
            p.SetLocalPosition(at);
            f.m_RelativePositionList.push_back(&p);
        }
    });
    PlayerFamiliarManager& manager = PlayerFamiliarManager::Ensure(*hero);
    manager.m_Familiars_prefabs = {{FlyingFamiliarTestType::Fruddle, "flying familiar test flyer"}};
    std::vector<FlyingFamiliar*> flyers;
    // Four companions are needed to pass the two points of the template: the third and the fourth
    // have none of their own to begin with.
    for (int i = 0; i < 4; ++i) {
        flyers.push_back(static_cast<FlyingFamiliar*>(
            manager.AddFamiliar(FlyingFamiliarTestType::Fruddle, false, nullptr, false, false, false, 1, -1, -1)));
        // Stops the test before a null pointer is dereferenced further down.
        ASSERT_NE(flyers.back(), nullptr);
    }
    FlyingFamiliar& fourth = *flyers[3];
    // The call itself makes the missing points, so it has to come before the size of the list is
    // checked. For the fourth companion the list grows from 2 to 4 in this one call.
    engine::SceneObject* point = fourth.GetRelativePosition();
    ASSERT_EQ(fourth.m_RelativePositionList.size(), 4u);
    EXPECT_EQ(point, fourth.m_RelativePositionList[3]);
    EXPECT_EQ(fourth.m_RelativePositionList[2]->Name(), FlyingFamiliar::kGeneratedPointName);
    // The made points hang under the same parent as the template's, which lets their local
    // positions be compared with the template offsets.
    EXPECT_EQ(fourth.m_RelativePositionList[2]->Parent(), fourth.m_RelativePositionList[0]->Parent());
    // Worked through: the last two points (0, 0) and (16, 12) have the mean (8, 6), whose
    // direction is (0.8, 0.6). Going 32 along it adds (25.6, 19.2) and gives (33.6, 25.2). For the
    // next point the mean of (16, 12) and (33.6, 25.2) is (24.8, 18.6), again in that direction,
    // which gives (50.4, 37.8).
    const engine::Vec3 p2 = fourth.m_RelativePositionList[2]->LocalPosition();
    const engine::Vec3 p3 = point->LocalPosition();
    EXPECT_NEAR(p2.x, 33.6f, 1e-3f);
    EXPECT_NEAR(p2.y, 25.2f, 1e-3f);
    EXPECT_NEAR(p3.x, 50.4f, 1e-3f);
    EXPECT_NEAR(p3.y, 37.8f, 1e-3f);
    EXPECT_EQ(flyers[0]->GetRelativePosition(), flyers[0]->m_RelativePositionList[0]);
    EXPECT_EQ(flyers[0]->m_RelativePositionList.size(), 2u) << "the first needs no new point";

    FlyingFamiliar& single = *flyers[1];
    // Cuts the list to one entry for a companion whose own place is the second, so neither its
    // point nor the pair needed to work out a new one is there.
    single.m_RelativePositionList.resize(1);
    // The capture starts before both calls, so a count of 1 after two calls shows that the second
    // one stays silent.
    engine::LogCapture log;
    EXPECT_EQ(single.GetRelativePosition(), single.m_RelativePositionList[0]);
    EXPECT_EQ(single.GetRelativePosition(), single.m_RelativePositionList[0]);
    EXPECT_EQ(log.Count("fewer than two formation points"), 1);
}

// A hatched familiar waits out its 60-step delay without moving (after its 15-step bounce) and
// shows its pips 20 steps in.
TEST_F(FlyingFamiliarTest, AppearDelayHoldsAndShowsTheBarAt40)
{
    // It starts away from the hero at the origin, so a follow step taken too early would show as a
    // change of position.
    FlyingFamiliar& f = MakeFlyer({50.0f, 50.0f, 0.0f});
    f.m_HasHealthBar = true;
    f.Appear(Familiar::APPEAR_TYPE::FROM_EGG, false, false, 1);
    StepFixed(16);
    // Read at step 16, one step after the 15-step bounce, so the lift no longer changes and the
    // value can serve as the resting position for the rest of the delay.
    const engine::Vec3 afterBounce = f.GetObject().Position();
    EXPECT_GT(afterBounce.y, 50.0f) << "the bounce lifts it";
    // 16 + 3 makes 19 steps, one short of the bar's time. The next step is the 20th, when 40 of
    // the 60 steps are left, which is the 40 in the test's name.
    StepFixed(3);
    EXPECT_FALSE(f.m_HealthBarShown);
    StepFixed(1);
    EXPECT_TRUE(f.m_HealthBarShown);
    // 20 + 40 makes 60, the step at which the delay runs out. The familiar still has not moved at
    // that point; the follow begins with the 61st step.
    StepFixed(40);
    EXPECT_EQ(f.m_AppearDelay, 0);
    EXPECT_EQ(f.GetObject().Position(), afterBounce) << "no follow step during the delay";
    StepFixed(1);
    EXPECT_NE(f.GetObject().Position(), afterBounce);
}

// Every wait ends as many steps later as the familiar was paused while it ran.
TEST_F(FlyingFamiliarTest, WaitsDoNotCountPausedSteps)
{
    struct Case {
        const char* name;
        std::function<engine::Routine(FlyingFamiliar&)> wait;
    };
    // Both waits should last about equally long: 0.16 s at 0.02 s a step is 8 steps. The
    // comparison below uses the difference between two runs, so it does not depend on whether a
    // wait ends a step earlier or later.
    const Case cases[] = {
        {"frames", [](FlyingFamiliar& f) { return f.WaitForFramesOrWhilePaused(8); }},
        {"seconds", [](FlyingFamiliar& f) { return f.WaitForSecondsOrWhilePaused(0.16f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 holds the step count of the run without a pause, index 1 that of the run with
        // one.
        int ended[2] = {0, 0};
        for (int paused = 0; paused < 2; ++paused) {
            FlyingFamiliar& f = MakeFlyer({0.0f, 0.0f, 0.0f});
            bool done = false;
            // The lambda captures nothing and takes what it needs as parameters. Parameters are
            // kept in the coroutine's own frame, while captures would live in the lambda object,
            // which is gone after this statement although the routine is still waiting.
            f.StartRoutine([](FlyingFamiliar* self, bool* flag, engine::Routine wait) -> engine::Routine {
                co_await wait;
                *flag = true;
                (void)self;
            }(&f, &done, c.wait(f)));
            int steps = 0;
            // The limit of 100 ends the loop if a wait never finishes. Both runs would then give
            // 100, and the check for a difference of 3 would fail.
            while (!done && steps < 100) {
                // The pause covers the steps counted 2, 3 and 4, three in all, and is set before
                // the step it applies to. That is where the 3 in the last check comes from.
                f.IsPaused = paused == 1 && steps >= 2 && steps < 5;
                StepFixed(1);
                ++steps;
            }
            ended[paused] = steps;
            engine::Destroy(&f.GetObject());
            StepFixed(1);
        }
        EXPECT_GT(ended[0], 1);
        EXPECT_EQ(ended[1], ended[0] + 3);
    }
}

// Familiars act only with a current level, outside cutscenes and while the hero is alive or
// about to revive.
TEST_F(FlyingFamiliarTest, CanDoActionTable)
{
    struct Case {
        const char* name;
        bool level, cutscene, heroDead, reviveVial;
        bool expected;
    };
    // Each blocking condition has a row of its own next to the plain one, so a failure names its
    // cause. The last two rows differ in the revive alone.
    const Case cases[] = {
        {"plain", true, false, false, false, true},
        {"no current level", false, false, false, false, false},
        {"cutscene", true, true, false, false, false},
        {"hero dead for good", true, false, true, false, false},
        {"hero dead, will revive", true, false, true, true, true},
    };
    bool cutscene = false;
    // The hook refers to the local flag, so the loop can switch the cutscene on and off by
    // assigning to it.
    HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = [&cutscene] { return cutscene; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage.m_CurrentLevel = c.level ? level : nullptr;
        cutscene = c.cutscene;
        hero->m_WillDie = c.heroDead;
        hero->m_GenieRevivesLeft = c.reviveVial ? 1 : 0;
        // The check is static and finds the stage and the hero by itself, so no familiar is made
        // in this test.
        EXPECT_EQ(FlyingFamiliar::CanDoAction(), c.expected);
    }
    hero->m_WillDie = false;
    hero->m_GenieRevivesLeft = 0;
}

namespace {
// Adds the shooting familiar to the still world of the base fixture. It comes from its template,
// because these tests follow its animation clips and its shooting routine.
class FlyingFamiliarGrivaneTest : public FlyingFamiliarTest {
protected:
    FlyingFamiliarGrivaneTest() { FlyingFamiliarTemplates::Register(); }

    FlyingFamiliar& MakeGrivane(engine::Vec3 at)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(FlyingFamiliarTemplates::kGrivane);
        o.SetPosition(at);
        FlyingFamiliar& f = *o.GetComponent<FlyingFamiliar>();
        // The template has already attached the component, so Init is the one setup call left to
        // make by hand.
        f.Familiar::Init(hero, false, 1, -1);
        // If it followed the hero it would drift between steps, and its distance to the enemies
        // placed at x = 40 would change.
        f.m_FollowingPlayer = false;   // stays put for the test
        return f;
    }
    // Steps until the grivane has fired `shots`; the step count, or -1 past the limit.
    int StepsUntilShots(FlyingFamiliar& f, int shots, int limit)
    {
        // Counts from 1, so the result is the number of steps taken. The shots are a running total
        // since the familiar was made: to time the second shot a caller passes 2 once the first
        // has been fired.
        for (int i = 1; i <= limit; ++i) {
            StepFixed(1);
            if (f.m_ShotsFired >= shots) return i;
        }
        return -1;
    }
};
} // namespace

// A grivane shoots the enemy in range after a 0.5 s charge, then rests 4 to 6 s before it
// searches again.
TEST_F(FlyingFamiliarGrivaneTest, ChargesThenShootsThenRests)
{
    FlyingFamiliar& f = MakeGrivane({0.0f, 0.0f, 0.0f});
    MakeEnemy({40.0f, 0.0f, 0.0f});
    bool charged = false;
    int chargeStart = -1;
    int step = 0;
    // The loop is written out instead of using StepsUntilShots because it also has to catch the
    // step at which the clip changes to "charge".
    while (f.m_ShotsFired == 0 && step < 200) {
        StepFixed(1);
        ++step;
        if (!charged && f.m_Anim->GetCurrentAnimation() == "charge") {
            charged = true;
            chargeStart = step;
        }
    }
    // Both must hold before the times are compared: without a charge chargeStart would still be
    // -1, and the difference would mean nothing.
    ASSERT_EQ(f.m_ShotsFired, 1);
    ASSERT_TRUE(charged);
    // 0.5 s at 0.02 s a step is 25 steps; the range from 24 to 26 allows for one step either way
    // at the ends of the charge.
    EXPECT_GE(step - chargeStart, 24) << "the charge lasts 0.5 s";
    EXPECT_LE(step - chargeStart, 26);
    EXPECT_EQ(f.GetFacing(), 1) << "it faces the enemy it charges at";
    // The limit of 600 lies well above the longest rest accepted below, which is 366 steps. A rest
    // that is somewhat too long thus fails with its measured length and not as a bare -1.
    const int rest = StepsUntilShots(f, 2, 600);
    ASSERT_GT(rest, 0);
    // 0.2 s, the shot animation, 4..6 s of rest, a search of up to 10 steps and the charge.
    EXPECT_GE(rest, 10 + 200 + 25);
    EXPECT_LE(rest, 10 + 20 + 300 + 10 + 26);
}

// A boss is shot only in the rooms made for fighting one.
TEST_F(FlyingFamiliarGrivaneTest, BossesOnlyInBossRooms)
{
    struct Case {
        const char* name;
        SpecialRoomType room;
        bool blackZirove, boss;
        bool shoots;
    };
    // The three refusing and accepting groups are told apart by room type and boss flag together:
    // the same ordinary room accepts a plain enemy and refuses a boss. The last row shows that the
    // level's own flag is enough without a special room type.
    const Case cases[] = {
        {"ordinary enemy", SpecialRoomType::NONE, false, false, true},
        {"boss, ordinary room", SpecialRoomType::NONE, false, true, false},
        {"boss, relic room", SpecialRoomType::RELIC_ROOM, false, true, false},
        {"boss room", SpecialRoomType::BOSS, false, true, true},
        {"magic bag", SpecialRoomType::MAGIC_BAG, false, true, true},
        {"vault", SpecialRoomType::VAULT, false, true, true},
        {"endless tower", SpecialRoomType::ENDLESS_TOWER, false, true, true},
        {"genie boss", SpecialRoomType::GENIE_BOSS, false, true, true},
        {"black zirove level", SpecialRoomType::NONE, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level->m_SpecialType = c.room;
        level->m_IsBlackZiroveBossLevel = c.blackZirove;
        FlyingFamiliar& f = MakeGrivane({0.0f, 0.0f, 0.0f});
        Enemy& e = MakeEnemy({40.0f, 0.0f, 0.0f}, c.boss);
        // A search of up to 10 steps and a charge of about 25 fit well within 150 steps, so
        // running into the limit means that the grivane refuses the target and is not just late.
        EXPECT_EQ(StepsUntilShots(f, 1, 150) > 0, c.shoots);
        engine::Destroy(&f.GetObject());
        // The enemy has to go too: the ordinary one from the first row would otherwise still be a
        // target in the second row, where no shot is expected.
        engine::Destroy(&e.GetObject());
        StepFixed(1);
    }
}

// While the familiar is paused or a cutscene plays no shot starts.
TEST_F(FlyingFamiliarGrivaneTest, NoShotWhileHeldBack)
{
    FlyingFamiliar& f = MakeGrivane({0.0f, 0.0f, 0.0f});
    MakeEnemy({40.0f, 0.0f, 0.0f});
    HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = [] { return true; };
    EXPECT_EQ(StepsUntilShots(f, 1, 150), -1);
    // The cutscene ends before the pause begins, so the second wait tests the pause by itself.
    HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = nullptr;
    f.IsPaused = true;
    EXPECT_EQ(StepsUntilShots(f, 1, 150), -1);
    f.IsPaused = false;
    // The same grivane and enemy are used throughout, so a shot now proves that the two holds, and
    // not a bad setup, kept it from firing.
    EXPECT_GT(StepsUntilShots(f, 1, 150), 0);
}

// A ball that flies on leaves a spark every 10 steps and goes once it is 100 outside the view;
// a frozen ball keeps its velocity for when its level comes back.
TEST_F(FlyingFamiliarGrivaneTest, FireBallRetiresOutsideTheViewAndFreezes)
{
    struct Case {
        const char* name;
        engine::Vec3 at;
        bool retired;
    };
    // The limit lies at 96 + 100 to the side and 80 + 100 above. A ball 90 past the edge therefore
    // stays, and one 110 past it goes.
    const Case cases[] = {
        {"in view", {0.0f, 0.0f, 0.0f}, false},
        {"just outside", {96.0f + 90.0f, 0.0f, 0.0f}, false},
        {"well outside right", {96.0f + 110.0f, 0.0f, 0.0f}, true},
        {"well above", {0.0f, 80.0f + 110.0f, 0.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& o = engine::Templates::Instantiate(GrivaneFireBall::kTemplate);
        o.SetPosition(c.at);
        // A handle is used because the ball may be destroyed during the steps; it then tests as
        // empty, and the check below counts that as retired, too.
        engine::Handle<GrivaneFireBall> ball(o.GetComponent<GrivaneFireBall>());
        StepFixed(2);
        EXPECT_EQ(!ball || ball->Gone(), c.retired);
        if (ball) engine::Destroy(&ball->GetObject());
        StepFixed(1);
    }

    engine::SceneObject& o = engine::Templates::Instantiate(GrivaneFireBall::kTemplate);
    GrivaneFireBall& ball = *o.GetComponent<GrivaneFireBall>();
    // The body is made a moving one with a known velocity first, so that the freeze has something
    // to keep and the thaw something to give back.
    ball.body->SetKinematic(false);
    ball.body->SetVelocity({30.0f, -5.0f});
    // No step runs between freezing, thawing and the checks, so the velocity cannot change for any
    // other reason.
    ball.OnDeactivate();
    EXPECT_TRUE(ball.body->IsKinematic());
    EXPECT_EQ(ball.body->Velocity(), (engine::Vec2{0.0f, 0.0f}));
    ball.OnReactivate();
    EXPECT_FALSE(ball.body->IsKinematic());
    EXPECT_EQ(ball.body->Velocity(), (engine::Vec2{30.0f, -5.0f}));
    ball.OnDamageEnemy();
    EXPECT_TRUE(ball.Gone()) << "hitting an enemy puts it out";
}

// In a shop the grivane's routine stops and its look target and charge are dropped; leaving the shop
// starts it again from the beginning.
TEST_F(FlyingFamiliarGrivaneTest, ShopStopsAndRestartsTheRoutine)
{
    FlyingFamiliar& f = MakeGrivane({0.0f, 0.0f, 0.0f});
    MakeEnemy({40.0f, 0.0f, 0.0f});
    // Waits for the charge because entering the shop in the middle of one is the harder case: a
    // charge already under way has to be dropped.
    for (int i = 0; i < 200 && f.m_Anim->GetCurrentAnimation() != "charge"; ++i) StepFixed(1);
    ASSERT_EQ(f.m_Anim->GetCurrentAnimation(), "charge");
    f.OnEnterShop();
    EXPECT_EQ(f.m_Anim->GetCurrentAnimation(), "idle");
    // 400 steps are longer than the longest stretch between two shots, 366, so a routine that was
    // resting and not stopped would have fired by now.
    EXPECT_EQ(StepsUntilShots(f, 1, 400), -1) << "no shot while in the shop";
    f.OnLeaveShop();
    EXPECT_TRUE(f.m_FollowingPlayer);
    EXPECT_FALSE(f.m_GrivaneLookTarget);
    // Leaving the shop has switched following back on, so it is switched off again to keep the
    // distance to the enemy fixed.
    f.m_FollowingPlayer = false;
    // A rest alone lasts at least 200 steps, with the charge still to come. A shot within 200
    // therefore shows that the routine began with its search and did not pick up at a rest.
    EXPECT_GT(StepsUntilShots(f, 1, 200), 0);
}

// The happy bounce lifts the body once over its duration and sets it back at the end; the
// familiar does nothing else meanwhile.
TEST_F(FlyingFamiliarGrivaneTest, HappyBounceRisesAndFallsOnce)
{
    FlyingFamiliar& f = MakeGrivane({0.0f, 0.0f, 0.0f});
    // Following is on here, unlike in the shooting tests, because the test has to show that the
    // bounce holds it back.
    f.m_FollowingPlayer = true;
    StepFixed(1);
    const engine::Vec3 start = f.GetObject().Position();
    f.DoHappyBump(10, 8.0f);
    std::vector<float> heights;
    for (int i = 0; i < 10; ++i) {
        StepFixed(1);
        // The bounce moves the object that carries the animation relative to the root, so the
        // height is read there while the root's position stays the same.
        heights.push_back(f.m_Anim->GetObject().LocalPosition().y);
    }
    EXPECT_EQ(f.GetObject().Position(), start) << "no follow step while bouncing";
    // Entry i is read after step i + 1, so entry 4 is step 5 of 10, the middle, and entry 9 is the
    // last step, back at 0.
    EXPECT_NEAR(heights[4], 8.0f, 1e-3f) << "the top halfway";
    EXPECT_GT(heights[1], 0.0f);
    EXPECT_LT(heights[1], heights[4]);
    EXPECT_FLOAT_EQ(heights[9], 0.0f);
    StepFixed(1);
    EXPECT_NE(f.GetObject().Position(), start);
}


namespace {
// An action that leads its companion along like the hero, toward a still stand-in.
class FlyingFamiliarTestLeadAction : public AmiiboAction {
public:
    using AmiiboAction::AmiiboAction;
    const char* Name() const override { return "lead test"; }
    float GetRange() const override { return 100.0f; }
    bool AvailableCondition() override { return true; }
    // Returns no targets; the test fills the action's list itself.
    FamiliarTargets::TargetList GetTargets() override { return {}; }
    const char* GetAnimNameAtTarget() const override { return "idle"; }
    bool IsAllowed() const override { return true; }
    // This answer makes the companion treat the target as it would the hero, which is the
    // behaviour under test.
    bool FollowTargetLikePlayer() const override { return true; }
};

// It is a component as well as a target, so it has an object in the world to be followed. It adds
// no offset and accepts each request to be targeted, which leaves the choice of formation point as
// the one thing that varies.
class FlyingFamiliarTestLeadTarget : public engine::Component, public IFamiliarTarget {
public:
    engine::Vec3 GetOffsetForFamiliar(int, int) const override { return {}; }
    engine::SceneObject* FamiliarGetTransform() const override { return &GetObject(); }
    std::string FamiliarGetSortingLayerName() const override { return "Default"; }
    int FamiliarGetSortingOrder() const override { return 0; }
    int FamiliarGetFacing() const override { return 1; }
    bool FamiliarCanTarget(bool) const override { return true; }
};
} // namespace

// A companion led like the hero by its action takes the first formation point whatever its place
// in the formation, and its own point again once the action is over.
TEST_F(FlyingFamiliarTest, LedLikeTheHeroItTakesTheLeadPoint)
{
    engine::Templates::Register("flying familiar test lead flyer", [](engine::SceneObject& root, const engine::Value&) {
        FlyingFamiliar& f = root.AddComponent<FlyingFamiliar>();
        // Three points for three companions, so no extra ones are made and the index of a
        // companion is also the index of its point.
        engine::SceneObject& formation = root.CreateChild("formation");
        for (engine::Vec3 at : {engine::Vec3{0.0f, 0.0f, 0.0f}, engine::Vec3{16.0f, 12.0f, 0.0f}, engine::Vec3{32.0f, 24.0f, 0.0f}}) {
            engine::SceneObject& p = formation.CreateChild("point");
            p.SetLocalPosition(at);
            f.m_RelativePositionList.push_back(&p);
        }
    });
    PlayerFamiliarManager& manager = PlayerFamiliarManager::Ensure(*hero);
    manager.m_Familiars_prefabs = {{FlyingFamiliarTestType::Fruddle, "flying familiar test lead flyer"}};
    std::vector<FlyingFamiliar*> flyers;
    for (int i = 0; i < 3; ++i) {
        flyers.push_back(static_cast<FlyingFamiliar*>(
            manager.AddFamiliar(FlyingFamiliarTestType::Fruddle, false, nullptr, false, false, false, 1, -1, -1)));
        ASSERT_NE(flyers.back(), nullptr);
    }
    FlyingFamiliar& third = *flyers[2];
    const int index = manager.GetFlyingFamiliarIndex(third);
    // At index 0 its own point would already be the lead point, and the switch checked below would
    // not show.
    ASSERT_GT(index, 0);
    EXPECT_EQ(third.GetRelativePosition(), third.m_RelativePositionList[static_cast<size_t>(index)]);

    FlyingFamiliarTestLeadTarget& target = world.CreateObject("lead target").AddComponent<FlyingFamiliarTestLeadTarget>();
    FlyingFamiliarTestLeadAction action(third);
    // The list is filled before Start, since this action's GetTargets gives back nothing to choose
    // from.
    action.targetsInRange = {&target};
    action.Start();
    ASSERT_TRUE(third.IsFollowingCustomTargetLikePlayer());
    EXPECT_EQ(third.GetRelativePosition(), third.m_RelativePositionList[0]);

    // Ends the action by hand. The action is a local object of this test, so the familiar must not
    // keep a pointer to it past the end of the scope.
    third.m_CurrentAmiiboAction = nullptr;
    // The local name hides the fixture's stage inside this statement. The stage's list of targets
    // is cleared along with the pointer, so no trace of the action is left when the point is asked
    // for again.
    if (StageController* stage = StageController::Instance()) stage->m_CurrentAmiiboTargets.clear();
    EXPECT_EQ(third.GetRelativePosition(), third.m_RelativePositionList[static_cast<size_t>(index)]);
}
