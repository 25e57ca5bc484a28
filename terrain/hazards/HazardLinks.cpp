#include "terrain/hazards/HazardLinks.hpp"

#include "terrain/TerrainDig.hpp"

void HazardServices::DigBoxWithoutPuffs(ITerrainLevel& level, engine::Vec2 centre, engine::Vec2 size, uint32_t setMask, int)
{
    TerrainDig::Dig(level, DigShape::Box(centre, size * 0.5f), static_cast<int>(setMask));
}

namespace HazardLinks {

namespace {
HazardServices s_Services;
}

HazardServices& Services() { return s_Services; }

void Reset() { s_Services = HazardServices{}; }

} // namespace HazardLinks
