#pragma once
// Who hears that the hero took a hit (the minigames fill it: the running game's hit penalty).
#include "foundation/links/Hook.hpp"

namespace HeroHurtLinks {
struct Hooks {
    Hook<void()> minigameHit{"HeroHurtLinks.minigameHit", LinkOwner::kMinigames};
};
inline Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace HeroHurtLinks
