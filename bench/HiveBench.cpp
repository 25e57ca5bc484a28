// One fixed step of the hive fight: the boss walking its room, its partner bug thrown on its
// boomerang arc, six rebound balls and four burning lanterns (budget 0.2 ms a step).
#include <benchmark/benchmark.h>

#include "bosses/hive/ExplodingLantern.hpp"
#include "bosses/hive/HKReboundBall.hpp"
#include "bosses/hive/HiveZirove.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {

void BM_HiveFightStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    HiveZirove::RegisterTemplates();
    HKReboundBall::RegisterTemplates();
    ExplodingLantern::RegisterTemplates();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& levelObject = world.CreateObject("Level hive_boss_1(0)");
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 32;
    level.m_Height = 24;
    stage.m_CurrentLevel = &level;
    engine::SceneObject& floor = world.CreateObject("floor", &levelObject);
    floor.SetPosition(engine::Vec3{256.0f, -280.0f, 0.0f});
    floor.AddComponent<engine::BoxCollider>().SetSize({512.0f, 16.0f});
    engine::Templates::Instantiate(ZerarScript::kTemplate, {200.0f, -150.0f, 0.0f}, &levelObject);
    engine::SceneObject& object = engine::Templates::Instantiate(HiveZirove::kTemplate, {256.0f, -272.0f, 0.0f}, &levelObject);
    HiveZirove& boss = *object.GetComponent<HiveZirove>();
    boss.m_Cycle.m_States.clear();   // no move: the walk and the partner's throw alone
    for (int i = 0; i < 6; ++i) {
        engine::SceneObject& ball = engine::Templates::Instantiate(HKReboundBall::kTemplate, {120.0f + 50.0f * i, -200.0f, 0.0f}, &levelObject);
        if (auto* b = ball.GetComponent<HKReboundBall>()) b->Init(i % 2 ? 1 : -1, i % 3 ? 1 : -1, 130.0f + 10.0f * i, 4);
    }
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject& lantern = engine::Templates::Instantiate(ExplodingLantern::kTemplate, {150.0f + 60.0f * i, -200.0f, 0.0f}, &levelObject);
        if (auto* l = lantern.GetComponent<ExplodingLantern>()) l->Init(i % 2 == 0, &level, ExplodingLantern::MOVEMENT_TYPE::DROP, {});
    }
    world.RunPendingStarts();
    boss.StartWalk();
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->DoBoomerang(1);
    env.StepFixed(20);
    for (auto _ : state) env.StepFixed();
}
BENCHMARK(BM_HiveFightStep)->Unit(benchmark::kMicrosecond);

} // namespace
