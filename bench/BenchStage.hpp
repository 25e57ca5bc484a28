#pragma once
// The stage the threat and enemy benchmarks step: a stage controller, a game camera of 200 x 120
// half-size at cameraAt, and one level of width x height editor tiles at levelAt as the current
// level.
#include "engine/core/World.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

struct BenchStage {
    StageController& stage;
    CameraController& camera;
    Level& level;
};

inline BenchStage MakeBenchStage(engine::World& world, engine::Vec3 cameraAt, int width, int height,
                                 engine::Vec3 levelAt = {})
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 120.0f;
    camera.GetObject().SetPosition(cameraAt);
    stage.m_Camera = &camera;
    engine::SceneObject& levelObject = world.CreateObject("Level bench(0)");
    levelObject.SetPosition(levelAt);
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = width;
    level.m_Height = height;
    stage.m_CurrentLevel = &level;
    return {stage, camera, level};
}
