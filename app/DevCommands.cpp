#include "app/DevCommands.hpp"

#include "engine/input/InputSystem.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

void InstallDevCommands(engine::InputSystem& input, engine::Event<uint64_t>& beforeFrame)
{
    // Before a frame the input still holds the last frame's presses: each press toggles once.
    beforeFrame.Add([&input](uint64_t) {
        StageController* stage = StageController::Instance();
        // F12 takes the three HUD modes' screenshots, with Shift every store size.
        if (stage && input.GetKeyDown(engine::KeyCode::F12)) {
            stage->TakeScreenshot(input.GetKey(engine::KeyCode::LEFT_SHIFT) || input.GetKey(engine::KeyCode::RIGHT_SHIFT));
        }
        if (!input.GetKeyDown(engine::KeyCode::F)) return;
        if (stage && stage->m_Player) stage->m_Player->ToggleFlyCheat();
    });
}
