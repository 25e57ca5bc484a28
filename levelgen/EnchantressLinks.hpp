#pragma once
// What the levels and the tower picker ask of the final fight, built with the bosses: whether its
// body already exists, and its tuning record's switches that force the next tower chunk's kind.
// Unfilled, there is no body and nothing is forced.
#include "foundation/links/Hook.hpp"

namespace EnchantressLinks {

struct Hooks {
    // An enchantress body exists in the scene.
    Hook<bool()> enchantressExists{"EnchantressLinks.enchantressExists", LinkOwner::kBosses};
    // The fight's tuning record forces the next tower chunk to be a bop or a shield-bop chunk.
    Hook<bool()> forceBopStage{"EnchantressLinks.forceBopStage", LinkOwner::kBosses};
    Hook<bool()> forceVeravaBopStage{"EnchantressLinks.forceVeravaBopStage", LinkOwner::kBosses};
};
Hooks& Get();

} // namespace EnchantressLinks
