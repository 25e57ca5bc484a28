#pragma once
// Developer commands, only with --dev: F toggles the hero's fly mode, K deals the hero a fatal hit,
// N shows the new-item box with the first relic, F12 takes screenshots (Shift+F12 at every store size).
#include <cstdint>

#include "engine/core/Event.hpp"

namespace engine {
class InputSystem;
}

void InstallDevCommands(engine::InputSystem& input, engine::Event<uint64_t>& beforeFrame);
