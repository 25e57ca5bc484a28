#pragma once
// Whether the pause key offers the running minigame's exit pop-up instead of the pause menu (the
// minigames fill it).
#include "foundation/links/Hook.hpp"

namespace MinigamePauseLink {
struct Hooks {
    Hook<bool()> quitPopupOnPause{"MinigamePauseLink.quitPopupOnPause", LinkOwner::kMinigames};
};
inline Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace MinigamePauseLink
