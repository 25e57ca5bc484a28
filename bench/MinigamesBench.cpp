// The minigames: one block-challenge step over a room of forty numbered blocks (two types) with six
// of the hero's hits to resolve, and one fixed step of a playing frame with its timer and a counter
// widget (the widgets' rendered frame with it), and one frame of volleyball free play with a
// fake-ring volley of eight in the air and the magician's particle trail being laid.
// widget (the widgets' rendered frame with it), and one pixie-game step with thirty pixies out.
#include <benchmark/benchmark.h>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigamesInstall.hpp"
#include "minigames/dovovi/DovoviBlock.hpp"
#include "minigames/dovovi/DovoviMinigame.hpp"
#include "minigames/volleyball/VolleyballHoop.hpp"
#include "minigames/volleyball/VolleyballMinigame.hpp"
#include "minigames/widgets/MinigameWidget.hpp"
#include "engine/core/Value.hpp"
#include "minigames/pixies/PixieMinigame.hpp"
#include "minigames/pixies/PixieTemplates.hpp"
#include "save/SaveManager.hpp"
#include "terrain/ObjectImporter.hpp"

namespace {
constexpr int kBlocksPerType = 20;
constexpr int kHits = 6;
constexpr int kFullNumber = 99;

void Quiet()
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    MinigamesInstall::RegisterTemplates();
    // The links are installed once per process (a second install is refused and logged).
    static const bool linked = (MinigamesInstall::InstallLinks(), true);
    (void)linked;
    StageLink::StageNumber() = 1;
}

void BM_BlockChallengeStepFortyBlocksSixHits(benchmark::State& state)
{
    Quiet();
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    Level& level = world.CreateObject("Level dovovi(0)").AddComponent<Level>();
    level.CreateGrid(2 * kBlocksPerType + 2, 10);
    std::vector<DovoviBlock*> blocks;
    for (int type = 0; type < 2; ++type) {
        const char* name = type == 0 ? "Dovovi_block_1" : "Dovovi_block_2";
        for (int i = 0; i < kBlocksPerType; ++i) {
            engine::SceneObject& object = engine::Templates::Instantiate(name, {}, &level.GetObject());
            object.GetComponent<ObjectImporter>()->ApplyInitData({name, &level, 2 * i, 2 + 4 * type, 0, false});
            blocks.push_back(object.GetComponent<DovoviBlock>());
        }
        level.CreateObject("g", "Dovovi_block_number_" + std::to_string(kFullNumber), 1, 2 + 4 * type, 0, false);
    }
    env.StepFixed();
    if (!DovoviMinigame::OnStartGame(level, DovoviMinigame::ChaserType::DOVOVI_TRAINING)) {
        state.SkipWithError("the challenge did not start");
        return;
    }
    DovoviMinigame& game = *DovoviMinigame::Instance;
    // No time limit here (the run would end and take the game with it), and past the countdown.
    Minigame* frame = game.Frame();
    frame->maxTimeInSeconds.reset();
    for (int i = 0; i < 400 && frame->State() != Minigame::STATE::PLAY; ++i) env.StepFixed();
    if (frame->State() != Minigame::STATE::PLAY) {
        state.SkipWithError("the challenge's countdown did not end");
        return;
    }
    for (auto _ : state) {
        if (DovoviBlock::GetNumber(level, blocks.front()->m_TileSet) < 10 || DovoviBlock::GetNumber(level, blocks.back()->m_TileSet) < 10) {
            state.PauseTiming();
            DovoviBlock::UpdateNumber(level, blocks.front()->m_TileSet, kFullNumber);
            DovoviBlock::UpdateNumber(level, blocks.back()->m_TileSet, kFullNumber);
            state.ResumeTiming();
        }
        for (int h = 0; h < kHits; ++h) game.m_PlayerHitList.emplace_back(blocks[static_cast<size_t>(h * 7) % blocks.size()]);
        game.FrameStep(0.02f);
        env.StepFixed();
    }
}
BENCHMARK(BM_BlockChallengeStepFortyBlocksSixHits)->Unit(benchmark::kMicrosecond);

void BM_MinigameFrameStepWithTimerAndCounter(benchmark::State& state)
{
    Quiet();
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    Minigame& frame = world.CreateObject("minigame").AddComponent<Minigame>();
    frame.maxTimeInSeconds = 1.0e6f;   // never runs out here
    frame.StartGame();
    for (int i = 0; i < 5 && frame.State() != Minigame::STATE::PLAY; ++i) env.StepFixed();
    engine::SceneObject* counter = engine::Templates::TryInstantiate(Minigame::kCounterTemplate);
    MinigameWidget* counterWidget = counter ? counter->GetComponent<MinigameWidget>() : nullptr;
    MinigameWidget* timerWidget = frame.TimerWidget();
    if (frame.State() != Minigame::STATE::PLAY || !counterWidget || !timerWidget) {
        state.SkipWithError("the frame is not playing with its widgets");
        return;
    }
    int score = 0;
    for (auto _ : state) {
        frame.SetCurrentDefaultIntScore(++score);
        counterWidget->SetText(std::to_string(score));
        env.StepFixed();
        counterWidget->StepFrame(0.016f);
        timerWidget->StepFrame(0.016f);
    }
}
BENCHMARK(BM_MinigameFrameStepWithTimerAndCounter)->Unit(benchmark::kMicrosecond);

void BM_VolleyballStepEightFakeRingsAndTrail(benchmark::State& state)
{
    Quiet();
    engine::test::HeadlessWorld env;
    engine::SceneObject& object = engine::Templates::Instantiate(VolleyballMinigame::kFreeplayTemplate);
    VolleyballMinigame& game = *object.GetComponent<VolleyballMinigame>();
    game.Init();
    env.StepFixed();
    game.Frame()->SetState(Minigame::STATE::PLAY);
    game.state = VolleyballMinigame::STATE::RUNNING;
    VolleyballHoop& hoop = *game.hoop;
    int frame = 0;
    for (auto _ : state) {
        // A fresh volley (eight asked; the template's hoops fly) and trail every second of play.
        if (frame++ % 50 == 0) {
            hoop.GetObject().SetPosition({40.0f, -150.0f, 0.0f});
            hoop.SendHoop(game.GetRandomHoopTargetPos(game.playerSide, 0.5f), 0.5f, 0.5f, VolleyballHoop::ATTACK::SUPERFAKERING, "mage");
            game.ActivateFakeRings(VolleyballMinigame::kSuperFakeRings);
            game.SpawnParticles(game.MagicianPosition(), hoop.GetObject().Position() + engine::Vec3{0.0f, 200.0f, 0.0f});
        }
        env.StepFixed();
    }
}
BENCHMARK(BM_VolleyballStepEightFakeRingsAndTrail)->Unit(benchmark::kMicrosecond);
// One fixed step of the pixie game in play with thirty pixies out: hovering, orbiting, running their
// paths, dodging the hero's approach, bobbing and standing, with the frame's timer.
void BM_PixieGameStepThirtyPixies(benchmark::State& state)
{
    Quiet();
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    const char* kinds[] = {R"("type": "HOVER")", R"("type": "ORBIT", "radius": 30)", R"("type": "PATH", "path": [[0, 0], [60, 0]])",
                           R"("type": "AVOID", "path": [[30, 30], [60, 0]])", R"("type": "STATIC", "flags": ["BOBBING"])",
                           R"("type": "ORBIT", "flags": ["DEADLY"], "radius": 50)"};
    std::string json = R"({"useCountdown": false, "pixies": [)";
    for (int i = 0; i < 30; ++i) {
        if (i > 0) json += ",";
        json += R"({"name": "p)" + std::to_string(i) + R"(", "at": [)" + std::to_string(20 * i) + ", -200], " + kinds[i % 6] + "}";
    }
    json += "]}";
    const std::optional<engine::Value> data = engine::Value::Parse(json);
    engine::SceneObject& root = world.CreateObject("pixie game");
    PixieTemplates::BuildPixieGame(root, data ? *data : engine::Value{}, "bench");
    auto& game = *root.GetComponent<Pixie_Minigame::PixieMinigame>();
    Minigame& frame = *game.minigame;
    frame.maxTimeInSeconds = 1.0e6f;   // never runs out here
    frame.StartGame();
    for (int i = 0; i < 200 && frame.State() != Minigame::STATE::PLAY; ++i) env.StepFixed();
    size_t out = 0;
    for (size_t i = 0; i < game.pixieData.size(); ++i) out += game.Instance(i) ? 1 : 0;
    if (frame.State() != Minigame::STATE::PLAY || out != 30) {
        state.SkipWithError("the pixie game is not playing with its thirty pixies");
        return;
    }
    for (auto _ : state) env.StepFixed();
}
BENCHMARK(BM_PixieGameStepThirtyPixies)->Unit(benchmark::kMicrosecond);
} // namespace
