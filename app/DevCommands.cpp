#include "app/DevCommands.hpp"

#include <charconv>
#include <string_view>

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
        for (const std::string& line : lines) {
            // "@N LINE" waits for rendered frame N (what the first frames have not built yet).
            uint64_t at = 3;
            std::string_view typed = line;
            if (typed.size() > 1 && typed[0] == '@') {
                const size_t space = typed.find(' ');
                uint64_t n = 0;
                const std::string_view digits = typed.substr(1, space == std::string_view::npos ? std::string_view::npos : space - 1);
                const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
                if (r.ec == std::errc() && r.ptr == digits.data() + digits.size() && n >= 3 && space != std::string_view::npos) {
                    at = n;
                    typed = typed.substr(space + 1);
                }
            }
            if (frame == at) console->TypeLine(std::string(typed));
        }
    });
}
