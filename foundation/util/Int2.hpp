/*
 * Holds two plain value types whose operations return new values and work component by component,
 * usable in constant expressions.
 */
#pragma once
// Integer 2D vector and an axis-aligned 3D box, shared by the extension functions and their callers.
#include "engine/core/Math.hpp"

struct Int2 {
    int x = 0;
    int y = 0;
    constexpr Int2() = default;
    constexpr Int2(int x_, int y_) : x(x_), y(y_) {}
    constexpr Int2 operator+(Int2 o) const { return {x + o.x, y + o.y}; }
    constexpr Int2 operator-(Int2 o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const Int2&) const = default;
};

// Kept as two corners, and nothing orders them: a negative size puts min above max. Centre 10 and
// size 4 on an axis give 8 and 12.
struct Bounds {
    engine::Vec3 min;
    engine::Vec3 max;
    static constexpr Bounds FromCenterSize(engine::Vec3 center, engine::Vec3 size)
    {
        const engine::Vec3 half{size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
        return {center - half, center + half};
    }
    constexpr engine::Vec3 Center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f}; }
    constexpr engine::Vec3 Size() const { return max - min; }
};
