#pragma once
// The edge pictures of a grid's water (falls, splashes against walls, corners) and its sprays,
// kept one pooled object per cell and refreshed once per fixed step on the first rendered frame.
#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "terrain/water/WaterTileSet.hpp"

class TileGrid;

class WaterEffect : public engine::Component {
public:
    enum class Effect : int32_t { Fall = 0, WallRight = 1, WallLeft = 2, CornerRight = 3, CornerLeft = 4, None = 5, DestroyBottom = 6 };

    static void FillWaterEffects(TileGrid& grid);
    static Effect GetEffectType(int x, int y, const TileGrid& grid);
    static const WaterTileSet::Sequence* GetEffectAnim(Effect effect, const WaterTileSet& set);
    // Sprays, at the cell's top-left corner p in the grid's space.
    static void SplashAgainstWall(TileGrid& grid, engine::Vec2 p, Effect effect);
    static void SplashAtBottom(TileGrid& grid, engine::Vec2 p, Effect effect);
    static void DoSplashEffectAtFront(TileGrid& grid, int x, int y, engine::Vec2 p);

    int xT = 0;
    int yT = 0;
};
