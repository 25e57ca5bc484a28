#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/threats/Bubble.hpp"
#include "enemies/threats/BubbleBlock.hpp"
#include "enemies/threats/BubbleSpawner.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/RoomExit.hpp"

using Item = Bubble::ItemInside;
using THEME_ID = StageController::THEME_ID;

namespace {
void BubbleSpawnerTestTopEntrance(Level& level)
{
    level.m_Entrance = std::make_shared<RoomExit>();
    level.m_Entrance->m_Type = RoomExit::TYPE::ENTRANCE;
    level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_NARROW;
}

// A water level with a top entrance as the current level, the camera over it and the spawner on the
// stage object, set to its own timing so the tests can count.
class BubbleSpawnerTest : public EnemyTest {
protected:
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    BubbleSpawner* spawner = nullptr;

    void SetUp() override
    {
        EnemyTest::SetUp();
        StageController::Theme = THEME_ID::WATER;
        Bubble::RegisterTemplate();
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.SetEnabled(false);
        cameraObject.SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        BubbleSpawnerTestTopEntrance(level);
        level.m_ContinuousThreat2Value = 2;   // speed scale 1
        spawner = &stageObject.AddComponent<BubbleSpawner>();
        spawner->SetEnabled(false);
        spawner->m_TimeBetweenWavesRange = {1.0f, 1.0f};
        spawner->m_AmountOfClustersPerWaveRange = {1, 2};   // one cluster a wave
        spawner->m_Clusters = {{{{0.0f, 0.0f}, {10.0f, 0.0f}}}};
        spawner->m_ItemWeights = {{Item::Nothing, 1}};
        spawner->m_CogsDecided = true;   // no gear plan unless a test makes one
    }
    void TearDown() override
    {
        StageController::Theme = THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }
    int LiveBubbles() const
    {
        int n = 0;
        for (Bubble* b : world.FindComponents<Bubble>()) n += !b->GetObject().IsDestroyed();
        return n;
    }
    void Seconds(double s)
    {
        for (int i = 0; i < static_cast<int>(s * 50.0 + 0.5); ++i) RunFrame(0.02);
    }
    Level& AddLevel(const std::string& name, bool topEntrance)
    {
        Level& l = world.CreateObject(name).AddComponent<Level>();
        if (topEntrance) BubbleSpawnerTestTopEntrance(l);
        stage.levels.push_back(&l);
        return l;
    }
};
} // namespace

// The markers set the pace: v 3 waits a third of v 1, a well with more threat 0.3 of the drawn time
// whatever v is; four markers or more scale it to nothing and the waves follow without a wait.
// Outside the water theme, without markers or with the no-event marker the spawner is off.
TEST_F(BubbleSpawnerTest, TheMarkersSetThePaceBetweenWaves)
{
    struct Case {
        const char* what;
        THEME_ID theme;
        int v;
        bool noEvent, more, throughout;
        bool on;
        float wait;   // for a drawn 6 s
    };
    const Case cases[] = {
        {"one marker", THEME_ID::WATER, 1, false, false, false, true, 9.0f},
        {"two markers", THEME_ID::WATER, 2, false, false, false, true, 6.0f},
        {"three markers", THEME_ID::WATER, 3, false, false, false, true, 3.0f},
        {"four markers", THEME_ID::WATER, 4, false, false, false, true, 0.0f},
        {"six markers", THEME_ID::WATER, 6, false, false, false, true, 0.0f},
        {"more threat", THEME_ID::WATER, 1, false, true, false, true, 1.8f},
        {"more threat, three markers", THEME_ID::WATER, 3, false, true, false, true, 1.8f},
        {"throughout the stage, no marker", THEME_ID::WATER, 0, false, false, true, true, 9.0f},
        {"no markers", THEME_ID::WATER, 0, false, false, false, false, 0.0f},
        {"the no-event marker", THEME_ID::WATER, 2, true, false, false, false, 0.0f},
        {"another theme", THEME_ID::DK_CASTLE, 2, false, false, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        level.m_ContinuousThreat2Value = c.v;
        level.m_NoEvent = c.noEvent;
        generator.m_WellParameters->moreContinuousThreat = c.more;
        generator.m_ContinuousThreatInStage_2 = c.throughout;
        spawner->SetEnabled(!c.on);
        spawner->InitThreatInLevel(level);
        EXPECT_EQ(spawner->IsEnabled(), c.on);
        if (c.on) { EXPECT_NEAR(spawner->WaveWait(6.0f), c.wait, 1e-5f); }
    }
}

// A wave places its cluster on the spawn line 50 below the view; leaving the level mid-wait starts
// the new level's waves after a full wait.
TEST_F(BubbleSpawnerTest, WavesRiseFromBelowTheViewAndALevelChangeRestartsTheWait)
{
    spawner->m_SpawnAreaWidth = 5.0f;   // as wide as the cluster: always centred
    spawner->InitThreatInLevel(level);
    Seconds(0.6);
    spawner->InitThreatInLevel(level);   // the hero moved on
    Seconds(0.8);
    EXPECT_EQ(LiveBubbles(), 0) << "the first wait started over";
    Seconds(0.3);
    ASSERT_EQ(LiveBubbles(), 2);
    std::vector<float> xs;
    for (Bubble* b : world.FindComponents<Bubble>()) {
        xs.push_back(b->GetObject().Position().x);
        EXPECT_LE(b->GetObject().Position().y, 160.0f - 120.0f - 50.0f + 0.6f * 20.0f);
    }
    std::sort(xs.begin(), xs.end());
    // Centred on the camera's x (160), mirrored or not: the first offset sits there, the second 10 off.
    const bool mirrored = xs[0] < 159.0f;
    EXPECT_NEAR(xs[0], mirrored ? 150.0f : 160.0f, 1e-3f);
    EXPECT_NEAR(xs[1], mirrored ? 160.0f : 170.0f, 1e-3f);
    EXPECT_EQ(spawner->m_CurrentBubbles.size(), 2u);
}

// The next cluster of a wave waits until the last bubble is the gap away from the spawn line, which
// moves with the camera: a camera going down brings it sooner than a still one.
TEST_F(BubbleSpawnerTest, TheGapToTheNextClusterIsMeasuredFromTheMovingSpawnLine)
{
    spawner->m_SpawnAreaWidth = 5.0f;
    spawner->m_AmountOfClustersPerWaveRange = {2, 3};   // two clusters a wave
    spawner->m_DistanceBetweenClustersRange = {40.0f, 40.0f};
    auto stepsToSecondCluster = [&](float cameraFallPerStep) {
        cameraObject.SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        spawner->InitThreatInLevel(level);
        int first = -1;
        for (int step = 0; step < 1000; ++step) {
            RunFrame(0.02);
            const int live = LiveBubbles();
            if (first < 0 && live >= 2) first = step;
            if (first >= 0 && cameraFallPerStep != 0.0f) {
                cameraObject.SetPosition(cameraObject.Position() - engine::Vec3{0.0f, cameraFallPerStep, 0.0f});
            }
            if (live >= 4) return step - first;
        }
        return -1;
    };
    const int still = stepsToSecondCluster(0.0f);
    for (Bubble* b : world.FindComponents<Bubble>()) engine::Destroy(&b->GetObject());
    RunFrame(0.02);
    const int following = stepsToSecondCluster(1.0f);
    ASSERT_GT(still, 0);
    ASSERT_GT(following, 0);
    EXPECT_LT(following, still) << "the line going down with the camera leaves the last bubble behind sooner";
}

// The content table: with 80 left only red gems come, with 40 none; every unit of weight is a
// chance, the last entry of weight 1 included; gems draw the budget down.
TEST_F(BubbleSpawnerTest, TheContentTableRespectsTheBudgetAndEveryWeight)
{
    const std::vector<WeightedItemsChance> table = {{Item::RedGem, 5}, {Item::PinkGem, 5}, {Item::Nothing, 5}, {Item::Fish, 1}};
    struct Case {
        int money;
        bool red, pink;
    };
    for (const Case& c : {Case{1000, true, true}, Case{80, true, false}, Case{40, false, false}}) {
        SCOPED_TRACE(c.money);
        std::map<Item, int> seen;
        for (int i = 0; i < 400; ++i) {
            spawner->m_RemainingMoney = c.money;
            ++seen[spawner->GetRandomItem(false, table)];
        }
        EXPECT_EQ(seen[Item::RedGem] > 0, c.red);
        EXPECT_EQ(seen[Item::PinkGem] > 0, c.pink);
        EXPECT_GT(seen[Item::Fish], 0) << "the last entry of weight 1 is drawn";
    }
    spawner->m_RemainingMoney = 160;
    const std::vector<WeightedItemsChance> gems = {{Item::PinkGem, 1}, {Item::RedGem, 1}};
    int spent = 0;
    for (int i = 0; i < 10; ++i) {
        const Item got = spawner->GetRandomItem(false, gems);
        spent += got == Item::PinkGem ? 100 : got == Item::RedGem ? 50 : 0;
    }
    EXPECT_EQ(spawner->m_RemainingMoney, 160 - spent);
    EXPECT_GE(spawner->m_RemainingMoney, 0);
    EXPECT_EQ(spawner->GetRandomItem(false, {}), Item::Nothing) << "an empty table";
    EXPECT_EQ(spawner->GetRandomItem(false, {{Item::Fish, 0}}), Item::Nothing) << "no weight at all";
}

// The draws: the budget from min .. max - 2, the content one draw over the whole weight, a gear
// owed none, and a well with more threat triples the weights from the fifth entry on.
TEST_F(BubbleSpawnerTest, TheDrawsArePinned)
{
    {
        engine::RandomDrawRecorder rec;
        BubbleSpawner& fresh = world.CreateObject("fresh").AddComponent<BubbleSpawner>();
        fresh.m_AmountOfMoneyPerStage = {100, 200};
        StepFixed();
        int budgetDraws = 0;
        for (const engine::DrawRecord& d : rec.Draws()) budgetDraws += d.kind == engine::DrawKind::RANGE_INT && d.a == 100 && d.b == 199;
        EXPECT_EQ(budgetDraws, 1);
        EXPECT_GE(fresh.m_RemainingMoney, 100);
        EXPECT_LE(fresh.m_RemainingMoney, 198);
    }
    const std::vector<WeightedItemsChance> table = {
        {Item::Nothing, 1}, {Item::Water, 1}, {Item::Bomb, 1}, {Item::Fish, 1}, {Item::Frog, 2}};
    struct Case {
        bool more;
        int total;
    };
    for (const Case& c : {Case{false, 6}, Case{true, 10}}) {
        generator.m_WellParameters->moreContinuousThreat = c.more;
        engine::RandomDrawRecorder rec;
        spawner->GetRandomItem(false, table);
        ASSERT_EQ(rec.Count(), 1);
        EXPECT_EQ(rec.Draws()[0].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(rec.Draws()[0].a, 0);
        EXPECT_EQ(rec.Draws()[0].b, c.total);
    }
    engine::RandomDrawRecorder rec;
    const int before = spawner->m_TotalCogsSpawned;
    EXPECT_EQ(spawner->GetRandomItem(true, table), Item::Cog);
    EXPECT_EQ(rec.Count(), 0);
    EXPECT_EQ(spawner->m_TotalCogsSpawned, before + 1);
}

// Four gears over a stage: the plan skips the first candidate and stops in the last; the waves
// carry at most three, and the stop level hands out the missing one 50 below the view and ends
// the waves there.
TEST_F(BubbleSpawnerTest, FourGearsThreeByWavesAndTheRestAtTheStopLevel)
{
    stage.levels.clear();
    Level& first = AddLevel("first", true);
    AddLevel("side", true).m_IsSideRoom = true;
    AddLevel("no top", false);
    Level& a = AddLevel("a", true);
    Level& b = AddLevel("b", true);
    Level& c = AddLevel("c", true);
    Level& d = AddLevel("d", true);
    Level& stop = AddLevel("stop", true);
    AddLevel("boss", true).m_IsBossLevel = true;
    spawner->CogsToSpawn = 4;
    spawner->m_CogsDecided = false;
    stage.m_CurrentLevel = &first;
    spawner->SetEnabled(true);
    spawner->Step();
    EXPECT_TRUE(spawner->m_CogsDecided);
    EXPECT_EQ(spawner->m_LevelToStopBubbles, &stop);
    ASSERT_EQ(spawner->m_LevelsWhereCogsShouldBe.size(), 4u);
    for (Level* l : spawner->m_LevelsWhereCogsShouldBe) {
        EXPECT_TRUE(l == &a || l == &b || l == &c || l == &d || l == &stop) << l->GetObject().Name();
    }

    // Every listed level owes one gear as it becomes current; the waves hand out three at most.
    std::vector<Level*> owed = spawner->m_LevelsWhereCogsShouldBe;
    int buffered = 0;
    for (Level* l : owed) {
        if (l == &stop) continue;
        stage.m_CurrentLevel = l;
        spawner->Step();
        ++buffered;
    }
    EXPECT_EQ(spawner->m_CogsBuffer, buffered);
    spawner->m_Clusters = {{{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}}};
    spawner->m_SpawnAreaWidth = 60.0f;
    spawner->m_CogsBuffer = 4;
    level.m_ContinuousThreat2Value = 2;
    spawner->InitThreatInLevel(level);
    stage.m_CurrentLevel = &level;
    Seconds(1.1);
    EXPECT_EQ(spawner->m_TotalCogsSpawned, 3);
    int cogs = 0;
    for (Bubble* bubble : world.FindComponents<Bubble>()) cogs += bubble->m_ItemInside == Item::Cog;
    EXPECT_EQ(cogs, 3);

    stage.m_CurrentLevel = &stop;
    spawner->Step();
    EXPECT_EQ(spawner->m_TotalCogsSpawned, 4);
    EXPECT_FALSE(spawner->WavesRunning());
    EXPECT_EQ(spawner->m_CogsBuffer, 0);
    cogs = 0;
    for (Bubble* bubble : world.FindComponents<Bubble>()) cogs += bubble->m_ItemInside == Item::Cog;
    EXPECT_EQ(cogs, 4);
    Bubble* handedOut = spawner->m_CurrentBubbles.back().Get();
    ASSERT_NE(handedOut, nullptr);
    EXPECT_EQ(handedOut->m_ItemInside, Item::Cog);
    EXPECT_FLOAT_EQ(handedOut->GetObject().Position().y, 160.0f - 120.0f - 50.0f) << "50 below the view";
    spawner->Step();
    EXPECT_EQ(spawner->m_TotalCogsSpawned, 4) << "handed out once";
}

// Destroyed bubbles leave the spawner's list as later waves place new ones.
TEST_F(BubbleSpawnerTest, PoppedBubblesLeaveTheListAsNewWavesCome)
{
    spawner->InitThreatInLevel(level);
    Seconds(1.05);
    ASSERT_EQ(spawner->m_CurrentBubbles.size(), 2u);
    for (Bubble* b : world.FindComponents<Bubble>()) b->DestroyBubble();
    Seconds(1.1);
    EXPECT_EQ(spawner->m_CurrentBubbles.size(), 2u) << "only the new wave's";
}

namespace {
// Bubble blocks in the spawner's room: the block 200 below the camera, out of reach until the
// view comes down.
class BubbleBlockTest : public BubbleSpawnerTest {
protected:
    BubbleBlock& MakeBlock(float y, int delay = 20)
    {
        BubbleBlock::RegisterTemplate();
        engine::SceneObject& object = engine::Templates::Instantiate(BubbleBlock::kTemplate, engine::Vec3{160.0f, y, 0.0f});
        BubbleBlock& block = *object.GetComponent<BubbleBlock>();
        block.m_SpawnDelay = delay;
        block.m_BubblesBetweenDelays = 0;
        block.m_ActivationDisFromCam = 0.0f;
        block.m_ItemChances = {{Item::Nothing, 1}};
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        block.Init(data);
        return block;
    }
    engine::SceneObject& heroObject = world.CreateObject("hero");
    Player& hero = heroObject.AddComponent<Player>();
    void SetUp() override
    {
        BubbleSpawnerTest::SetUp();
        stage.m_Player = &hero;
    }
    void TearDown() override
    {
        stage.m_Player = nullptr;
        BubbleSpawnerTest::TearDown();
    }
};
} // namespace

// A block waits for its level's first activation without counting; far from the view its group's
// timers step back by 10 and hover before the spawn moment, so the first bubble follows within 10
// steps of the view coming near.
TEST_F(BubbleBlockTest, ABlockIdlesUntilActivatedAndHoversWhileFar)
{
    BubbleBlock& block = MakeBlock(160.0f - 300.0f);
    BubbleBlock& partner = MakeBlock(160.0f - 310.0f);
    EXPECT_EQ(level.m_BubbleBlocks.size(), 2u);
    for (int i = 0; i < 30; ++i) {
        block.Step();
        partner.Step();
    }
    EXPECT_EQ(block._timer, 0);
    EXPECT_FALSE(block.m_Group);
    level.HasBeenActivated = true;
    block.Step();
    partner.Step();
    ASSERT_TRUE(block.m_Group);
    EXPECT_EQ(block.m_Group, partner.m_Group) << "10 apart: one group";
    EXPECT_EQ(level.m_BubbleBlockGroups.size(), 1u);
    for (int i = 0; i < 200; ++i) {
        ++stage.m_Timer;
        block.Step();
        partner.Step();
        ASSERT_GE(block._timer, -10);
        ASSERT_LE(block._timer, 1);
    }
    EXPECT_EQ(LiveBubbles(), 0);
    cameraObject.SetPosition(engine::Vec3{160.0f, 160.0f - 300.0f + 100.0f, -10.0f});
    int steps = 0;
    while (LiveBubbles() == 0 && steps < 30) {
        ++stage.m_Timer;
        block.Step();
        ++steps;
    }
    EXPECT_LE(steps, 11);
    EXPECT_EQ(LiveBubbles(), 1);
}

// Bursts: with two between pauses a burst is three bubbles, then the pause.
TEST_F(BubbleBlockTest, BurstsAreOneLongerThanTheCountThenPause)
{
    BubbleBlock& block = MakeBlock(160.0f, 2);
    block.m_BubblesBetweenDelays = 2;
    block.m_Delay = 10;
    level.HasBeenActivated = true;
    block.Step();   // joins its group
    std::vector<int> spawnedAt;
    for (int step = 1; step <= 30; ++step) {
        const int before = LiveBubbles();
        block.Step();
        if (LiveBubbles() > before) spawnedAt.push_back(step);
    }
    EXPECT_EQ(spawnedAt, (std::vector<int>{1, 3, 5, 17, 19, 21}));
}

// Bad data keeps a block off with one line: a spawn delay that is not positive, or no spawner.
TEST_F(BubbleBlockTest, ABlockWithoutAPositiveDelayOrASpawnerStaysOff)
{
    level.HasBeenActivated = true;
    engine::LogCapture log;
    BubbleBlock& zero = MakeBlock(160.0f, 0);
    for (int i = 0; i < 5; ++i) zero.Step();
    EXPECT_EQ(log.Count("its spawn delay is not positive"), 1);
    engine::Destroy(spawner);
    RunFrame(0.0);
    ASSERT_EQ(BubbleSpawner::Instance, nullptr);
    BubbleBlock& orphan = MakeBlock(160.0f, 1);
    for (int i = 0; i < 5; ++i) orphan.Step();
    EXPECT_EQ(log.Count("no bubble spawner is on the stage"), 1);
    EXPECT_EQ(LiveBubbles(), 0);
}
