/*
 * Finds the level its object stands in, widens each active hit box sideways and passes the grid
 * cells beneath to s_MarkWaterCell with the current step. The level is cached between steps and
 * looked up again only when it is gone or the object has left its bounds. Box bounds are made
 * relative to the grid before CellsUnder turns them into cell indices.
 */
#include "terrain/objects/AddWaterOverlay.hpp"

#include <cmath>

#include "engine/physics/BoxCollider.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

// Cells are 8 units wide and rows count downwards while y points up, so maxY gives the first row:
// y from -20 to -4 covers rows 0 to 2. Both end cells are included, and cells outside the grid are
// left out.
std::vector<Int2> AddWaterOverlay::CellsUnder(const TileGrid& grid, float minX, float maxX, float minY, float maxY)
{
    std::vector<Int2> cells;
    // floor keeps negative positions out of column 0: -3 / 8 belongs to column -1, where a plain
    // cast would give 0.
    const int x0 = static_cast<int>(std::floor(minX / 8.0f));
    const int x1 = static_cast<int>(std::floor(maxX / 8.0f));
    const int y0 = static_cast<int>(std::floor(-maxY / 8.0f));
    const int y1 = static_cast<int>(std::floor(-minY / 8.0f));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (grid.IsInside(x, y)) cells.push_back({x, y});
        }
    }
    return cells;
}

void AddWaterOverlay::OnFixedUpdate()
{
    const int step = GroundObjects::StageStep();
    if (StageLink::Theme() != ThemeId::WATER || step % UPDATE_FREQUENCY != 0) return;
    pos = GetObject().Position();
    auto findLevel = [this] {
        m_CurrentLevel = dynamic_cast<ITerrainLevel*>(StageLink::LevelAtPosition({pos.x, pos.y}));
        m_CurrentLevelObject = m_CurrentLevel ? engine::Handle<engine::SceneObject>(&m_CurrentLevel->LevelObject()) : nullptr;
    };
    if (!m_CurrentLevel || !m_CurrentLevelObject) {
        findLevel();
    } else {
        const engine::Vec3 l = m_CurrentLevelObject->Position();
        // The level's position is its top left corner and its size counts tiles of 16 units, so a
        // width of 20 reaches 320 units to the right.
        if (pos.x < l.x || pos.x > l.x + 16.0f * m_CurrentLevel->LevelWidth() || pos.y > l.y ||
            pos.y < l.y - 16.0f * m_CurrentLevel->LevelHeight()) {
            findLevel();
        }
    }
    if (!m_CurrentLevel) return;
    TileGrid* grid = m_CurrentLevel->FrontTileGrid();
    if (!grid) return;
    const engine::Vec3 origin = grid->GetObject().Position();
    for (engine::BoxCollider* box : m_HitBoxes) {
        // A box switched off (the hero's other size) stands nowhere.
        if (!box || !box->IsEnabled() || !box->GetObject().ActiveInHierarchy()) continue;
        const engine::Vec3 c = box->GetObject().Position();
        const engine::Vec2 half{box->Size().x * 0.5f, box->Size().y * 0.5f};
        float minX = c.x + box->Offset().x - half.x - origin.x;
        float maxX = c.x + box->Offset().x + half.x - origin.x;
        const float minY = c.y + box->Offset().y - half.y - origin.y;
        const float maxY = c.y + box->Offset().y + half.y - origin.y;
        if (m_IsPlayer) {
            // The hero's box reaches 18 units ahead and 10 behind. With the hook unfilled he
            // counts as facing left.
            const bool right = s_HeroGoingRight && s_HeroGoingRight();
            minX -= right ? 10.0f : 18.0f;
            maxX += right ? 18.0f : 10.0f;
        } else {
            minX -= maxX - minX > 12.0f ? 10.0f : 5.0f;
            maxX += maxX - minX > 12.0f ? 10.0f : 5.0f;
        }
        if (!s_MarkWaterCell) continue;
        for (const Int2& cell : CellsUnder(*grid, minX, maxX, minY, maxY)) s_MarkWaterCell(*grid, cell.x, cell.y, step);
    }
}
