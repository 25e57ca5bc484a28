// TileGrid: the dressing a built level gets from its own cells: background pillars on a back grid's
// decoration walls, reed clumps on free wall tops and banners on big breakable walls.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/IGroundLevel.hpp"
#include "terrain/objects/ReedClump.hpp"

namespace {

// Grid rows are divided by these values, so a larger one means fewer dressed walls: 60 rows give
// 60 / 22 = 2 walls for reeds and 60 / 20 = 3 for banners.
constexpr int kReedRowsPerWall = 22;
constexpr int kBannerRowsPerWall = 20;
constexpr float kPillarDepth = 10.0f;

// How many walls a level dresses: one per so many grid rows, one more for a side room or a room
// not entered from the top; one in start and end rooms; none in boss rooms.
int DressingCount(const TileGrid& grid, int rowsPerWall)
{
    const ITerrainLevel* level = grid.m_TerrainLevel;
    if (!level || level->IsBossLevel()) return 0;
    IGroundLevel* ground = dynamic_cast<IGroundLevel*>(const_cast<ITerrainLevel*>(level));
    int n = grid.Height() / rowsPerWall;
    if (level->IsSideRoomLevel() || (ground && !ground->OpensAtTop())) ++n;
    const std::string& name = level->LevelName();
    // This replaces the count, so a start room too low to earn a wall by the division still gets
    // one. The limit below can bring it back to 0 when there is no top border.
    if (name.find("start") != std::string::npos || name.find("end_of_stage") != std::string::npos) n = 1;
    return std::min(n, static_cast<int>(grid.m_TopBorderTiles.size()));
}

// Draws walls out of a copy of the top border list until n suitable ones are picked.
template <class Suitable, class OnPick>
std::vector<AutoTile*> PickWalls(const TileGrid& grid, int n, Suitable&& suitable, OnPick&& onPick)
{
    std::vector<AutoTile*> picked;
    std::vector<AutoTile*> pool = grid.m_TopBorderTiles;
    while (static_cast<int>(picked.size()) < n && !pool.empty()) {
        const int i = engine::Random::Range(0, static_cast<int>(pool.size()));
        AutoTile* wall = pool[static_cast<size_t>(i)];
        // The wall leaves the pool before it is tested, so no entry is drawn twice and the loop
        // ends even if too few are suitable; the result may then hold fewer than n.
        pool.erase(pool.begin() + i);
        if (wall && suitable(wall->xT, wall->yT)) {
            picked.push_back(wall);
            // Runs before the next draw, so marks it sets on the grid already count when the next
            // wall is tested. The banners rely on this.
            onPick(*wall);
        }
    }
    return picked;
}

engine::SceneObject* Place(TileGrid& grid, const std::string& name, engine::Vec3 local)
{
    engine::SceneObject* parent = grid.m_TerrainLevel ? &grid.m_TerrainLevel->LevelObject() : &grid.GetObject();
    engine::SceneObject* object = engine::Templates::TryInstantiate(name, {}, parent);
    if (object) object->SetLocalPosition(local);
    return object;
}

} // namespace

void TileGrid::AddReedsToLevel()
{
    const int n = DressingCount(*this, kReedRowsPerWall);
    if (n <= 0) return;
    auto suitable = [this](int x, int y) {
        if (!IsInside(x, y) || GetPropertyWithinLevel(x, y, REED_ON_TOP) || !GetAutoTileWithinLevel(x, y)) return false;
        // y grows downwards, so these are the three rows above the wall; one occupied cell there
        // rules it out.
        for (int dy = 1; dy <= 3; ++dy) {
            const TILE above = GetTile(x, y - dy);
            if (above.m_AutoTile || above.m_DiggableTile || above.m_Go) return false;
        }
        return true;
    };
    auto place = [this](int x, int y) {
        AutoTile* wall = GetAutoTileWithinLevel(x, y);
        const std::string name = std::string(ReedClump::kTemplatePrefix) + std::to_string(engine::Random::Range(1, 8));
        const float dx = static_cast<float>(engine::Random::Range(-1, 2));
        // A cell is 8 units wide and clumps step by two cells, so the extra 8 centres the clump on
        // its 16 units: x = 10, y = 5 gives 88, shifted by -1, 0 or 1, and -40.
        engine::SceneObject* clump = Place(*this, name, {8.0f * x + 8.0f + dx, -8.0f * y, 0.0f});
        if (!clump) return;
        if (ReedClump* reeds = clump->GetComponent<ReedClump>()) reeds->SetTileGrid(this, {x, y - 1});
        SetProperty(x, y, REED_ON_TOP);
        if (wall) wall->EditExtras().m_ReedClumpOnTop = clump;
    };
    const std::vector<AutoTile*> picked = PickWalls(*this, n, suitable, [](AutoTile&) {});
    for (AutoTile* wall : picked) {
        const int x = wall->xT;
        const int y = wall->yT;
        // Tested again because a clump placed for an earlier wall may have taken this one. With x
        // = 10 and k = 2 the cells tried are 10, 8, 6 and 12.
        if (suitable(x, y)) place(x, y);
        const int k = engine::Random::Range(1, 3);
        for (int i = 1; i <= k; ++i) {
            if (suitable(x - 2 * i, y)) place(x - 2 * i, y);
        }
        if (suitable(x + 2, y)) place(x + 2, y);
    }
}

void TileGrid::AddHangingBanners()
{
    const int n = DressingCount(*this, kBannerRowsPerWall);
    if (n <= 0) return;
    auto suitable = [this](int x, int y) {
        for (int i = 0; i <= 6; i += 2) {
            for (int j = 0; j <= 4; j += 2) {
                const AutoTile* wall = IsInside(x + i, y + j) ? GetAutoTileWithinLevel(x + i, y + j) : nullptr;
                if (!wall || !wall->m_Breakable) return false;
            }
            if (GetPropertyWithinLevel(x + i, y, REED_ON_TOP)) return false;
        }
        return true;
    };
    const std::vector<AutoTile*> picked = PickWalls(*this, n, suitable, [this](AutoTile& wall) {
        // Seven columns are marked although only even offsets are probed, so overlaps at odd
        // distances are found too: a banner at x = 10 marks 10 to 16, and a candidate at x = 7 in
        // that row meets the mark at 11. The marks also keep reeds added later off these cells.
        for (int i = 0; i <= 6; ++i) {
            if (IsInside(wall.xT + i, wall.yT)) SetProperty(wall.xT + i, wall.yT, REED_ON_TOP);
        }
    });
    for (AutoTile* wall : picked) {
        const int x = wall->xT;
        const int y = wall->yT;
        const std::string name = "hanging_banner_" + std::to_string(engine::Random::Range(1, 3));
        const float dx = static_cast<float>(engine::Random::Range(-1, 2));
        engine::SceneObject* banner = Place(*this, name, {8.0f * x + 8.0f + dx, -8.0f * y, 0.0f});
        if (!banner) continue;
        for (int i = 0; i <= 6; i += 2) {
            for (int j = 0; j <= 4; j += 2) {
                if (AutoTile* block = GetAutoTileWithinLevel(x + i, y + j)) block->EditExtras().m_HangingBanner = banner;
            }
        }
    }
}

// Builds each pillar downwards from a flagged wall: a top, middles while enough flagged rows
// remain, then a bottom. Flags in this grid are cleared as pieces take their cells, so walls later
// in the list do not start a second pillar there.
void TileGrid::CreateBackgroundColumns()
{
    // Cells beyond the grid and its chained neighbours count as not flagged.
    auto deco = [this](int x, int y) {
        bool outside = false;
        const std::optional<TILE> tile = GetTile(x, y, outside);
        return tile && !outside && (tile->m_Properties & BACKGROUND_DECO) != 0;
    };
    auto clear = [this](int x, int y) {
        if (IsInside(x, y)) RemoveProperty(x, y, BACKGROUND_DECO);
    };
    auto piece = [this](const std::string& name, float x, float y) {
        engine::SceneObject* o = Place(*this, name, {x, y, kPillarDepth});
        if (o && engine::Random::Range(0, 2) != 0) o->SetLocalScale({-1.0f, 1.0f, 1.0f});
    };
    const std::vector<AutoTile*> walls = m_AutoTiles;
    for (AutoTile* w : walls) {
        if (!w) continue;
        const int x = w->xT;
        const int y = w->yT;
        if (!deco(x, y)) continue;
        int run = 0;
        while (deco(x + 2 * run, y)) ++run;
        // A pillar takes two steps of the run, so only a wall with an even number of steps from
        // itself to the right end starts one: with x = 10, 12, 14 and 16 flagged, pillars start at
        // 10 and 14.
        if (run % 2 != 0) continue;
        const int c = engine::Random::Range(0, 3);
        const int spacing = c == 0 ? 12 : c == 1 ? 8 : 10;
        for (auto [dx, dy] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}}) clear(x + dx, y + dy);
        piece("fountain background pillar top", 8.0f * x + 16.0f, -8.0f * y - 16.0f);
        for (int d = 4; deco(x, y + d); d += 2) {
            // The bottom takes this step and the next, so it is due as soon as the row four below
            // is not flagged. With flags at offsets 0 to 10, the top takes 0 and 2, middles 4 and
            // 6, the bottom 8 and 10.
            const bool further = deco(x, y + d + 4);
            clear(x, y + d);
            clear(x + 2, y + d);
            if (further) {
                const int h = engine::Random::Range(0, 5);
                // h runs from 0 to 4 and 2 is turned into 0, so the random middles are numbers 1,
                // 2, 4 and 5, with 1 twice as likely. Number 3 appears only at multiples of the
                // spacing, and only if the cell eight rows further down is flagged.
                int m = h == 2 ? 0 : h;
                if (d % spacing == 0 && deco(x, y + d + 8)) m = 2;
                piece("fountain background pillar middle " + std::to_string(m + 1), 8.0f * x + 16.0f, -8.0f * (y + d) - 8.0f);
            } else {
                clear(x, y + d + 2);
                clear(x + 2, y + d + 2);
                piece("fountain background pillar bottom", 8.0f * x + 16.0f, -8.0f * (y + d) - 16.0f);
            }
        }
    }
}
