#pragma once
// What the hero's boss-defeat landing asks of the bosses: on the frame of "battle land end" on
// which he holds his hands up, the jewel collect takes over (neutral until the bosses answer).
#include <cstdint>
#include <functional>

#include "foundation/links/Hook.hpp"

class Player;

namespace HeroBossLinks {

inline constexpr int kJewelCollectFrame = 22;

struct Hooks {
    Hook<void(Player& hero)> showJewelCollect{"HeroBossLinks.showJewelCollect", LinkOwner::kBosses};
    // The genie defeat's cue for the arena owl's thumbs up: listening answers a token to stop with.
    Hook<uint64_t(std::function<void()> onCelebrate)> listenOwlCelebrate{"HeroBossLinks.listenOwlCelebrate",
                                                                         LinkOwner::kBosses};
    Hook<void(uint64_t token)> stopListeningOwlCelebrate{"HeroBossLinks.stopListeningOwlCelebrate", LinkOwner::kBosses};
};
Hooks& Get();
void Reset();

} // namespace HeroBossLinks
