// One fixed step inside the magic bag: the scrap boss zooming along at 400 a second over the room's
// junk marks (the zoom's junk test each step) while twelve pieces of junk fly (budget 0.2 ms a step).
#include <benchmark/benchmark.h>

#include <vector>

#include "bosses/scrap/ScrapZirove.hpp"
#include "bosses/scrap/ScrapZiroveThrowable.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {

void BM_ScrapBagZoomStepWithTwelveJunk(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    ScrapZirove::RegisterTemplates();
    StageController::Theme = ThemeId::MAGIC_LANDFILL;
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& levelObject = world.CreateObject("Level magic_bag_room_1(0)");
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 34;
    level.m_Height = 22;
    stage.m_CurrentLevel = &level;
    for (int i = 0; i < 4; ++i) level.m_ScrapZiroveThrowPositions.push_back({136.0f + 80.0f * i, -224.0f});
    engine::SceneObject& object = engine::Templates::Instantiate(ScrapZirove::kTemplate, {100.0f, -216.0f, 0.0f}, &levelObject);
    ScrapZirove& boss = *object.GetComponent<ScrapZirove>();
    // Beside the boss's line and with no floor under them, the twelve pieces stay in flight.
    std::vector<ScrapZiroveThrowable*> pieces;
    for (int i = 0; i < 12; ++i) {
        engine::SceneObject& piece = engine::Templates::Instantiate(ScrapZiroveThrowable::kPoolName, {490.0f + 24.0f * i, -100.0f, 0.0f}, &levelObject);
        if (auto* junk = piece.GetComponent<ScrapZiroveThrowable>()) {
            pieces.push_back(junk);
            junk->Init({0.0f, 1.0f}, 180.0f, ScrapRules::AttackPattern::NORMAL, false, ScrapRules::TyrePreference::NORMAL);
        }
    }
    world.RunPendingStarts();
    boss.IsInMagicBag = true;
    boss.SetKinematic(true);
    boss.SetZooming(true);
    boss.SetVelocity({400.0f, 0.0f});
    int throwJunkTimer = 0;
    int passes = 0;
    env.StepFixed(5);
    for (auto _ : state) {
        boss.DropJunkDuringZoom(throwJunkTimer);
        env.StepFixed();
        // The room's portals bring the boss back to the left wall.
        if (object.Position().x > 440.0f) {
            object.SetPosition(engine::Vec3{100.0f, -216.0f, 0.0f});
            boss.Body()->SetPosition({100.0f, -216.0f});
            ++passes;
        }
        // Junk falling out of the room is thrown up again, so twelve stay in the air.
        for (ScrapZiroveThrowable* junk : pieces) {
            const engine::Vec3 p = junk->GetObject().Position();
            if (p.y < -320.0f && junk->m_Body) {
                junk->GetObject().SetPosition(engine::Vec3{p.x, -100.0f, 0.0f});
                junk->m_Body->SetPosition({p.x, -100.0f});
                junk->m_Body->SetVelocity({0.0f, 170.0f});
            }
        }
    }
    int flying = 0;
    for (ScrapZiroveThrowable* junk : pieces) {
        if (junk->GetObject().ActiveInHierarchy() && junk->m_Body && junk->m_Body->Velocity().y != 0.0f) ++flying;
    }
    state.counters["junk flying"] = flying;
    state.counters["passes"] = passes;
}
BENCHMARK(BM_ScrapBagZoomStepWithTwelveJunk)->Unit(benchmark::kMicrosecond);

} // namespace
