/*
 * Hands out one shared hook table, built on the first call.
 */
#include "levelgen/BlockChallengeLevelLinks.hpp"

namespace BlockChallengeLevelLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

} // namespace BlockChallengeLevelLinks
