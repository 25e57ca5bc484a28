// The drill boss's drill passes: one fixed step of the world with the boss in "RidurBodyAttack",
// crossing the room as a drill with its digging area on and its cut effects firing every step.
// Budget: 0.2 ms a step (1 % of the 20 ms step).
#include <benchmark/benchmark.h>

#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/states/ZoridOzavuvBodyAttack.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/anim/StateMachine.hpp"

namespace {

using Enemies::ZoridOzavuv::ZoridOzavuv;

void BM_DrillBossBodyAttackStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    ZoridOzavuv::RegisterTemplates();
    engine::SceneObject* object = engine::Templates::TryInstantiate(ZoridOzavuv::kTemplate, {256.0f, 32.0f, 0.0f});
    ZoridOzavuv* boss = object ? object->GetComponent<ZoridOzavuv>() : nullptr;
    if (!boss) {
        state.SkipWithError("the drill boss template did not build");
        return;
    }
    env.StepFixed(1);
    boss->WallLeftX = 16.0f;
    boss->WallRightX = 496.0f;
    boss->GroundY = 32.0f;
    boss->CeilingY = 352.0f;
    boss->CurrentAttackPhase = 2;
    boss->ToggleDigConstantlyRidurForm(true);
    int counter = 0;
    for (auto _ : state) {
        // Sent back into the passes whenever an attack ends (the next state is a stand-in or the top).
        if (!boss->Machine()->IsInState(Enemies::ZoridOzavuv::States::DK_RidurBodyAttack::Key)) {
            boss->GetObject().SetPosition(engine::Vec3{256.0f, 32.0f, 0.0f});
            boss->Machine()->ChangeState(Enemies::ZoridOzavuv::States::DK_RidurBodyAttack::Key);
        }
        boss->PlayRidurEffects(++counter, {boss->Position().x, 32.0f}, {1.0f, 0.0f}, true);
        env.StepFixed(1);
    }
}
BENCHMARK(BM_DrillBossBodyAttackStep)->Unit(benchmark::kMicrosecond);

} // namespace
