/*
 * Turns a world point into the water flow that acts there. TileAt finds the tile in the current
 * level's front grid, Sample reduces it to a WaterFlow, and Install hands Sample to GroundLinks,
 * so detectors get their water without knowing the level or its tiles.
 */
#include "player/hero/sensing/HeroWater.hpp"

#include <cmath>

#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterSource.hpp"
#include "terrain/water/WaterTile.hpp"

namespace HeroWater {

namespace {
constexpr float kCellUnits = 8.0f;
} // namespace

WaterTile* TileAt(engine::Vec2 worldPoint)
{
    StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    const TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (!grid) return nullptr;
    const engine::Vec3 origin = level->GetObject().Position();
    // Rows count downwards from the level's origin, hence the swapped y. Floor keeps points left
    // of or above the origin outside: -3 units gives cell -1, where a plain cast would give 0.
    const int xT = static_cast<int>(std::floor((worldPoint.x - origin.x) / kCellUnits));
    const int yT = static_cast<int>(std::floor((origin.y - worldPoint.y) / kCellUnits));
    if (!grid->IsInside(xT, yT)) return nullptr;
    return grid->GetWaterTileWithinLevel(xT, yT);
}

std::optional<WaterFlow> Sample(engine::Vec2 worldPoint)
{
    WaterTile* tile = TileAt(worldPoint);
    if (!tile || tile->IsVertical()) return std::nullopt;
    if (tile->m_Movement == WaterTile::Movement::VerticalLanding) {
        // A landing carries the body the way most of its two neighbours flow.
        const auto [left, right] = tile->GetVerticalLandingNeighbours();
        int sum = 0;
        for (const WaterTile* n : {left, right}) {
            if (n) sum += n->m_FacingRight ? 1 : -1;
        }
        // Zero means no neighbour, or two that flow apart; a single right-flowing one gives 1. The
        // result is also written to the tile itself.
        if (sum == 0) return std::nullopt;
        tile->m_FacingRight = sum > 0;
    }
    WaterFlow flow;
    flow.movement = static_cast<WaterFlow::MOVEMENT>(tile->m_Movement);
    flow.facingRight = tile->m_FacingRight;
    const WaterSource* source = tile->m_WaterSource.Get();
    flow.fromFastWater = source && source->m_FastWater;
    return flow;
}

void Install() { GroundLinks::SetWaterSampler(Sample); }

} // namespace HeroWater
