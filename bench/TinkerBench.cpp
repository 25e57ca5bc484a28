// One fixed step of the tinker boss in its second phase with its ship diving: eight platforms and
// two pipes riding the ship, six hatches, the lava rising and twelve lava balls in flight (budget
// 0.3 ms a step).
#include <benchmark/benchmark.h>

#include "bosses/tinker/TinkerDeck.hpp"
#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerRidur.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "enemies/threats/LavaWaveBall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/moving/FlameThrower.hpp"

namespace {

void BM_TinkerPhaseTwoDiveStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    TinkerZirove::RegisterTemplates();
    TinkerLavaParts::RegisterTemplates();
    LavaWaveBall::RegisterTemplate();
    FlameThrower::RegisterTemplates();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& levelObject = world.CreateObject("Level smeltworks_boss_1(0)");
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 32;
    level.m_Height = 24;
    stage.m_CurrentLevel = &level;
    engine::SceneObject& object = engine::Templates::Instantiate(TinkerZirove::kTemplate, {256.0f, -240.0f, 0.0f}, &levelObject);
    TinkerZirove& boss = *object.GetComponent<TinkerZirove>();
    engine::SceneObject& shipObject = engine::Templates::Instantiate(TinkerRidurScript::kTemplate, {96.0f, -272.0f, 0.0f}, &levelObject);
    TinkerRidurScript& ship = *shipObject.GetComponent<TinkerRidurScript>();
    for (int i = 0; i < 8; ++i) engine::Templates::Instantiate("Tinker_platform", {112.0f + 16.0f * i, -208.0f, 0.0f}, &levelObject);
    for (int i = 0; i < 2; ++i) engine::Templates::Instantiate("Tinker_pipe", {96.0f + 224.0f * i, -256.0f, 0.0f}, &levelObject);
    for (int i = 0; i < 6; ++i) {
        engine::Templates::Instantiate(i == 5 ? "Tinker_hatch_window" : "Tinker_hatch", {96.0f + 64.0f * i, -240.0f, 0.0f}, &levelObject);
    }
    engine::Templates::Instantiate(TinkerLava::kTemplate, {64.0f, -320.0f, 0.0f}, &levelObject);
    for (int i = 0; i < 12; ++i) {
        engine::SceneObject& ball = engine::Templates::Instantiate(LavaWaveBall::kPoolName, {80.0f + 30.0f * i, -300.0f, 0.0f}, &levelObject);
        if (auto* body = ball.GetComponent<engine::Rigidbody>()) body->SetVelocity({20.0f, 200.0f});
    }
    world.RunPendingStarts();
    boss.m_SkipIntroAndPhaseOne = true;
    boss.OnDelvarEnter();
    boss.OnPhaseOneEnd();
    boss.m_Submerged = true;
    // A long dive: the ship sinks slowly and stays down while the steps are timed.
    ship.m_SinkSpeed = 0.01f;
    ship.m_WaitBeforeResurface = 1000.0f;
    ship.DoDive();
    env.StepFixed(60);
    for (auto _ : state) env.StepFixed();
    state.counters["hatches"] = static_cast<double>(boss.m_Hatches.size());
    state.counters["riders"] = static_cast<double>(ship.m_MovingProperties.size());
}
BENCHMARK(BM_TinkerPhaseTwoDiveStep)->Unit(benchmark::kMicrosecond);

} // namespace
