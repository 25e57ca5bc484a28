#pragma once
// A terrain dig that frees the pickups lying in the dirt it cuts. Diggers of item-bearing dirt
// go through here until the terrain hands its dug cells' pickups over by itself.
#include "terrain/TerrainDig.hpp"

class ITerrainLevel;

namespace PickupDig {
// TerrainDig::Dig, then FreeFromDirt on every pickup one of whose cells was cut.
DigResult Dig(ITerrainLevel& level, const DigShape& shape, int setFilter = TerrainDig::kAnySet);
} // namespace PickupDig
