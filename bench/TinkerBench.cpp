// One fixed step of the tinker boss in its second phase with the lava raised under its dive, six
// hatches, and twelve lava balls in flight (budget 0.3 ms a step). The drill ship and its riding
// platforms are not built yet, so they are not in the room.
#include <benchmark/benchmark.h>

#include "bosses/tinker/TinkerDeck.hpp"
#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "enemies/threats/LavaWaveBall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {

void BM_TinkerPhaseTwoDiveStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    TinkerZirove::RegisterTemplates();
    TinkerLavaParts::RegisterTemplates();
    LavaWaveBall::RegisterTemplate();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& levelObject = world.CreateObject("Level smeltworks_boss_1(0)");
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 32;
    level.m_Height = 24;
    stage.m_CurrentLevel = &level;
    engine::SceneObject& object = engine::Templates::Instantiate(TinkerZirove::kTemplate, {256.0f, -240.0f, 0.0f}, &levelObject);
    TinkerZirove& boss = *object.GetComponent<TinkerZirove>();
    for (int i = 0; i < 6; ++i) {
        engine::Templates::Instantiate(i == 5 ? "Tinker_hatch_window" : "Tinker_hatch", {96.0f + 64.0f * i, -240.0f, 0.0f}, &levelObject);
    }
    engine::Templates::Instantiate(TinkerLava::kTemplate, {64.0f, -320.0f, 0.0f}, &levelObject);
    for (int i = 0; i < 12; ++i) {
        engine::SceneObject& ball = engine::Templates::Instantiate(LavaWaveBall::kPoolName, {80.0f + 30.0f * i, -300.0f, 0.0f}, &levelObject);
        if (auto* body = ball.GetComponent<engine::Rigidbody>()) body->SetVelocity({20.0f, 200.0f});
    }
    world.RunPendingStarts();
    boss.OnDelvarEnter();
    boss.m_SkipIntroAndPhaseOne = true;
    boss.OnPhaseOneEnd();
    boss.m_Submerged = true;
    if (TinkerLava* lava = TinkerLava::Instance) lava->Rise = true;
    env.StepFixed(60);
    for (auto _ : state) env.StepFixed();
    state.counters["hatches"] = static_cast<double>(boss.m_Hatches.size());
}
BENCHMARK(BM_TinkerPhaseTwoDiveStep)->Unit(benchmark::kMicrosecond);

} // namespace
