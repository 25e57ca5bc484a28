#include "app/DevCommands.hpp"

#include "engine/input/InputSystem.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

void InstallDevCommands(engine::InputSystem& input, engine::Event<uint64_t>& beforeFrame)
{
    // Before a frame the input still holds the last frame's presses: each press toggles once.
    beforeFrame.Add([&input](uint64_t) {
        if (!input.GetKeyDown(engine::KeyCode::F)) return;
        StageController* stage = StageController::Instance();
        if (stage && stage->m_Player) stage->m_Player->ToggleFlyCheat();
    });
}
