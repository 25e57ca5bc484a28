#pragma once
// Cutting dirt out of a level: a circle or a box in world units, with a filter of dirt set IDs.
// The order is fixed: divide the hit blocks, cut the hit cells, fix the texture of the quarters
// that stay, then clear the slivers left isolated and redraw the borders around the dig.
// Spiky dirt cut on screen warns the stage's spikes; in a vault a dig of moving dirt redraws past
// its level. The hero's own rules (hard dirt buffs) are the digger's.
#include <vector>

#include "engine/core/Math.hpp"

class DiggableTile;
class ITerrainLevel;

struct DigShape {
    enum class Kind { CIRCLE, BOX };
    Kind kind = Kind::CIRCLE;
    engine::Vec2 center;        // world position
    float radius = 0.0f;        // circle
    engine::Vec2 halfSize;      // box

    static DigShape Circle(engine::Vec2 c, float r) { return {Kind::CIRCLE, c, r, {}}; }
    static DigShape Box(engine::Vec2 c, engine::Vec2 half) { return {Kind::BOX, c, 0.0f, half}; }
};

struct DigResult {
    int cellsCut = 0;
    bool cutSpikyCell = false;    // a spiky cell that is not a slope was cut
    bool onlyMovingSets = false;  // every set cut was a moving body's
};

namespace TerrainDig {

inline constexpr int kAnySet = 0x1FF;

// True when a dig with this set filter may cut the cell.
bool MayCut(const DiggableTile& tile, int setFilter);
// The cells the shape covers (cell centre inside), rows top to bottom, each row left to right;
// rows outside the level reach the chained levels.
std::vector<DiggableTile*> CellsIn(ITerrainLevel& level, const DigShape& shape);
DigResult Dig(ITerrainLevel& level, const DigShape& shape, int setFilter = kAnySet);

} // namespace TerrainDig
