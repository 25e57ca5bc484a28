// The game as its program runs it (boot, hub, stages), in process, headless:
// - a scripted run, tests/runs/hub_to_stage2.input, played to frame 3000 as `--headless --input`
//   plays it (60 s of play; the time is the whole run, boot included);
// - the steady play of a stage: that run carried on into the generated MUSHROOM stage 2, then 500
//   steps of the hero digging down with the draw list built every frame, as a window builds it
//   (the time is per step).
// Both measure a process's own run of the game (its statics): tools/bench.sh runs each in a new one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/GameScenes.hpp"
#include "app/GameWiring.hpp"
#include "app/HeroRoom.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputBridge.hpp"
#include "items/Inventory.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr uint64_t kScriptFrames = 3000;
constexpr int kDigSteps = 500;

// The program's start for `--headless --input FILE` with a fresh user folder, the script extended by
// `extra` lines; the frames are then run by Frame().
class GameRun {
public:
    explicit GameRun(const std::string& extra = {})
    {
        engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
        m_User = std::filesystem::temp_directory_path() /
                 ("bm_bench_run_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        engine::Paths::SetPersistentDataPath(m_User.string());
        engine::Files::EnsureDirectory(engine::Paths::PersistentDataPath());
        m_World = std::make_unique<engine::World>();
        engine::World& world = *m_World;
        m_Input = &world.AddSystem<engine::InputSystem>();
        engine::ConnectInput(engine::EventSystem::For(world), *m_Input);
        engine::AudioConfig audio;
        audio.useDevice = false;
        world.AddSystem<engine::AudioSystem>(audio);
        GameSessionController::BootMode boot;
        boot.headless = true;
        boot.inputScript = true;
        GameSessionController::SeedGeneratorAtBoot(boot, std::chrono::system_clock::now());
        RegisterGame();
        RegisterBootScene();
        engine::Templates::TryInstantiate(Inventory::kTemplateName);
        m_Script = std::make_unique<engine::InputScript>(*m_Input, m_BeforeFrame);
        const std::optional<std::string> text =
            engine::Files::ReadText(engine::Paths::DataPath().parent_path() / "tests" / "runs" / "hub_to_stage2.input");
        std::string error;
        const auto lines = text ? engine::ParseInputScript(*text + extra, engine::DefaultInputActions(), error) : std::nullopt;
        if (!lines) {
            m_Error = "tests/runs/hub_to_stage2.input cannot be read: " + error;
            return;
        }
        engine::ScheduleInputScript(*m_Script, *m_Input, *lines);
        engine::Assets::SetLoadInline(true);
        RegisterGameScene();
        world.LoadScene(std::string(kBootSceneName));
        engine::RenderSystem::For(world).SetDrawEachFrame(false);   // as a headless run
    }
    ~GameRun()
    {
        m_Script.reset();
        m_World.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_User, ec);
    }

    const std::string& Error() const { return m_Error; }
    engine::World& World() { return *m_World; }
    void Frame()
    {
        ++m_Frame;
        m_BeforeFrame.Invoke(m_Frame);
        m_World->RunFrame(m_World->Config().fixedDeltaSeconds);
    }
    uint64_t FrameNumber() const { return m_Frame; }

private:
    std::filesystem::path m_User;
    std::unique_ptr<engine::World> m_World;
    engine::InputSystem* m_Input = nullptr;
    engine::Event<uint64_t> m_BeforeFrame;
    std::unique_ptr<engine::InputScript> m_Script;
    uint64_t m_Frame = 0;
    std::string m_Error;
};

void BM_HeadlessHubToStage2InFreshProcess(benchmark::State& state)
{
    for (auto _ : state) {
        GameRun run;
        if (!run.Error().empty()) {
            state.SkipWithError(run.Error().c_str());
            return;
        }
        while (run.FrameNumber() < kScriptFrames && !run.World().QuitRequested()) run.Frame();
        state.counters["frames"] = static_cast<double>(run.FrameNumber());
        state.SetLabel(HeroStateLine().substr(0, 40));
    }
    // Seconds of play per second of the run: 3000 frames are 60 s.
    state.counters["x_real_time"] = benchmark::Counter(60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeadlessHubToStage2InFreshProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

// Holds down and swings every eighth frame, from the script's end: digging straight down.
std::string DigDownLines(uint64_t from, int frames)
{
    std::string out = "\n" + std::to_string(from) + " down down\n";
    for (uint64_t f = from + 2; f < from + static_cast<uint64_t>(frames); f += 8)
        out += std::to_string(f) + " attack down\n" + std::to_string(f + 4) + " attack up\n";
    return out;
}

void BM_MushroomStage2DigStepWithDrawListInFreshProcess(benchmark::State& state)
{
    // The tunnel lands the hero in stage 2 a little after the script's end.
    constexpr uint64_t kLanded = kScriptFrames + 200;
    GameRun run(DigDownLines(kLanded, kDigSteps + 50));
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    while (run.FrameNumber() < kLanded && !run.World().QuitRequested()) run.Frame();
    engine::RenderSystem& rs = engine::RenderSystem::For(run.World());
    rs.SetDrawEachFrame(true);
    run.Frame();   // the first drawn frame places every renderer of the stage
    for (auto _ : state) run.Frame();
    state.counters["sprites"] = rs.Stats().sprites;
    state.counters["meshes"] = rs.Stats().meshes;
    state.SetLabel(HeroStateLine().substr(0, 40));
}
BENCHMARK(BM_MushroomStage2DigStepWithDrawListInFreshProcess)->Iterations(kDigSteps)->Unit(benchmark::kMicrosecond);

} // namespace
