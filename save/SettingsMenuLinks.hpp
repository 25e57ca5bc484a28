#pragma once
// What the options pages in this folder ask of the hero's input: the confirm and back presses of
// this frame. The player folder fills them; until then nothing is pressed.
#include "foundation/links/Hook.hpp"

namespace SettingsMenuLinks {
struct Hooks {
    Hook<bool()> selectPressed{"SettingsMenuLinks.selectPressed", LinkOwner::kPlayer};
    Hook<bool()> backPressed{"SettingsMenuLinks.backPressed", LinkOwner::kPlayer};
};
Hooks& Get();
} // namespace SettingsMenuLinks
