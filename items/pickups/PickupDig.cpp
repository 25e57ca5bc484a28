#include "items/pickups/PickupDig.hpp"

#include <algorithm>
#include <vector>

#include "items/pickups/Collectible.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TileGrid.hpp"

namespace PickupDig {

DigResult Dig(ITerrainLevel& level, const DigShape& shape, int setFilter)
{
    struct Buried {
        engine::Handle<Collectible> pickup;
        const DiggableTile* tile = nullptr;   // owned by the level for its whole life
        TileGrid* grid = nullptr;
        int x = 0;
        int y = 0;
    };
    std::vector<Buried> buried;
    for (DiggableTile* tile : TerrainDig::CellsIn(level, shape)) {
        if (!tile->m_CollectibleInside || !TerrainDig::MayCut(*tile, setFilter)) continue;
        buried.push_back({engine::Handle<Collectible>(tile->m_CollectibleInside), tile, tile->m_TileGrid, tile->xT, tile->yT});
    }
    const DigResult result = TerrainDig::Dig(level, shape, setFilter);
    std::vector<Collectible*> freed;
    for (const Buried& b : buried) {
        Collectible* pickup = b.pickup.Get();
        // Cut: the cell holds no dirt now, or a new slope in place of the old cell.
        if (!pickup || !b.grid || b.grid->GetDiggableTile(b.x, b.y, true) == b.tile) continue;
        if (std::find(freed.begin(), freed.end(), pickup) != freed.end()) continue;
        freed.push_back(pickup);
        pickup->FreeFromDirt();
    }
    return result;
}

} // namespace PickupDig
