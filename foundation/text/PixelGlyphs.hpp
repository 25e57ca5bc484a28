#pragma once
// The generated glyph sheet of the sprite-glyph texts, drawn from data/text/pixel_glyphs.json. A
// character the file lacks (or a malformed file, logged once) gives an empty slot.
#include <string_view>
#include <vector>

#include "engine/render/Sprite.hpp"

namespace PixelGlyphs {
// One sprite per character of the set, in its order (UTF-8); nullptr where the file has no glyph.
std::vector<engine::SpritePtr> Sheet(std::string_view characters);
// Forgets the generated sprites (tests).
void Reset();
} // namespace PixelGlyphs
