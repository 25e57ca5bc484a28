// One frame of a built test room with the input service and a hero running back and forth: the
// hero's fixed step and frame work with the room's physics around it (budget:
// bench/budgets.json).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/RoomBuild.hpp"

#include "HeroLedgeRoom.hpp"

namespace {
constexpr int kSettleFrames = 20;
constexpr int kTurnFrames = 60;   // the hero turns round this often

HeroLedgeRoom MakeRoom()
{
    HeroLedgeRoom room = MakeHeroLedgeRoom(true);
    for (int i = 0; i < kSettleFrames; ++i) room.world->RunFrame(0.02);
    return room;
}

void BM_HeroFrameInBuiltRoom(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    SaveManager::Initialize();
    HeroLedgeRoom room = MakeRoom();
    int frame = 0;
    bool right = true;
    room.input->PressAction("Player0", "right");
    for (auto _ : state) {
        if (++frame % kTurnFrames == 0) {
            room.input->ReleaseAction("Player0", right ? "right" : "left");
            right = !right;
            room.input->PressAction("Player0", right ? "right" : "left");
        }
        room.world->RunFrame(0.02);
        benchmark::DoNotOptimize(room.hero->m_CurrentSidewayVelocity);
    }
    room.world.reset();
    Level::SetContext(nullptr);
}
BENCHMARK(BM_HeroFrameInBuiltRoom)->Unit(benchmark::kMicrosecond);
} // namespace
