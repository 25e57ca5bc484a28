/*
 * Hands a zap's tiles to its user and runs the shared electricity passes in order.
 */
#include "terrain/water/DelayedElectricityUpdater.hpp"

#include "foundation/links/StageLink.hpp"

void ActiveElectricityData::ReassignToUser(const WaterTileList& tiles) const
{
    if (!reassignCallback) return;
    if (hasUser) {
        const engine::Component* u = user.Get();
        if (!u || u->IsDestroyed()) return;
    }
    reassignCallback(tiles);
}

void DelayedElectricityUpdater::OnFixedUpdate()
{
    if (StageLink::Theme() != ThemeId::WATER) return;
    // Goes first, because the tiles it switches on join the two queues that the next calls drain.
    TileGrid::ProcessElectricityData();
    TileGrid::DoDelayedUpdateWaterSprites();
    TileGrid::DoDelayedUpdateElectrifiedMaterials();
    TileGrid::CleanStaticElectricityData();
}

void DelayedElectricityUpdater::OnDestroy() { TileGrid::CleanStaticElectricityData(); }
