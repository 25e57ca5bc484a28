#pragma once
// A water-theme stage for the water creatures: a still camera over a floor whose top is at y 0, a
// hero on it, the level's tile grid (cell (x, y) centred at (8x + 4, 316 - 8y)) with water tiles
// added by hand, and the electricity passes run by the test.
#include <optional>
#include <string>

#include "EnemyTestSupport.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/CameraFakes.hpp"
#include "player/hero/Player.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterStageLink.hpp"
#include "terrain/water/WaterTile.hpp"
#include "terrain/water/WaterTileSet.hpp"

class WaterCreaturesFakeStage final : public IWaterStage {
public:
    WaterCreaturesFakeStage() { WaterStageLink::Install(this); }
    ~WaterCreaturesFakeStage() override { WaterStageLink::Uninstall(this); }
    int StageStep() const override { return step; }
    int LevelStep() const override { return 0; }
    int TotalWaterTiles() const override { return 0; }
    const WaterTileSet* TileSet() const override { return &WaterTileSet::Placeholder(); }
    ITerrainLevel* CurrentLevel() const override { return nullptr; }
    std::optional<WaterCameraView> Camera() const override { return std::nullopt; }
    int& WaterElectrifyLastFrame() override { return electrifyLastFrame; }
    int step = 0;
    int electrifyLastFrame = -1;
};

class WaterCreaturesTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    camera_test::FakeHero camera_hero;
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    WaterCreaturesFakeStage waterStage;
    Level& stillWater = world.CreateObject("Level still water").AddComponent<Level>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        StageController::Theme = ThemeId::WATER;
        level.CreateGrid(20, 20);
        world.RunPendingStarts();
        camera.SetEnabled(false);   // a still view
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{100.0f, 40.0f, -10.0f});
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        // The stage steps the water of its level list: a list without a grid keeps the hand-made
        // water standing still.
        stage.levels = {&stillWater};
        heroObject.SetPosition(engine::Vec3{60.0f, 0.0f, 0.0f});
        Floor(100.0f, 600.0f);
    }
    void TearDown() override
    {
        TileGrid::CleanStaticElectricityData();
        StageController::Theme = ThemeId::MUSHROOM;
        EnemyTest::TearDown();
    }

    TileGrid& Grid() { return *level.FrontGrid(); }
    // A cell's centre in world units.
    engine::Vec3 Cell(int x, int y) const
    {
        const engine::Vec3 o = levelObject.Position();
        return {o.x + 8.0f * x + 4.0f, o.y - 8.0f * y - 4.0f, 0.0f};
    }
    // The cell row whose bottom edge is the floor's top (y 0).
    static constexpr int kFloorRow = 39;

    engine::SceneObject& Floor(float x, float width, float height = 16.0f, float y = -8.0f)
    {
        engine::SceneObject& floor = world.CreateObject("floor");
        floor.SetPosition(engine::Vec3{x, y, 0.0f});
        floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        floor.AddComponent<engine::BoxCollider>().SetSize({width, height});
        return floor;
    }

    WaterTile& AddWater(int x, int y, WaterTile::Movement movement = WaterTile::Movement::Horizontal, bool right = true)
    {
        engine::SceneObject& object = Grid().GetObject().CreateChild("water tile");
        object.AddComponent<engine::SpriteRenderer>();
        WaterTile& tile = object.AddComponent<WaterTile>();
        tile.Init(&Grid(), x, y, nullptr, right, movement == WaterTile::Movement::Vertical);
        tile.m_Movement = movement;
        Grid().AddWaterTile(&tile);
        return tile;
    }
    // A pool along the floor, columns x0..x1 of the floor row.
    void Pool(int x0, int x1)
    {
        for (int x = x0; x <= x1; ++x) AddWater(x, kFloorRow);
    }

    // One fixed step, then the stage's electricity passes.
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            StepFixed();
            ++waterStage.step;
            TileGrid::ProcessElectricityData();
            TileGrid::CleanStaticElectricityData();
        }
    }

    // An enemy with an electrocution handler, standing at a point, counting its handler's calls.
    Enemy& Electrocutable(engine::Vec3 at, int& calls)
    {
        Enemy& enemy = MakeEnemy("Electrocutable", 5.0f, at);
        enemy.m_ElectrocuteEvent.Add([&calls] { ++calls; });
        enemy.Init(&level, false);
        return enemy;
    }
};
