#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/EnemiesInstall.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/walkers/TrashGoon.hpp"
#include "enemies/ground/walkers/TrashGoonManager.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"
#include "stage/links/StageLinks.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace {
using GoonSpot = std::tuple<float, float, int>;   // local x, local y, rotation

std::vector<engine::Handle<engine::SceneObject>>& TrashGoonManagerTestSpawns()
{
    static std::vector<engine::Handle<engine::SceneObject>> spawns;
    return spawns;
}

// A 48 x 34 level at the origin without a top entrance: a floor (wall cells 12..27 x 26..27), a
// ceiling (12..27 x 2..7), a wall on the left (0..9 x 10..21) and one on the right (38..47 x 10..21).
class TrashGoonManagerTest : public EnemyTest {
protected:
    TrashGoonManager& manager = stageObject.AddComponent<TrashGoonManager>();
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    TileGrid& grid = levelObject.AddComponent<TileGrid>();
    std::deque<AutoTile> walls;
    std::deque<DiggableTile> dirt;

    void SetUp() override
    {
        EnemyTest::SetUp();
        TrashGoonManagerTestSpawns().clear();
        manager.SetEnabled(false);
        camera.SetEnabled(false);
        levelObject.SetPosition(engine::Vec3{});
        level.m_Width = 24;
        level.m_Height = 17;
        level.m_LevelName = "landfill_room";
        StageController::Theme = StageController::THEME_ID::MAGIC_LANDFILL;
        stage.m_LevelGenerator = &generator;
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        stage.m_HeroLinks[0] = &hero;
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{0.0f, -200.0f, -10.0f});
        heroObject.SetPosition(engine::Vec3{5000.0f, 5000.0f, 0.0f});
        grid.CreateGrid(48, 34);
        grid.m_FirstActivationIsComplete = true;
        level.m_TileGrid = &grid;
        Walls(12, 26, 27, 27);
        Walls(12, 2, 27, 7);
        Walls(0, 10, 9, 21);
        Walls(38, 10, 47, 21);
        engine::Templates::Register(std::string(TrashGoon::kTemplate), [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<TrashGoon>();
            TrashGoonManagerTestSpawns().emplace_back(&root);
        });
    }
    void TearDown() override
    {
        StageController::Theme = StageController::THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }

    void Walls(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                AutoTile& tile = walls.emplace_back();
                tile.xT = x;
                tile.yT = y;
                grid.AddTile(&tile, x, y, true);
            }
        }
    }
    std::set<GoonSpot> Spots() const
    {
        std::set<GoonSpot> spots;
        for (const auto& slot : manager.validSpawnPoints) {
            if (slot) spots.insert({slot->spawnPosition_Local.x, slot->spawnPosition_Local.y, slot->rotation});
        }
        return spots;
    }
    // Only this point stored, in some slot.
    void OnlyPoint(engine::Vec2 local, int rotation)
    {
        manager.validSpawnPoints.fill(std::nullopt);
        manager.validSpawnPoints[7] = TrashGoonManager::SpawnPoint{local, rotation};
    }
    void HeroAt(float x, float y, bool right)
    {
        heroObject.SetPosition(engine::Vec3{x, y, 0.0f});
        hero.m_GoingRight = right;
    }
    TrashGoon& PlacedGoon(engine::Vec2 local, int rotation)
    {
        engine::SceneObject& object = world.CreateObject("goon in play");
        object.SetParent(&levelObject, false);
        object.SetLocalPosition(engine::Vec3{local.x, local.y, 0.0f});
        object.SetLocalRotation(static_cast<float>(rotation));
        TrashGoon& goon = object.AddComponent<TrashGoon>();
        goon.Initialise(false, false);
        return goon;
    }
};
} // namespace

// Spots in the fixture: floor tiles x 14..24 (point 8x + 8, -208), ceiling tiles x 14..24
// (8x + 8, -64), the left wall's tiles y 12..18 (80, -8y - 8), the right wall's (304, -8y - 8).
TEST_F(TrashGoonManagerTest, FourSearchesCoverEveryPhaseWithTheRightRotations)
{
    auto floor = [](int x) { return GoonSpot{8.0f * x + 8.0f, -208.0f, 0}; };
    auto ceiling = [](int x) { return GoonSpot{8.0f * x + 8.0f, -64.0f, 180}; };
    auto left = [](int y) { return GoonSpot{80.0f, -8.0f * y - 8.0f, 270}; };
    auto right = [](int y) { return GoonSpot{304.0f, -8.0f * y - 8.0f, 90}; };
    const std::set<GoonSpot> phases[4] = {
        {left(12), left(16)},                                                    // phase 1: x%4 0, y%4 0
        {right(12), right(16)},                                                  // phase 2: 2, 0
        {floor(14), floor(18), floor(22), ceiling(14), ceiling(18), ceiling(22), right(14), right(18)},   // phase 3
        {floor(16), floor(20), floor(24), ceiling(16), ceiling(20), ceiling(24), left(14), left(18)},     // phase 0
    };
    std::set<GoonSpot> all;
    for (int search = 0; search < 4; ++search) {
        SCOPED_TRACE(search);
        manager.GetSpawnPoints();
        EXPECT_EQ(manager.checkOffset, (search + 1) % 4);
        EXPECT_EQ(Spots(), phases[search]);
        all.insert(phases[search].begin(), phases[search].end());
    }
    EXPECT_EQ(all.size(), 20u);
    EXPECT_EQ(manager.debug_LevelWithSpawnPoints, &level);
}

// Markers and neighbour codes take tiles out of the search; a full list drops further points.
TEST_F(TrashGoonManagerTest, StopMarkersPortalsEnclosedTilesAndTheFortySlotCap)
{
    manager.checkOffset = 3;   // the next search is phase 0: floor 16, 20, 24
    grid.SetProperty(16, 27, TileGrid::STOP_TRASHGOON_SPAWNING);   // the cell below the tile
    grid.SetProperty(20, 26, TileGrid::PORTAL);
    grid.GetAutoTile(24, 26)->m_BitTileValue = 255;
    manager.GetSpawnPoints();
    for (const GoonSpot& spot : Spots()) EXPECT_NE(std::get<2>(spot), 0) << std::get<0>(spot);
    EXPECT_EQ(Spots().size(), 5u) << "three ceiling and two wall points are left";

    // Dirt tiles are not tested for the portal mark: a dirt floor with it still gives a point.
    TileGrid& dirtGrid = grid;
    for (int x = 12; x <= 27; ++x) {
        for (int y : {26, 27}) dirtGrid.RemoveTile(x, y);
    }
    std::erase_if(dirtGrid.m_AutoTiles, [](AutoTile* t) { return t->yT >= 26; });
    for (int x = 12; x <= 27; ++x) {
        for (int y : {26, 27}) {
            DiggableTile& tile = dirt.emplace_back();
            tile.xT = x;
            tile.yT = y;
            dirtGrid.AddDiggableTile(&tile, x, y, true);
        }
    }
    manager.checkOffset = 3;
    manager.GetSpawnPoints();
    EXPECT_TRUE(Spots().contains(GoonSpot{168.0f, -208.0f, 0})) << "the dirt floor at x 20 despite the portal mark";
    EXPECT_FALSE(Spots().contains(GoonSpot{136.0f, -208.0f, 0})) << "the stop marker holds for dirt too";

    // A long floor gives more than 40 points in one phase: only the first 40 are kept.
    grid.CreateGrid(400, 34);
    grid.m_AutoTiles.clear();
    grid.m_DiggableTiles.clear();
    walls.clear();
    dirt.clear();
    Walls(10, 26, 389, 27);
    manager.checkOffset = 3;
    manager.GetSpawnPoints();
    EXPECT_EQ(Spots().size(), 40u);
    EXPECT_TRUE(Spots().contains(GoonSpot{8.0f * 12 + 8.0f, -208.0f, 0}));
    EXPECT_FALSE(Spots().contains(GoonSpot{8.0f * 180 + 8.0f, -208.0f, 0}));
}

// The distance windows, the view's edges and the spacing between goons.
TEST_F(TrashGoonManagerTest, ChoosingAPointKeepsItsWindowsAndSpacing)
{
    // The floor point's centre is 16 above it; the ceiling point's 16 below.
    const engine::Vec2 p{200.0f, -200.0f};
    struct Case {
        const char* name;
        int rotation;
        float heroDx;   // hero x = centre x + heroDx
        float heroDy;
        bool heroRight;
        bool chosen;
    };
    const Case cases[] = {
        {"floor 112 ahead", 0, -112.0f, 0.0f, true, true},
        {"floor 176 ahead", 0, -176.0f, 0.0f, true, true},
        {"floor 111 ahead", 0, -111.0f, 0.0f, true, false},
        {"floor 177 ahead", 0, -177.0f, 0.0f, true, false},
        {"floor 80 behind", 0, -80.0f, 0.0f, false, true},
        {"floor 79 behind", 0, -79.0f, 0.0f, false, false},
        {"floor 20 below the hero", 0, -120.0f, 20.0f, true, true},
        {"floor 21 below the hero", 0, -120.0f, 21.0f, true, false},
        {"ceiling 128", 180, -128.0f, 0.0f, true, true},
        {"ceiling 127", 180, -127.0f, 0.0f, true, false},
        {"ceiling behind is not eased", 180, -120.0f, 0.0f, false, false},
        {"ceiling 176 below the hero", 180, 150.0f, 176.0f, true, true},
        {"wall 112", 90, 112.0f, 0.0f, true, true},
        {"wall 177 high", 90, 112.0f, 177.0f, true, false},
    };
    manager.HARDER = true;   // no coin for points off the floor
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Vec3 down = TrashGoon::GetLocalDownFromRot(c.rotation);
        const engine::Vec2 centre = p - engine::Vec2{down.x, down.y} * 16.0f;
        camera.GetObject().SetPosition(engine::Vec3{centre.x, p.y, -10.0f});
        HeroAt(centre.x + c.heroDx, centre.y + c.heroDy, c.heroRight);
        OnlyPoint(p, c.rotation);
        EXPECT_EQ(manager.GetSpawnPoint().has_value(), c.chosen);
    }

    // The view: strictly inside its top and bottom.
    HeroAt(p.x - 120.0f, p.y + 16.0f, true);
    for (auto [cameraY, chosen] : {std::pair{p.y - 119.0f, true}, {p.y - 120.0f, false}, {p.y + 120.0f, false}}) {
        camera.GetObject().SetPosition(engine::Vec3{p.x, cameraY, -10.0f});
        OnlyPoint(p, 0);
        EXPECT_EQ(manager.GetSpawnPoint().has_value(), chosen) << cameraY;
    }
    camera.GetObject().SetPosition(engine::Vec3{p.x, p.y, -10.0f});

    // 48 apart from a goon of the same rotation; a goon of another rotation does not count.
    TrashGoon& same = PlacedGoon(p + engine::Vec2{47.0f, 0.0f}, 0);
    PlacedGoon(p, 180);
    EXPECT_EQ(manager.GoonsInPlay(), 2);
    OnlyPoint(p, 0);
    EXPECT_FALSE(manager.GetSpawnPoint().has_value());
    same.GetObject().SetLocalPosition(engine::Vec3{p.x + 48.0f, p.y, 0.0f});
    OnlyPoint(p, 0);
    EXPECT_TRUE(manager.GetSpawnPoint().has_value());

    // A floor point needs 32 units between its centre and any enemy.
    Enemy& enemy = MakeStartedEnemy("near the spot", 1.0f, engine::Vec3{p.x + 31.0f, p.y + 16.0f, 0.0f});
    enemy.GetObject().SetPosition(engine::Vec3{p.x + 31.0f, p.y + 16.0f, 0.0f});
    OnlyPoint(p, 0);
    EXPECT_FALSE(manager.GetSpawnPoint().has_value());
    enemy.GetObject().SetPosition(engine::Vec3{p.x + 32.0f, p.y + 16.0f, 0.0f});
    OnlyPoint(p, 0);
    EXPECT_TRUE(manager.GetSpawnPoint().has_value());
}

// The shuffle draws 39 integers, then one coin per point off the floor unless harder.
TEST_F(TrashGoonManagerTest, TheShuffleAndTheCoinAreDrawnInOrder)
{
    HeroAt(0.0f, 0.0f, true);   // every point too far: each is examined
    manager.validSpawnPoints.fill(std::nullopt);
    manager.validSpawnPoints[0] = TrashGoonManager::SpawnPoint{{4000.0f, 0.0f}, 90};
    manager.validSpawnPoints[1] = TrashGoonManager::SpawnPoint{{4000.0f, 0.0f}, 0};
    manager.validSpawnPoints[2] = TrashGoonManager::SpawnPoint{{4000.0f, 0.0f}, 180};
    engine::Random::InitState(5);
    {
        engine::RandomDrawRecorder draws;
        EXPECT_FALSE(manager.GetSpawnPoint().has_value());
        EXPECT_EQ(draws.Count(), 41);
    }
    manager.HARDER = true;
    engine::RandomDrawRecorder draws;
    EXPECT_FALSE(manager.GetSpawnPoint().has_value());
    EXPECT_EQ(draws.Count(), 39);
}

TEST_F(TrashGoonManagerTest, EachLevelSwitchesTheThreatAndSetsItsInterval)
{
    struct Case {
        const char* name;
        StageController::THEME_ID theme;
        int value;
        bool noEvent;
        bool more;
        bool enabled;
        int frequency;
        int maxGoons;
    };
    using T = StageController::THEME_ID;
    const Case cases[] = {
        {"value 1", T::MAGIC_LANDFILL, 1, false, false, true, 90, 6},
        {"value 3", T::MAGIC_LANDFILL, 3, false, false, true, 50, 6},
        {"value 5 keeps the interval", T::MAGIC_LANDFILL, 5, false, false, true, 50, 6},
        {"harder", T::MAGIC_LANDFILL, 2, false, true, true, 25, 10},
        {"harder stays raised", T::MAGIC_LANDFILL, 2, false, false, true, 70, 10},
        {"value 0", T::MAGIC_LANDFILL, 0, false, false, false, 70, 10},
        {"no events", T::MAGIC_LANDFILL, 2, true, false, false, 70, 10},
        {"another theme", T::HIVE, 2, false, false, false, 70, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Theme = c.theme;
        level.m_ContinuousThreat1Value = c.value;
        level.m_NoEvent = c.noEvent;
        generator.m_WellParameters->moreContinuousThreat = c.more;
        manager.InitThreatInLevel(level);
        EXPECT_EQ(manager.IsEnabled(), c.enabled);
        EXPECT_EQ(manager.Frequency(), c.frequency);
        EXPECT_EQ(manager.m_MaxTrashGoons, c.maxGoons);
        EXPECT_EQ(TrashGoonManager::LevelCanHaveGoon(level), c.value != 0 && !c.noEvent);
    }
    EXPECT_EQ(manager.m_Timer, 70) << "set once, at the first enabling: 90 - 20";
}

// The first attempt comes 20 steps after the first enabling; the clock stands still while held;
// a failed attempt retries 20 steps later; a spawn puts the goon at its point and restarts the clock.
TEST_F(TrashGoonManagerTest, TheClockHoldsRetriesAndSpawnsAtThePoint)
{
    level.m_ContinuousThreat1Value = 1;
    manager.InitThreatInLevel(level);
    ASSERT_TRUE(manager.IsEnabled());
    ASSERT_EQ(manager.m_Timer, 70);

    struct Hold {
        const char* name;
        std::function<void(bool)> set;
    };
    const Hold holds[] = {
        {"boss level", [this](bool on) { level.m_IsBossLevel = on; }},
        {"start room", [this](bool on) { level.m_LevelName = on ? "landfill_start_2" : "landfill_room"; }},
        {"end of stage", [this](bool on) { level.m_LevelName = on ? "x_end_of_stage" : "landfill_room"; }},
        {"panning", [this](bool on) { camera.m_Panning = on; }},
        {"ambush waiting", [this](bool on) { level.m_IsAmbushRoom = on; }},
        {"hero dead", [this](bool on) { hero.m_WillDie = on; }},
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.name);
        h.set(true);
        StepFixed(5);
        EXPECT_EQ(manager.m_Timer, 70);
        h.set(false);
    }

    // No spot near the hero: the attempt at step 20 fails and the next comes 20 steps later.
    HeroAt(5000.0f, 5000.0f, true);
    StepFixed(19);
    EXPECT_EQ(manager.m_Timer, 89);
    StepFixed();
    EXPECT_EQ(manager.m_Timer, 70) << "90 + rand 0 - 20";
    EXPECT_TRUE(TrashGoonManagerTestSpawns().empty());

    // The hero 120 to the left of the floor spot at x 20 (168, -208), facing it.
    // Floor points at x 20..24 and ceiling points at x 22..24 lie in the windows.
    HeroAt(48.0f, -192.0f, true);
    camera.GetObject().SetPosition(engine::Vec3{100.0f, -170.0f, -10.0f});
    int steps = 0;
    while (TrashGoonManagerTestSpawns().empty() && steps < 200) {
        StepFixed();
        ++steps;
    }
    ASSERT_EQ(TrashGoonManagerTestSpawns().size(), 1u);
    engine::SceneObject* goon = TrashGoonManagerTestSpawns().front().Get();
    ASSERT_NE(goon, nullptr);
    EXPECT_EQ(goon->Parent(), &levelObject);
    const bool onFloor = goon->LocalPosition().y == -208.0f && goon->LocalRotation() == 0.0f;
    const bool onCeiling = goon->LocalPosition().y == -64.0f && goon->LocalRotation() == 180.0f;
    EXPECT_TRUE(onFloor || onCeiling) << goon->LocalPosition().y << " " << goon->LocalRotation();
    EXPECT_GE(goon->LocalPosition().x, 168.0f);
    EXPECT_EQ(manager.m_Timer, 0);
    EXPECT_GE(manager.rand, -10);
    EXPECT_LE(manager.rand, 9);
    EXPECT_EQ(manager.GoonsInPlay(), 1) << "the goon joined the list";
    engine::Destroy(goon);
    StepFixed();
    EXPECT_EQ(manager.GoonsInPlay(), 0) << "and left it when destroyed";
}

// The full list fails the attempt with its own message, and the clock retries 20 steps later.
TEST_F(TrashGoonManagerTest, AFullListFailsTheAttempt)
{
    level.m_ContinuousThreat1Value = 1;
    manager.InitThreatInLevel(level);
    manager.m_MaxTrashGoons = 1;
    PlacedGoon({1000.0f, 1000.0f}, 0);
    heroObject.SetPosition(engine::Vec3{168.0f - 120.0f, -192.0f, 0.0f});
    camera.GetObject().SetPosition(engine::Vec3{100.0f, -170.0f, -10.0f});
    StepFixed(20);
    EXPECT_TRUE(TrashGoonManagerTestSpawns().empty());
    EXPECT_EQ(manager.m_Timer, 70);
}

// Rotations come from the object's turn: nearest whole degree, exact halves to the even one.
TEST_F(TrashGoonManagerTest, GoonRotationsRoundHalvesToEven)
{
    const std::pair<float, int> cases[] = {{0.0f, 0}, {89.6f, 90}, {90.5f, 90}, {91.5f, 92}, {-90.0f, 270},
                                           {180.0f, 180}, {359.7f, 0}, {450.0f, 90}};
    for (auto [degrees, rotation] : cases) EXPECT_EQ(TrashGoon::RotationFromDegrees(degrees), rotation) << degrees;
    EXPECT_EQ(PlacedGoon({0.0f, 0.0f}, 270).moveAxis.y, 1.0f);
}

// Each rare piece comes at most once until the hub resets the list.
TEST_F(TrashGoonManagerTest, RarePiecesComeOnceUntilTheHubResetsThem)
{
    TrashGoon::ResetRareTrash();
    TrashGoon::InitRareTrash();
    std::set<int> seen;
    while (auto index = TrashGoon::GetRareTrashIndex()) {
        EXPECT_TRUE(seen.insert(*index).second) << *index;
        TrashGoon::RemoveRareTrash(*index);
    }
    EXPECT_EQ(seen.size(), 7u);
    TrashGoon::InitRareTrash();
    EXPECT_FALSE(TrashGoon::GetRareTrashIndex().has_value()) << "no refill before the hub";
    TrashGoon::ResetRareTrash();
    TrashGoon::InitRareTrash();
    EXPECT_EQ(TrashGoon::rareTrash.size(), 7u);
}

// A ceiling on the level's last row hangs its goon in the level below: only when that level is
// chained below and can have goons itself.
TEST_F(TrashGoonManagerTest, ACeilingOnTheLastRowNeedsALevelBelowWithGoons)
{
    Walls(12, 28, 27, 33);
    level.m_Entrance = std::make_shared<RoomExit>();
    level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;   // rows down to the last are searched
    engine::SceneObject& belowObject = world.CreateObject("Level test(1)");
    belowObject.SetPosition(engine::Vec3{0.0f, -272.0f, 0.0f});
    Level& below = belowObject.AddComponent<Level>();
    TileGrid& belowGrid = belowObject.AddComponent<TileGrid>();
    belowGrid.CreateGrid(48, 34);
    struct Case {
        const char* name;
        bool chained;
        bool hasNext;
        int nextValue;
        bool spots;
    };
    const Case cases[] = {
        {"nothing chained below", false, true, 1, false},
        {"no next level", true, false, 1, false},
        {"a next level without goons", true, true, 0, false},
        {"a next level with goons", true, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.m_NextVerticalGrid = c.chained ? &belowGrid : nullptr;
        belowGrid.m_PreviousVerticalGrid = c.chained ? &grid : nullptr;
        level.m_NextLevels.clear();
        if (c.hasNext) level.m_NextLevels.push_back(&below);
        below.m_ContinuousThreat1Value = c.nextValue;
        int found = 0;
        for (int search = 0; search < 4; ++search) {
            manager.GetSpawnPoints();
            for (const GoonSpot& spot : Spots()) found += std::get<1>(spot) == -272.0f && std::get<2>(spot) == 180 ? 1 : 0;
        }
        EXPECT_EQ(found, c.spots ? 6 : 0);
    }
    grid.m_NextVerticalGrid = nullptr;
    belowGrid.m_PreviousVerticalGrid = nullptr;
}

// The enemies' install puts a switched-off manager on every stage and resets the rare pieces when
// the hub is built.
TEST_F(TrashGoonManagerTest, TheInstallAddsTheManagerAndResetsRarePiecesAtTheHub)
{
    EnemiesInstall::RegisterTemplates();
    EnemiesInstall::InstallLinks();
    engine::SceneObject& other = world.CreateObject("another stage");
    StageController::AddThreatManagers(other);
    TrashGoonManager* added = other.GetComponent<TrashGoonManager>();
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->IsEnabled());
    TrashGoon::ResetRareTrash();
    TrashGoon::InitRareTrash();
    TrashGoon::RemoveRareTrash(3);
    TrashGoon::InitRareTrash();
    EXPECT_EQ(TrashGoon::rareTrash.size(), 6u);
    ASSERT_TRUE(StageLinks::StageHooks().hubBuilt);
    StageLinks::StageHooks().hubBuilt(stage);
    TrashGoon::InitRareTrash();
    EXPECT_EQ(TrashGoon::rareTrash.size(), 7u);
}
