// Rebuilding and redistributing 30 pips, then one rendered frame of grey-out and low-health flash
// for all of them: the work a pip-count change costs the frame it happens in. Also a step of the
// player's bar with the trifle filling.
#include <benchmark/benchmark.h>

#include "engine/core/Templates.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/health/HealthPipPulse.hpp"
#include "levelgen/Level.hpp"
#include "player/health/SpecialFoods.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "stage/StageController.hpp"
#include "stage/effects/PoisonWellParticle.hpp"

namespace {

constexpr int kPips = 30;

void BM_RebuildRedistributeAndFrame(benchmark::State& state)
{
    HealthBar bar;
    bar.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile);
    StageController::SetHealth(2);   // low health: every outline flashes
    for (auto _ : state) {
        bar.UpdateNumberOfPips(0, 0, true, 0);
        bar.UpdateNumberOfPips(kPips, 0, true, 0);
        bar.UpdatePipSprites(-1);
        bar.OnUpdate(1.0f / 60.0f, false);
        benchmark::DoNotOptimize(bar.Groups().size());
    }
    StageController::SetHealth(StageController::kStartHealth);
}
BENCHMARK(BM_RebuildRedistributeAndFrame);

// One rendered frame of a standing bar of 30 pips at low health: effects, grey-outs, outlines and the redraw.
void StepStandingBar(benchmark::State& state, HealthBar& bar)
{
    bar.UpdateNumberOfPips(kPips, 0, true, 0);
    StageController::SetHealth(2);
    bar.UpdatePipSprites(-1);
    for (auto _ : state) {
        bar.OnUpdate(1.0f / 60.0f, false);
        benchmark::DoNotOptimize(bar.PipAt(0)->lowHealth.Alpha());
    }
    StageController::SetHealth(StageController::kStartHealth);
}

// The player's bar as the game makes it: every pip and row an interface object.
HealthBar& MakeBarObject()
{
    HealthBarObject::RegisterTemplates();
    return engine::Templates::Instantiate(HealthBarObject::kPlayerTemplate).GetComponent<HealthBarObject>()->Bar();
}

void BM_FrameOnly(benchmark::State& state)
{
    HealthBar bar;
    bar.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile);
    StepStandingBar(state, bar);
}
BENCHMARK(BM_FrameOnly);

// The same on a bar object: every pip and row is an interface object that is made, parented,
// redrawn and (at the end of the frame) destroyed.
void BM_RebuildRedistributeAndFrameWithObjects(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    HealthBar& bar = MakeBarObject();
    StageController::SetHealth(2);
    for (auto _ : state) {
        bar.UpdateNumberOfPips(0, 0, true, 0);
        bar.UpdateNumberOfPips(kPips, 0, true, 0);
        bar.UpdatePipSprites(-1);
        env.RunFrame(1.0 / 60.0);   // the bar's frame, then the removed objects go
        benchmark::DoNotOptimize(bar.Groups().size());
    }
    StageController::SetHealth(StageController::kStartHealth);
}
BENCHMARK(BM_RebuildRedistributeAndFrameWithObjects);

// One rendered frame of a standing bar object.
void BM_FrameOnlyWithObjects(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    StepStandingBar(state, MakeBarObject());
}
BENCHMARK(BM_FrameOnlyWithObjects);

// One fixed step of a poison stage: the player's bar of 30 pips wearing poison (its pulse and the
// pips' bubbles) and 60 of the well's bubbles and skulls rising through their level.
void BM_PoisonStepWith60Particles(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    StageController& stage = env.GetWorld().CreateObject("Stage Controller").AddComponent<StageController>();
    env.RunFrame(1.0 / 60.0);
    engine::SceneObject& levelObject = env.GetWorld().CreateObject("Level poison(0)");
    Level& level = levelObject.AddComponent<Level>();
    stage.levels.push_back(&level);
    stage.SetIsPoisonStage(true);
    PoisonWellParticle::RegisterTemplate();
    for (int i = 0; i < 60; ++i) {
        engine::SceneObject& p = engine::Templates::Instantiate(PoisonWellParticle::kPoolName, {8.0f * i, -300.0f, 0.0f});
        p.GetComponent<PoisonWellParticle>()->Init(level);
    }
    HealthBar& bar = MakeBarObject();
    bar.UpdateNumberOfPips(kPips, 0, true, 0);
    StageController::SetHealth(2 * kPips);
    bar.TogglePoisonEffect(true);
    for (auto _ : state) {
        env.StepFixed(1);
        benchmark::DoNotOptimize(bar.HasProperty(HealthBar::PROPERTY::POISON));
    }
    stage.levels.clear();
    StageController::SetHealth(StageController::kStartHealth);
}
BENCHMARK(BM_PoisonStepWith60Particles);

// One fixed step and one rendered frame of the player's bar object of 30 pips with the tortile
// trifle filling as the hero falls (a hit starts the fill again before it completes).
void BM_PlayerBarStepWithTrifleFilling(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    HealthBar& bar = MakeBarObject();
    bar.UpdateNumberOfPips(kPips, 0, true, 0);
    StageController::SetHealth(2 * kPips);
    bar.UpdatePipSprites(-1);
    bar.SetSpecialFood("FOOD_SPECIAL_TORTILE_TRIFLE", true);
    auto* trifle = bar.ActiveFood<HealthBar::TortileTrifle>();
    float y = 0.0f;
    trifle->m_HeroY = [&y] { return y; };
    trifle->m_CanGrow = [] { return true; };
    bar.UpdateSpecialFoodUI();
    for (int i = 0; i < 30; ++i) bar.OnFixedUpdate(0.02f);   // past the trifle's warm-up
    for (auto _ : state) {
        y -= 20.0f;
        if (trifle->ProgressCounter() >= 5) bar.TryFailTortileTrifle();
        bar.OnFixedUpdate(0.02f);
        bar.OnUpdate(1.0f / 60.0f, false);
        benchmark::DoNotOptimize(trifle->ProgressCounter());
    }
    bar.SetSpecialFood("FOOD_SPECIAL_TORTILE_TRIFLE", false);
    StageController::SetHealth(StageController::kStartHealth);
}
BENCHMARK(BM_PlayerBarStepWithTrifleFilling);

// One fixed step of two path signs' effects at the hardest settings: a hard sign's curse sparks and
// embers over its top, and a bonus sign's genie sparks (the sparks' pool entries are absent here, so
// this is the signs' own cost: the draws, tests and pool look-ups).
void BM_TwoSignsEffectsStep(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    struct RunStage : ISessionState {
        int Stage() const override { return 1; }
        GameMode GetGameMode() const override { return GameMode::ZIROVEMARE; }
    } runStage;
    SaveContext::SetSession(&runStage);
    DifficultySettings::SetFeature(DifficultySettings::ID::VERAVA_CHOICES_HARD, true);
    DifficultySettings::SetFeature(DifficultySettings::ID::HARD_CONTINUOUS_THREATS, true);
    std::vector<PathInfoSign*> signs;
    for (WellCategory category : {WellCategory::HARD, WellCategory::NICE}) {
        auto well = std::make_shared<WellParameters>();
        well->theme = ThemeId::MUSHROOM;
        well->stage = 2;
        well->category = category;
        well->fasterChaser = category == WellCategory::HARD;
        well->wellType = category == WellCategory::HARD ? WellType::NORMAL : WellType::BONUS;
        PathInfoSign& sign = PathInfoSign::Build(env.GetWorld().CreateObject("path info sign"));
        sign.Setup(well);
        signs.push_back(&sign);
    }
    for (auto _ : state) {
        for (PathInfoSign* sign : signs) sign->EffectsStep();
        benchmark::DoNotOptimize(signs.front());
    }
    DifficultySettings::SetFeature(DifficultySettings::ID::VERAVA_CHOICES_HARD, false);
    DifficultySettings::SetFeature(DifficultySettings::ID::HARD_CONTINUOUS_THREATS, false);
    SaveContext::SetSession(nullptr);
}
BENCHMARK(BM_TwoSignsEffectsStep);

} // namespace
