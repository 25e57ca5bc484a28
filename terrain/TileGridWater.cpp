// TileGrid: running water. Sources emit, tiles move one cell per water step, then every grid takes
// in the tiles falling from the grid above, keeps one tile per cell, closes small gaps and erases
// small torn-off fragments.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterEffect.hpp"
#include "terrain/water/WaterEffects.hpp"
#include "terrain/water/WaterOverlay.hpp"
#include "terrain/water/WaterSource.hpp"
#include "terrain/water/WaterStageLink.hpp"
#include "terrain/water/WaterTile.hpp"
#include "terrain/water/WaterTileSet.hpp"

namespace {

constexpr float kCell = 8.0f;
// Sources of levels other than the current one: paused this far below the camera, stopped for good
// this far above it.
constexpr float kSourcePauseBelow = 400.0f;
constexpr float kSourceStopAbove = 500.0f;
constexpr float kFarBelowCamera = 200.0f;   // tiles freeze and are culled past this
constexpr int kHorizontalGapLook = 3;
constexpr int kShortRunMax = 5;
constexpr int kVerticalGapLook = 3;
constexpr int kShortFallMax = 3;
constexpr int kDestroySpread = 2;

using Movement = WaterTile::Movement;

bool IsLive(const WaterTile* tile) { return tile && tile->IsLive(); }

// Which of two tiles meeting in one cell keeps it: true when the holder O keeps it.
bool HolderKeepsCell(const WaterTile& o, const WaterTile& t, int width)
{
    if (o.IsFastWater() && !t.IsFastWater()) return true;
    if (t.m_FromBubble && !o.m_FromBubble) return true;
    if (o.m_FromBubble && !t.m_FromBubble) return false;
    if (t.m_Movement == Movement::VerticalLanding && o.m_Movement == Movement::Horizontal) return false;
    if (t.m_Movement == Movement::Horizontal && o.m_Movement == Movement::VerticalLanding) return true;
    // Otherwise the holder keeps the cell when it heads toward the grid's middle.
    return (o.xT < width / 2) == o.m_FacingRight;
}

} // namespace

void TileGrid::SetCellWaterTile(int xT, int yT, WaterTile* tile)
{
    if (!IsInside(xT, yT) || (!tile && !WaterCellAt(xT, yT))) return;
    WaterCellFor(xT, yT).SetWaterTile(tile);
}

void TileGrid::ClearCellWaterTile(int xT, int yT)
{
    if (!IsInside(xT, yT) || m_WaterCells.empty()) return;
    m_WaterCells[IndexOf(xT, yT)].RemoveWaterTile();
}

void TileGrid::SetCellWaterEffect(int xT, int yT, WaterEffect* effect)
{
    if (!IsInside(xT, yT) || (!effect && !WaterCellAt(xT, yT))) return;
    WaterCellFor(xT, yT).m_WaterEffect = effect;
}

void TileGrid::SetCellWaterOverlay(int xT, int yT, WaterOverlay* overlay)
{
    if (!IsInside(xT, yT) || (!overlay && !WaterCellAt(xT, yT))) return;
    WaterCellFor(xT, yT).m_WaterOverlay = overlay;
}

void TileGrid::StepWaterEffects() { WaterEffect::FillWaterEffects(*this); }

void TileGrid::StepWaterOverlays() { WaterOverlay::FillWaterOverlays(*this); }

WaterTile* TileGrid::GetWaterTile(int xT, int yT) const
{
    bool outside = false;
    const TileGrid* grid = ChainedGrid(xT, yT, outside);
    const WaterCell* cell = grid ? grid->WaterCellAt(xT, yT) : nullptr;
    return cell && cell->m_HasWaterTile && IsLive(cell->m_WaterTile) ? cell->m_WaterTile : nullptr;
}

bool TileGrid::HasWaterTile(int xT, int yT) const { return GetWaterTile(xT, yT) != nullptr; }

WaterTile* TileGrid::GetWaterTileWithinLevel(int xT, int yT) const
{
    const WaterCell* cell = IsInside(xT, yT) ? WaterCellAt(xT, yT) : nullptr;
    return cell && IsLive(cell->m_WaterTile) ? cell->m_WaterTile : nullptr;
}

bool TileGrid::TryGetWaterTileWithinLevel(int xT, int yT, WaterTile*& tile) const
{
    tile = GetWaterTileWithinLevel(xT, yT);
    return tile != nullptr && WaterCellAt(xT, yT)->m_HasWaterTile;
}

void TileGrid::SetFillWaterValue(int xT, int yT, int value)
{
    if (!IsInside(xT, yT) || (value == 0 && !WaterCellAt(xT, yT))) return;
    WaterCellFor(xT, yT).m_FillWaterValue = value;
}

void TileGrid::AddWaterTile(WaterTile* tile)
{
    if (!tile) return;
    SetCellWaterTile(tile->xT, tile->yT, tile);
    m_WaterTiles.push_back(tile);
}

void TileGrid::RemoveWaterTile(int xT, int yT)
{
    WaterTile* tile = GetWaterTileWithinLevel(xT, yT);
    if (!tile) return;
    DestroyWaterTile(*tile);
}

void TileGrid::ForgetWaterTile(int xT, int yT, const WaterTile& tile)
{
    if (!IsInside(xT, yT) || m_WaterCells.empty()) return;
    WaterCell& cell = m_WaterCells[IndexOf(xT, yT)];
    if (cell.m_WaterTile == &tile) cell.RemoveWaterTile();
}

void TileGrid::DestroyWaterTile(WaterTile& tile)
{
    ForgetWaterTile(tile.xT, tile.yT, tile);
    m_WaterTiles.erase(std::remove(m_WaterTiles.begin(), m_WaterTiles.end(), &tile), m_WaterTiles.end());
    tile.m_TileGrid = nullptr;   // it no longer reaches back into this grid
    tile.m_Removed = true;
    engine::Destroy(&tile.GetObject());
}

void TileGrid::ReleaseWaterTiles()
{
    for (WaterTile* tile : m_WaterTiles) {
        if (tile) tile->m_TileGrid = nullptr;
    }
    m_WaterTiles.clear();
    m_WaterEffects.clear();
}

WaterTile* TileGrid::CreateWaterTileObject()
{
    const WaterTileSet* set = WaterStageLink::Current().TileSet();
    const std::string& name = set ? set->m_WaterTile : WaterTileSet::Placeholder().m_WaterTile;
    engine::SceneObject* object = engine::Templates::Has(name) ? engine::Templates::TryInstantiate(name, {}, &GetObject()) : nullptr;
    if (!object) {
        static bool s_Logged = false;
        if (!s_Logged) {
            s_Logged = true;
            engine::Log::Error("water tile template \"" + name + "\" is not registered; tiles are built bare");
        }
        object = &GetObject().CreateChild("water tile");
        object->AddComponent<engine::SpriteRenderer>();
    }
    WaterTile* tile = object->GetComponent<WaterTile>();
    if (!tile) tile = &object->AddComponent<WaterTile>();
    if (!tile->m_Sr) tile->m_Sr = object->GetComponent<engine::SpriteRenderer>();
    return tile;
}

void TileGrid::StepWaterTiles()
{
    IWaterStage& stage = WaterStageLink::Current();
    const ITerrainLevel* current = stage.CurrentLevel();
    std::vector<WaterTile*> newTiles;

    // Emission
    if (!(current && current->HasTunnelEntrance()) && GetObjectPtr()) {
        engine::SceneObject& levelObject = GetObject();
        const bool isCurrent = current && current == m_TerrainLevel;
        const engine::Vec3 origin = levelObject.Position();
        // Copied: a source switched off by a tile's birth must not shift the list under us.
        const std::vector<WaterSource*> sources = WaterSource::All();
        for (WaterSource* source : sources) {
            if (!source->IsActiveAndEnabled() || !source->GetObject().IsChildOf(&levelObject)) continue;
            if (source->m_StoppedAfterLeftBehind) continue;
            const engine::Vec3 p = source->GetObject().Position();
            if (!isCurrent) {
                if (WaterStageLink::IsBelowCamera(p.y, kSourcePauseBelow)) continue;
                if (WaterStageLink::IsAboveCamera(p.y, kSourceStopAbove)) {
                    source->m_StoppedAfterLeftBehind = true;
                    continue;
                }
            }
            const float lx = p.x - origin.x;
            const float ly = p.y - origin.y;
            const int c = static_cast<int>(std::floor(lx / kCell));
            const int r = static_cast<int>(std::floor((kCell - ly) / kCell));
            if (c < 0 || c >= m_Width || r < 0 || r >= m_Height) continue;
            WaterTile* tile = CreateWaterTileObject();
            if (!tile) continue;
            tile->Init(this, c, r - 1, source, source->m_FacingRight, source->m_Falling);
            newTiles.push_back(tile);
        }
    }

    for (WaterCell& cell : m_WaterCells) cell.RemoveWaterTile();

    // Move, newest first; tiles split off in this loop wait for the next step.
    const bool crowded = stage.TotalWaterTiles() > kMaxWaterTiles;
    for (size_t i = m_WaterTiles.size(); i-- > 0;) {
        WaterTile* tile = m_WaterTiles[i];
        if (!IsLive(tile)) continue;
        if (crowded && WaterStageLink::IsBelowCamera(tile->WorldY(), kFarBelowCamera)) continue;
        tile->Step();
    }

    for (WaterTile* tile : newTiles) {
        tile->FirstStep();
        tile->m_AtStart = true;
        RegisterWaterTileForUpdateSprite(tile);
        m_WaterTiles.push_back(tile);
    }
}

int TileGrid::RunWaterStep(const std::vector<TileGrid*>& grids)
{
    int total = 0;
    for (TileGrid* grid : grids) {
        if (!grid) continue;
        grid->StepWaterTiles();
        total += static_cast<int>(grid->m_WaterTiles.size());
    }
    for (TileGrid* grid : grids) {
        if (grid) grid->UpdateWaterTileGrid();
    }
    return total;
}

void TileGrid::UpdateWaterTileGrid()
{
    const int total = WaterStageLink::Current().TotalWaterTiles();
    const int quota = std::min(total - kMaxWaterTiles, kMaxCulledPerGrid);
    int culled = 0;
    for (WaterTile* tile : m_WaterTiles) {
        if (tile) tile->m_Doomed = true;
    }

    for (size_t i = m_WaterTiles.size(); i-- > 0;) {
        WaterTile* t = m_WaterTiles[i];
        if (!IsLive(t)) continue;
        if (culled < quota && total > kMaxWaterTiles && WaterStageLink::IsBelowCamera(t->WorldY(), kFarBelowCamera)) {
            ++culled;
        } else if (t->yT == m_Height && m_NextVerticalGrid) {
            // Passing down into the level below, shifted by the two levels' horizontal offset.
            TileGrid& next = *m_NextVerticalGrid;
            const int ownX = static_cast<int>(std::trunc(GetObject().Position().x));
            const int nextX = static_cast<int>(std::trunc(next.GetObject().Position().x));
            t->yT = 0;
            t->xT += (ownX - nextX) / static_cast<int>(kCell);
            t->m_TileGrid = &next;
            t->GetObject().SetParent(&next.GetObject(), true);
            next.AddWaterTile(t);
            t->m_Doomed = false;
            m_WaterTiles.erase(m_WaterTiles.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (!t->m_DestroyMe && IsInside(t->xT, t->yT)) {
            WaterCell& cell = WaterCellFor(t->xT, t->yT);
            WaterTile* o = cell.m_HasWaterTile && IsLive(cell.m_WaterTile) ? cell.m_WaterTile : nullptr;
            if (!o || o == t) {
                cell.SetWaterTile(t);
                t->m_Doomed = false;
            } else if (!HolderKeepsCell(*o, *t, m_Width)) {
                o->m_Doomed = true;
                cell.SetWaterTile(t);
                t->m_Doomed = false;
            }
        }
    }

    std::vector<WaterTile*> doomed;
    for (WaterTile* tile : m_WaterTiles) {
        if (tile && tile->m_Doomed) doomed.push_back(tile);
    }
    for (WaterTile* tile : doomed) {
        tile->m_Doomed = false;
        if (IsLive(tile)) DestroyWaterTile(*tile);
    }
    // Tiles destroyed by others have left the list themselves; dead entries go here.
    m_WaterTiles.erase(std::remove_if(m_WaterTiles.begin(), m_WaterTiles.end(), [](WaterTile* w) { return !IsLive(w); }),
                       m_WaterTiles.end());

    CleanWaterGaps();

    for (size_t i = m_WaterTiles.size(); i-- > 0;) {
        if (IsLive(m_WaterTiles[i])) m_WaterTiles[i]->CheckAhead();
    }
}

void TileGrid::CleanWaterGaps()
{
    const std::vector<WaterTile*> snapshot = m_WaterTiles;
    auto live = [](WaterTile* a) { return IsLive(a) && a->m_TileGrid; };
    auto wallOrDirt = [this](int x, int y) { return GetAutoTile(x, y) != nullptr || GetDiggableTile(x, y, false) != nullptr; };

    // Horizontal gaps of one or two cells
    for (WaterTile* a : snapshot) {
        if (!live(a) || a->m_AtStart || !a->IsHorizontal() || GetWaterTile(a->xT + 1, a->yT)) continue;
        for (int k = 2; k <= kHorizontalGapLook; ++k) {
            WaterTile* b = GetWaterTile(a->xT + k, a->yT);
            if (!b) continue;
            if (b->IsHorizontal() && b->m_FacingRight == a->m_FacingRight) {
                AddWater(a->xT + 1, b->xT - 1, a->yT, a->yT, b->m_FacingRight, false);
            }
            break;
        }
    }
    // Short horizontal fragments with nothing behind them
    for (WaterTile* a : snapshot) {
        if (!live(a) || a->m_AtStart || !a->IsHorizontal() || GetWaterTile(a->xT - 1, a->yT)) continue;
        for (int k = 1; k <= kShortRunMax; ++k) {
            WaterTile* w = GetWaterTile(a->xT + k, a->yT);
            if (w && w->IsHorizontal()) continue;
            if (!w) {
                const int x = a->m_FacingRight ? a->xT + k : a->xT - k;
                if (!wallOrDirt(x, a->yT)) EraseWater(a->xT, a->xT + k - 1, a->yT, a->yT, true);
            }
            break;
        }
    }
    // Cells that destroy water
    for (WaterTile* a : snapshot) {
        if (!live(a) || !GetProperty(a->xT, a->yT, DESTROYS_WATER)) continue;
        EraseWater(a->xT, a->xT, a->yT, a->yT, false);
    }
    // Vertical gaps of one or two cells
    for (WaterTile* a : snapshot) {
        if (!live(a) || a->m_AtStart || !a->IsVertical() || GetWaterTile(a->xT, a->yT + 1)) continue;
        for (int k = 2; k <= kVerticalGapLook; ++k) {
            WaterTile* b = GetWaterTile(a->xT, a->yT + k);
            if (!b) continue;
            if (b->IsVertical()) AddWater(a->xT, a->xT, a->yT + 1, b->yT - 1, a->m_FacingRight, true);
            break;
        }
    }
    // Short falling fragments with no water above or below
    for (WaterTile* a : snapshot) {
        if (!live(a) || a->m_AtStart || !a->IsVertical() || GetWaterTile(a->xT, a->yT - 1)) continue;
        for (int below = 0;; ++below) {
            WaterTile* w = GetWaterTile(a->xT, a->yT + 1 + below);
            if (!w) {
                EraseWater(a->xT, a->xT, a->yT, a->yT + below, true);
                break;
            }
            if (w->m_AtStart || !w->IsVertical() || below + 1 >= kShortFallMax) break;
        }
    }
}

void TileGrid::AddWater(int left, int right, int bottom, int top, bool facingRight, bool falling)
{
    // "bottom" and "top" are rows in either order; every cell of the box gets a source-less tile.
    const int y0 = std::min(bottom, top);
    const int y1 = std::max(bottom, top);
    for (int y = y0; y <= y1; ++y) {
        for (int x = left; x <= right; ++x) {
            WaterTile* tile = CreateWaterTileObject();
            if (!tile) continue;
            tile->Init(this, x, y, nullptr, facingRight, falling);
            m_WaterTiles.push_back(tile);
        }
    }
}

void TileGrid::EraseWater(int left, int right, int bottom, int top, bool withEffect)
{
    const int y0 = std::min(bottom, top);
    const int y1 = std::max(bottom, top);
    const engine::Vec3 origin = GetObject().Position();
    engine::SystemRandom& random = WaterEffects::Cosmetic();
    for (int y = y0; y <= y1; ++y) {
        for (int x = left; x <= right; ++x) {
            if (!IsInside(x, y)) continue;
            WaterTile* tile = GetWaterTileWithinLevel(x, y);
            if (!tile) continue;
            const float worldY = tile->WorldY();
            DestroyWaterTile(*tile);
            if (!withEffect || !WaterStageLink::IsInCameraView(worldY)) continue;
            const int dx = random.Next(-kDestroySpread, kDestroySpread + 1);
            const int dy = random.Next(-kDestroySpread, kDestroySpread + 1);
            const bool mirrored = random.Next(0, 2) == 0;
            const engine::Vec3 p{origin.x + kCell * static_cast<float>(x) + kCell / 2 + static_cast<float>(dx),
                                 origin.y - kCell * static_cast<float>(y) - kCell / 2 + static_cast<float>(dy), 0.0f};
            WaterEffects::Create(WaterEffects::kWaterDestroy, 0, p, nullptr, mirrored);
        }
    }
}
