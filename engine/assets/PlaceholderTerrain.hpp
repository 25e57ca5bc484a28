#pragma once
// Generated ground art: tiling dirt and stone textures from a palette, and the pieces drawn over
// them (dug-edge rims, stone bevels, cracked slabs, grain, calm backdrops) from a description's
// TerrainLook. Every picture wraps or stays inside its own square; none knows what it is used for.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/Texture.hpp"

namespace engine::Placeholders {

// body: the ground's own tone; shade: clods and the bevel's dark side; outline: mortar, cracks and
// the darkest edge; light: pebbles and lit rims; accent: roots.
struct GroundPalette {
    Color body, shade, outline, light, accent;
    bool cracked = false;   // stone: many blocks cracked, for walls that break
};

// Today's tones, one per variant, when no palette is described.
GroundPalette DefaultDirtPalette(int variant);
GroundPalette DefaultWallPalette(int variant);
// The described colours (color, shade, outline, light, accent) over the fallback's.
GroundPalette PaletteOf(const PlaceholderDesc& desc, const GroundPalette& fallback);

constexpr int kDirtTextureSize = 256;
constexpr int kWallTextureSize = 128;
// Dirt with clods, pebbles and roots; stone blocks in running bond with mortar and bevels. Both wrap.
Image PaintDirt(const GroundPalette& palette, uint32_t seed);
Image PaintStone(const GroundPalette& palette, uint32_t seed);
TexturePtr MakeDirtTexture(const GroundPalette& palette, uint32_t seed, std::string name);
TexturePtr MakeWallTexture(const GroundPalette& palette, uint32_t seed, std::string name);

// A stable seed for a picture's name.
uint32_t GroundSeed(std::string_view name);

// A piece by desc.terrain (its size, colours and open sides); the seed comes from the name.
Image MakeTerrainImage(std::string_view name, const PlaceholderDesc& desc);

} // namespace engine::Placeholders
