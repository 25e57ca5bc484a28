/*
 * Sorts each visible water tile into one edge case from its movement and the cells around it, then
 * places the matching picture and sprays. FillWaterEffects is the entry point: it first gives back
 * pictures whose cells left the view or lost their edge, then rebuilds the grid's list from the
 * current tiles, reusing the picture a cell still holds. The cell's m_WaterEffect and the effect's
 * own xT and yT must agree, since the next call finds the picture through them. Timing comes from
 * the level step, jitter from the cosmetic generator.
 */
#include "terrain/water/WaterEffect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteRenderer.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterEffects.hpp"
#include "terrain/water/WaterStageLink.hpp"
#include "terrain/water/WaterTile.hpp"

namespace {

constexpr float kCell = 8.0f;
constexpr float kFallLift = 6.0f;
constexpr int kWallSprayEvery = 16;
constexpr int kBottomSprayEvery = 9;
constexpr int kFrontSprayEvery = 4;
constexpr int kSprayMin = -3;
constexpr int kSprayMax = 2;
constexpr float kWallSprayDrop = 3.0f;
constexpr std::string_view kSinglePrefix = "Single";

using Effect = WaterEffect::Effect;
using Movement = WaterTile::Movement;

// A wall here is an auto or diggable tile, a cell that blocks or destroys water, or a generic tile
// whose name begins with "Single"; rfind from position 0 can match only at the start.
bool IsWallForEffects(const TileGrid& grid, int x, int y)
{
    if (grid.GetAutoTile(x, y) || grid.GetDiggableTile(x, y, false)) return true;
    if (grid.GetProperty(x, y, TileGrid::BLOCKS_WATER) || grid.GetProperty(x, y, TileGrid::DESTROYS_WATER)) return true;
    const engine::SceneObject* solid = grid.GetGenericTile(x, y);
    return solid && solid->Name().rfind(kSinglePrefix, 0) == 0;
}

bool Mirror() { return WaterEffects::Cosmetic().Next(0, 2) == 0; }
// Whole offsets from -3 to 2: Next leaves out its upper bound, hence the + 1.
float Spray() { return static_cast<float>(WaterEffects::Cosmetic().Next(kSprayMin, kSprayMax + 1)); }

const WaterTileSet& Set()
{
    const WaterTileSet* set = WaterStageLink::Current().TileSet();
    return set ? *set : WaterTileSet::Placeholder();
}

void ShowFrame(engine::SceneObject& object, const WaterTileSet::Sequence* sequence, int x)
{
    engine::SpriteRenderer* r = object.GetComponent<engine::SpriteRenderer>();
    if (!r) return;
    if (!sequence || sequence->empty()) {
        r->SetSprite(nullptr);
        return;
    }
    const int n = static_cast<int>(sequence->size());
    const int l = WaterStageLink::Current().LevelStep();
    // A frame holds for four level steps, and x * x puts neighbouring columns out of phase. At
    // step 10 with 4 frames, column 3 shows (9 + 2) % 4 = 3 and column 4 shows (16 + 2) % 4 = 2.
    r->SetSprite((*sequence)[static_cast<size_t>((x * x + l / 4) % n)]);
}

} // namespace

Effect WaterEffect::GetEffectType(int x, int y, const TileGrid& grid)
{
    const WaterTile* t = grid.GetWaterTileWithinLevel(x, y);
    if (!t) return Effect::None;
    if (t->m_Movement == Movement::VerticalLanding) return Effect::Fall;
    // Tested before the corners, so an edge tile above a water-destroying cell sprays instead of
    // getting a corner picture.
    if ((t->m_Movement == Movement::HorizontalAtEdge || t->m_Movement == Movement::Vertical) &&
        grid.GetProperty(x, y + 1, TileGrid::DESTROYS_WATER)) {
        return Effect::DestroyBottom;
    }
    if (t->m_Movement == Movement::HorizontalAtEdge) {
        // Column 0 has no left neighbour to ask and counts as a left corner.
        return x < 1 || !grid.GetWaterTile(x - 1, y) ? Effect::CornerLeft : Effect::CornerRight;
    }
    if (t->m_Movement == Movement::Horizontal && x >= 1 && x < grid.Width()) {
        // With walls on both sides the right one wins.
        if (IsWallForEffects(grid, x + 1, y)) return Effect::WallRight;
        if (IsWallForEffects(grid, x - 1, y)) return Effect::WallLeft;
    }
    return Effect::None;
}

const WaterTileSet::Sequence* WaterEffect::GetEffectAnim(Effect effect, const WaterTileSet& set)
{
    switch (effect) {
    case Effect::Fall: return &set.m_FallEffect;
    case Effect::WallRight:
    case Effect::WallLeft: return &set.m_WallEffect;
    case Effect::CornerRight:
    case Effect::CornerLeft: return &set.m_CornerEffect;
    default: return nullptr;
    }
}

void WaterEffect::SplashAgainstWall(TileGrid& grid, engine::Vec2 p, Effect effect)
{
    if (effect != Effect::WallRight && effect != Effect::WallLeft) return;
    // The wall tiles spray together, on steps 0, 16, 32 and so on.
    if (WaterStageLink::Current().LevelStep() % kWallSprayEvery != 0) return;
    const float shift = effect == Effect::WallRight ? kCell : 0.0f;
    const engine::Vec3 at{p.x + Spray() + shift, p.y - kWallSprayDrop + Spray(), 0.0f};
    WaterEffects::Create(WaterEffects::kWaterEvaporate, 0, at, &grid.GetObject(), Mirror());
}

void WaterEffect::SplashAtBottom(TileGrid& grid, engine::Vec2 p, Effect effect)
{
    if (effect != Effect::DestroyBottom) return;
    if (WaterStageLink::Current().LevelStep() % kBottomSprayEvery != 0) return;
    const engine::Vec3 at{p.x + kCell / 2 + Spray(), p.y - kCell + Spray(), 0.0f};
    WaterEffects::Create(WaterEffects::kWaterEvaporate, 0, at, &grid.GetObject(), Mirror());
}

void WaterEffect::DoSplashEffectAtFront(TileGrid& grid, int x, int y, engine::Vec2 p)
{
    const WaterTile* t = grid.GetWaterTileWithinLevel(x, y);
    if (!t || !t->m_AtFront || WaterStageLink::Current().LevelStep() % kFrontSprayEvery != 0) return;
    // Variant 1 at the exact middle of the cell, 4 right and 4 down, without jitter.
    WaterEffects::Create(WaterEffects::kWaterEvaporate, 1, engine::Vec3{p.x + kCell / 2, p.y - kCell / 2, 0.0f},
                         &grid.GetObject(), Mirror());
}

void WaterEffect::FillWaterEffects(TileGrid& grid)
{
    const float levelY = grid.GetObject().Position().y;
    // Rows count downwards: with the grid at y = 100, row 3 lies at 76.
    auto cellY = [levelY](int y) { return levelY - kCell * static_cast<float>(y); };
    // Runs backwards so that erasing the entry at i leaves the indices still to visit in place.
    for (size_t i = grid.m_WaterEffects.size(); i-- > 0;) {
        WaterEffect* e = grid.m_WaterEffects[i];
        if (!e) continue;
        const int x = e->xT;
        const int y = e->yT;
        const Effect t = GetEffectType(x, y, grid);
        // DestroyBottom only sprays, so it has no picture to keep.
        if (!WaterStageLink::IsInCameraView(cellY(y)) || t == Effect::None || t == Effect::DestroyBottom) {
            if (WaterEffect* held = grid.GetTile(x, y).m_WaterEffect; held && grid.IsInside(x, y)) {
                grid.m_WaterEffects.erase(std::remove(grid.m_WaterEffects.begin(), grid.m_WaterEffects.end(), held),
                                          grid.m_WaterEffects.end());
                grid.SetCellWaterEffect(x, y, nullptr);
                WaterEffects::Release(held->GetObject());
            }
        }
    }
    // Pictures still in use stay reachable through their cells, and the loop below lists them
    // again.
    grid.m_WaterEffects.clear();

    const WaterTileSet& set = Set();
    // A copy, so the walk stays valid if the grid's own list changes meanwhile.
    const std::vector<WaterTile*> tiles = grid.m_WaterTiles;
    for (WaterTile* tile : tiles) {
        if (!tile || !tile->IsLive() || !WaterStageLink::IsInCameraView(tile->WorldY())) continue;
        const int x = tile->xT;
        const int y = tile->yT;
        const engine::Vec2 p{kCell * static_cast<float>(x), -kCell * static_cast<float>(y)};
        const Effect t = GetEffectType(x, y, grid);
        SplashAgainstWall(grid, p, t);
        SplashAtBottom(grid, p, t);
        DoSplashEffectAtFront(grid, x, y, p);
        if (t == Effect::None || t == Effect::DestroyBottom || !grid.IsInside(x, y)) continue;
        WaterEffect* effect = grid.GetTile(x, y).m_WaterEffect;
        if (!effect) {
            engine::SceneObject* object = WaterEffects::Create(WaterEffects::kWaterEffect, 0, engine::Vec3{p.x, p.y, 0.0f}, &grid.GetObject());
            if (!object) continue;
            effect = object->GetComponent<WaterEffect>();
            if (!effect) effect = &object->AddComponent<WaterEffect>();
        }
        grid.m_WaterEffects.push_back(effect);
        engine::SceneObject& object = effect->GetObject();
        engine::Vec2 at = p;
        bool mirrored = false;
        switch (t) {
        case Effect::Fall: at = {p.x, p.y + kFallLift}; break;
        case Effect::WallRight: at = {p.x + kCell, p.y}; break;
        case Effect::WallLeft: mirrored = true; break;
        case Effect::CornerRight: break;
        // The -1 scale flips the picture about its own position, so the flipped corner is placed
        // at the cell's right border: 32 instead of 24 for column 3.
        case Effect::CornerLeft: at = {p.x + kCell, p.y}; mirrored = true; break;
        default: break;
        }
        object.SetLocalPosition(at);
        object.SetLocalScale(engine::Vec3{mirrored ? -1.0f : 1.0f, 1.0f, 1.0f});
        ShowFrame(object, GetEffectAnim(t, set), x);
        // The next call reads these to know which cell to check.
        effect->xT = x;
        effect->yT = y;
        grid.SetCellWaterEffect(x, y, effect);
    }
}
