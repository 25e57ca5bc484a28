#pragma once
// What the options pages in this folder ask of the hero's input: the confirm and back presses of
// this frame, and showing the mouse cursor as the input says after a display mode change. The
// player folder fills them; until then nothing is pressed and the cursor is left alone.
#include "foundation/links/Hook.hpp"

namespace SettingsMenuLinks {
struct Hooks {
    Hook<bool()> selectPressed{"SettingsMenuLinks.selectPressed", LinkOwner::kPlayer};
    Hook<bool()> backPressed{"SettingsMenuLinks.backPressed", LinkOwner::kPlayer};
    Hook<void()> applyCursorVisibility{"SettingsMenuLinks.applyCursorVisibility", LinkOwner::kPlayer};
};
Hooks& Get();
} // namespace SettingsMenuLinks
