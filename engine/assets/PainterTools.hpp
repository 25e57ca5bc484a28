#pragma once
// Small drawing helpers the placeholder painters share (shapes, creatures, props, objects, ground).
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"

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

} // namespace engine::Placeholders::paint
