// One fixed step of the tinker boss in its second phase with its ship diving: eight platforms and
// two pipes riding the ship, six hatches, the lava rising and twelve lava balls in flight (budget
// 0.3 ms a step).
#include <benchmark/benchmark.h>

#include <vector>

#include "bosses/BossesInstall.hpp"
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
#include "levelgen/generator/SpecialRoomType.hpp"
#include "stage/StageController.hpp"
#include "terrain/moving/FlameThrower.hpp"

namespace {

void BM_TinkerPhaseTwoDiveStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    BossesInstall::InstallLinks();   // the balls splash on the boss's sea
    TinkerZirove::RegisterTemplates();
    TinkerLavaParts::RegisterTemplates();
    LavaWaveBall::RegisterTemplate();
    FlameThrower::RegisterTemplates();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& levelObject = world.CreateObject("Level smeltworks_boss_1(0)");
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 33;
    level.m_Height = 24;
    level.m_SpecialType = SpecialRoomType::BOSS;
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
    std::vector<engine::SceneObject*> balls;
    for (int i = 0; i < 12; ++i) {
        balls.push_back(&engine::Templates::Instantiate(LavaWaveBall::kPoolName, {80.0f + 30.0f * i, -300.0f, 0.0f}, &levelObject));
    }
    // A throw flies about 90 steps; thrown again every 40, all twelve stay in flight.
    auto throwBalls = [&] {
        for (size_t i = 0; i < balls.size(); ++i) {
            engine::SceneObject& ball = *balls[i];
            ball.SetActive(false);
            ball.SetPosition({80.0f + 30.0f * static_cast<float>(i), -300.0f, 0.0f});
            ball.SetActive(true);
            if (auto* body = ball.GetComponent<engine::Rigidbody>()) body->SetVelocity({20.0f, 200.0f});
        }
    };
    world.RunPendingStarts();
    boss.m_SkipIntroAndPhaseOne = true;
    boss.OnDelvarEnter();
    boss.OnPhaseOneEnd();
    boss.m_Submerged = true;
    // A dive that does not reach the bottom while the steps are timed: the ship and its riders
    // keep sinking, the lava keeps rising.
    ship.m_SinkSpeed = 0.01f;
    ship.m_SinkDistance = 1.0e6f;
    ship.m_WaitBeforeResurface = 1000.0f;
    ship.DoDive();
    throwBalls();
    env.StepFixed(20);
    int step = 0;
    double inFlight = 0.0;
    for (auto _ : state) {
        if (++step % 40 == 0) {
            state.PauseTiming();
            inFlight += static_cast<double>(world.FindComponents<LavaWaveBall>().size());
            throwBalls();
            state.ResumeTiming();
        }
        env.StepFixed();
    }
    state.counters["hatches"] = static_cast<double>(boss.m_Hatches.size());
    state.counters["riders"] = static_cast<double>(ship.m_MovingProperties.size());
    // What the timed steps held: the balls in flight just before each throw, how far the ship sank.
    state.counters["balls"] = step >= 40 ? inFlight / static_cast<double>(step / 40) : 0.0;
    state.counters["sunk"] = static_cast<double>(ship.m_StartPos.y - shipObject.Position().y);
}
BENCHMARK(BM_TinkerPhaseTwoDiveStep)->Unit(benchmark::kMicrosecond);

} // namespace
