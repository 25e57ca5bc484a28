#pragma once
// Developer commands, only with --dev: F toggles the hero's fly mode, K deals the hero a fatal hit.
#include <cstdint>

#include "engine/core/Event.hpp"

namespace engine {
class InputSystem;
}

void InstallDevCommands(engine::InputSystem& input, engine::Event<uint64_t>& beforeFrame);
