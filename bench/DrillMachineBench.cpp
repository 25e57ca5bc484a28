// The drill boss's last phase: one fixed step and one rendered frame with the giant drill sweeping
// and digging in view, the boss's drill shot flying its path from the wall.
// Budget: 0.3 ms a step and frame (1.5 % of the 20 ms step).
#include <benchmark/benchmark.h>

#include "bosses/ridur/DK_BigRidurMachine.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/states/ZoridOzavuvShoot.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/anim/StateMachine.hpp"

namespace {

using Enemies::ZoridOzavuv::DK_BigRidur;
using Enemies::ZoridOzavuv::ZoridOzavuv;
using Enemies::ZoridOzavuv::States::DK_ShootRidur;

void BM_DrillMachineSweepAndShot(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    ZoridOzavuv::RegisterTemplates();
    engine::SceneObject* bossObject = engine::Templates::TryInstantiate(ZoridOzavuv::kTemplate, {449.0f, -96.0f, 0.0f});
    engine::SceneObject* machineObject = engine::Templates::TryInstantiate(std::string(DK_BigRidur::kTemplate), {16.0f, 284.0f, 0.0f});
    ZoridOzavuv* boss = bossObject ? bossObject->GetComponent<ZoridOzavuv>() : nullptr;
    DK_BigRidur* machine = machineObject ? machineObject->GetComponent<DK_BigRidur>() : nullptr;
    if (!boss || !machine) {
        state.SkipWithError("the drill boss or the drill machine template did not build");
        return;
    }
    env.StepFixed(1);
    boss->WallLeftX = 16.0f;
    boss->WallRightX = 496.0f;
    boss->GroundY = -176.0f;
    boss->CeilingY = -16.0f;
    boss->CurrentAttackPhase = 3;
    machine->m_ZoridOzavuv = boss;
    machine->m_Phase2TargetHigh = {16.0f, -32.0f};
    machine->m_Phase2TargetLow = {16.0f, -160.0f};
    machine->m_IsInPhase2 = true;
    machine->SetTarget(engine::Vec2{16.0f, -96.0f});
    for (auto _ : state) {
        // A new shot whenever the last one has been caught.
        auto* shot = dynamic_cast<DK_ShootRidur*>(boss->Machine()->GetCurrentState());
        if (!shot || !shot->Flying()) {
            boss->Machine()->ChangeState(DK_ShootRidur::Key);
            shot = dynamic_cast<DK_ShootRidur*>(boss->Machine()->GetCurrentState());
            if (shot) shot->ShootRidur();
        }
        env.StepFixed(1);
        env.RunFrame(1.0 / 60.0);
    }
}
BENCHMARK(BM_DrillMachineSweepAndShot)->Unit(benchmark::kMicrosecond);

} // namespace
