/*
 * Registers the sorting layers with the engine; the order of the list decides what is drawn over
 * what, so a new layer's place matters.
 */
#include "terrain/TerrainLayers.hpp"

#include "engine/render/SortingLayers.hpp"

void TerrainLayers::DefineGameSortingLayers()
{
    engine::SortingLayers::Define({std::string(kBackground), std::string(kDefault), std::string(kSolid),
                                   std::string(kWater), "Doors", std::string(kGems), std::string(kEffects), std::string(kForeground),
                                   std::string(kDebrisForeground), std::string(kIntroCutscene), std::string(kBossDefeatSequence)});
}
