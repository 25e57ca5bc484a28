/*
 * Provides the plain terrain digs that the digBox and digBoxBy hooks start with, and holds the one
 * set of hooks the hazards share.
 */
#include "terrain/hazards/HazardLinks.hpp"

#include "terrain/TerrainDig.hpp"

void HazardServices::DigBoxWithoutPuffs(ITerrainLevel& level, engine::Vec2 centre, engine::Vec2 size, uint32_t setMask, int)
{
    // Mask 0 is every set.
    TerrainDig::Dig(level, DigShape::Box(centre, size * 0.5f), setMask == 0 ? TerrainDig::kAnySet : static_cast<int>(setMask));
}

HazardServices::DigOutcome HazardServices::DigBoxByWithoutPuffs(ITerrainLevel& level, engine::Vec2 centre, engine::Vec2 size,
                                                                uint32_t setMask, int, engine::SceneObject&)
{
    const DigResult result =
        TerrainDig::Dig(level, DigShape::Box(centre, size * 0.5f), setMask == 0 ? TerrainDig::kAnySet : static_cast<int>(setMask));
    // The second field stays false here, so this dig never reports dirt it could not cut.
    return {result.cellsCut > 0, false};
}

namespace HazardLinks {

namespace {
HazardServices s_Services;
}

HazardServices& Services() { return s_Services; }

// Assigns over the same object, so references from Services() stay valid.
void Reset() { s_Services = HazardServices{}; }

} // namespace HazardLinks
