#include "terrain/TerrainHeroLink.hpp"

namespace TerrainHeroLink {

TerrainHeroServices& Services()
{
    static TerrainHeroServices services;
    return services;
}

void Reset() { Services() = TerrainHeroServices{}; }

} // namespace TerrainHeroLink
