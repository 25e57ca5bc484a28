// One fixed step of the aqua mole in its dolphin attack over a 30-part sea, with its chain of four
// fish behind it and four spike balls in the room (budget 0.2 ms a step).
#include <benchmark/benchmark.h>

#include "bosses/aquamole/AquaMoleParts.hpp"
#include "bosses/aquamole/AquaMoleZirove.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/water/WaterSource.hpp"

namespace {

// Everything up to the timed loop is untimed setup: a hand-built level, a boss cut down to two
// moves, then 80 steps to bring the attack under way. Each iteration then advances the same world
// by one fixed step, so the attack carries on from one iteration to the next instead of
// restarting.
void BM_AquaMoleDolphinStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    AquaMoleZirove::RegisterTemplates();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& levelObject = world.CreateObject("Level water_boss_1(0)");
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 32;
    level.m_Height = 24;
    stage.m_CurrentLevel = &level;
    world.CreateObject("source", &levelObject).AddComponent<WaterSource>();
    engine::SceneObject& object = engine::Templates::Instantiate(AquaMoleZirove::kTemplate, {256.0f, -180.0f, 0.0f}, &levelObject);
    AquaMoleZirove& boss = *object.GetComponent<AquaMoleZirove>();
    // The move list is rebuilt so that it holds just the two moves bound below, with only the
    // attack flagged for inclusion.
    boss.m_Moves.clear();
    for (const char* name : {"Idle", "DolphinAttack"}) {
        auto& m = boss.m_Moves.emplace_back();
        m.m_Name = name;
        // The std::string makes this a comparison of text; two char pointers would be compared by
        // address.
        m.m_IncludeMove = std::string(name) != "Idle";
    }
    boss.BindMove(boss.m_Moves[0], "IdleInit", "");
    boss.BindMove(boss.m_Moves[1], "DolphinAttackInit", "");
    // The centres run from x = 16 to x = 16 + 16 * 29 = 480, in one row at y = -192.
    for (int i = 0; i < 30; ++i) {
        engine::Templates::Instantiate(AquaMoleSea::kTemplate, {16.0f + 16.0f * static_cast<float>(i), -192.0f, 0.0f}, &levelObject);
    }
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject& ball = engine::Templates::Instantiate(SpikeBall::kTemplate, {100.0f + 80.0f * i, -100.0f, 0.0f}, &levelObject);
        if (auto* body = ball.GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    }
    // Starts queued by the objects created above run here, before the boss is driven by hand.
    world.RunPendingStarts();
    boss.EnableWaterSources(true);
    boss.m_DialogueEnded = true;
    boss.DoMove("DolphinAttack");
    // Into the attack, past the first leap: the chain has formed.
    env.StepFixed(80);
    for (auto _ : state) env.StepFixed();
    state.counters["sea_parts"] = static_cast<double>(boss.m_SeaParts.size());
}
BENCHMARK(BM_AquaMoleDolphinStep)->Unit(benchmark::kMicrosecond);

} // namespace
