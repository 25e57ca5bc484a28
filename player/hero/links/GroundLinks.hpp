#pragma once
// What the ground detectors read of things they stand on that later folders build: moving ground
// and flowing water (hittable objects are read through IDigDestructible). Those folders fill these in.
#include <cmath>
#include <functional>
#include <optional>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "terrain/moving/MovingProperty.hpp"

// Ground that moves (platforms, moving dirt, gears) is terrain's MovingProperty.

// Water in a level cell as the water pull reads it.
struct WaterFlow {
    enum class MOVEMENT : int32_t { Horizontal = 0, HorizontalAtEdge = 1, Vertical = 2, VerticalLanding = 3 };
    MOVEMENT movement = MOVEMENT::Horizontal;
    bool facingRight = true;
    bool fromFastWater = false;
    bool operator==(const WaterFlow&) const = default;
};

// The signed smallest turn from degrees b to degrees a, in (-180, 180]: -0.5 and 359.5 are both
// half a degree short of upright.
inline float SmallestAngleDifference(float a, float b)
{
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

namespace GroundLinks {
// The water at a world point (vertical landings already resolved), or none. Installed by the water
// tiles; without one there is no water anywhere.
using WaterSampler = std::function<std::optional<WaterFlow>(engine::Vec2 worldPoint)>;
void SetWaterSampler(WaterSampler sampler);
std::optional<WaterFlow> SampleWater(engine::Vec2 worldPoint);
} // namespace GroundLinks
