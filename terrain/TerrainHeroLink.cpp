#include "terrain/TerrainHeroLink.hpp"

namespace TerrainHeroLink {

TerrainHeroServices& Services()
{
    static TerrainHeroServices services;
    return services;
}

void Reset() { Services() = TerrainHeroServices{}; }
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (Services(), true);

} // namespace TerrainHeroLink
