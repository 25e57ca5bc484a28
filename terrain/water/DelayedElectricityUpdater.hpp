#pragma once
// Drives the electricity in water once per fixed step of the water theme: spreads the zaps
// registered since the last pass, redraws the queued tiles, switches their materials, then empties
// the shared queues (also when it is destroyed, so nothing outlives the stage).
#include <functional>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "terrain/TileGrid.hpp"

// One zap, registered for the next electricity pass.
struct ActiveElectricityData {
    engine::Vec3 position{};
    engine::Handle<TileGrid> tileGrid;
    Int2 sizeInTiles{};   // (0, 0): a point search
    TileGrid::ElectricityCallback reassignCallback;
    // The user the callback reaches; a user gone by the pass gets nothing.
    engine::Handle<engine::Component> user;
    bool hasUser = false;

    // Hands the tiles to the user when it still exists.
    void ReassignToUser(const WaterTileList& tiles) const;
};

class DelayedElectricityUpdater : public engine::Component {
public:
    using ACTIVE_ELECTRICITY_DATA = ActiveElectricityData;

protected:
    void OnFixedUpdate() override;
    void OnDestroy() override;
};
