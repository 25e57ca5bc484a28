#pragma once
// What the hero's boss-defeat landing asks of the bosses: on the frame of "battle land end" on
// which he holds his hands up, the jewel collect takes over (neutral until the bosses answer).
#include "foundation/links/Hook.hpp"

class Player;

namespace HeroBossLinks {

inline constexpr int kJewelCollectFrame = 22;

struct Hooks {
    Hook<void(Player& hero)> showJewelCollect{"HeroBossLinks.showJewelCollect", LinkOwner::kBosses};
};
Hooks& Get();
void Reset();

} // namespace HeroBossLinks
