#pragma once
// The colours a sprite's pixels hold, for checking that a palette covers a picture.
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "engine/render/Sprite.hpp"

namespace spritecolours {

using Rgb = std::tuple<int, int, int>;

inline Rgb ToRgb(engine::Color c)
{
    auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

// Every colour of the sprite's pixels that are not fully transparent.
inline std::set<Rgb> ColoursOf(const engine::Sprite& sprite)
{
    std::set<Rgb> out;
    const engine::Texture& t = *sprite.texture;
    const std::vector<uint8_t>& px = t.Pixels();
    for (int y = 0; y < static_cast<int>(sprite.rect.height); ++y) {
        for (int x = 0; x < static_cast<int>(sprite.rect.width); ++x) {
            const int tx = static_cast<int>(sprite.rect.x) + x;
            const int ty = t.Height() - 1 - (static_cast<int>(sprite.rect.y) + y);   // pixel rows run top down
            const size_t at = (static_cast<size_t>(ty) * static_cast<size_t>(t.Width()) + static_cast<size_t>(tx)) * 4;
            if (px[at + 3] == 0) continue;
            out.insert({px[at], px[at + 1], px[at + 2]});
        }
    }
    return out;
}

} // namespace spritecolours
