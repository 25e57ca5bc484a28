// One rendered frame of the in-game canvas without GL: the heads-up display with a gem counter that
// changes every frame, and the end-of-run panel counting gems into the bank.
#include <benchmark/benchmark.h>

#include "engine/core/World.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"

namespace {

void BM_CanvasFrame(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    UICanvas& canvas = UICanvas::Build(env.GetWorld().CreateObject("Canvas game"));
    StageController::GoldInRun = 1000000;
    EndOfRunPanel& panel = *canvas.m_EndOfRunPanel;
    panel.ShowPanel();
    for (auto _ : state) {
        ++StageController::GoldInRun;
        canvas.UpdateGoldCounter(false);
        if (panel.m_GemsToAdd < 10000) {
            panel.m_GemsToAdd = 1000000;
            panel.TriggerInitialGoldTransfer();
        }
        env.RunFrame(1.0 / 60.0);
        benchmark::DoNotOptimize(panel.m_InitialGold);
    }
    StageController::GoldInRun = 0;
    StageController::totalGold = 0;
    SaveManager::ResetForTests();
}
BENCHMARK(BM_CanvasFrame);

} // namespace
