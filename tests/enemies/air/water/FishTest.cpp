#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "enemies/air/water/Fish.hpp"
#include "enemies/air/water/FishInStreams.hpp"
#include "enemies/ground/water/SpongeGlubb.hpp"
#include "enemies/ground/water/Tadvolt.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/LevelTracking.hpp"
#include "terrain/water/WaterSource.hpp"

namespace {
constexpr int kFishLeapSteps = 20;
constexpr float kFishSwimSpeed = 150.0f;

class FishTest : public WaterCreaturesTest {
protected:
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    FishInStreams& manager = stageObject.AddComponent<FishInStreams>();

    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        Fish::RegisterTemplate();
        generator.m_ContinuousThreatInStage_1 = true;
        manager.SetEnabled(false);
    }

    Fish& Make(engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Fish::kTemplate, at, &levelObject);
        Fish& fish = *object.GetComponent<Fish>();
        fish.m_Enemy->Init(&level, false);
        return fish;
    }
    // A falling stream in column x, rows y0..y1.
    void Stream(int x, int y0, int y1)
    {
        for (int y = y0; y <= y1; ++y) AddWater(x, y, WaterTile::Movement::Vertical);
    }
    // The view up high, so the spawn line runs through rows 30..36 of the grid.
    void RaiseView() { camera.GetObject().SetPosition(engine::Vec3{100.0f, 200.0f, -10.0f}); }
    int LiveFish() const
    {
        int n = 0;
        for (const auto& f : manager.m_CurrentFishes) n += f.Get() != nullptr;
        return n;
    }
};
} // namespace

// A batch is one fish per distinct stream near the spawn line, however many of its tiles are there.
TEST_F(FishTest, ABatchIsOneFishPerStream)
{
    RaiseView();
    Stream(5, 20, 39);
    Stream(15, 20, 39);
    Stream(25, 28, 33);
    std::vector<WaterTile*> tiles;
    ASSERT_TRUE(manager.TryGetValidTile(tiles));
    EXPECT_GT(tiles.size(), 3u) << "several tiles of each stream are near the line";
    for (WaterTile* t : tiles) EXPECT_LT(std::abs(t->WorldY() - manager.SpawnLineY()), FishInStreams::kNearLine);
    const std::vector<WaterTile*> picks = manager.GetOneSpawnTilePerStream(tiles);
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_EQ(picks[0]->xT, 5);
    EXPECT_EQ(picks[1]->xT, 15);
    EXPECT_EQ(picks[2]->xT, 25);

    camera.GetObject().SetPosition(engine::Vec3{100.0f, 900.0f, -10.0f});   // the line far above the water
    EXPECT_FALSE(manager.TryGetValidTile(tiles));
}

// A fish comes out where its tile's water is, wherever in its cell the flow has carried it.
TEST_F(FishTest, AFishSpawnsAtItsTilesPosition)
{
    Stream(5, 20, 39);
    WaterTile* tile = Grid().GetWaterTile(5, 30);
    ASSERT_NE(tile, nullptr);
    for (const engine::Vec2 shift : {engine::Vec2{0.0f, 0.0f}, engine::Vec2{3.0f, -5.0f}}) {
        SCOPED_TRACE(shift.y);
        const engine::Vec3 at = tile->GetObject().Position() + engine::Vec3{shift.x, shift.y, 0.0f};
        tile->GetObject().SetPosition(at);
        Fish* fish = manager.SpawnFish(*tile);
        ASSERT_NE(fish, nullptr);
        EXPECT_FLOAT_EQ(fish->GetObject().Position().x, at.x);
        EXPECT_FLOAT_EQ(fish->GetObject().Position().y, at.y);
    }
}

// With 5 of its fish alive and a cap of 6 the next batch over three streams is made whole: 8 fish,
// each marked spawned and carrying no gems. At 8 no more come.
TEST_F(FishTest, ABatchMayTakeTheCountPastTheCap)
{
    RaiseView();
    Stream(5, 20, 39);
    Stream(15, 20, 39);
    Stream(25, 20, 39);
    manager.InitThreatInLevel(level);
    ASSERT_TRUE(manager.IsEnabled());
    EXPECT_EQ(manager.m_MaxFishAtOnce, 6);
    WaterTile* seed = Grid().GetWaterTile(5, 39);
    for (int i = 0; i < 5; ++i) manager.SpawnFish(*seed);
    ASSERT_EQ(LiveFish(), 5);
    for (int step = 0; step < 400 && LiveFish() < 8; ++step) Step();
    EXPECT_EQ(LiveFish(), 8);
    for (const auto& f : manager.m_CurrentFishes) {
        ASSERT_TRUE(f.Get());
        EXPECT_TRUE(f.Get()->Spawned);
        EXPECT_EQ(f.Get()->m_Enemy->m_GemValue, 0);
    }
    Step(300);
    EXPECT_EQ(LiveFish(), 8) << "at the cap no batch comes";
}

// Switched off while it searches (the manager disabled, or the level's rules no longer holding), the
// batch it then finds is not made.
TEST_F(FishTest, NoBatchAfterTheThreatIsSwitchedOff)
{
    RaiseView();
    for (const bool byLevelRule : {false, true}) {
        SCOPED_TRACE(byLevelRule ? "the level has no event" : "the manager disabled");
        level.m_NoEvent = false;
        manager.InitThreatInLevel(level);
        ASSERT_TRUE(manager.IsEnabled());
        Step(300);   // past its first wait, searching an empty grid
        EXPECT_EQ(LiveFish(), 0);
        if (byLevelRule) {
            level.m_NoEvent = true;
        } else {
            manager.SetEnabled(false);
        }
        Stream(5, 20, 39);
        Step(200);
        EXPECT_EQ(LiveFish(), 0);
        for (int y = 20; y <= 39; ++y) Grid().RemoveWaterTile(5, y);
        Step();
    }
    level.m_NoEvent = false;
    generator.m_ContinuousThreatInStage_1 = false;
    manager.InitThreatInLevel(level);
    EXPECT_FALSE(manager.IsEnabled()) << "a stage without the first threat";
}

// It swims against the flow, drawn to the row's top edge; a source that takes no fish throws it up and
// it cannot swim for 20 steps even back in water.
TEST_F(FishTest, SwimsAgainstTheFlowAndLeapsOutOfASourceThatTakesNoFish)
{
    Pool(2, 30);
    Fish& fish = Make(Cell(20, kFloorRow));
    Step();
    fish.m_TrackCurrentLevel->m_CurrentLevel = &level;   // the still water's level is no stage level
    Step(2);
    EXPECT_TRUE(fish.m_Swimming);
    EXPECT_FLOAT_EQ(fish.m_Enemy->m_Body->Velocity().x, -kFishSwimSpeed) << "the flow runs right";
    EXPECT_LT(fish.GetObject().LocalScale().x, 0.0f);

    engine::SceneObject& sourceObject = levelObject.CreateChild("source");
    WaterSource& source = sourceObject.AddComponent<WaterSource>();
    source.m_FishCanEnter = false;
    sourceObject.SetActive(false);   // a marker only: the test's water stands still
    // The whole stream is its source's head for one step.
    for (WaterTile* t : Grid().m_WaterTiles) {
        t->m_AtStart = true;
        t->m_WaterSource = engine::Handle<WaterSource>(&source);
    }
    fish.PhysicsUpdate();
    EXPECT_EQ(fish.m_DelaySwim, kFishLeapSteps);
    EXPECT_FALSE(fish.m_Swimming);
    EXPECT_GT(fish.m_Enemy->m_Body->Velocity().y, 0.0f) << "thrown up";
    for (WaterTile* t : Grid().m_WaterTiles) t->m_AtStart = false;
    int swamAt = -1;
    for (int step = 1; step <= 40 && swamAt < 0; ++step) {
        Step();
        if (fish.m_Swimming) swamAt = step;
    }
    EXPECT_GT(swamAt, kFishLeapSteps - 1) << "no swimming while the delay runs";
}

// A fish that leaves the water into a wall dies with a puff on its third step there.
TEST_F(FishTest, AFishStuckInAWallDiesOnItsThirdStepThere)
{
    engine::SceneObject& wall = world.CreateObject("wall");
    wall.SetPosition(engine::Vec3{100.0f, 40.0f, 0.0f});
    wall.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    wall.AddComponent<engine::BoxCollider>().SetSize({60.0f, 60.0f});
    Fish& fish = Make({100.0f, 40.0f, 0.0f});
    fish.m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
    fish.m_CurWaterTile = engine::Handle<WaterTile>(&AddWater(0, 0));   // had water last step, none now
    ASSERT_TRUE(fish.InWall());
    const engine::Handle<engine::SceneObject> handle(&fish.GetObject());
    fish.PhysicsUpdate();
    fish.PhysicsUpdate();
    EXPECT_EQ(fish.m_InWallTimer, 2);
    EXPECT_TRUE(handle.Get());
    fish.PhysicsUpdate();
    Step(2);
    EXPECT_FALSE(handle.Get()) << "gone on the third step";
}

// Hits on an invulnerable fish are cancelled; resets remove manager fish and put others on the ground.
TEST_F(FishTest, HitsWhileInvulnerableAreCancelledAndResetsRemoveManagerFish)
{
    Fish& fish = Make({100.0f, 20.0f, 0.0f});
    IReleasedFromBubble& marks = fish;
    marks.SetInvulnerableTimer(10);
    Enemy::TakeHitData hit;
    fish.OnTakeHit(&hit);
    EXPECT_TRUE(hit.canceled);
    fish.m_InvulnerableTimer = 0;
    Enemy::TakeHitData plain;
    fish.OnTakeHit(&plain);
    EXPECT_FALSE(plain.canceled);
    EXPECT_EQ(fish.m_Enemy->m_HurtAnimName, "hurt");

    Step(2);
    fish.m_InWallTimer = 2;
    fish.OnReset();
    EXPECT_EQ(fish.m_Enemy->m_Anim->GetCurrentAnimation(), "ground");
    EXPECT_EQ(fish.m_InWallTimer, 0);
    Step(3);
    Fish& spawned = Make({140.0f, 20.0f, 0.0f});
    spawned.Spawned = true;
    const engine::Handle<engine::SceneObject> handle(&spawned.GetObject());
    spawned.OnReset();
    Step(3);
    EXPECT_FALSE(handle.Get()) << "a manager fish is removed";
    EXPECT_TRUE(fish.GetObject().ActiveSelf()) << "the placed fish stays";
}

// One tadvolt discharge reaches a glubb and a fish standing in the same water: both handlers run.
TEST_F(FishTest, ATadvoltsDischargeElectrocutesAGlubbAndAFishInItsWater)
{
    Tadvolt::RegisterTemplate();
    SpongeGlubb::RegisterTemplate();
    Pool(0, 36);
    heroObject.SetPosition(Cell(18, kFloorRow));
    engine::SceneObject& frogObject = engine::Templates::Instantiate(Tadvolt::kTemplate, Cell(18, kFloorRow), &levelObject);
    Tadvolt& frog = *frogObject.GetComponent<Tadvolt>();
    frog.m_IdleTime = frog.m_IdleTimer = 10;
    frog.m_Enemy->Init(&level, false);
    Fish& fish = Make(Cell(32, kFloorRow));
    fish.m_Enemy->m_Health = 5000.0f;
    fish.m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
    int fishCalls = 0;
    fish.m_Enemy->m_ElectrocuteEvent.Add([&fishCalls] { ++fishCalls; });
    for (int step = 0; step < 800 && frog.m_Animated->GetCurrentAnimation() != "electrocute"; ++step) Step();
    ASSERT_EQ(frog.m_Animated->GetCurrentAnimation(), "electrocute");
    // A glubb soaks up the water about it: it steps into the pool as the discharge runs.
    engine::SceneObject& glubbObject = engine::Templates::Instantiate(SpongeGlubb::kTemplate, Cell(4, kFloorRow), &levelObject);
    SpongeGlubb& glubb = *glubbObject.GetComponent<SpongeGlubb>();
    glubb.m_Enemy->Init(&level, false);
    glubb.m_Enemy->m_Health = 5000.0f;
    int glubbCalls = 0;
    glubb.m_Enemy->m_ElectrocuteEvent.Add([&glubbCalls] { ++glubbCalls; });
    Step(4);
    EXPECT_EQ(glubbCalls, 1);
    EXPECT_EQ(fishCalls, 1);
    EXPECT_EQ(glubb.m_Animated->GetCurrentAnimation(), "small electrocute");
    EXPECT_EQ(fish.m_Enemy->m_Anim->GetCurrentAnimation(), "electrocuted");
}

// A fish whose template has no water check points says so once, and never swims.
TEST_F(FishTest, AFishWithoutWaterCheckPointsLogsAndNeverSwims)
{
    Pool(2, 30);
    engine::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        Fish& fish = Make(Cell(10 + 5 * i, kFloorRow));
        fish.m_WaterCheckPoints.clear();
        Step();
        fish.m_TrackCurrentLevel->m_CurrentLevel = &level;
        Step(10);
        EXPECT_FALSE(fish.m_Swimming);
    }
    EXPECT_EQ(log.Count("no water check points; it never swims"), 1);
}
