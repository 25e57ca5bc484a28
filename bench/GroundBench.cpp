// The ground tests of one fixed step in a built test room: the hero's two detectors (tested every
// step) plus 50 detectors testing every third step, spread over the steps as startTimer spreads
// them (budget: bench/budgets.json).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/RoomBuild.hpp"

#include "HeroLedgeRoom.hpp"

namespace {
constexpr int kSettleFrames = 20;
constexpr int kDetectors = 50;
constexpr int kUpdateFreq = 3;

struct GroundRoom {
    HeroLedgeRoom base;
    std::vector<GroundDetection*> detectors;
};

GroundRoom MakeRoom()
{
    GroundRoom room{MakeHeroLedgeRoom(false), {}};
    engine::Scene& scene = *room.base.scene;
    // Detectors standing on the room's floor (its top at y -112) and in the air above it.
    for (int i = 0; i < kDetectors; ++i) {
        engine::SceneObject& o = scene.CreateObject("detector " + std::to_string(i));
        o.SetLocalPosition(engine::Vec2{24.0f + 3.0f * static_cast<float>(i), i % 2 == 0 ? -111.5f : -60.0f});
        auto& d = o.AddComponent<GroundDetection>();
        d.m_GroundPoints = {{-5.0f, -0.5f}, {0.0f, -0.5f}, {5.0f, -0.5f}};
        d.m_GroundLayer = room.base.hero->Ground()->m_GroundLayer;
        d.m_UpdateFreq = kUpdateFreq;
        d.m_AutoUpdate = false;   // the benchmark steps them itself
        room.detectors.push_back(&d);
    }
    for (int i = 0; i < kSettleFrames; ++i) room.base.world->RunFrame(0.02);
    return room;
}

void BM_GroundTestsOfOneStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    SaveManager::Initialize();
    GroundRoom room = MakeRoom();
    int step = 0;
    int grounded = 0;
    for (auto _ : state) {
        room.base.hero->UpdateGroundDetection();
        for (size_t i = 0; i < room.detectors.size(); ++i) {
            // Spread as startTimer spreads them: a third of them test in each step.
            if ((step + static_cast<int>(i)) % kUpdateFreq != 0) continue;
            grounded += room.detectors[i]->CheckForGrounded(0.0f, true, false, false) ? 1 : 0;
        }
        ++step;
    }
    benchmark::DoNotOptimize(grounded);
    state.counters["steps"] = step;
}
BENCHMARK(BM_GroundTestsOfOneStep)->Unit(benchmark::kMicrosecond);

// The spike-checking form the contact rules ask for, which never takes the off-screen shortcut.
void BM_HeroSpikeGroundTest(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    SaveManager::Initialize();
    GroundRoom room = MakeRoom();
    GroundDetection& ground = *room.base.hero->Ground();
    for (auto _ : state) benchmark::DoNotOptimize(ground.CheckForGrounded(0.0f, false, true, false));
}
BENCHMARK(BM_HeroSpikeGroundTest)->Unit(benchmark::kMicrosecond);
} // namespace
