// The continuous threats built so far in one fixed step: a firing big laser, the lava tide with 10
// lava fish and 3 lava balls, and the water's 60 bubbles with their spawner and 8 bubble blocks.
#include <benchmark/benchmark.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "BenchStage.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/threats/BigLaser.hpp"
#include "enemies/threats/BigLaserManager.hpp"
#include "enemies/threats/Bubble.hpp"
#include "enemies/threats/BubbleBlock.hpp"
#include "enemies/threats/BubbleSpawner.hpp"
#include "enemies/threats/Charflounder.hpp"
#include "enemies/threats/LavaTide.hpp"
#include "enemies/threats/LavaWaveBall.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/ObjectImporter.hpp"

namespace {
void BM_StepContinuousThreats(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    auto [stage, camera, level] = MakeBenchStage(world, {272.0f, 200.0f, -10.0f}, 34, 40, {0.0f, 320.0f, 0.0f});
    camera.SetEnabled(false);
    engine::SceneObject& stageObject = stage.GetObject();
    LavaTemplates::Register();
    BigLaser::RegisterTemplates();
    PlaceholderEffects::RegisterMissing();

    LavaTide& tide = stageObject.AddComponent<LavaTide>();
    tide.Init(level);
    tide.m_IsLavaWell = false;   // hold the lava, so every iteration steps the same scene
    for (int i = 0; i < 10; ++i) {
        engine::SceneObject& fish =
            engine::Templates::Instantiate(Charflounder::kTemplate, {40.0f + 48.0f * i, tide.Height + 40.0f, 0.0f}, &level.GetObject());
        fish.GetComponent<Enemy>()->Init(&level, false);
        Charflounder& f = *fish.GetComponent<Charflounder>();
        f.m_Phase = Charflounder::PHASE::STAY_UP;
        f.m_StayUpTimer = -1000000;   // hangs for the whole run
        f.m_MaxDistAboveCam = 1e9f;
    }
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& ball = engine::Templates::Instantiate(LavaWaveBall::kPoolName, {100.0f + 80.0f * i, tide.Height + 30.0f, 0.0f});
        if (auto* body = ball.GetComponent<engine::Rigidbody>()) body->SetGravityScale(0.0f);
    }
    // The spawner runs its step (its waves wait between levels); the bubbles hold where they are
    // and the blocks count toward a spawn moment they never reach, so the scene stays the same.
    Bubble::RegisterTemplate();
    BubbleBlock::RegisterTemplate();
    BubbleSpawner& spawner = stageObject.AddComponent<BubbleSpawner>();
    spawner.m_CogsDecided = true;
    for (int i = 0; i < 60; ++i) {
        engine::SceneObject& object =
            engine::Templates::Instantiate(Bubble::kTemplate, {20.0f + 8.0f * i, 150.0f + 2.0f * (i % 10), 0.0f}, &level.GetObject());
        Bubble& bubble = *object.GetComponent<Bubble>();
        bubble.Init(static_cast<Bubble::ItemInside>(i % 10));
        bubble.m_StationaryTime = 0;
        bubble.OnDeactivate();
    }
    level.HasBeenActivated = true;
    for (int i = 0; i < 8; ++i) {
        engine::SceneObject& object =
            engine::Templates::Instantiate(BubbleBlock::kTemplate, {40.0f + 60.0f * i, 180.0f, 0.0f}, &level.GetObject());
        BubbleBlock& block = *object.GetComponent<BubbleBlock>();
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        block.Init(data);
        block.m_SpawnDelay = 1 << 30;
        block._timer = 1;
    }
    BigLaser& laser = *engine::Templates::Instantiate(BigLaserManager::kMediumTemplate).GetComponent<BigLaser>();
    laser.StartAttack({272.0f, 100.0f, 0.0f});
    env.StepFixed(300);   // charged and firing
    for (auto _ : state) {
        env.StepFixed(1);
        if (!laser.GetObject().ActiveSelf()) {
            state.PauseTiming();
            laser.StartAttack({272.0f, 100.0f, 0.0f});
            env.StepFixed(300);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StepContinuousThreats)->Unit(benchmark::kMicrosecond);
} // namespace
