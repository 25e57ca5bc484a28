/*
 * Goes through the grid's cells, gives back the overlays of unmarked ones and places or reuses one
 * in each marked cell, with a middle or edge picture chosen from the marks to its left and right.
 * A mark is the current stage step stored in m_FillWaterValue, so cells must be marked before this
 * call in the same step, and old marks lapse by themselves.
 */
#include "terrain/water/WaterOverlay.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterEffects.hpp"
#include "terrain/water/WaterStageLink.hpp"
#include "terrain/water/WaterTile.hpp"
#include "terrain/water/WaterTileSet.hpp"

namespace {

constexpr float kCell = 8.0f;

bool Blocks(const TileGrid& grid, int x, int y)
{
    return grid.GetAutoTile(x, y) || grid.GetDiggableTile(x, y, false) || grid.GetProperty(x, y, TileGrid::BLOCKS_WATER);
}

bool HoldsHorizontal(const TileGrid& grid, int x, int y)
{
    const WaterTile* t = grid.GetWaterTileWithinLevel(x, y);
    return t && t->m_Movement == WaterTile::Movement::Horizontal;
}

} // namespace

void WaterOverlay::FillWaterOverlays(TileGrid& grid)
{
    IWaterStage& stage = WaterStageLink::Current();
    const int s = stage.StageStep();
    const int l = stage.LevelStep();
    const WaterTileSet& set = stage.TileSet() ? *stage.TileSet() : WaterTileSet::Placeholder();
    const int w = grid.Width();
    auto marked = [&](int x, int y) { return grid.GetTile(x, y).m_FillWaterValue == s; };
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < grid.Height(); ++y) {
            WaterOverlay* overlay = grid.GetTile(x, y).m_WaterOverlay;
            if (!marked(x, y)) {
                if (overlay) {
                    // The cell lets go first, so it does not point to a piece that the pool may
                    // hand out elsewhere.
                    grid.SetCellWaterOverlay(x, y, nullptr);
                    WaterEffects::Release(overlay->GetObject());
                }
                continue;
            }
            const engine::Vec2 p{kCell * static_cast<float>(x), -kCell * static_cast<float>(y)};
            if (!overlay) {
                engine::SceneObject* object = WaterEffects::Create(WaterEffects::kWaterOverlay, 0, engine::Vec3{p.x, p.y, 0.0f}, &grid.GetObject());
                if (!object) continue;
                overlay = object->GetComponent<WaterOverlay>();
                if (!overlay) overlay = &object->AddComponent<WaterOverlay>();
            }
            const WaterTileSet::Sequence* sequence = &set.m_SplashMiddle;
            engine::Vec2 at = p;
            bool mirrored = false;
            // With cells 3 to 5 marked, 5 is the right end, 4 the middle and 3 the left end. A
            // lone cell takes this branch too, unless it lies in the last column.
            if (x < w - 1 && !marked(x + 1, y)) {
                // Right end
                const bool keepMiddle = x >= 1 && HoldsHorizontal(grid, x, y) && Blocks(grid, x + 1, y);
                // Flat water that runs up against a blocking tile keeps the middle picture, so the
                // surface meets the wall without an edge.
                if (!keepMiddle) sequence = &set.m_SplashEdge;
            } else if (x == 0 || marked(x - 1, y)) {
                // Middle
            } else {
                // Left end
                at = {p.x + kCell, p.y};
                mirrored = true;
                const bool keepMiddle = HoldsHorizontal(grid, x, y) && Blocks(grid, x - 1, y);
                if (!keepMiddle) sequence = &set.m_SplashEdge;
            }
            engine::SceneObject& object = overlay->GetObject();
            object.SetLocalPosition(at);
            object.SetLocalScale(engine::Vec3{mirrored ? -1.0f : 1.0f, 1.0f, 1.0f});
            if (engine::SpriteRenderer* r = object.GetComponent<engine::SpriteRenderer>(); r && !sequence->empty()) {
                const int n = static_cast<int>(sequence->size());
                // The frame changes every four level steps: at step 8 with 6 frames, column 5
                // shows (25 + 2) % 6 = 3.
                r->SetSprite((*sequence)[static_cast<size_t>((x * x + l / 4) % n)]);
            }
            overlay->xT = x;
            overlay->yT = y;
            grid.SetCellWaterOverlay(x, y, overlay);
        }
    }
}
