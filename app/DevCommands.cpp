#include "app/DevCommands.hpp"

#include "engine/input/InputSystem.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

void InstallDevCommands(engine::InputSystem& input, engine::Event<uint64_t>& beforeFrame)
{
    // Before a frame the input still holds the last frame's presses: each press acts once.
    beforeFrame.Add([&input](uint64_t) {
        StageController* stage = StageController::Instance();
        Player* hero = stage ? stage->m_Player : nullptr;
        if (!hero) return;
        if (input.GetKeyDown(engine::KeyCode::F)) hero->ToggleFlyCheat();
        // A hit of the whole health through the normal harm path: the death, the panel and the way back.
        if (input.GetKeyDown(engine::KeyCode::K) && !hero->IsDead())
            hero->GetHurt(nullptr, StageController::Health(), false, nullptr);
    });
}
