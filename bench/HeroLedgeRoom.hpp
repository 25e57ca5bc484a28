#pragma once
// The hero's test room for the benchmarks: "hero_ledge.xml" built as a stage builds it, with the input
// service and the hero standing over the floor. The caller adds its own objects and lets it settle.
#include <memory>

#include "engine/core/Files.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/RoomBuild.hpp"

struct HeroLedgeRoom {
    std::unique_ptr<engine::World> world;
    engine::Scene* scene = nullptr;
    engine::InputSystem* input = nullptr;
    PlayerInput* service = nullptr;
    Player* hero = nullptr;
};

// keys: the input service reads the keyboard (a hero that is steered by pressed actions).
inline HeroLedgeRoom MakeHeroLedgeRoom(bool keys)
{
    HeroLedgeRoom room;
    room.world = std::make_unique<engine::World>();
    engine::InputConfig config;
    config.listenToSdl = false;
    room.input = &room.world->AddSystem<engine::InputSystem>(config);
    room.scene = &room.world->CreateScene("game");
    room.world->SetActiveScene(*room.scene);
    RoomBuildOptions options;
    options.file = engine::Paths::DataPath() / "levels/test_rooms/hero_ledge.xml";
    BuildRoom(*room.scene, options);
    Player::RegisterTemplate();
    room.service = engine::Templates::Instantiate(PlayerInput::kTemplateName).GetComponent<PlayerInput>();
    room.service->m_InGame = true;
    if (keys) room.service->SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
    room.hero = engine::Templates::Instantiate(Player::kTemplateName, {56.0f, -96.0f, 0.0f}).GetComponent<Player>();
    room.hero->m_WillPlayDropLandAnim = false;
    room.service->SetPlayerRef(room.hero);
    return room;
}
