// One frame of a built test room with the input service and a hero running back and forth: the
// hero's fixed step and frame work with the room's physics around it (the target is under 1 % of
// the 20 ms step).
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

namespace {
constexpr int kSettleFrames = 20;
constexpr int kTurnFrames = 60;   // the hero turns round this often

struct HeroRoom {
    std::unique_ptr<engine::World> world;
    engine::InputSystem* input = nullptr;
    Player* hero = nullptr;
};

HeroRoom MakeRoom()
{
    HeroRoom room;
    room.world = std::make_unique<engine::World>();
    engine::InputConfig config;
    config.listenToSdl = false;
    room.input = &room.world->AddSystem<engine::InputSystem>(config);
    engine::Scene& scene = room.world->CreateScene("game");
    room.world->SetActiveScene(scene);
    RoomBuildOptions options;
    options.file = engine::Paths::DataPath() / "levels/test_rooms/hero_ledge.xml";
    BuildRoom(scene, options);
    Player::RegisterTemplate();
    PlayerInput* service = engine::Templates::Instantiate(PlayerInput::kTemplateName).GetComponent<PlayerInput>();
    service->m_InGame = true;
    service->SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
    room.hero = engine::Templates::Instantiate(Player::kTemplateName, {56.0f, -96.0f, 0.0f}).GetComponent<Player>();
    room.hero->m_WillPlayDropLandAnim = false;
    service->SetPlayerRef(room.hero);
    for (int i = 0; i < kSettleFrames; ++i) room.world->RunFrame(0.02);
    return room;
}

void BM_HeroFrameInBuiltRoom(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    SaveManager::Initialize();
    HeroRoom room = MakeRoom();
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
