#pragma once
// Generated art for names that have no picture yet: each name gets its own colour and pattern, and
// each animation frame shows its index, so everything draws something recognisable.
#include <string_view>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"

namespace engine::Placeholders {
// A stable colour for a name.
Color ColorFor(std::string_view name);
// frameIndex < 0 draws no digits. A description with a shape, outline or shade draws that shape
// (transparent around it, lit from the upper left) and no digits.
Image MakeImage(std::string_view name, const PlaceholderDesc& desc, int frameIndex = -1);
// Packed into the shared placeholder atlas (see SpriteAtlas).
SpritePtr MakeSprite(std::string_view name, const PlaceholderDesc& desc, int frameIndex = -1);
// Tiling dirt (256 x 256) and wall (128 x 128) textures; variant picks a tone. Repeat-wrapped and
// seamless across their edges.
TexturePtr MakeDirtTexture(int variant = 0);
TexturePtr MakeWallTexture(int variant = 0);
// Draws the digits of value in 3x5 pixel glyphs at (x, y) from the top-left, each pixel scale wide.
void DrawNumber(Image& image, int value, int x, int y, int scale, Color color);
} // namespace engine::Placeholders
