#pragma once
// How a generated ground picture is drawn: the kind of piece, which of its sides face the open, and
// the palette's extra tones (the body, shade and outline tones are the description's own colours).
#include <cstdint>

#include "engine/core/Math.hpp"

namespace engine {

// NONE: not a ground picture. RIM: the lip of a dug edge (lit where it faces up, dark underneath),
// transparent elsewhere. TRIM: the bevel of a stone edge, transparent elsewhere. SLAB and PEBBLE: a
// whole cracked stone. GRAIN: a few clods, pebbles and a root on a clear ground. BACKDROP: a calm,
// tiling rock face for behind the playfield. WATER: a cell of a stream, its surfaces on the open
// sides (a lit crest on top and left, the dark edge on bottom and right), streaks flowing along it by
// phase: downwards when only left or right is open, else to the right. It is drawn in the
// description's five colours and nothing else, so a palette swap reaches every pixel.
enum class TerrainPiece { NONE, RIM, TRIM, SLAB, PEBBLE, GRAIN, BACKDROP, WATER };

namespace TerrainSide {
constexpr uint8_t TOP = 1, BOTTOM = 2, LEFT = 4, RIGHT = 8;
}
namespace TerrainCorner {
constexpr uint8_t TOP_LEFT = 1, TOP_RIGHT = 2, BOTTOM_LEFT = 4, BOTTOM_RIGHT = 8;
}
// The open half of a slope: above the line from the top-left to the bottom-right corner (TOP), or
// below the line from the top-right to the bottom-left corner (BOTTOM).
enum class TerrainSlope { NONE, TOP, BOTTOM };

struct TerrainLook {
    TerrainPiece piece = TerrainPiece::NONE;
    uint8_t open = 0;      // TerrainSide bits
    uint8_t corners = 0;   // TerrainCorner bits: corners notched by the open
    TerrainSlope slope = TerrainSlope::NONE;
    bool cracked = false;
    bool hasLight = false;    // the lit tone (rims, bevels, pebbles); otherwise a light tone of the colour
    Color light;
    bool hasAccent = false;   // a third tone (roots in dirt, moss); otherwise a warm dark tone of the colour
    Color accent;
};

} // namespace engine
