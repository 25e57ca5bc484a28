// StageController: what the stage keeps for the terrain (the dirt border pool and the tracked
// meshes) and the building of one level's tiles.
#include <algorithm>

#include "engine/core/Templates.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TileGrid.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace {
constexpr int kFirstLevelsShownAtOnce = 2;   // levels 0 and 1 of a run stage are switched on while built
}

// Pieces of a set with its own border prefabs are destroyed, because the pool keeps no note of a
// piece's set and hands it to whichever tile asks next. A kept piece is switched off and detached
// from its old parent.
void StageController::AddToDirtTileBorderPool(engine::SceneObject& piece, const DiggableTileSet* set)
{
    if ((set && set->HasBorderPrefabs()) || static_cast<int>(m_DirtTileBorderPool.size()) > kDirtBorderPoolCap) {
        engine::Destroy(&piece);
        return;
    }
    piece.SetActive(false);
    piece.SetParent(nullptr, true);
    m_DirtTileBorderPool.emplace_back(&piece);
}

// Entries whose piece has since been destroyed are dropped on the way. The parent goes only to a
// newly made piece; a pooled one comes back switched on, without being attached to it.
engine::SceneObject* StageController::GetDirtBorderFromPool(engine::SceneObject* parent)
{
    while (!m_DirtTileBorderPool.empty()) {
        engine::SceneObject* piece = m_DirtTileBorderPool.back().Get();
        m_DirtTileBorderPool.pop_back();
        if (!piece || piece->IsDestroyed()) continue;
        piece->SetActive(true);
        return piece;
    }
    return engine::Templates::TryInstantiateNamed(DiggableTile::kBorderTemplate, std::string(DiggableTile::kBorderObjectName),
                                                  {}, parent);
}

void StageController::AddTrackedMesh(const engine::MeshPtr& mesh)
{
    // A controller switched off (a scene set aside) no longer owns what is made.
    if (mesh && GetObject().ActiveInHierarchy()) m_TrackedMeshes.push_back(mesh);
}

// Removes every entry equal to the mesh; one that is not tracked changes nothing.
void StageController::ClearTrackedMesh(const engine::MeshPtr& mesh)
{
    std::erase(m_TrackedMeshes, mesh);
}

// With buildAtOnce no wait is reached, so the whole build runs in one go; otherwise it is spread
// over frames and the level must outlive the waits.
engine::Routine StageController::BuildLevel(Level& level, int index, bool buildAtOnce)
{
    while (!level.BuildNextStep(buildAtOnce)) {
        if (!buildAtOnce) co_await engine::NextFrame();
    }
    // New slopes join the list while it is walked.
    std::vector<DiggableTile*>& initial = level.m_DiggableTilesForInitialBorders;
    // An index is used because an append can move the vector's storage, and size() is read again
    // to take in the new tiles.
    for (size_t i = 0; i < initial.size(); ++i) {
        DiggableTile* tile = initial[i];
        if (tile && tile->m_TileGrid) tile->m_TileGrid->AddTriangleCornersFromPosition(tile->xT, tile->yT, 0, 0, true, false);
    }
    // Borders wait until the corners are in. This loop holds iterators, so GenerateBorders must
    // not add to the list.
    for (DiggableTile* tile : initial) {
        if (tile && tile->m_TileGrid) tile->GenerateBorders(false, false);
    }
    const bool runStage = Stage > 0;
    if (runStage && index < kFirstLevelsShownAtOnce) ActivateLevel(level, true);
    if (!runStage) co_return;

    if (level.m_SpecialType != SpecialRoomType::VAULT && level.m_SpecialType != SpecialRoomType::CRYSTAL_CORE) {
        // Bit values are finished for both grids, with no wait between, before the first wall
        // border is made.
        for (TileGrid* grid : {level.FrontGrid(), level.BackGrid()}) {
            if (!grid) continue;
            for (AutoTile* tile : grid->m_AutoTiles) tile->CalculateBitTileValue();
        }
        int handled = 0;
        for (TileGrid* grid : {level.FrontGrid(), level.BackGrid()}) {
            if (!grid) continue;
            for (size_t i = 0; i < grid->m_AutoTiles.size(); ++i) {
                AutoTile* tile = grid->m_AutoTiles[i];
                tile->GenerateBorders();
                // Levels 0 and 1 keep their borders visible, matching kFirstLevelsShownAtOnce;
                // change the two together.
                if (index > 1 && tile->m_BorderSpriteRenderer) tile->m_BorderSpriteRenderer->SetEnabled(false);
                // The count runs on across both grids, so the limit holds for the level as a
                // whole.
                if (!buildAtOnce && (++handled) % kWallBordersPerFrame == 0) {
                    co_await engine::NextFrame();
                    // The list may have changed during the wait: continue after the same tile.
                    auto it = std::find(grid->m_AutoTiles.begin(), grid->m_AutoTiles.end(), tile);
                    // If two tiles were inserted ahead of index 5, the tile is found at 7 and the
                    // loop goes on with 8. The pointer is only compared here, so a removed tile is
                    // not touched.
                    if (it != grid->m_AutoTiles.end()) i = static_cast<size_t>(it - grid->m_AutoTiles.begin());
                }
            }
        }
    }
    if (StageLink::StageNumber() != 0) level.AddPatches();
    if (StageLink::StageNumber() > 0 && level.FrontGrid()) {
        if (Theme == THEME_ID::WATER) level.FrontGrid()->AddReedsToLevel();
        if (Theme == THEME_ID::DK_CASTLE) level.FrontGrid()->AddHangingBanners();
    }
}
