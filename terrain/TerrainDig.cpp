/*
 * Finds the dirt cells under a circle or box, cuts those the set filter allows and tidies the
 * ground around the hole. CellsIn turns the world-space shape into grid cells, MayCut filters
 * them, and Dig does the rest. Dig gathers its targets before it changes any cell, and its later
 * steps work on what the earlier ones left, so their order matters.
 */
#include "terrain/TerrainDig.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/camera/CameraController.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "terrain/TileGrid.hpp"

namespace {
constexpr float kCell = static_cast<float>(TileGrid::kCellSize);
constexpr int kMinPassRange = 2;
constexpr float kSpikeWarningBox = 40.0f;   // spiky dirt cut within this box on screen warns
constexpr int kVaultRoom = 8;                // the level builder's special room type VAULT
}

namespace TerrainDig {

// The set ID is tested as a bit mask, so a filter can join several sets with OR; a filter of 0
// cuts nothing.
bool MayCut(const DiggableTile& tile, int setFilter)
{
    if (tile.m_Indestructible) return false;
    return (tile.SetId() & setFilter) != 0;
}

std::vector<DiggableTile*> CellsIn(ITerrainLevel& level, const DigShape& shape)
{
    std::vector<DiggableTile*> out;
    TileGrid* grid = level.FrontTileGrid();
    if (!grid) return out;
    const engine::Vec2 origin = level.LevelObject().Position2D();
    const engine::Vec2 c = shape.center - origin;   // level space: x right, y up (rows go down)
    const engine::Vec2 half = shape.kind == DigShape::Kind::CIRCLE ? engine::Vec2{shape.radius, shape.radius} : shape.halfSize;
    // Rows count downwards while y points up, hence the negated y. With 8-unit cells, a box
    // centred at (12, -12) with half size 4 spans columns and rows 1 to 2, but only cell (1, 1)
    // has its centre inside and passes the test below.
    const int x0 = static_cast<int>(std::floor((c.x - half.x) / kCell));
    const int x1 = static_cast<int>(std::floor((c.x + half.x) / kCell));
    const int y0 = static_cast<int>(std::floor((-c.y - half.y) / kCell));
    const int y1 = static_cast<int>(std::floor((-c.y + half.y) / kCell));
    for (int y = y0; y <= y1; ++y) {
        // Columns stop at this grid's edges, while rows run on so that the lookup can reach the
        // levels above and below.
        for (int x = std::max(x0, 0); x <= std::min(x1, grid->Width() - 1); ++x) {
            const engine::Vec2 cell{kCell * x + kCell * 0.5f, -kCell * y - kCell * 0.5f};
            const engine::Vec2 d = cell - c;
            const bool inside = shape.kind == DigShape::Kind::CIRCLE
                                    ? d.x * d.x + d.y * d.y <= shape.radius * shape.radius
                                    : std::abs(d.x) <= half.x && std::abs(d.y) <= half.y;
            if (!inside) continue;
            if (DiggableTile* tile = grid->GetDiggableTile(x, y, false)) out.push_back(tile);
        }
    }
    return out;
}

DigResult Dig(ITerrainLevel& level, const DigShape& shape, int setFilter)
{
    DigResult result;
    std::vector<DiggableTile*> hit;
    for (DiggableTile* tile : CellsIn(level, shape)) {
        if (MayCut(*tile, setFilter)) hit.push_back(tile);
    }
    // Blocks fall apart without texture coordinates; the quarters that survive get theirs below.
    std::vector<DiggableTile*> quarters;
    for (DiggableTile* tile : hit) {
        DiggableBigTile* block = tile->m_BigTile.Get();
        // Several hit cells can belong to one block, so a block already divided is skipped.
        if (!block || block->m_Divided) continue;
        block->Divide(false);
        for (DiggableTile* q : block->m_DiggableTiles) {
            if (q) quarters.push_back(q);
        }
    }
    bool anyOtherSet = false;
    for (DiggableTile* tile : hit) {
        const int id = tile->SetId();
        if (id != DiggableTileSet::MOVING_SET_1 && id != DiggableTileSet::MOVING_SET_2) anyOtherSet = true;
        if (id == DiggableTileSet::SPIKY && !tile->m_IsTriangle) result.cutSpikyCell = true;
        tile->HitTile(nullptr, false);
        ++result.cellsCut;
    }
    // A dig that hit nothing reports false here, and so does one that cut a moving set together
    // with another.
    result.onlyMovingSets = !hit.empty() && !anyOtherSet;
    for (DiggableTile* q : quarters) {
        // The list also holds quarters cut in the loop above; those left without an object need no
        // texture.
        if (!q->HasObject() || !q->m_DiggableTileSet) continue;
        if (q->m_DiggableTileSet->m_UseUVCoordinatesFromBigTile) {
            q->CalculateUVCoordinatesFromBigTile();
        } else {
            q->CalculateUVCoordinatesFromGlobalPosition();
        }
    }

    const engine::Vec2 local = shape.center - level.LevelObject().Position2D();
    const Int2 centre = TileGrid::GridPositionFromPositionAllowNegative(local);
    // The tidy reaches past the dig on each axis by its own extent.
    const engine::Vec2 half = shape.kind == DigShape::Kind::CIRCLE ? engine::Vec2{shape.radius, shape.radius} : shape.halfSize;
    // Radius 20 with 8-unit cells gives ceil(2.5) = 3, so the two tidy passes reach 4 and then 5
    // cells. Radius 8 gives 1, is raised to 2, and reaches 3 and then 4.
    const int rx = std::max(kMinPassRange, static_cast<int>(std::ceil(half.x / kCell)));
    const int ry = std::max(kMinPassRange, static_cast<int>(std::ceil(half.y / kCell)));
    // Slivers go before corners and borders are made, so that those fit the dirt that remains.
    // This runs even when no cell was cut.
    DiggableTile::RemoveIsolatedTilesFromPosition(level, centre.x, centre.y, rx + 1, ry + 1);
    DiggableTile::RemoveIsolatedTilesFromPosition(level, centre.x, centre.y, rx + 2, ry + 2);
    // Moving dirt redraws only its own level, except in a vault, where a dig by no hero reaches on.
    const bool withinLevelOnly = result.onlyMovingSets && level.SpecialRoomType() != kVaultRoom;
    if (TileGrid* grid = level.FrontTileGrid()) {
        grid->AddTriangleCornersFromPosition(centre.x, centre.y, rx + 1, ry + 1, false, withinLevelOnly);
    }
    DiggableTile::GenerateBordersFromPosition(level, centre.x, centre.y, rx + 2, ry + 2, false, withinLevelOnly);
    // The screen test uses the centre of the dig, not the position of the spiky cell.
    if (result.cutSpikyCell && CameraController::IsOnScreen(engine::Vec3{shape.center, 0.0f},
                                                            engine::Vec3{kSpikeWarningBox, kSpikeWarningBox, 0.0f}) ==
                                   CameraController::OnScreenState::OnScreen) {
        TerrainHeroLink::Services().warnDirtSpikes();
    }
    return result;
}

} // namespace TerrainDig
