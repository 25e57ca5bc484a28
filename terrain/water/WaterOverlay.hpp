#pragma once
// The water surface drawn over an object standing in water: one pooled piece per marked cell
// (cells marked with the current stage step), with ends where the marked run stops.
#include "engine/core/Object.hpp"

class TileGrid;

class WaterOverlay : public engine::Component {
public:
    static void FillWaterOverlays(TileGrid& grid);

    int xT = 0;
    int yT = 0;
};
