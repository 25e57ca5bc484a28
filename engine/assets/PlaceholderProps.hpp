#pragma once
// Generated pictures of the level's furniture and hazards: spike rows, rocks, blocks, reeds, planks,
// belts with rollers, beams, lenses, levers, wheels, bubbles, hatches, mines, cells, lump piles,
// nests, orbs, holes, shots, bolts, drums in their housings and cracked breakable stone. Each is a body in the description's colour (two-toned, lit
// from the upper left), parts in its accent (gems in a rock, a block's mark, a lens's glow) and dark
// and light details, transparent around. desc.phase moves what moves: it turns a wheel and a belt's
// rollers and a drum, sways reeds, flickers a beam, swings a lever and blinks a mine.
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/Texture.hpp"

namespace engine::Placeholders {
bool IsPropShape(PlaceholderShape shape);
Image MakePropImage(std::string_view name, const PlaceholderDesc& desc);
} // namespace engine::Placeholders
