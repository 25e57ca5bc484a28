#pragma once
// The running water the hero (and every ground detector) reads: the water tile of the stage's
// current level at a world point.
#include <optional>

#include "engine/core/Math.hpp"
#include "player/hero/links/GroundLinks.hpp"

class WaterTile;

namespace HeroWater {
// The current level's water tile at the point, any movement; none outside its grid or without a stage.
WaterTile* TileAt(engine::Vec2 worldPoint);
// The water that carries a body at the point: horizontal water, or a landing that leans one way.
std::optional<WaterFlow> Sample(engine::Vec2 worldPoint);
// Installs Sample as the ground detectors' water.
void Install();
} // namespace HeroWater
