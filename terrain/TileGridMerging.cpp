// TileGrid: joining wall blocks into rectangles that draw and collide as one piece.
#include <vector>

#include "engine/physics/BoxCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"

namespace {
constexpr int kBlock = 2;   // cells per wall block side
}

void TileGrid::MergeTiles()
{
    auto takesPart = [&](int x, int y) -> const AutoTile* {
        if (!IsInside(x, y)) return nullptr;
        const AutoTile* t = GetAutoTileWithinLevel(x, y);
        return t && !t->m_BelongsToGroup && !t->m_Breakable ? t : nullptr;
    };
    std::vector<engine::Rect> rects;
    for (int y0 = 0; y0 < m_Height; y0 += kBlock) {
        for (int x0 = 0; x0 < m_Width; x0 += kBlock) {
            const AutoTile* start = takesPart(x0, y0);
            if (!start) continue;
            const AutoTilingSet* set = start->m_AutoTileSet;
            const int id = set ? set->m_Id : start->m_Id;
            auto qualifies = [&](int x, int y) {
                const AutoTile* t = takesPart(x, y);
                return t && (t->m_AutoTileSet ? t->m_AutoTileSet->m_Id : t->m_Id) == id;
            };
            auto columnQualifies = [&](int x, int top, int bottom) {
                for (int y = top; y <= bottom; y += kBlock) {
                    if (!qualifies(x, y)) return false;
                }
                return true;
            };
            auto rowQualifies = [&](int y, int left, int right) {
                for (int x = left; x <= right; x += kBlock) {
                    if (!qualifies(x, y)) return false;
                }
                return true;
            };
            int xs = x0;
            int ys = y0;
            while (columnQualifies(xs + kBlock, y0, ys + kBlock) && rowQualifies(ys + kBlock, x0, xs + kBlock)) {
                xs += kBlock;
                ys += kBlock;
            }
            int xh = xs;
            while (columnQualifies(xh + kBlock, y0, ys)) xh += kBlock;
            int yv = ys;
            while (rowQualifies(yv + kBlock, x0, xs)) yv += kBlock;
            const bool wide = xh - x0 > yv - y0;   // a tie goes down
            const int x1 = wide ? xh : xs;
            const int y1 = wide ? ys : yv;
            for (int y = y0; y <= y1 + 1; ++y) {
                for (int x = x0; x <= x1 + 1; ++x) {
                    if (AutoTile* t = IsInside(x, y) ? GetAutoTileWithinLevel(x, y) : nullptr) t->m_BelongsToGroup = true;
                }
            }
            const engine::Rect rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + kBlock),
                                    static_cast<float>(y1 - y0 + kBlock)};
            rects.push_back(rect);
            if (m_TerrainLevel) m_TerrainLevel->AddMergedTileGroup(rect, set);
        }
    }
    for (const engine::Rect& r : rects) {
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                AutoTile* t = GetAutoTileWithinLevel(x, y);
                engine::SceneObject* go = t ? t->m_GameObject.Get() : nullptr;
                if (!go) continue;
                if (auto* collider = go->GetComponent<engine::BoxCollider>()) collider->SetEnabled(false);
                if (auto* renderer = go->GetComponentInChildren<engine::MeshRenderer>(true)) {
                    engine::Destroy(&renderer->GetObject());
                    t->m_MeshRenderer = nullptr;
                }
            }
        }
    }
}
