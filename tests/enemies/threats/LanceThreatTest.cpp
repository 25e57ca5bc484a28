#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/threats/Lance.hpp"
#include "enemies/threats/LanceManager.hpp"
#include "enemies/threats/LanceReticle.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/RoomExit.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/SmallLaser.hpp"

using THEME_ID = StageController::THEME_ID;

namespace {

// A castle stage with one lance level (20 x 20 tiles at (0, 320), a 40 x 40 cell grid), the
// camera over its middle (view 400 x 240) and the manager on the controller's object.
class LanceThreatTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    LanceManager& manager = stageObject.AddComponent<LanceManager>();
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    TileGrid& grid = levelObject.AddComponent<TileGrid>();
    std::unique_ptr<pooltest::PoolScope> pool;
    // The grid keeps pointers to its wall tiles until the world goes, so they outlive every fixture.
    static std::vector<AutoTile>& Walls()
    {
        static std::vector<AutoTile> walls(64);
        return walls;
    }
    std::vector<AutoTile>& walls = Walls();
    int usedWalls = 0;

    void SetUp() override
    {
        EnemyTest::SetUp();
        StageController::Theme = THEME_ID::DK_CASTLE;
        LanceManager::RegisterTemplates();
        pool = std::make_unique<pooltest::PoolScope>(world, ::testing::TempDir(), std::vector<std::string>{"warning debris"});
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.levels = {&level};
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        grid.CreateGrid(40, 40);
        level.m_TileGrid = &grid;
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
        level.m_HasLanceGameplay = true;
        LanceManager::blockLanceData.clear();
        manager.SetEnabled(false);
    }
    void TearDown() override
    {
        StageController::Theme = THEME_ID::MUSHROOM;
        LanceManager::blockLanceData.clear();
        pool.reset();
        EnemyTest::TearDown();
    }
    // A wall block of 2 x 2 cells whose top-left cell is (x, y).
    void Wall(int x, int y)
    {
        for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) grid.AddTile(&walls[static_cast<size_t>(usedWalls++ % 64)], x + dx, y + dy, false);
    }
    // The manager stepped until it is in the state (or the limit runs out): the steps taken.
    int StepUntil(std::string_view state, int limit = 2000)
    {
        for (int i = 1; i <= limit; ++i) {
            StepFixed();
            if (manager.IsInState(state)) return i;
        }
        return -1;
    }
    std::vector<engine::Vec3> DebrisPositions() const
    {
        std::vector<engine::Vec3> out;
        for (const auto& h : pool->pool->objNames.at("warning debris0").objs) {
            if (h && h->ActiveSelf()) out.push_back(h->Position());
        }
        return out;
    }
};

} // namespace

// The row: seven lances 48 apart centred on the view, the first at camera x - 144, just above the
// view's top, under "lance parent" (a child of the camera); each has its reticle, switched off.
TEST_F(LanceThreatTest, InitBuildsTheRowAboveTheViewOnceInTheCastleOnly)
{
    StageController::Theme = THEME_ID::WATER;
    manager.SetEnabled(true);
    manager.Init(level);
    EXPECT_FALSE(manager.IsEnabled());
    EXPECT_TRUE(manager.lances.empty());

    StageController::Theme = THEME_ID::DK_CASTLE;
    manager.Init(level);
    ASSERT_TRUE(manager.IsEnabled());
    ASSERT_EQ(manager.lances.size(), 7u);
    engine::SceneObject* parent = manager.LanceParent.Get();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->Name(), "lance parent");
    EXPECT_EQ(parent->Parent(), &camera.GetObject());
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const Lance& lance = *manager.lances[i];
        EXPECT_EQ(lance.GetObject().Name(), "lance");
        EXPECT_EQ(lance.GetObject().Parent(), parent);
        EXPECT_FLOAT_EQ(lance.GetObject().Position().x, 16.0f + 48.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(lance.GetObject().Position().y, 160.0f + 120.0f + 32.0f);
        ASSERT_NE(lance.Reticle, nullptr);
        EXPECT_FALSE(lance.Reticle->GetObject().ActiveSelf());
        EXPECT_EQ(lance.Reticle->m_Lance, &lance);
    }
    EXPECT_TRUE(manager.IsInState("inactive"));
    manager.Init(level);
    EXPECT_EQ(manager.lances.size(), 7u) << "built once";
}

// The whole sequence, normal and harder: debris (3 to 5, never three in a row over one lance, the
// last list position only through the repeat rule), the show, the telegraph hold, the slam onto the
// ground (one obstacle event per lance), the hold, the rise and back to the resting row.
TEST_F(LanceThreatTest, TheSequenceRunsWithItsTimingsNormalAndHarder)
{
    struct Case {
        bool harder;
        int telegraphHold, slamHold, retractHold, afterDebris;
    };
    int idle = 40;   // later sequences count their first idle step on the step the last one ended
    for (const Case c : {Case{false, 63, 50, 50, 25}, Case{true, 28, 20, 20, 15}}) {
        SCOPED_TRACE(c.harder);
        generator.m_WellParameters->harderThreat = c.harder;
        for (int x = 0; x < 40; x += 2) Wall(x, 30);   // ground 240 units below the level's top
        manager.SetEnabled(true);
        manager.Init(level);
        ASSERT_EQ(manager.HARDER, c.harder);
        int obstacles = 0, slamStarts = 0, ends = 0, retracted = 0;
        const uint64_t t1 = LanceManager::OnLanceHitObstacleEvent.Add([&](engine::Vec3) { ++obstacles; });
        const uint64_t t2 = LanceManager::OnSlamStartEvent.Add([&](const std::vector<engine::Vec3>& at) {
            ++slamStarts;
            EXPECT_EQ(at.size(), 7u);
        });
        const uint64_t t3 = LanceManager::OnSlamEndEvent.AddListener([&] { ++ends; });
        const uint64_t t4 = LanceManager::OnRetractedEvent.AddListener([&] { ++retracted; });

        for (const auto& h : pool->pool->objNames.at("warning debris0").objs) {
            if (h) h->SetActive(false);   // the earlier sequence's debris
        }
        EXPECT_EQ(StepUntil("spawndebris"), idle);
        idle = 39;
        // Debris: one per drawn lance column, never three in a row over one lance.
        std::vector<int> columns;
        int lastDebrisStep = 0, step = 0;
        while (!manager.IsInState("showlances") && step < 400) {
            StepFixed();
            ++step;
            const std::vector<engine::Vec3> debris = DebrisPositions();
            if (debris.size() > columns.size()) {
                ASSERT_EQ(debris.size(), columns.size() + 1);
                columns.push_back(static_cast<int>(std::lround((debris.back().x - 16.0f) / 48.0f)));
                EXPECT_NEAR(debris.back().y, camera.GetScreenTop() + 32.0f, 16.0f);
                lastDebrisStep = step;
            }
        }
        EXPECT_EQ(step - lastDebrisStep, c.afterDebris);
        EXPECT_GE(columns.size(), 3u);
        EXPECT_LE(columns.size(), 5u);
        for (size_t i = 2; i < columns.size(); ++i) {
            EXPECT_FALSE(columns[i] == columns[i - 1] && columns[i] == columns[i - 2]) << "three debris on one lance";
        }
        // The show ends with every lance resting at half-height - 29 under the parent.
        ASSERT_GT(StepUntil("telegraph"), 0);
        for (const Lance* lance : manager.lances) EXPECT_EQ(lance->GetObject().LocalPosition().y, camera.HEIGHT - 29.0f);
        // The telegraph holds still, then eases up to half-height + 16 and slams.
        for (int i = 1; i < c.telegraphHold; ++i) StepFixed();
        for (const Lance* lance : manager.lances) EXPECT_EQ(lance->GetObject().LocalPosition().y, camera.HEIGHT - 29.0f);
        ASSERT_GT(StepUntil("slam"), 0);
        EXPECT_EQ(slamStarts, 1);
        for (const Lance* lance : manager.lances) {
            EXPECT_EQ(lance->GetObject().Parent(), nullptr) << "fixed in the world while slamming";
            EXPECT_TRUE(lance->doDamageObj->ActiveSelf());
        }
        // Down at 800 per second onto the ground's top (y 80); one obstacle event per lance.
        int landed = 0;
        while (obstacles < 7 && landed < 100) {
            StepFixed();
            ++landed;
        }
        EXPECT_EQ(obstacles, 7);
        for (const Lance* lance : manager.lances) {
            EXPECT_EQ(lance->GetObject().Position().y, 80.0f);
            EXPECT_TRUE(lance->Reticle->IsHittingSomething);
        }
        EXPECT_EQ(StepUntil("retract"), c.slamHold - 1) << "the landing step counts";
        for (int i = 1; i < c.retractHold; ++i) StepFixed();
        EXPECT_EQ(ends, 0);
        StepFixed();
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(manager.lances.front()->GetObject().Position().y, 80.0f) << "still down on the hold's last step";
        ASSERT_GT(StepUntil("inactive"), 0);
        EXPECT_EQ(retracted, 1);
        EXPECT_EQ(obstacles, 7) << "one obstacle event per lance per slam";
        for (const Lance* lance : manager.lances) {
            EXPECT_EQ(lance->GetObject().Parent(), manager.LanceParent.Get());
            EXPECT_EQ(lance->GetObject().LocalPosition().y, lance->RestingLocalPosition.y);
        }
        LanceManager::OnLanceHitObstacleEvent.RemoveListener(t1);
        LanceManager::OnSlamStartEvent.RemoveListener(t2);
        LanceManager::OnSlamEndEvent.RemoveListener(t3);
        LanceManager::OnRetractedEvent.RemoveListener(t4);
    }
}

// A landed lance whose ground is dug away falls to the next solid block and lands again; its
// obstacle event is not raised twice.
TEST_F(LanceThreatTest, ADugOutLanceFallsAgainWithOneObstacleEvent)
{
    for (int x = 0; x < 40; x += 2) Wall(x, 30);
    for (int x = 0; x < 40; x += 2) Wall(x, 34);
    manager.SetEnabled(true);
    manager.Init(level);
    int obstacles = 0;
    const uint64_t token = LanceManager::OnLanceHitObstacleEvent.Add([&](engine::Vec3) { ++obstacles; });
    ASSERT_GT(StepUntil("slam"), 0);
    for (int i = 0; i < 60 && obstacles < 7; ++i) StepFixed();
    ASSERT_EQ(obstacles, 7);
    Lance& lance = *manager.lances[3];
    const int column = static_cast<int>(lance.GetObject().Position().x / 8.0f);
    for (int x = column - 3; x <= column + 3; ++x) {
        for (int y = 30; y < 32; ++y) grid.RemoveTile(x, y);
    }
    StepFixed();
    EXPECT_LT(lance.GetObject().Position().y, 80.0f) << "falling again";
    for (int i = 0; i < 10; ++i) StepFixed();
    EXPECT_EQ(lance.GetObject().Position().y, 320.0f - 8.0f * 34.0f);
    EXPECT_EQ(obstacles, 7);
    LanceManager::OnLanceHitObstacleEvent.RemoveListener(token);
}

// A level without lances ends a running sequence quickly (the lances rise, then the manager is
// off); the stage's "start" level keeps it going; a level group's deactivation pauses it.
TEST_F(LanceThreatTest, QuickEndStartLevelAndPause)
{
    manager.SetEnabled(true);
    manager.Init(level);
    ASSERT_GT(StepUntil("telegraph"), 0);

    engine::SceneObject& startObject = world.CreateObject("Level castle_start(1)");
    Level& start = startObject.AddComponent<Level>();
    manager.Init(start);
    EXPECT_TRUE(manager.IsInState("telegraph")) << "a start level keeps the sequence";
    EXPECT_TRUE(manager.IsEnabled());

    manager.lances.front()->OnDeactivate();
    EXPECT_TRUE(manager.IsPaused);
    const float y = manager.lances[1]->GetObject().Position().y;
    StepFixed(80);
    EXPECT_TRUE(manager.IsInState("telegraph"));
    EXPECT_EQ(manager.lances[1]->GetObject().Position().y, y);
    manager.lances.front()->OnReactivate();
    EXPECT_FALSE(manager.IsPaused);
    EXPECT_EQ(manager.lances.front()->GetObject().Parent(), manager.LanceParent.Get());

    engine::SceneObject& plainObject = world.CreateObject("Level plain(2)");
    Level& plain = plainObject.AddComponent<Level>();
    manager.Init(plain);
    EXPECT_TRUE(manager.IsInState("quickend"));
    ASSERT_GT(StepUntil("inactive", 100), 0);
    EXPECT_FALSE(manager.IsEnabled());
    for (const Lance* lance : manager.lances) EXPECT_EQ(lance->GetObject().Parent(), manager.LanceParent.Get());
}

// No lances for a count of 0 (logged); the blockers' list is emptied when a manager goes.
TEST_F(LanceThreatTest, NoLancesAreBuiltForANonPositiveCount)
{
    manager.numLances = 0;
    manager.SetEnabled(true);
    manager.Init(level);
    EXPECT_TRUE(manager.lances.empty());
    StepFixed(200);   // a sequence with no lances runs without fault
    LanceManager::blockLanceData.push_back({});
    engine::Destroy(&manager);
    StepFixed();
    EXPECT_TRUE(LanceManager::blockLanceData.empty());
}

namespace {
class LanceReticleTest : public LanceThreatTest {
protected:
    // One lance of the row, its reticle after the first search and after a search from below.
    Lance& FirstLance()
    {
        manager.SetEnabled(true);
        manager.Init(level);
        return *manager.lances[3];   // x 160, columns 19..20
    }
};

class LanceReticleTestBlocker : public IBlocksLances {
public:
    bool pose = true;
    bool IsInBlockPose() const override { return pose; }
};
} // namespace

// The searches: the screen bottom when nothing is solid (no sparks); the view top over no level;
// the top of the 16-unit block of solid cells in either neighbouring column, walls, generic tiles
// (not small lasers) and cells outside the grid; a blocker above the ground, with the sparks flag.
TEST_F(LanceReticleTest, TheSearchFindsTheHighestSolidBlockOrBlocker)
{
    Lance& lance = FirstLance();
    LanceReticle& reticle = *lance.Reticle;
    const int col = 20;   // x 160 is the left edge of cell 20
    engine::SceneObject& genericObj = world.CreateObject("generic");
    engine::SceneObject& laserObj = world.CreateObject("laser");
    laserObj.AddComponent<SmallLaser>();
    engine::SceneObject& blockerObj = world.CreateObject("blocker");
    LanceReticleTestBlocker blocker;
    struct Case {
        const char* what;
        std::function<void()> build;
        float expected;
        bool hitting;
    };
    const Case cases[] = {
        {"nothing solid: the screen bottom", [] {}, 40.0f, false},
        {"a wall block", [&] { Wall(col, 20); }, 160.0f, true},
        {"a wall in the left column", [&] { grid.AddTile(&walls[60], col - 1, 22, false); }, 144.0f, true},
        {"a generic tile", [&] { grid.AddGenericTile(&genericObj, col + 1, 24); }, 128.0f, true},
        {"a small laser is not solid", [&] { grid.AddGenericTile(&laserObj, col, 24); }, 40.0f, false},
        {"a water-destroying cell", [&] { grid.SetProperty(col, 26, TileGrid::DESTROYS_WATER); }, 112.0f, true},
        {"a blocker above the ground", [&] {
             Wall(col, 20);
             blockerObj.SetPosition(engine::Vec3{170.0f, 180.0f, 0.0f});
             LanceManager::blockLanceData.push_back({&blocker, 24.0f, engine::Handle<engine::SceneObject>(&blockerObj), 20.0f});
         }, 200.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.CreateGrid(40, 40);
        LanceManager::blockLanceData.clear();
        c.build();
        reticle.SetLowestY();
        reticle.UpdateTarget(false);
        EXPECT_FLOAT_EQ(reticle.GetObject().Position().y, c.expected);
        EXPECT_FLOAT_EQ(reticle.GetObject().Position().x, 160.0f);
        EXPECT_EQ(reticle.IsHittingSomething, c.hitting);
    }
    // Over no level: the view top first; from below, where it stands.
    LanceManager::blockLanceData.clear();
    stage.levels.clear();
    reticle.UpdateTarget(false);
    EXPECT_FLOAT_EQ(reticle.GetObject().Position().y, 280.0f);
    reticle.GetObject().SetPosition(engine::Vec3{160.0f, 100.0f, 0.0f});
    reticle.UpdateTarget(true);
    EXPECT_FLOAT_EQ(reticle.GetObject().Position().y, 100.0f);
}

// A column over the grid's edge: the neighbouring cell outside counts as solid, so the lance stops
// on the first probed row; a search from below moves on to the next block when the ground goes.
TEST_F(LanceReticleTest, EdgeColumnsAndSearchesFromBelow)
{
    Lance& edge = FirstLance();
    edge.GetObject().SetPosition(engine::Vec3{2.0f, edge.GetObject().Position().y, 0.0f});
    edge.Reticle->SetLowestY();
    edge.Reticle->UpdateTarget(false);
    EXPECT_FLOAT_EQ(edge.Reticle->GetObject().Position().y, 304.0f) << "the block holding the view top + 16";
    EXPECT_TRUE(edge.Reticle->IsHittingSomething);

    Lance& lance = *manager.lances[4];   // x 208, cell 26
    Wall(26, 30);
    Wall(26, 34);
    lance.Reticle->SetLowestY();
    lance.Reticle->UpdateTarget(false);
    EXPECT_FLOAT_EQ(lance.Reticle->GetObject().Position().y, 80.0f);
    for (int y = 30; y < 32; ++y) grid.RemoveTile(26, y), grid.RemoveTile(27, y);
    lance.Reticle->UpdateTarget(true);
    EXPECT_FLOAT_EQ(lance.Reticle->GetObject().Position().y, 48.0f);

    // The hold test: a blocker in its pose within 2 units of the lance's tip.
    LanceReticleTestBlocker blocker;
    engine::SceneObject& blockerObj = world.CreateObject("blocker");
    blockerObj.SetPosition(engine::Vec3{208.0f, 90.0f, 0.0f});
    LanceManager::blockLanceData = {{&blocker, 10.0f, engine::Handle<engine::SceneObject>(&blockerObj), 10.0f}};
    lance.Reticle->isBlockedBySolid = false;
    lance.GetObject().SetPosition(engine::Vec3{208.0f, 101.5f, 0.0f});
    lance.Reticle->UpdateIsHittingSomething();
    EXPECT_TRUE(lance.Reticle->IsHittingSomething);
    blocker.pose = false;
    lance.Reticle->UpdateIsHittingSomething();
    EXPECT_FALSE(lance.Reticle->IsHittingSomething);
}

// Without a lance in the lance's template the lance drills stay off for good, logged once.
TEST_F(LanceThreatTest, AMissingLanceTemplateLeavesTheThreatOff)
{
    engine::Templates::Register(std::string(Lance::kTemplateName), [](engine::SceneObject&, const engine::Value&) {});
    manager.SetEnabled(true);
    manager.Init(level);
    EXPECT_FALSE(manager.IsEnabled());
    EXPECT_TRUE(manager.lances.empty());
    manager.Init(level);
    EXPECT_FALSE(manager.IsEnabled());
    LanceManager::RegisterTemplates();
}
