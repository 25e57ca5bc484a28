#include "app/DevCommands.hpp"

#include "devtools/ConsoleCanvas.hpp"
#include "devtools/DebugConsole.hpp"

#include "engine/input/InputSystem.hpp"
#include "items/Inventory.hpp"
#include "items/UpgradeItem.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/maze/EndlessLevelGenerator.hpp"
#include "ui/UICanvas.hpp"

void InstallDevCommands(engine::InputSystem& input, engine::Event<uint64_t>& beforeFrame)
{
    // Before a frame the input still holds the last frame's presses: each press acts once.
    beforeFrame.Add([&input](uint64_t) {
        // Letters typed into the shown console are no commands ("killall" holds a K).
        if (DebugConsole::Console::IsShown()) return;
        StageController* stage = StageController::Instance();
        // F12 takes the three HUD modes' screenshots, with Shift every store size.
        if (stage && input.GetKeyDown(engine::KeyCode::F12)) {
            stage->TakeScreenshot(input.GetKey(engine::KeyCode::LEFT_SHIFT) || input.GetKey(engine::KeyCode::RIGHT_SHIFT));
        }
        // T hangs one more tower room below a crystal-core stage.
        if (stage && input.GetKeyDown(engine::KeyCode::T)) EndlessLevelGenerator::DeveloperAppendTowerLevel(*stage);
        Player* hero = stage ? stage->m_Player : nullptr;
        if (!hero) return;
        if (input.GetKeyDown(engine::KeyCode::F)) hero->ToggleFlyCheat();
        // A hit of the whole health through the normal harm path: the death, the panel and the way back.
        if (input.GetKeyDown(engine::KeyCode::K) && !hero->IsDead())
            hero->GetHurt(nullptr, StageController::Health(), false, nullptr);
        // N shows the new-item box with the item table's first relic.
        if (input.GetKeyDown(engine::KeyCode::N) && !hero->IsDead()) {
            const Inventory* inventory = Inventory::GetInventory(1);
            UICanvas* canvas = UICanvas::UI();
            const UpgradeItem* relic = nullptr;
            if (inventory) {
                for (const UpgradeItem& item : inventory->Catalogue()) {
                    if (item.m_Type == UpgradeItem::TYPE::RELIC) {
                        relic = &item;
                        break;
                    }
                }
            }
            if (canvas && relic) canvas->OpenNewItemUI(*relic, true, {}, true);
        }
    });
}

void InstallConsoleLines(std::vector<std::string> lines, engine::Event<uint64_t>& beforeFrame)
{
    beforeFrame.Add([lines = std::move(lines)](uint64_t frame) {
        // Every developer run has its console, whichever scene it starts in.
        DebugConsole::Console* console = DebugConsole::ConsoleCanvas::EnsureConsole();
        if (!console || lines.empty()) return;
        // Shown after the first frame, so it has greeted before the lines come.
        if (frame == 2) DebugConsole::Console::SetShown(true);
        if (frame != 3) return;
        for (const std::string& line : lines) console->TypeLine(line);
    });
}
