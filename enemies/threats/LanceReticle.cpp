/*
 * Finds the height at which a lance must stop by walking down the column under it, through the
 * front tile grids and the registered blockers. UpdateTarget moves the reticle to the height
 * GetHighestSolidY answers, and that search also records in isBlockedBySolid whether a tile made
 * the stop. UpdateIsHittingSomething relies on that record, so it belongs after a search.
 * SetLowestY stores the floor that clamps a search from the view's top.
 */
#include "enemies/threats/LanceReticle.hpp"

#include <algorithm>

#include "enemies/threats/Lance.hpp"
#include "enemies/threats/LanceManager.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/LevelTracking.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/SmallLaser.hpp"

namespace {

struct GridAt {
    Level* level = nullptr;
    TileGrid* grid = nullptr;
};

// Both pointers stay null where no level covers the point. Callers test only the grid, since a
// grid is found only through a level.
GridAt GridAtPoint(float x, float y)
{
    GridAt at;
    at.level = TrackCurrentLevel::GetLevelAtPosition(engine::Vec2{x, y});
    at.grid = at.level ? at.level->FrontTileGrid() : nullptr;
    return at;
}

Int2 CellOf(const Level& level, float x, float y)
{
    const engine::Vec3 origin = level.GetObject().Position();
    return TileGrid::GridPositionFromPosition(engine::Vec2{x - origin.x, y - origin.y});
}

float CellTop(const Level& level, Int2 cell)
{
    return level.GetObject().Position().y + TileGrid::TopLeftAtGridPosition(cell).y;
}

// Takes centres and full widths, and touching edges count: centres 0 and 20 with widths 24 and 16
// meet at 12 and overlap.
bool SpansOverlap(float ax, float aw, float bx, float bw)
{
    return ax - aw / 2.0f <= bx + bw / 2.0f && bx - bw / 2.0f <= ax + aw / 2.0f;
}

} // namespace

float LanceReticle::LanceX() const
{
    return m_Lance ? m_Lance->GetObject().Position().x : GetObject().Position().x;
}

float LanceReticle::ScreenTopY() const
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->GetScreenTop() : GetObject().Position().y;
}

void LanceReticle::SetLowestY()
{
    const CameraController* camera = CameraController::Instance();
    lowestY = camera ? camera->GetScreenBottom() : GetObject().Position().y;
}

engine::Vec3 LanceReticle::GetPositionFromHeight(float y) const
{
    const float z = m_Lance ? m_Lance->GetObject().Position().z : GetObject().Position().z;
    return {LanceX(), y, z};
}

void LanceReticle::UpdateTarget(bool fromBelowCurrentPos)
{
    // Cleared first because the search can return without touching the flag when it finds no grid.
    IsHittingSomething = false;
    const float y = GetHighestSolidY(fromBelowCurrentPos);
    GetObject().SetPosition(GetPositionFromHeight(y));
}

bool LanceReticle::IsSolid(const TileGrid& tileGrid, Int2 cell)
{
    if (tileGrid.GetAutoTile(cell.x, cell.y)) return true;
    engine::SceneObject* generic = tileGrid.GetGenericTile(cell.x, cell.y);
    if (generic && !generic->GetComponent<SmallLaser>()) return true;
    return tileGrid.GetProperty(cell.x, cell.y, TileGrid::DESTROYS_WATER);
}

float LanceReticle::GetHighestSolidY(bool fromBelowCurrentPos)
{
    const float x = LanceX();
    const float top = ScreenTopY();
    const float start = fromBelowCurrentPos ? GetObject().Position().y : top + 16.0f;
    const GridAt first = GridAtPoint(x, start);
    if (!first.grid) return fromBelowCurrentPos ? start : top;
    Int2 block = CellOf(*first.level, x, start);
    // Clearing the low bit snaps to an even cell, the corner of a two-by-two block: 7 becomes 6, 6
    // stays.
    block.x -= block.x & 1;
    block.y -= block.y & 1;
    const float rowTop = CellTop(*first.level, block);
    for (int i = 0; i < kMaxRows; ++i) {
        // The extra unit puts the probe inside the row instead of on its edge: a rowTop of 160
        // probes 159, 143, 127. The level is looked up again for each row, as the column may cross
        // into another one.
        const float probeY = rowTop - kRowHeight * static_cast<float>(i) - 1.0f;
        const GridAt at = GridAtPoint(x, probeY);
        if (!at.grid) return fromBelowCurrentPos ? rowTop : top;
        const Int2 cell = CellOf(*at.level, x, probeY);
        // The cells on both sides count too, so a ledge beside the lance's centre stops it.
        const bool solid = IsSolid(*at.grid, {cell.x - 1, cell.y}) || IsSolid(*at.grid, cell) || IsSolid(*at.grid, {cell.x + 1, cell.y});
        const LanceManager::BlockLanceData* blocker = nullptr;
        for (const LanceManager::BlockLanceData& entry : LanceManager::blockLanceData) {
            const engine::SceneObject* obj = entry.blockingTransform.Get();
            if (!obj) continue;
            const engine::Vec3 p = obj->Position();
            if (probeY < p.y + entry.yOffset && SpansOverlap(p.x, entry.width, x, Lance::TipWidth)) {
                blocker = &entry;
                break;
            }
        }
        const float cellTop = CellTop(*at.level, cell);
        if (blocker || solid) {
            IsHittingSomething = true;
            isBlockedBySolid = solid;
            // A blocker wins over a tile found in the same row. Only a search from the view's top
            // is held at lowestY.
            const float result = blocker ? blocker->blockingTransform->Position().y + blocker->yOffset : cellTop;
            return fromBelowCurrentPos ? result : std::max(result, lowestY);
        }
        if (probeY < lowestY) {
            IsHittingSomething = false;
            isBlockedBySolid = false;
            return fromBelowCurrentPos ? cellTop : std::max(cellTop, lowestY);
        }
    }
    return top;
}

void LanceReticle::UpdateIsHittingSomething()
{
    // A tile stop stands as found; only blockers are checked again, since they can move or leave
    // their pose.
    if (isBlockedBySolid) return;
    const float x = LanceX();
    const float y = m_Lance ? m_Lance->GetObject().Position().y : GetObject().Position().y;
    bool held = false;
    for (const LanceManager::BlockLanceData& entry : LanceManager::blockLanceData) {
        const engine::SceneObject* obj = entry.blockingTransform.Get();
        if (!obj || !entry.blocksLances || !entry.blocksLances->IsInBlockPose()) continue;
        const float blockTop = obj->Position().y + entry.yOffset;
        // With a block top of 100, a lance at 98 to 102 is held.
        if (y >= blockTop - kHoldTolerance && y <= blockTop + kHoldTolerance &&
            SpansOverlap(obj->Position().x, entry.width, x, Lance::TipWidth)) {
            held = true;
            break;
        }
    }
    IsHittingSomething = held;
}
