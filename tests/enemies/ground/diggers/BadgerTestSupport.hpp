#pragma once
// The level both trash badgers' suites play in: at the origin, with a tile grid for their dirt, the
// hero out of the way and a still camera whose view is 400 x 240.
#include <deque>

#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"

class BadgerLevelTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    TileGrid& grid = levelObject.AddComponent<TileGrid>();
    std::deque<DiggableTile> dirt;

    // After EnemyTest::SetUp and the badger's template: the grid, the stage's links, one step (the
    // stage's start moves the camera), then the view around (160, -160).
    void SetUpBadgerLevel(int widthCells, int heightCells)
    {
        levelObject.SetPosition(engine::Vec3{});
        grid.CreateGrid(widthCells, heightCells);
        level.m_TileGrid = &grid;
        camera.SetEnabled(false);
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        stage.m_Camera = &camera;
        stage.m_Player = &hero;
        stage.m_HeroLinks[0] = &hero;
        stage.m_CurrentLevel = &level;
        HeroAt({5000.0f, 5000.0f, 0.0f});
        StepFixed();
        ViewAt({160.0f, -160.0f});
    }
    void ViewAt(engine::Vec2 at) { camera.GetObject().SetPosition(engine::Vec3{at.x, at.y, -10.0f}); }
    void HeroAt(engine::Vec3 at)
    {
        heroObject.SetPosition(at);
        if (auto* body = heroObject.GetComponent<engine::Rigidbody>()) body->SetPosition(at.XY());
    }
    void Dirt(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) grid.AddDiggableTile(&dirt.emplace_back(), x, y, false);
        }
    }
};
