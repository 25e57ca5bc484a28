// The aqua mole and its room's parts in a small water stage: the pause-aware waits, hits and the
// phase command, the sea's splash and shared clock, the fish that trails the boss, the spike
// ball's rules and the bubble's release, the dolphin chain and its renewal, the belly slide's
// wall rules, the defeat's clean-up and the fishing rod's hook.
#include <gtest/gtest.h>

#include <algorithm>

#include "bosses/BossesInstall.hpp"
#include "bosses/aquamole/AquaMoleParts.hpp"
#include "bosses/aquamole/AquaMoleZirove.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/threats/Bubble.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "tests/foundation/assets/PoolTestSupport.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"
#include "terrain/water/WaterSource.hpp"

namespace {

class AquaMoleSceneTest : public WaterCreaturesTest {
protected:
    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        AquaMoleZirove::RegisterTemplates();
        AquaMoleSea::Sea.clear();
        AquaMoleSea::m_LastFrameUpdatedTimer = -1;
        AquaMoleSea::m_SeaTimer = 0.0f;
        engine::Random::InitState(21);
    }
    void TearDown() override
    {
        AquaMoleSea::Sea.clear();
        WaterCreaturesTest::TearDown();
    }

    // The boss from its template with a plain move table, in the level, set up, the intro over.
    AquaMoleZirove& Boss(engine::Vec3 at = {160.0f, 40.0f, 0.0f}, int seaParts = 0, float health = 24.0f)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(AquaMoleZirove::kTemplate, at, &levelObject);
        AquaMoleZirove& boss = *object.GetComponent<AquaMoleZirove>();
        boss.m_Moves.clear();
        for (const char* name : {"Idle", "SharkAttack", "DolphinAttack", "BellySlide"}) {
            auto& m = boss.m_Moves.emplace_back();
            m.m_Name = name;
            m.m_IncludeMove = std::string(name) != "Idle";
        }
        boss.BindMove(boss.m_Moves[0], "IdleInit", "");
        boss.m_Enemy->m_Health = health;
        boss.m_Enemy->m_Level = &level;
        for (int i = 0; i < seaParts; ++i) {
            engine::Templates::Instantiate(AquaMoleSea::kTemplate, {16.0f * static_cast<float>(i), 0.0f, 0.0f}, &levelObject);
        }
        world.RunPendingStarts();
        boss.m_Enemy->m_Body->SetGravityScale(0.0f);
        return boss;
    }

    // Steps until the routine's flag turns, at most limit steps; the steps taken.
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

engine::Routine SecondsWait(AquaMoleZirove& boss, float seconds, bool& done)
{
    co_await boss.WaitForSecondsOrWhilePaused(seconds);
    done = true;
}

engine::Routine FramesWait(AquaMoleZirove& boss, int frames, bool& done)
{
    co_await boss.WaitForFramesOrWhilePaused(frames);
    done = true;
}

} // namespace

TEST_F(AquaMoleSceneTest, WaitsLastTheirStepsAndHoldWhilePaused)
{
    AquaMoleZirove& boss = Boss();
    struct Case {
        float seconds;
        int steps;
    };
    for (const Case& c : {Case{0.25f, 13}, Case{0.5f, 25}, Case{1.0f, 51}}) {
        SCOPED_TRACE(c.seconds);
        bool done = false;
        boss.StartRoutine(SecondsWait(boss, c.seconds, done));
        EXPECT_EQ(StepsUntil(done), c.steps);
    }
    // Paused for 10 steps in the middle of a 20-step wait: it ends 10 steps late.
    bool done = false;
    boss.StartRoutine(FramesWait(boss, 20, done));
    Step(5);
    boss.OnDeactivate();
    Step(10);
    EXPECT_FALSE(done);
    boss.OnReactivate();
    EXPECT_EQ(StepsUntil(done), 15);
    // A pause that starts as the count completes is held out first.
    done = false;
    boss.StartRoutine(FramesWait(boss, 3, done));
    Step(2);
    boss.OnDeactivate();
    Step(6);
    EXPECT_FALSE(done);
    boss.OnReactivate();
    EXPECT_LE(StepsUntil(done), 2);
}

TEST_F(AquaMoleSceneTest, PauseSavesAndRestoresTheBodysVelocityAndKind)
{
    AquaMoleZirove& boss = Boss();
    engine::Rigidbody& body = *boss.m_Enemy->m_Body;
    body.SetKinematic(false);
    body.SetVelocity({40.0f, 30.0f});
    boss.OnDeactivate();
    EXPECT_TRUE(boss.IsPaused);
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_FLOAT_EQ(body.Velocity().x, 0.0f);
    boss.OnReactivate();
    EXPECT_FALSE(boss.IsPaused);
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_FLOAT_EQ(body.Velocity().x, 40.0f);
    EXPECT_FLOAT_EQ(body.Velocity().y, 30.0f);
}

// Spiked sources are cancelled; a hit during "hitwall" ends the bounce and the idle it starts at
// once; a hit during the idle wait starts the next move.
TEST_F(AquaMoleSceneTest, HitsCancelSpikesAndCutHitwallAndIdleShort)
{
    AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4);
    boss.m_DialogueEnded = true;
    DoDamage& spike = MakeSource("spikes", {0.0f, 0.0f, 0.0f});
    spike.m_IsSpike = true;
    Enemy::TakeHitData spiked;
    spiked.doDamage = &spike;
    spiked.damage = 1.0f;
    boss.OnHit(&spiked);
    EXPECT_TRUE(spiked.canceled);

    struct Case {
        const char* name;
        bool hitwall;
    };
    for (const Case& c : {Case{"idle wait", false}, Case{"hitwall bounce", true}}) {
        SCOPED_TRACE(c.name);
        boss.m_TransitionRunning = false;
        boss.GetObject().SetPosition(engine::Vec3{160.0f, 40.0f, 0.0f});   // on the ground, above the sea
        boss.m_Enemy->m_Body->SetPosition({160.0f, 40.0f});
        boss.DoMove("Idle");
        ASSERT_TRUE(boss.m_IdleRunning);
        if (c.hitwall) boss.m_Enemy->m_Anim->PlayAnimation("hitwall", true);
        const int before = boss.m_MovesStarted;
        Enemy::TakeHitData plain;
        plain.damage = 1.0f;
        boss.OnHit(&plain);
        EXPECT_FALSE(plain.canceled);
        EXPECT_FALSE(boss.m_IdleRunning);
        EXPECT_TRUE(boss.m_TransitionRunning) << "the next move's dive began in the same step";
        EXPECT_EQ(boss.m_MovesStarted, before + (c.hitwall ? 2 : 1));
        EXPECT_NE(boss.m_MoveLog.back(), "Idle");
        EXPECT_TRUE(boss.m_SkipPose);
    }
}

TEST_F(AquaMoleSceneTest, NextPhaseTakesTheBossToHalfOnlyFromAbove)
{
    struct Case {
        float health;
        float after;
    };
    // Health 25 starts: half is 12.
    for (const Case& c : {Case{25.0f, 12.0f}, Case{13.0f, 12.0f}, Case{12.0f, 12.0f}, Case{5.0f, 5.0f}}) {
        SCOPED_TRACE(c.health);
        AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 0, 25.0f);
        boss.m_Enemy->Init(&level, false);
        boss.m_Enemy->m_Health = c.health;
        boss.NextPhase();
        EXPECT_FLOAT_EQ(boss.m_Enemy->m_Health, c.after);
        EXPECT_EQ(boss.HalfHealthReached(), c.after <= 12.0f);
        engine::Destroy(&boss.GetObject());
        StepFixed();
    }
}

TEST_F(AquaMoleSceneTest, ASplashRaisesItsNeighboursAndTheSeaClockStepsOncePerStep)
{
    AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 20);
    ASSERT_EQ(boss.m_SeaParts.size(), 20u);
    EXPECT_FLOAT_EQ(boss.SeaLine(), 0.0f);
    EXPECT_FLOAT_EQ(boss.GetBelowSeaYPos(), -80.0f);
    struct Case {
        int reach;
        int raised;
    };
    for (const Case& c : {Case{5, 9}, Case{3, 5}}) {
        SCOPED_TRACE(c.reach);
        boss.m_SeaParts[10]->Splash(true, 1.0f, c.reach);
        const auto raised = std::count_if(boss.m_SeaParts.begin(), boss.m_SeaParts.end(),
                                          [](const AquaMoleSea* s) { return s->m_Height > 0.0f; });
        EXPECT_EQ(raised, c.raised);
        EXPECT_FLOAT_EQ(AquaMoleSea::m_SeaTimer, 0.0f);
    }
    // The wave at an x goes to the part whose x + 8 is nearest.
    for (AquaMoleSea* s : boss.m_SeaParts) s->m_Height = 0.0f;
    boss.DoWaves(false, 1.0f, 1, 16.0f * 7.0f + 8.0f);
    EXPECT_GT(boss.m_SeaParts[7]->m_Height, 0.0f);
    EXPECT_FLOAT_EQ(boss.m_SeaParts[6]->m_Height, 0.0f);
    // Twenty parts step, the clock advances one step's length per stage step.
    const float before = AquaMoleSea::m_SeaTimer;
    Step(3);
    EXPECT_NEAR(AquaMoleSea::m_SeaTimer - before, 0.06f, 1e-5f);
    // A part stepping again in the same stage step leaves it.
    boss.m_SeaParts[3]->GetObject().SetActive(true);
    const float after = AquaMoleSea::m_SeaTimer;
    AquaMoleSea::m_LastFrameUpdatedTimer = stage.Timer();
    for (AquaMoleSea* s : boss.m_SeaParts) s->StepWave();
    EXPECT_FLOAT_EQ(AquaMoleSea::m_SeaTimer, after);
    AquaMoleSea::RemoveSea();
    EXPECT_TRUE(AquaMoleSea::Sea.empty());
    EXPECT_FALSE(boss.m_SeaParts[0]->GetObject().ActiveSelf());
}

// Offset 15: the fish waits until 15 positions are queued, then trails the boss at a constant lag; told
// to leave it swims the rest of the path and goes.
// (Fifteen queued, the oldest dropped: it stands where the boss stood 13 steps before.)
TEST_F(AquaMoleSceneTest, TheFishTrailsTheBossByItsOffsetAndLeavesAtThePathsEnd)
{
    engine::SceneObject& target = world.CreateObject("target");
    target.SetPosition(engine::Vec3{0.0f, 50.0f, 0.0f});
    engine::SceneObject& made = engine::Templates::Instantiate(AMKFish::kTemplate, {}, &levelObject);
    AMKFish& fish = *made.GetComponent<AMKFish>();
    fish.Init(&level, {-100.0f, -50.0f, 0.0f}, &target, 15, -1000.0f);
    world.RunPendingStarts();
    engine::Handle<engine::SceneObject> alive = &made;
    for (int step = 1; step <= 30; ++step) {
        SCOPED_TRACE(step);
        target.SetPosition(engine::Vec3{static_cast<float>(step), 50.0f, 0.0f});
        fish.PhysicsUpdate();
        if (step < 15) {
            EXPECT_FLOAT_EQ(made.Position().x, -100.0f);
        } else {
            EXPECT_FLOAT_EQ(made.Position().x, static_cast<float>(step - 13));
        }
    }
    fish.DestroyOnReachLocation = true;
    int steps = 0;
    while (alive && steps < 40) {
        ++steps;
        StepFixed();   // the enemy's step runs the fish
    }
    EXPECT_EQ(steps, 14);
    EXPECT_FALSE(alive);
}

TEST_F(AquaMoleSceneTest, SpikeBallsAnticipateVanishMeetAndGoInWaterByAWall)
{
    struct Case {
        const char* name;
        bool water;
        bool wall;
        int expectGoneBy;   // steps, -1 for still there after 60
    };
    const Case cases[] = {
        {"standing still: anticipate at 100 steps and vanish at 150", false, false, -1},
        {"in water by a wall", true, true, 1},
        {"in water, no wall", true, false, -1},
        {"by a wall out of water", false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& made = engine::Templates::Instantiate(SpikeBall::kTemplate, {200.0f, 60.0f, 0.0f});
        SpikeBall& ball = *made.GetComponent<SpikeBall>();
        world.RunPendingStarts();
        ball.m_Body->SetKinematic(true);
        ball.m_MaxFramesStandingStill = 150;
        ball.m_FramesBeforeAnticipateAnim = 100;
        engine::SceneObject* wall = nullptr;
        if (c.wall) {
            wall = &world.CreateObject("wall");
            wall->SetPosition(engine::Vec3{210.0f, 60.0f, 0.0f});
            wall->AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
            wall->AddComponent<engine::BoxCollider>().SetSize({4.0f, 40.0f});
        }
        if (c.water) ball.m_GroundCollision->m_WaterOnLeft = WaterFlow{};
        Step(2);
        if (c.expectGoneBy > 0) {
            EXPECT_TRUE(ball.m_Destroyed);
        } else {
            EXPECT_FALSE(ball.m_Destroyed);
            Step(97);
            EXPECT_NE(ball.m_Anim->GetCurrentAnimation(), "anticipate");
            Step();
            EXPECT_EQ(ball.m_Anim->GetCurrentAnimation(), "anticipate");
            Step(49);
            EXPECT_FALSE(ball.m_Destroyed);
            Step();
            EXPECT_TRUE(ball.m_Destroyed);
        }
        if (wall) engine::Destroy(wall);
        engine::Destroy(&made);
        StepFixed();
    }
    // Two balls that meet both go.
    engine::SceneObject& a = engine::Templates::Instantiate(SpikeBall::kTemplate, {100.0f, 60.0f, 0.0f});
    engine::SceneObject& b = engine::Templates::Instantiate(SpikeBall::kTemplate, {130.0f, 60.0f, 0.0f});
    world.RunPendingStarts();
    a.GetComponent<SpikeBall>()->m_Body->SetGravityScale(0.0f);
    b.GetComponent<SpikeBall>()->m_Body->SetGravityScale(0.0f);
    a.GetComponent<SpikeBall>()->m_Body->SetVelocity({200.0f, 0.0f});
    b.GetComponent<SpikeBall>()->m_Body->SetVelocity({-200.0f, 0.0f});
    for (int i = 0; i < 20 && !a.GetComponent<SpikeBall>()->m_Destroyed; ++i) Step();
    EXPECT_TRUE(a.GetComponent<SpikeBall>()->m_Destroyed);
    EXPECT_TRUE(b.GetComponent<SpikeBall>()->m_Destroyed);
    // The disappearance ends 0.2 s later with the object gone.
    engine::Handle<engine::SceneObject> ha = &a;
    RunFrame(0.25);
    Step();
    EXPECT_FALSE(ha);
}

// The spike ball glides to its point by half a unit a step, then falls under physics.
TEST_F(AquaMoleSceneTest, ASpikeBallGlidesInThenFalls)
{
    engine::SceneObject& made = engine::Templates::Instantiate(SpikeBall::kTemplate, {100.0f, 76.0f, 0.0f});
    SpikeBall& ball = *made.GetComponent<SpikeBall>();
    world.RunPendingStarts();
    ball.AquaMoleSpawn({100.0f, 60.0f, 0.0f});
    EXPECT_TRUE(ball.m_Body->IsKinematic());
    Step();
    const float y0 = made.Position().y;
    Step(10);
    EXPECT_NEAR(y0 - made.Position().y, 5.0f, 0.01f);
    Step(30);
    EXPECT_FALSE(ball.m_Body->IsKinematic());
}

// A bubble holding a spike ball lets one out, marked to go on the level's reset.
TEST_F(AquaMoleSceneTest, ABubbleReleasesASpikeBallThatGoesOnReset)
{
    ASSERT_TRUE(engine::Templates::Has(Bubble::kSpikeBallTemplate));
    Bubble::RegisterTemplate();
    stage.m_Player = &hero;
    engine::SceneObject& bubbleObject = engine::Templates::Instantiate(Bubble::kTemplate, {200.0f, 60.0f, 0.0f});
    Bubble& bubble = *bubbleObject.GetComponent<Bubble>();
    bubble.Init(Bubble::ItemInside::SpikeBall);
    world.RunPendingStarts();
    Destructible::HitData byHero;
    byHero.player = &hero;
    bubble.OnHit(byHero);
    std::vector<SpikeBall*> balls;
    for (SpikeBall* b : world.FindComponents<SpikeBall>()) {
        if (!b->GetObject().IsDestroyed()) balls.push_back(b);
    }
    stage.m_Player = nullptr;
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_TRUE(balls[0]->DestroyOnReset);
    engine::Handle<engine::SceneObject> alive = &balls[0]->GetObject();
    balls[0]->OnReset();
    StepFixed();
    EXPECT_FALSE(alive);
}

// Three turns on walls too small to burrow into, then "hitwall"; a big wall takes the one burrow.
TEST_F(AquaMoleSceneTest, TheSlideTurnsThreeTimesThenBouncesAndBurrowsOnce)
{
    AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4);
    boss.SetCollider("BellySlide");
    boss.m_BellyRespawnsLeft = 1;
    boss.m_BellySlidesLeft = 3;
    boss.m_Enemy->Flip(true);
    int facing = 1;
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        boss.OnBellySlideHitWall();
        facing = -facing;
        EXPECT_EQ(boss.GetFacingDir(), facing);
        EXPECT_EQ(boss.m_BellySlidesLeft, 2 - turn);
        EXPECT_EQ(boss.m_BellyRespawnsLeft, 1) << "no wall big enough";
    }
    boss.OnBellySlideHitWall();
    EXPECT_EQ(boss.CurrentAnimation(), "hitwall");

    // A tall wall just ahead: the slide burrows, once.
    AquaMoleZirove& other = Boss({100.0f, 40.0f, 0.0f}, 0);
    other.SetCollider("BellySlide");
    other.m_Enemy->Flip(true);
    other.m_BellyRespawnsLeft = 1;
    other.m_BellySlidesLeft = 3;
    const engine::Rect b = other.GetFullBounds();
    engine::SceneObject& wall = world.CreateObject("wall");
    wall.SetPosition(engine::Vec3{b.x + b.width + 20.0f, b.y + b.height * 0.5f, 0.0f});
    wall.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    wall.AddComponent<engine::BoxCollider>().SetSize({40.0f, 200.0f});
    StepFixed();
    other.OnBellySlideHitWall();
    EXPECT_EQ(other.m_BellyRespawnsLeft, 0);
    EXPECT_EQ(other.m_BellySlidesLeft, 3);
    other.OnBellySlideHitWall();
    EXPECT_EQ(other.m_BellySlidesLeft, 2) << "the second wall turns it";
}

// A room without a priority-2 waypoint leaves the belly slide out of the draw instead of drawing
// over an empty list. It still counts as included, so with three included the others keep their
// no-repeat rule; the idling boss is harmless again while it flashes.
TEST_F(AquaMoleSceneTest, NoWallSpotTakesTheSlideOutOfTheBag)
{
    AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4);
    boss.m_DialogueEnded = true;
    const int slide = boss.FindMove("BellySlide");
    boss.m_CurrentMove = slide;
    boss.BellySlideInit();
    const AquaMoleZirove::AquaMoleMove& record = boss.m_Moves[static_cast<size_t>(slide)];
    EXPECT_TRUE(record.m_LeftOut);
    EXPECT_TRUE(record.m_IncludeMove) << "still counted by the no-repeat rule";
    EXPECT_FALSE(boss.m_Enemy->CollideWithPlayerWhenFlashing);
    EXPECT_EQ(boss.m_MoveLog.back(), "Idle");
    const std::vector<int> eligible = AquaMoleRules::EligibleMoves(boss.MoveFlags(), boss.FindMove("SharkAttack"), false);
    EXPECT_EQ(eligible, (std::vector<int>{boss.FindMove("DolphinAttack")})) << "neither the slide nor a repeat";
}

// Kinematic inside a wall, the slide moves at its burrow speed: its velocity carries it, once.
TEST_F(AquaMoleSceneTest, InAWallTheSlideMovesAtItsBurrowSpeed)
{
    AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4);
    boss.SetCollider("BellySlide");
    boss.m_Enemy->Flip(true);
    ASSERT_EQ(boss.GetFacingDir(), 1);
    boss.m_Enemy->m_Body->SetKinematic(true);
    boss.m_BellyVel = boss.m_InWallVelocity;
    const float x0 = boss.GetObject().Position().x;
    constexpr int kSteps = 10;
    for (int i = 0; i < kSteps; ++i) {
        boss.BellySlideUpdate();
        StepFixed();
    }
    const float expected = boss.m_InWallVelocity * kSteps * static_cast<float>(engine::Time::FixedDeltaTime());
    EXPECT_NEAR(boss.GetObject().Position().x - x0, expected, 0.5f);
}

TEST_F(AquaMoleSceneTest, TheDefeatFlagsEveryWaterTileAndRemovesTheBalls)
{
    AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4);
    stage.m_CurrentLevel = &level;
    level.m_TileGrid = &Grid();
    Pool(2, 6);
    level.m_WayPoints = {{{40.0f, -40.0f, 0.0f}, 3}, {{80.0f, -40.0f, 0.0f}, 3}};
    boss.SpawnSpikeballs();
    ASSERT_EQ(boss.m_SpawnedSpikeBalls.size(), 2u);
    engine::Handle<engine::SceneObject> ball = &boss.m_SpawnedSpikeBalls[0].Get()->GetObject();
    boss.OnDeath(nullptr);
    for (WaterTile* tile : Grid().m_WaterTiles) EXPECT_TRUE(tile->m_DestroyMe);
    EXPECT_EQ(Grid().m_WaterTiles.size(), 5u);
    StepFixed();
    EXPECT_FALSE(ball);
    EXPECT_TRUE(boss.m_SpawnedSpikeBalls.empty());
}

// The shark's landing drops balls only while a water source is on.
TEST_F(AquaMoleSceneTest, SpikeBallsNeedAWaterSourceOn)
{
    engine::SceneObject& source = world.CreateObject("source", &levelObject);
    WaterSource& water = source.AddComponent<WaterSource>();
    AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4);
    ASSERT_EQ(boss.m_WaterSourcesInStage.size(), 1u);
    EXPECT_FALSE(water.IsEnabled()) << "off at set-up";
    EXPECT_FALSE(boss.AnyWaterSourceOn());
    EXPECT_FALSE(boss.FirstWaterSourceOn());
    boss.EnableWaterSources(true);
    EXPECT_TRUE(boss.AnyWaterSourceOn());
    EXPECT_TRUE(boss.FirstWaterSourceOn());
}

// Held up by something the wall probe does not look for (in play, a gem lying on the floor), the
// slide takes it for a wall and turns instead of pushing against it for ever.
TEST_F(AquaMoleSceneTest, ASlideHeldUpTurns)
{
    AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4);
    boss.m_DialogueEnded = true;
    boss.SetCollider("BellySlide");
    boss.m_BellySlidesLeft = 3;
    boss.m_BellyRespawnsLeft = 0;
    boss.m_BellyVel = 300.0f;
    boss.m_Enemy->Flip(true);
    engine::Rigidbody& body = *boss.m_Enemy->m_Body;
    body.SetKinematic(false);
    StepFixed();
    ASSERT_TRUE(boss.GetWallColForTest().empty()) << "no wall ahead";
    // Free to move, it slides on.
    for (int i = 0; i < 5; ++i) {
        boss.BellySlideUpdate();
        StepFixed();
    }
    EXPECT_EQ(boss.m_BellySlidesLeft, 3);
    // Held in place: the third still step turns it.
    body.SetConstraints(engine::RigidbodyConstraints::FREEZE_ALL);
    int steps = 0;
    while (boss.m_BellySlidesLeft == 3 && steps < 10) {
        boss.BellySlideUpdate();
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(boss.m_BellySlidesLeft, 2);
    EXPECT_LE(steps, 4);
    EXPECT_EQ(boss.GetFacingDir(), -1);
}

// The rod's hook: on an on-screen fish of the chain it takes a goldfish catch in the fish's place;
// off screen it does nothing; on the boss it beats it at once while only the fin shows.
TEST_F(AquaMoleSceneTest, TheRodHookTakesAFishAndTheFinnedBoss)
{
    BossesInstall::InstallLinks();
    const auto& touches = EnemyBossHooks::Get().rodHookTouches;
    ASSERT_TRUE(touches);
    DoDamage& hook = MakeSource("rod hook", {100.0f, 40.0f, 0.0f});
    hook.m_IsFishingRodHook = true;
    std::vector<int> kinds;
    EnemyGearHooks::Get().hookFishAsFood = [&kinds](engine::SceneObject&, int kind, Level*, engine::Vec3) {
        kinds.push_back(kind);
        return true;
    };
    struct Case {
        const char* name;
        engine::Vec3 at;
        bool taken;
    };
    for (const Case& c : {Case{"on screen", {100.0f, 40.0f, 0.0f}, true}, Case{"off screen", {900.0f, 40.0f, 0.0f}, false}}) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& made = engine::Templates::Instantiate(AMKFish::kTemplate, c.at, &levelObject);
        world.RunPendingStarts();
        Enemy& fish = *made.GetComponent<Enemy>();
        EXPECT_EQ(touches(fish, hook), c.taken);
    }
    EXPECT_EQ(kinds, (std::vector<int>{2})) << "one goldfish catch";

    AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4);
    boss.m_Enemy->Init(&level, false);
    EXPECT_FALSE(touches(*boss.m_Enemy, hook)) << "out of its fin the boss takes the hook's ordinary hit";
    boss.m_Enemy->m_Anim->PlayAnimation("sharkfin", true);
    EXPECT_TRUE(touches(*boss.m_Enemy, hook));
    EXPECT_TRUE(boss.m_Enemy->IsDead());
    EnemyGearHooks::Get().hookFishAsFood = nullptr;
}

// The leaper faces along its x velocity; standing still (or straight up) it is mirrored.
TEST_F(AquaMoleSceneTest, TheLeapingFishIsMirroredUnlessItMovesRight)
{
    engine::SceneObject& made = engine::Templates::Instantiate(AMKFishAnimation::kTemplate, {100.0f, 40.0f, 0.0f}, &levelObject);
    world.RunPendingStarts();
    AMKFishAnimation& fish = *made.GetComponent<AMKFishAnimation>();
    ASSERT_NE(fish.m_Body, nullptr);
    fish.m_Body->SetKinematic(true);
    struct Case {
        engine::Vec2 velocity;
        float scaleX;
    };
    for (const Case& c : {Case{{50.0f, 10.0f}, 1.0f}, Case{{0.0f, 0.0f}, -1.0f}, Case{{50.0f, -10.0f}, 1.0f},
                          Case{{0.0f, 30.0f}, -1.0f}, Case{{-50.0f, 0.0f}, -1.0f}}) {
        SCOPED_TRACE(c.velocity.x);
        SCOPED_TRACE(c.velocity.y);
        fish.m_Body->SetVelocity(c.velocity);
        StepFixed();
        EXPECT_FLOAT_EQ(made.LocalScale().x, c.scaleX);
    }
}

// A chain fish takes its level and the doubled-health curse only: no other health rule, no place
// on the stage's enemy list.
TEST_F(AquaMoleSceneTest, AChainFishTakesOnlyTheDoubledHealthCurse)
{
    using ID = DifficultySettings::ID;
    struct Case {
        const char* what;
        std::map<ID, float> on;
        float factor;
    };
    const Case cases[] = {
        {"no rules", {}, 1.0f},
        {"enemy hp is not for it", {{ID::ENEMY_HP, 1.5f}}, 1.0f},
        {"the curse", {{ID::ENEMY_HP, 1.5f}, {ID::ENEMIES_DOUBLE_HP, 2.0f}}, 2.0f},
    };
    engine::SceneObject& target = world.CreateObject("target");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules.on = c.on;
        engine::SceneObject& made = engine::Templates::Instantiate(AMKFish::kTemplate, {}, &levelObject);
        AMKFish& fish = *made.GetComponent<AMKFish>();
        Enemy& enemy = *made.GetComponent<Enemy>();
        const float health = enemy.m_Health;
        const size_t listed = stage.EnemyList().size();
        fish.Init(&level, {10.0f, 10.0f, 0.0f}, &target, 15, 0.0f);
        EXPECT_EQ(enemy.m_Level, &level);
        EXPECT_FLOAT_EQ(enemy.m_Health, health * c.factor);
        EXPECT_EQ(stage.EnemyList().size(), listed);
    }
    rules.on.clear();
}

// The leap builds the whole chain in one step, 15 steps apart; a chain that lost a fish sends its
// survivors off along the path and the next leap builds a new chain of as many.
TEST_F(AquaMoleSceneTest, ADolphinLeapRenewsAChainThatLostAFish)
{
    engine::SceneObject& source = world.CreateObject("source", &levelObject);
    source.AddComponent<WaterSource>();
    AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4);
    boss.EnableWaterSources(true);
    boss.m_DialogueEnded = true;
    boss.m_CurrentMove = boss.FindMove("DolphinAttack");
    boss.DolphinAttackInit();
    const auto chain = [this](bool leaving) {
        std::vector<int> offsets;
        for (AMKFish* f : world.FindComponents<AMKFish>()) {
            if (f->DestroyOnReachLocation == leaving) offsets.push_back(f->m_Offset);
        }
        std::sort(offsets.begin(), offsets.end());
        return offsets;
    };
    int steps = 0;
    while (chain(false).empty() && steps++ < 300) StepFixed();
    ASSERT_EQ(chain(false), (std::vector<int>{15, 30, 45, 60}));

    engine::Destroy(&world.FindComponents<AMKFish>().front()->GetObject());
    StepFixed();
    ASSERT_EQ(chain(false).size(), 3u);
    steps = 0;
    while (chain(true).empty() && steps++ < 300) StepFixed();
    EXPECT_EQ(chain(true).size(), 3u) << "the survivors leave along the path";
    EXPECT_EQ(chain(false), (std::vector<int>{15, 30, 45})) << "a new chain of as many";
}

TEST_F(AquaMoleSceneTest, UnderADrawbridgeMeansBelowItWithinItsWidth)
{
    BossesInstall::InstallLinks();
    const auto& below = RelicLinks::Get().belowWaterBossDrawbridge;
    ASSERT_TRUE(below);
    const engine::Vec3 o = levelObject.Position();
    // A bridge 64 wide at x 100 (from 68 to 132), its deck at y 0.
    engine::SceneObject& bridge = world.CreateObject("drawbridge", &levelObject);
    bridge.SetPosition(o + engine::Vec3{100.0f, 0.0f, 0.0f});
    engine::BoxCollider& deck = bridge.AddComponent<engine::BoxCollider>();
    deck.SetSize({64.0f, 8.0f});
    bridge.AddComponent<DrawBridge>().InitInLevel(&level);
    struct Case {
        const char* name;
        engine::Vec2 at;
        bool under;
    };
    const auto check = [&](const Case& c) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(below(engine::Vec2{o.x + c.at.x, o.y + c.at.y}), c.under);
    };
    for (const Case& c : {Case{"under its middle", {100.0f, -10.0f}, true}, Case{"under its left end", {69.0f, -40.0f}, true},
                          Case{"above it", {100.0f, 10.0f}, false}, Case{"lower, but beside it", {150.0f, -10.0f}, false},
                          Case{"lower, far to the left", {-100.0f, -10.0f}, false}}) {
        check(c);
    }
    // A bare marker, with no extent of its own, spans the room.
    engine::SceneObject& marker = world.CreateObject("drawbridge marker", &levelObject);
    marker.SetPosition(o + engine::Vec3{300.0f, -20.0f, 0.0f});
    marker.AddComponent<DrawBridge>().InitInLevel(&level);
    check({"below a bare marker, anywhere across", {-100.0f, -30.0f}, true});
    check({"above a bare marker", {-100.0f, -10.0f}, false});
}

// The slide's wall spot: the first wall beside the waypoint, and with nothing on that side the
// end of the ray kept inside the room (not 200 units out into nothing).
TEST_F(AquaMoleSceneTest, TheSlidesWallSpotIsTheFirstWallElseTheRoomsEdge)
{
    const engine::Vec3 o = levelObject.Position();
    const float roomRight = o.x + 16.0f * static_cast<float>(level.m_Width);
    // A spot right of the room's centre, 40 above the floor: the ray goes right.
    const engine::Vec3 local{250.0f, 0.0f, 0.0f};
    const engine::Vec3 spot = levelObject.TransformPoint(local + engine::Vec3{0.0f, -16.0f, 0.0f});
    level.m_WayPoints = {{local, 2}};
    struct Case {
        const char* name;
        bool wall;
        float burstX;   // the spot, then 64 on into the wall
    };
    for (const Case& c : {Case{"a wall 30 along", true, spot.x + 22.0f + 64.0f},
                          Case{"nothing on that side", false, std::min(spot.x + 200.0f, roomRight) + 64.0f}}) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* wall = nullptr;
        if (c.wall) {
            wall = &world.CreateObject("side wall");
            wall->SetPosition(engine::Vec3{spot.x + 30.0f, spot.y, 0.0f});
            wall->AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
            wall->AddComponent<engine::BoxCollider>().SetSize({16.0f, 200.0f});
            StepFixed();
        }
        AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4);
        boss.m_DialogueEnded = true;
        boss.m_CurrentMove = boss.FindMove("BellySlide");
        boss.BellySlideInit();
        EXPECT_NEAR(boss.GetObject().Position().x, c.burstX, 0.01f);
        EXPECT_NEAR(boss.GetObject().Position().y, spot.y, 0.01f);
        engine::Destroy(&boss.GetObject());
        if (wall) engine::Destroy(wall);
        StepFixed();
    }
}

// The intro's jumping fish leap from the splash line (16 below the sea line), around the boss.
TEST_F(AquaMoleSceneTest, TheIntroFishLeapFromTheSplashLine)
{
    pooltest::PoolScope scope(pooltest::PoolScope::Entries{std::string(R"({"name": ")") + std::string(AMKFishAnimation::kTemplate) +
                                                           R"(", "total": 2, "expandPool": true, "variants": [")" +
                                                           std::string(AMKFishAnimation::kTemplate) + R"("]})"},
                              world, ::testing::TempDir());
    ASSERT_NE(scope.pool, nullptr);
    AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4);   // the sea line at y 0
    ASSERT_FLOAT_EQ(boss.GetSeaSplashYPos(), -16.0f);
    boss.OnPlayerEnteredRoom();
    Step(200);   // the 1 s wait, then the rise with its fish every 0.5 to 1.5 s
    std::vector<const AMKFishAnimation*> fish;
    const auto it = scope.pool->objNames.find(std::string(AMKFishAnimation::kTemplate) + "0");
    ASSERT_NE(it, scope.pool->objNames.end());
    for (const auto& h : it->second.objs) {
        if (const AMKFishAnimation* f = h ? h->GetComponent<AMKFishAnimation>() : nullptr; f && f->m_Body) fish.push_back(f);
    }
    ASSERT_GE(fish.size(), 1u);
    for (const AMKFishAnimation* f : fish) {
        EXPECT_FLOAT_EQ(f->m_StartPos.y, -16.0f);
        EXPECT_LE(std::fabs(f->m_StartPos.x - 160.0f), 64.0f);
        EXPECT_FALSE(f->m_Waterless);
    }
}

// At the top of the shark's leap the boss is not stopped: through both waits it keeps its last
// climbing speed (400 less 13 steps of 30), and only then turns to come down at 30.
TEST_F(AquaMoleSceneTest, TheSharkLeapsTopIsNoStop)
{
    AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4);
    boss.m_DialogueEnded = true;
    boss.m_CurrentMove = boss.FindMove("SharkAttack");
    boss.SharkAttackInit();
    int steps = 0;
    while (boss.CurrentAnimation() != "sharkdive" && steps++ < 6000) Step();
    ASSERT_EQ(boss.CurrentAnimation(), "sharkdive");
    const engine::Rigidbody& body = *boss.m_Enemy->m_Body;
    EXPECT_FLOAT_EQ(body.Velocity().y, 10.0f);
    const float y = boss.GetObject().Position().y;
    int held = 0;
    while (body.Velocity().y == 10.0f && held < 100) {
        Step();
        ++held;
    }
    EXPECT_NEAR(held, 15, 1) << "the 0.3 s wait";
    EXPECT_GT(boss.GetObject().Position().y, y) << "still drifting up through the wait";
    EXPECT_FLOAT_EQ(body.Velocity().y, -30.0f);
}

// Falling to half during the dive redraws (the first advanced move comes next). The dive judges
// the fall against the untruncated half, so 12.5 of 25 redraws too; the draw itself still counts
// 12 as half, so that redraw forces nothing and takes the bag's next plain move.
TEST_F(AquaMoleSceneTest, FallingToHalfDuringTheDiveDrawsTheAdvancedMove)
{
    struct Case {
        float initial;
        float duringDive;
        const char* next;
    };
    for (const Case& c : {Case{25.0f, 12.5f, "BellySlide"}, Case{24.0f, 12.0f, "DolphinAttack"},
                          Case{25.0f, 13.0f, "SharkAttack"}}) {
        SCOPED_TRACE(std::to_string(c.initial) + " -> " + std::to_string(c.duringDive));
        AquaMoleZirove& boss = Boss({160.0f, 40.0f, 0.0f}, 4, c.initial);
        boss.m_Enemy->m_Body->SetGravityScale(60.0f);
        boss.m_Moves[static_cast<size_t>(boss.FindMove("DolphinAttack"))].m_AdvancedMove = true;
        boss.m_Enemy->m_Health = 13.0f;
        boss.m_DialogueEnded = true;
        boss.m_CurrentMove = boss.FindMove("Idle");
        // On the ground above the sea, as in its idle stance.
        boss.GetObject().SetPosition(engine::Vec3{160.0f, 40.0f, 0.0f});
        boss.m_Enemy->m_Body->SetPosition({160.0f, 40.0f});
        boss.DoMove("SharkAttack");
        ASSERT_TRUE(boss.m_TransitionRunning);
        Step();
        boss.m_Enemy->m_Health = c.duringDive;
        int steps = 0;
        while (boss.m_TransitionRunning && steps++ < 1000) Step();
        ASSERT_FALSE(boss.m_TransitionRunning);
        EXPECT_EQ(boss.m_MoveLog.back(), c.next);
        engine::Destroy(&boss.GetObject());
        Step();
    }
}
