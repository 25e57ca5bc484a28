// The black zirove's attacks: the chain counts read from his history, the swoop and drop chain
// limits played through the machine, the slam's window, its never-first rule and its weights, the
// shot in flight ending on a hit, the wall cling's shots and its bop escape, and the wall dig's
// timing and cluster rules; Idle's passes, its long-then-short rule and its never-the-same-move rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/black_zirove/BlackZiroveAttacks.hpp"
#include "bosses/black_zirove/BlackZiroveBopVerava.hpp"
#include "bosses/black_zirove/BlackZiroveDigProjectile.hpp"
#include "bosses/black_zirove/BlackZiroveMegaDashAfterImage.hpp"
#include "bosses/black_zirove/BlackZiroveProjectileTemplates.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveWallAttacks.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {

using Key = std::string;

class BlackZiroveAttacksTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::Random::ResetToDefault();
        values = BlackZiroveBossValues::Shipped();
    }
    // A drill in a shaft 512 wide from x 0 (walls at 80 and 432), still in its intro unless placed.
    BlackZiroveRocketRidur& MakeDrill()
    {
        engine::SceneObject& o = world.CreateObject("drill");
        auto& body = o.AddComponent<engine::Rigidbody>();
        body.SetType(engine::BodyType::KINEMATIC);
        body.SetGravityScale(0.0f);
        engine::SceneObject& platform = o.CreateChild("platform");
        BlackZiroveRocketRidur& drill = o.AddComponent<BlackZiroveRocketRidur>();
        drill.platformObject = &platform;
        drill.movingProperty = &platform.AddComponent<MovingProperty>();
        drill.bobPivot = &o.CreateChild("bob");
        drill.values.idleSpeedNoiseStrength = 0.0f;
        drill.values.idleAccelerationNoiseStrength = 0.0f;
        drill.values.entranceMovementDelaySeconds = 1000.0f;
        drill.around.levelLeftX = [] { return 0.0f; };
        drill.around.levelWidth = [] { return 512.0f; };
        drill.around.cameraX = [] { return 256.0f; };
        drill.around.playerX = [] { return 256.0f; };
        drill.around.playerInLavaHit = [] { return false; };
        drill.Init({256.0f, 100.0f, 0.0f}, false);
        return drill;
    }
    BlackZiroveBoss& MakeBoss(engine::Vec2 at)
    {
        engine::SceneObject& o = world.CreateObject("black zirove");
        o.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        auto& body = o.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(0.0f);
        Enemy& enemy = o.AddComponent<Enemy>();
        enemy.StartingHealth = 30.0f;
        enemy.m_Health = 30.0f;
        engine::SceneObject& solid = o.CreateChild("solid collider");
        solid.AddComponent<engine::BoxCollider>().SetSize({26.0f, 28.0f});
        engine::SceneObject& triggers = o.CreateChild("attack triggers");
        engine::SceneObject& anchors = o.CreateChild("anchors");
        for (const char* name : {"shoot fireball", "ridur slam", "dig particle", "wall cling particle"}) anchors.CreateChild(name);
        BlackZiroveBoss& boss = o.AddComponent<BlackZiroveBoss>();
        boss.values = &values;
        boss.solidCollider = &solid;
        boss.attackTriggers = &triggers;
        boss.anchorParent = &anchors;
        boss.bobPivot = &o.CreateChild("bob pivot");
        boss.ridur = &MakeDrill();
        boss.cameraX = 256.0f;
        boss.cameraY = 100.0f;
        boss.levelLeftX = 0.0f;
        boss.levelWidth = 512.0f;
        boss.GetReferences();
        boss.InitStates();   // the intro places him; he is put back where the case wants him
        body.SetPosition(at);
        boss.sharedData.restingBossY = at.y;
        boss.sharedData.frameLastReflectedFireball = -100000;
        return boss;
    }
    template <class T>
    T& State(BlackZiroveBoss& boss)
    {
        return *dynamic_cast<T*>(boss.GetStateByKey(BlackZiroveState::GetKey<T>()));
    }
    template <class T>
    static bool In(const BlackZiroveBoss& boss)
    {
        return dynamic_cast<T*>(boss.CurrentState()) != nullptr;
    }
    // Steps the fight until the predicate holds (or the limit); the steps taken.
    template <class F>
    int RunUntil(BlackZiroveBoss& boss, F done, int limit = 3000)
    {
        int steps = 0;
        while (!done() && steps < limit) {
            StepFixed();
            boss.OnPhysicsUpdate();
            ++steps;
        }
        return steps;
    }
    static void PlaceDrill(BlackZiroveRocketRidur& drill, float x, float dirX, float speed)
    {
        drill.OnBossIntroEnded();
        drill.body->SetPosition({x, drill.GetY()});
        drill.sharedData.refMoveDir = {dirX, 0.0f, 0.0f};
        drill.speedStores.assign(10, speed);
    }
    BlackZiroveBossValues values;
};

TEST(BlackZiroveHistoryTest, ChainsAreCountedEverySecondEntryFromTheNewest)
{
    const Key swoop = BlackZiroveState::GetKey<Swoop>();
    const Key tele = BlackZiroveState::GetKey<SwoopTele>();
    const Key drop = BlackZiroveState::GetKey<VazoviDrop>();
    const Key up = BlackZiroveState::GetKey<FlyUpForAnotherDrop>();
    const Key idle = BlackZiroveState::GetKey<Idle>();
    struct Case {
        std::vector<Key> entries;
        int swoops;
        int drops;
        int dropsInFlyUp;
    };
    const std::vector<Case> cases = {
        {{idle}, 0, 0, 0},
        {{idle, tele, swoop}, 1, 0, 0},
        {{swoop, tele, swoop, tele, swoop}, 3, 0, 0},
        {{swoop, idle, tele, swoop}, 1, 0, 0},
        {{idle, drop}, 0, 1, 0},
        {{idle, drop, up}, 0, 0, 1},
        {{drop, up, drop}, 0, 2, 0},
        {{drop, up, drop, up}, 0, 0, 2},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SlidingBuffer<std::string> history(16);
        for (const Key& k : cases[i].entries) history.Push(k);
        EXPECT_EQ(BlackZiroveHistory::ConsecutiveSwoops(history), cases[i].swoops) << i;
        EXPECT_EQ(BlackZiroveHistory::ConsecutiveDrops(history, false), cases[i].drops) << i;
        EXPECT_EQ(BlackZiroveHistory::ConsecutiveDrops(history, true), cases[i].dropsInFlyUp) << i;
    }
}

// With no slam, shot or dash ready, the again-chances decide the chain; a third swoop is the last.
TEST_F(BlackZiroveAttacksTest, ASwoopChainHoldsAtMostThreeSwoops)
{
    struct Case {
        std::vector<float> again;
        int swoops;
    };
    for (const Case& c : {Case{{100.0f, 100.0f}, 3}, Case{{100.0f, 0.0f}, 2}, Case{{0.0f, 100.0f}, 1}}) {
        values.swoopAgainChances = c.again;
        values.swoopAndShootChance = 0.0f;
        BlackZiroveBoss& boss = MakeBoss({400.0f, 180.0f});
        boss.stateMachine->ChangeState(BlackZiroveState::GetKey<SwoopTele>());
        RunUntil(boss, [&] { return In<Idle>(boss); });
        ASSERT_TRUE(In<Idle>(boss)) << c.swoops;
        EXPECT_EQ(boss.stateBuffer->GetNum(BlackZiroveState::GetKey<Swoop>()), c.swoops) << c.swoops;
        EXPECT_TRUE(boss.sharedData.hasDoneFirstMove);
        engine::Destroy(&boss.GetObject());
        StepFixed();
    }
}

// With no shot or dash ready and the wall far enough: a second drop on the roll, a third always,
// never a fourth.
TEST_F(BlackZiroveAttacksTest, ADropChainHoldsAtMostThreeDrops)
{
    struct Case {
        float again;
        int drops;
    };
    for (const Case& c : {Case{100.0f, 3}, Case{0.0f, 1}}) {
        values.flyUpForAnotherDropChance = c.again;
        values.flyingFireballAfterVazoviDropChance = 0.0f;
        BlackZiroveBoss& boss = MakeBoss({256.0f, 180.0f});
        boss.stateMachine->ChangeState(BlackZiroveState::GetKey<VazoviDrop>());
        RunUntil(boss, [&] { return In<MoveToIdle>(boss); });
        ASSERT_TRUE(In<MoveToIdle>(boss)) << c.drops;
        EXPECT_EQ(boss.stateBuffer->GetNum(BlackZiroveState::GetKey<VazoviDrop>()), c.drops);
        EXPECT_EQ(boss.ridur->sharedData.dontTurnEarly.IsRequested(), false) << "every request is released";
        EXPECT_FALSE(boss.ridur->sharedData.speedToMaintain.has_value());
        engine::Destroy(&boss.GetObject());
        StepFixed();
    }
}

// The drop waits for the drill coming toward him, 64 +- 4 ahead, while it travels at 40 or more.
TEST_F(BlackZiroveAttacksTest, TheDropIsReadyOnlyWithinItsToleranceOfTheThreshold)
{
    struct Case {
        float drillX;
        float dirX;
        float speed;
        bool ready;
    };
    // He is at 300 facing left: the drill ahead of him is left of 300.
    const Case cases[] = {
        {236.0f, 1.0f, 60.0f, true},  {232.0f, 1.0f, 60.0f, true},  {240.0f, 1.0f, 60.0f, true},
        {231.0f, 1.0f, 60.0f, false}, {241.0f, 1.0f, 60.0f, false}, {236.0f, 1.0f, 39.0f, false},
        {236.0f, -1.0f, 60.0f, false},   // ahead but moving away
        {364.0f, -1.0f, 60.0f, true},    // behind, moving the way he faces
    };
    BlackZiroveBoss& boss = MakeBoss({300.0f, 180.0f});
    boss.SetFacingRight(false);
    VazoviDrop& drop = State<VazoviDrop>(boss);
    for (const Case& c : cases) {
        PlaceDrill(*boss.ridur, c.drillX, c.dirX, c.speed);
        EXPECT_EQ(drop.ReadyForMove(drop.GetKey()), c.ready) << c.drillX << " " << c.dirX << " " << c.speed;
    }
}

// He on the right (x 380) meets the drill at x 280; moving right at 50 its right edge gets 95 further
// in the 1.9 s of the wind-up and swing, and must arrive from 16 short to 40 past the impact point.
TEST_F(BlackZiroveAttacksTest, TheSlamNeedsAFirstMoveAndTheDrillsEdgeInItsWindow)
{
    struct Case {
        bool movedBefore;
        float drillX;
        bool ready;
    };
    const Case cases[] = {
        {true, 121.0f, true}, {true, 177.0f, true}, {true, 120.0f, false}, {true, 178.0f, false}, {false, 150.0f, false},
    };
    BlackZiroveBoss& boss = MakeBoss({380.0f, 180.0f});
    SlamIntoRidur& slam = State<SlamIntoRidur>(boss);
    for (const Case& c : cases) {
        boss.sharedData.hasDoneFirstMove = c.movedBefore;
        PlaceDrill(*boss.ridur, c.drillX, 1.0f, 50.0f);
        EXPECT_EQ(slam.ReadyForMove(slam.GetKey()), c.ready) << c.drillX << " " << c.movedBefore;
    }
}

TEST_F(BlackZiroveAttacksTest, TheSlamHitsTheDrillThenPicksAWallAttackByWeight)
{
    BlackZiroveBoss& boss = MakeBoss({380.0f, 180.0f});
    SlamIntoRidur& slam = State<SlamIntoRidur>(boss);
    struct Case {
        std::string last;
        int cling;
        int dig;
    };
    const Key cling = BlackZiroveState::GetKey<MoveToWallCling>();
    const Key dig = BlackZiroveState::GetKey<MoveToWallDig>();
    for (const Case& c : {Case{"", 60, 40}, Case{cling, 15, 40}, Case{dig, 60, 10}}) {
        slam.lastTransitionOutOfThisState = c.last;
        const auto next = slam.NextTransitions();
        ASSERT_EQ(next.size(), 2u);
        EXPECT_EQ(next[0].key, cling);
        EXPECT_EQ(next[0].weight, c.cling) << c.last;
        EXPECT_EQ(next[1].key, dig);
        EXPECT_EQ(next[1].weight, c.dig) << c.last;
    }
    slam.lastTransitionOutOfThisState.clear();
    int tel = 0;
    int swoops = 0;
    const engine::EventToken telToken = SlamIntoRidur::OnSlamIntoRidurTelEvent.Add([&](bool fromRight) { tel += fromRight ? 1 : 100; });
    const uint64_t swoopToken = SlamIntoRidur::OnSlamIntoRidurSwoopEvent.AddListener([&] { ++swoops; });
    PlaceDrill(*boss.ridur, 150.0f, 1.0f, 50.0f);
    boss.stateMachine->ChangeState(slam.GetKey());
    EXPECT_EQ(tel, 1);
    EXPECT_TRUE(boss.ridur->sharedData.speedToMaintain.has_value());
    RunUntil(boss, [&] { return !In<SlamIntoRidur>(boss); });
    EXPECT_EQ(swoops, 1);
    EXPECT_TRUE(In<MoveToWallCling>(boss) || In<MoveToWallDig>(boss));
    EXPECT_FALSE(boss.ridur->sharedData.speedToMaintain.has_value());
    EXPECT_FALSE(boss.ridur->sharedData.directionToMaintain.has_value());
    EXPECT_TRUE(boss.ridur->IsState<RidurHit>() || boss.ridur->sharedData.hitData.has_value());
    SlamIntoRidur::OnSlamIntoRidurTelEvent.Remove(telToken);
    SlamIntoRidur::OnSlamIntoRidurSwoopEvent.RemoveListener(swoopToken);
}

// Shot at 0.2 s and gone after a second; a fireball hit ends it at once, before the shot.
TEST_F(BlackZiroveAttacksTest, TheShotInFlightEndsAtOnceWhenHitByAFireball)
{
    struct Case {
        bool hit;
        int shots;
        int minSteps;
        int maxSteps;
    };
    for (const Case& c : {Case{true, 0, 1, 1}, Case{false, 1, 50, 52}}) {
        values.megaDashChance = 0.0f;
        BlackZiroveBoss& boss = MakeBoss({300.0f, 180.0f});
        boss.stateMachine->ChangeState(BlackZiroveState::GetKey<FlyingFireball>());
        EXPECT_FALSE(boss.attackTriggers->ActiveSelf()) << "harmless while shooting";
        if (c.hit) boss.sharedData.HitByFireball = true;
        const int steps = RunUntil(boss, [&] { return !In<FlyingFireball>(boss); });
        EXPECT_TRUE(In<MoveToIdle>(boss)) << c.hit;
        EXPECT_EQ(boss.fireballsShot, c.shots) << c.hit;
        EXPECT_GE(steps, c.minSteps) << c.hit;
        EXPECT_LE(steps, c.maxSteps) << c.hit;
        EXPECT_FALSE(boss.sharedData.HitByFireball) << "the exit resets the rally";
        engine::Destroy(&boss.GetObject());
        StepFixed();
    }
}

TEST_F(BlackZiroveAttacksTest, TheWallClingShootsAtItsDistancesAndTwoBopsEndItEarly)
{
    values.fireballDistances = {{{5.0f, 25.0f, 45.0f}}};
    struct Case {
        bool bopped;
        int shots;
    };
    for (const Case& c : {Case{false, 3}, Case{true, 0}}) {
        BlackZiroveBoss& boss = MakeBoss({90.0f, 200.0f});
        int starts = 0;
        const uint64_t token = WallCling::OnStartClingEvent.AddListener([&] { ++starts; });
        boss.stateMachine->ChangeState(BlackZiroveState::GetKey<WallCling>());
        EXPECT_EQ(starts, 1);
        EXPECT_TRUE(boss.sharedData.shouldPlayWallClingParticles);
        if (c.bopped) {
            boss.sharedData.OnBopped(boss.Frame());
            boss.sharedData.OnBopped(boss.Frame() + 1);
        }
        RunUntil(boss, [&] { return !In<WallCling>(boss); });
        EXPECT_TRUE(In<MoveToIdle>(boss));
        EXPECT_EQ(boss.fireballsShot, c.shots) << c.bopped;
        EXPECT_FALSE(boss.sharedData.shouldPlayWallClingParticles);
        EXPECT_TRUE(boss.ridur->sharedData.customLimits.empty()) << "its drill limits are removed";
        WallCling::OnStartClingEvent.RemoveListener(token);
        engine::Destroy(&boss.GetObject());
        StepFixed();
    }
}

// Weights 2, 3, 1 for one, two and three clusters (draws 0-1, 2-4 and 5).
TEST_F(BlackZiroveAttacksTest, DigClustersSkipASingleAfterTheFirstDigAndTheLastCount)
{
    values.wallDigClusterChances = {{1, 2}, {2, 3}, {3, 1}};
    BlackZiroveBoss& boss = MakeBoss({100.0f, 200.0f});
    WallDig& dig = State<WallDig>(boss);
    struct Case {
        int numDigs;
        int last;
        int pick;
        int count;
    };
    const Case cases[] = {
        {2, 0, 0, 1}, {1, 0, 0, 2},   // no single after the first dig
        {2, 0, 3, 2}, {2, 2, 3, 3},   // not the last throw's count
        {2, 3, 5, 1},                 // wraps to the first entry
        {1, 3, 5, 1},                 // the replacement is not tested again
    };
    for (const Case& c : cases) {
        dig.numDigs = c.numDigs;
        dig.numClusterLast = c.last;
        EXPECT_EQ(dig.PickClusterCount(c.pick), c.count) << c.numDigs << " " << c.last << " " << c.pick;
        EXPECT_EQ(dig.numClusterLast, c.count);
    }
}

TEST_F(BlackZiroveAttacksTest, TheWallDigDigsAtItsDelayThenEveryFrequencyAndReleasesTheDrill)
{
    values.wallDigMinDigs = 3;
    values.wallDigMaxDigs = 3;
    BlackZiroveBoss& boss = MakeBoss({100.0f, 200.0f});
    WallDig& dig = State<WallDig>(boss);
    boss.ridur->OnBossIntroEnded();
    boss.stateMachine->ChangeState(dig.GetKey());
    std::vector<int> digFrames;
    int last = 0;
    RunUntil(boss, [&] {
        if (dig.numDigs != last) {
            last = dig.numDigs;
            digFrames.push_back(dig.stateTimerFrames);
        }
        return !In<WallDig>(boss);
    });
    ASSERT_EQ(digFrames.size(), 3u);
    EXPECT_NEAR(digFrames[0], 51, 1);   // the first step past one second
    EXPECT_EQ(digFrames[1] - digFrames[0], values.wallDigDigFrequencyFrames);
    EXPECT_EQ(digFrames[2] - digFrames[1], values.wallDigDigFrequencyFrames);
    EXPECT_EQ(dig.thrown.size(), 3u) << "one throw of dirt a dig";
    EXPECT_TRUE(In<MoveToIdle>(boss));
    EXPECT_TRUE(boss.ridur->sharedData.customLimits.empty());
    EXPECT_FALSE(boss.ridur->sharedData.slowDown.IsRequested());
    EXPECT_TRUE(boss.enemy->m_Boppable) << "boppable again after the dig";
}

TEST(BlackZiroveMegaDashTest, PlansGoAboveTheHeroFirstAndLastAndTwiceAtHisHeight)
{
    using P = MegaDashStart::DashData::PREFERENCE;
    engine::Random::ResetToDefault();
    for (int count : {5, 6, 7}) {
        for (int draw = 0; draw < 20; ++draw) {
            const auto plan = MegaDashStart::Plan(count);
            ASSERT_EQ(static_cast<int>(plan.size()), count);
            EXPECT_EQ(plan.front().preference, P::ABOVE_PLAYER);
            EXPECT_EQ(plan.back().preference, P::ABOVE_PLAYER);
            int atHeight = 0;
            int none = 0;
            for (int i = 1; i + 1 < count; ++i) {
                atHeight += plan[static_cast<size_t>(i)].preference == P::PLAYER_HEIGHT ? 1 : 0;
                none += plan[static_cast<size_t>(i)].preference == P::NONE ? 1 : 0;
            }
            EXPECT_EQ(atHeight, 2) << count;
            EXPECT_EQ(none, count - 4) << count;
        }
    }
}

// Not hittable while dashing, hittable while shooting between dashes; a shot after every dash and
// the end after the last one.
TEST_F(BlackZiroveAttacksTest, TheMegaDashShootsAfterEveryDashAndCannotBeHitWhileDashing)
{
    BlackZiroveBoss& boss = MakeBoss({380.0f, 180.0f});
    engine::SceneObject& hurtbox = boss.GetObject().CreateChild("hurtbox");
    boss.enemy->m_MainColliderObject = &hurtbox;
    boss.stateMachine->ChangeState(BlackZiroveState::GetKey<MegaDashStart>());
    const int planned = static_cast<int>(State<MegaDashStart>(boss).dashData.size());
    EXPECT_TRUE(boss.IsPowerFlashing());
    int hittableDashSteps = 0;
    int unhittableShootSteps = 0;
    RunUntil(boss, [&] {
        const bool solid = boss.solidCollider->ActiveSelf();
        if (In<MegaDash>(boss) && (solid || hurtbox.ActiveSelf())) ++hittableDashSteps;
        if (In<MegaDashShootFireball>(boss) && !(solid && hurtbox.ActiveSelf())) ++unhittableShootSteps;
        return In<MoveToIdle>(boss);
    });
    ASSERT_TRUE(In<MoveToIdle>(boss));
    EXPECT_EQ(hittableDashSteps, 0);
    EXPECT_EQ(unhittableShootSteps, 0);
    EXPECT_TRUE(hurtbox.ActiveSelf() && boss.solidCollider->ActiveSelf()) << "hittable again after the dash";
    EXPECT_EQ(boss.fireballsShot, planned);
    EXPECT_EQ(boss.afterImagesMade, 4 * planned);
    EXPECT_FALSE(boss.IsPowerFlashing());
    EXPECT_TRUE(boss.ridur->sharedData.customLimits.empty());
}

// Each image waits its delay, replays the dash's curve by its displacement, then goes.
TEST_F(BlackZiroveAttacksTest, AnAfterImageReplaysTheDashLaterByItsDelayThenGoes)
{
    BlackZiroveParts::RegisterTemplates();
    ASSERT_TRUE(values.megaDashMovement.has_value());
    const MovementCurve& curve = *values.megaDashMovement;   // 0.6 s
    struct Case {
        float delay;
        float dx;
        float scaleX;
    };
    for (const Case c : {Case{0.15f, 120.0f, 1.0f}, Case{0.6f, -120.0f, -1.0f}}) {
        BlackZiroveMegaDashAfterImage* image = BlackZiroveMegaDashAfterImage::Create({100.0f, 50.0f, 0.0f}, curve, c.dx, 20.0f, c.delay, -1);
        ASSERT_NE(image, nullptr);
        const engine::Handle<BlackZiroveMegaDashAfterImage> handle(image);
        EXPECT_FLOAT_EQ(image->GetObject().LocalScale().x, c.scaleX);
        const int waitSteps = static_cast<int>(c.delay * 50.0f + 0.5f);
        for (int i = 0; i + 1 < waitSteps; ++i) image->Step();
        EXPECT_FALSE(image->IsMoving()) << c.delay;
        EXPECT_FLOAT_EQ(image->GetObject().Position().x, 100.0f);
        int steps = 0;
        while (handle.Get() && handle->curve && steps < 200) {
            handle->Step();
            ++steps;
        }
        ASSERT_TRUE(handle.Get());
        EXPECT_NEAR(handle->GetObject().Position().x, 100.0f + c.dx, 0.01f) << c.delay;
        EXPECT_NEAR(handle->GetObject().Position().y, 70.0f, 0.01f);
        StepFixed();
        EXPECT_FALSE(handle.Get()) << "gone once its curve is done";
    }
}

// The first meteor 90 steps into the call, the next ones at their gaps, the end 100 after the last;
// in phase 3 only, and always the first time.
TEST_F(BlackZiroveAttacksTest, TheMeteorCallFallsOnItsScheduleAndEndsAHundredStepsAfterTheLast)
{
    values.phaseHealthProportions = {0.5f, 0.25f};
    values.callMeteorSequence = {{-96, true, 30, 40}, {0, false, 20, 25}, {96, false, 30, 0}};
    values.callMeteorsChance = 0.0f;
    BlackZiroveBoss& boss = MakeBoss({100.0f, 200.0f});
    CallMeteors& call = State<CallMeteors>(boss);
    EXPECT_FALSE(call.ReadyForMove("")) << "phase 1";
    boss.enemy->m_Health = 7.0f;
    EXPECT_TRUE(call.ReadyForMove(""));
    EXPECT_TRUE(call.RollChanceForMove("")) << "the first call is never left to chance";
    boss.stateMachine->ChangeState(call.GetKey());
    std::vector<int> meteorFrames;
    int last = 0;
    int endFrame = 0;
    RunUntil(boss, [&] {
        if (call.numMeteorsCalled != last) {
            last = call.numMeteorsCalled;
            meteorFrames.push_back(call.stateTimerFrames);
        }
        if (In<CallMeteors>(boss)) endFrame = call.stateTimerFrames;
        return !In<CallMeteors>(boss);
    });
    EXPECT_EQ(meteorFrames, (std::vector<int>{90, 130, 155}));
    EXPECT_EQ(endFrame - meteorFrames.back(), 99) << "left on the 100th step after the last";
    EXPECT_TRUE(In<MoveToIdle>(boss));
    EXPECT_FALSE(call.ReadyForMove("")) << "cooling down";
    EXPECT_FALSE(call.RollChanceForMove("")) << "after the first call the chance decides";
}

// An empty sequence is logged and the call still ends; the wall dig's clods fly, one per point of
// each drawn shape, and a shape with no points throws none while the dig ends as ever.
TEST_F(BlackZiroveAttacksTest, BadMeteorAndClusterDataLeaveTheStatesToEndNormally)
{
    BlackZiroveProjectileParts::RegisterTemplates();
    values.callMeteorSequence.clear();
    values.wallDigClusterChances = {{2, 1}};
    struct Case {
        std::vector<BlackZiroveDigProjectileCluster> shapes;
        int clods;
    };
    const std::vector<Case> cases = {{{{{{0, 0, 0}, {4, 3, 0}}}}, 12}, {{{}}, 0}, {{}, 0}};
    for (const Case& c : cases) {
        values.clusters = c.shapes;
        BlackZiroveBoss& boss = MakeBoss({100.0f, 200.0f});
        boss.ridur->OnBossIntroEnded();
        const int before = BlackZiroveDigProjectile::LiveCount();
        boss.stateMachine->ChangeState(State<WallDig>(boss).GetKey());
        RunUntil(boss, [&] { return !In<WallDig>(boss); });
        EXPECT_TRUE(In<MoveToIdle>(boss));
        EXPECT_EQ(BlackZiroveDigProjectile::LiveCount() - before, c.clods) << c.shapes.size();
        boss.stateMachine->ChangeState(State<CallMeteors>(boss).GetKey());
        const int steps = RunUntil(boss, [&] { return !In<CallMeteors>(boss); });
        EXPECT_EQ(steps, 190) << "90 to the first meteor, then the 100 of the end";
        EXPECT_EQ(State<CallMeteors>(boss).numMeteorsCalled, 0);
    }
}

// The rider's throw frame sends the shield out; leaving the dig early calls it back, and once it is
// home she holds it again, so the next slam may choose the dig.
TEST_F(BlackZiroveAttacksTest, AWallDigLeftEarlyStillCallsTheShieldHome)
{
    BlackZiroveProjectileParts::RegisterTemplates();
    BlackZiroveBoss& boss = MakeBoss({100.0f, 200.0f});
    boss.ridur->OnBossIntroEnded();
    WallDig& dig = State<WallDig>(boss);
    int caught = 0;
    const uint64_t token = BlackZiroveBopVerava::OnCatchEvent.AddListener([&] { ++caught; });
    dig.SpawnVerava();
    EXPECT_FALSE(dig.veravaInstance) << "not outside the dig";
    boss.stateMachine->ChangeState(dig.GetKey());
    RunUntil(boss, [&] { return dig.stateTimerFrames >= 5; });
    dig.SpawnVerava();
    ASSERT_TRUE(dig.veravaInstance);
    const engine::Handle<BlackZiroveBopVerava> shield = dig.veravaInstance;
    const engine::Vec3 to = shield->endPos;
    EXPECT_FLOAT_EQ(to.x, 100.0f + values.wallDigVeravaOffset.x * (boss.IsFacingRight() ? 1.0f : -1.0f));
    EXPECT_FLOAT_EQ(to.y, 200.0f + values.wallDigVeravaOffset.y);
    RunUntil(boss, [&] { return dig.stateTimerFrames >= 15; });
    boss.stateMachine->ChangeState(BlackZiroveState::GetKey<MoveToIdle>());
    ASSERT_TRUE(shield.Get());
    EXPECT_EQ(shield->State(), BlackZiroveBopVerava::STATE::RETURN);
    RunUntil(boss, [&] { return !shield.Get(); }, 100);
    EXPECT_FALSE(shield.Get());
    EXPECT_EQ(caught, 1);
    BlackZiroveBopVerava::OnCatchEvent.RemoveListener(token);
}

} // namespace

namespace {

// Idle in the middle of the shaft, the drop and slam left to chances of 0 so that only the meteors
// (ready in the third phase) and the swoop at the last pass can take him out of it.
class BlackZiroveIdleTest : public BlackZiroveAttacksTest {
protected:
    void SetUp() override
    {
        BlackZiroveAttacksTest::SetUp();
        values.phaseHealthProportions = {0.5f, 0.25f};
        values.vazoviDropChance = 0.0f;
        values.slamIntoRidurChance = 0.0f;
    }
    // 7 of 30 health; after his first step, which fills his health.
    void EnterThirdPhase(BlackZiroveBoss& boss)
    {
        StepFixed();
        boss.enemy->m_Health = 7.0f;
    }
    Idle& EnterIdle(BlackZiroveBoss& boss, const Key& lastLeftFor = "")
    {
        Idle& idle = State<Idle>(boss);
        idle.lastTransitionOutOfThisState = lastLeftFor;
        boss.stateMachine->ChangeState(idle.GetKey());
        return idle;
    }
    void Drop(BlackZiroveBoss& boss)
    {
        engine::Destroy(&boss.GetObject());
        StepFixed();
    }
};

// The one of meteors, slam and drop that Idle was last left for is closed for every pass of the next
// stay; any other last move leaves all three open.
TEST_F(BlackZiroveIdleTest, IdleNeverRepeatsTheMeteorsSlamOrDropItWasLastLeftFor)
{
    struct Case {
        Key lastLeftFor;
        bool meteors;
        bool drop;
        bool slam;
    };
    const Case kCases[] = {
        {BlackZiroveState::GetKey<MoveToCallMeteors>(), false, true, true},
        {BlackZiroveState::GetKey<VazoviDrop>(), true, false, true},
        {BlackZiroveState::GetKey<SlamIntoRidur>(), true, true, false},
        {BlackZiroveState::GetKey<SwoopTele>(), true, true, true},
        {"", true, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lastLeftFor.empty() ? std::string("never left") : c.lastLeftFor);
        BlackZiroveBoss& boss = MakeBoss({256.0f, 180.0f});
        EnterThirdPhase(boss);
        Idle& idle = EnterIdle(boss, c.lastLeftFor);
        EXPECT_EQ(idle.canDoCallMeteorsThisPass, c.meteors);
        EXPECT_EQ(idle.canDoVazoviDropThisPass, c.drop);
        EXPECT_EQ(idle.canDoSlamThisPass, c.slam);
        int passes = 0;
        RunUntil(boss, [&] {
            if (In<Idle>(boss) && idle.numPasses > passes) {
                passes = idle.numPasses;
                EXPECT_EQ(idle.canDoCallMeteorsThisPass, c.meteors) << "pass " << passes;
                EXPECT_EQ(idle.canDoVazoviDropThisPass, c.drop) << "pass " << passes;
                EXPECT_EQ(idle.canDoSlamThisPass, c.slam) << "pass " << passes;
            }
            return !In<Idle>(boss);
        });
        if (c.meteors) {
            EXPECT_TRUE(In<MoveToCallMeteors>(boss)) << "ready meteors are called at once";
            EXPECT_EQ(idle.numPasses, 0);
        } else {
            EXPECT_TRUE(In<SwoopTele>(boss)) << "the whole stay passes without meteors";
            EXPECT_GE(idle.numPasses, 1);
        }
        Drop(boss);
    }
}

// A move not yet ready stays open for the pass: meteors that become ready mid-pass are called then.
TEST_F(BlackZiroveIdleTest, AMoveNotYetReadyStaysOpenForThePass)
{
    values.idleMinNumTurns = values.idleMaxNumTurns = 1;
    BlackZiroveBoss& boss = MakeBoss({256.0f, 180.0f});
    Idle& idle = EnterIdle(boss);
    RunUntil(boss, [] { return false; }, 10);
    ASSERT_TRUE(In<Idle>(boss));
    EXPECT_EQ(idle.numPasses, 0);
    EXPECT_TRUE(idle.canDoCallMeteorsThisPass) << "not ready yet, so not tried";
    EnterThirdPhase(boss);
    RunUntil(boss, [] { return false; }, 1);
    EXPECT_TRUE(In<MoveToCallMeteors>(boss));
    EXPECT_EQ(idle.numPasses, 0) << "in the same pass";
    Drop(boss);
}

// A move that was ready but lost its roll is not tried again in the pass; the next pass tries it.
TEST_F(BlackZiroveIdleTest, AMoveThatLostItsRollWaitsForTheNextPass)
{
    values.idleMinNumTurns = values.idleMaxNumTurns = 1;
    values.callMeteorsChance = 0.0f;
    BlackZiroveBoss& boss = MakeBoss({256.0f, 180.0f});
    EnterThirdPhase(boss);
    State<CallMeteors>(boss).hasDoneMoveBefore = true;   // past the first call, the chance decides
    Idle& idle = EnterIdle(boss);
    RunUntil(boss, [] { return false; }, 1);
    ASSERT_TRUE(In<Idle>(boss));
    EXPECT_FALSE(idle.canDoCallMeteorsThisPass);
    values.callMeteorsChance = 100.0f;
    RunUntil(boss, [&] { return !In<Idle>(boss); });
    EXPECT_TRUE(In<MoveToCallMeteors>(boss)) << "tried again at the next pass, before the swoop";
    EXPECT_EQ(idle.numPasses, 1);
    Drop(boss);
}

// With nothing else ready he flies his passes (turning at each wall) and swoops when the last ends.
TEST_F(BlackZiroveIdleTest, IdleSwoopsWhenItsLastPassEnds)
{
    for (const int turns : {1, 2, 3}) {
        SCOPED_TRACE(turns);
        values.idleMinNumTurns = values.idleMaxNumTurns = turns;
        BlackZiroveBoss& boss = MakeBoss({256.0f, 180.0f});
        Idle& idle = EnterIdle(boss);
        EXPECT_EQ(idle.maxPasses, turns);
        EXPECT_EQ(idle.numPasses, 0);
        std::vector<float> turnXs;
        float lastDir = 0.0f;
        RunUntil(boss, [&] {
            if (!In<Idle>(boss)) return true;
            const float dir = idle.targetDir.x;
            if (lastDir != 0.0f && dir != lastDir) turnXs.push_back(boss.body->Position().x);
            lastDir = dir;
            return false;
        }, 6000);
        EXPECT_TRUE(In<SwoopTele>(boss));
        EXPECT_EQ(idle.numPasses, turns);
        EXPECT_EQ(static_cast<int>(turnXs.size()), turns) << "one turn per pass";
        for (size_t i = 1; i < turnXs.size(); ++i) {
            EXPECT_NE(turnXs[i] > 256.0f, turnXs[i - 1] > 256.0f) << "walls alternate";
        }
        Drop(boss);
    }
}

// The pass count is drawn from the range at each stay, but a stay longer than the least is followed
// by one of the least.
TEST_F(BlackZiroveIdleTest, ALongIdleIsFollowedByAShortOne)
{
    values.idleMinNumTurns = 1;
    values.idleMaxNumTurns = 3;
    BlackZiroveBoss& boss = MakeBoss({256.0f, 180.0f});
    Idle& idle = State<Idle>(boss);
    std::vector<int> drawn;
    for (int stay = 0; stay < 60; ++stay) {
        boss.stateMachine->ChangeState(BlackZiroveState::GetKey<MoveToIdle>());
        boss.stateMachine->ChangeState(idle.GetKey());
        drawn.push_back(idle.maxPasses);
        EXPECT_EQ(idle.maxPassesLast, idle.maxPasses);
    }
    int seen[4] = {};
    for (size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_GE(drawn[i], 1);
        ASSERT_LE(drawn[i], 3);
        ++seen[drawn[i]];
        if (i > 0 && drawn[i - 1] > 1) {
            EXPECT_EQ(drawn[i], 1) << "stay " << i;
        }
    }
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
}

} // namespace
