#pragma once
// Developer commands, only with --dev: F toggles the hero's fly mode, K deals the hero a fatal hit,
// N shows the new-item box with the first relic, F12 takes screenshots (Shift+F12 at every store size).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"

namespace engine {
class InputSystem;
}

void InstallDevCommands(engine::InputSystem& input, engine::Event<uint64_t>& beforeFrame);

// The developer console for the run, and the lines --console types into it after the first frame.
void InstallConsoleLines(std::vector<std::string> lines, engine::Event<uint64_t>& beforeFrame);
