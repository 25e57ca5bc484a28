#pragma once
// The stage the flying threats' suites share: their manager on the stage's object, a still
// camera at the origin, the hero and a level generator, the test level the only and current one.
#include "enemies/EnemyTestSupport.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"

template <class Manager>
class ThreatViewTest : public EnemyTest {
protected:
    Manager& manager = stageObject.AddComponent<Manager>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();

    // After the theme and the templates: the starts, then a view of halfWidth x halfHeight around
    // the origin and the stage's links.
    void SetUpThreatView(float halfWidth, float halfHeight)
    {
        world.RunPendingStarts();
        camera.SetEnabled(false);
        camera.WIDTH = halfWidth;
        camera.HEIGHT = halfHeight;
        camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        stage.m_LevelGenerator = &generator;
        stage.levels = {&level};
    }
};
