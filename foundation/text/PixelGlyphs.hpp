#pragma once
// The generated glyph sheet of the sprite-glyph texts, drawn from data/text/pixel_glyphs.json. A
// character the file lacks (or a malformed file, logged once) gives an empty slot.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.hpp"

namespace PixelGlyphs {
// One sprite per character of the set, in its order (UTF-8); nullptr where the file has no glyph.
std::vector<engine::SpritePtr> Sheet(std::string_view characters);
// The sheet a glyph text draws its set with: sprites is filled from Sheet when empty; a sheet
// shorter than the set is logged once (reported) under owner. Then glyph(index, character, sprite)
// for every character of the set, sprite nullptr where the sheet has none.
void IndexSheet(std::string_view characters, std::vector<engine::SpritePtr>& sprites, std::string_view owner,
                bool& reported, const std::function<void(int, char32_t, const engine::Sprite*)>& glyph);
// Forgets the generated sprites (tests).
void Reset();
} // namespace PixelGlyphs
