#pragma once
// Small drawing helpers the placeholder painters share (shapes, creatures, props, objects, ground).
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Texture.hpp"

namespace engine::Placeholders::paint {

// FNV-1a of a name: a stable seed for its picture.
inline uint32_t NameHash(std::string_view s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Scatters the bits of x (a seed into a well-mixed value).
inline uint32_t Mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Each channel times f (below 1 darker), alpha kept.
inline Color Darker(Color c, float f) { return {math::Clamp01(c.r * f), math::Clamp01(c.g * f), math::Clamp01(c.b * f), c.a}; }
// t of the way to white, alpha kept.
inline Color Lighter(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }

inline bool InEllipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

// The distance from (px, py) to the segment from a to b.
inline float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0.0f ? math::Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// A picture laid out as a map of parts, one per pixel (0 clear, 1 body, 2 accent, 3 dark, 4 light),
// and the tones to paint them in: lit from the upper left, the far side in the shade tones.
struct PartTones {
    Color base, shade, accent, dark, light;
    float accentAway = 1.0f;   // the accent's factor on the far side
    float lightAway = 1.0f;    // the light part's
    bool outlined = false;     // a one-pixel edge of `outline` where a part meets clear
    Color outline;
};
inline constexpr float kShadeFrom = 0.55f;   // nx + ny past this is the side away from the light

inline void PaintParts(Image& img, const std::vector<uint8_t>& parts, const PartTones& t)
{
    auto at = [&](int x, int y) -> uint8_t {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return 0;
        return parts[static_cast<size_t>(y) * img.width + x];
    };
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t part = at(x, y);
            if (part == 0) continue;
            if (t.outlined && (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1))) {
                img.SetPixel(x, y, t.outline);
                continue;
            }
            const float nx = (x + 0.5f) / img.width * 2.0f - 1.0f, ny = (y + 0.5f) / img.height * 2.0f - 1.0f;
            const bool away = nx + ny > kShadeFrom;
            Color c;
            switch (part) {
            case 1: c = away ? t.shade : t.base; break;
            case 2: c = away ? Darker(t.accent, t.accentAway) : t.accent; break;
            case 3: c = t.dark; break;
            default: c = away ? Darker(t.light, t.lightAway) : t.light; break;
            }
            img.SetPixel(x, y, c);
        }
}

} // namespace engine::Placeholders::paint
