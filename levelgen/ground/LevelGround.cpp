// Level: the objects in the ground it joins and drives (hard dirt sizes, the spiky-dirt phases).
#include <string>

#include "engine/core/Object.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/HardDirt.hpp"

namespace {

// The first slab in the list at the editor tile that stands for no hidden slabs.
HardDirt* FreeSlabAt(const std::vector<HardDirt*>& list, int x, int y)
{
    // The list is scanned from the start, so with two slabs on one tile the earlier wins. A slab
    // that already hides others is passed over, which keeps a finished big slab from being taken
    // into another.
    for (HardDirt* d : list) {
        if (d && d->m_IsSlab && d->m_PebblesUnderBig.empty() && d->m_Data.xEditorTile == x && d->m_Data.yEditorTile == y) {
            return d;
        }
    }
    return nullptr;
}

} // namespace

// Joins two-by-two squares of slabs into one big slab, led by the slab with the smallest x and y.
// With slabs at (4,7), (5,7), (4,8) and (5,8), the one at (4,7) grows and the other three are
// hidden. If a corner is absent or disabled, the slab stays small.
void Level::SetHardDirtSizes()
{
    for (HardDirt* d : m_HardDirts) {
        if (!d || !d->GetObject().ActiveInHierarchy() || !d->m_IsSlab) continue;
        if (!d->m_PebblesUnderBig.empty()) return;   // sizes were set before
        const int x = d->m_Data.xEditorTile;
        const int y = d->m_Data.yEditorTile;
        HardDirt* right = FreeSlabAt(m_HardDirts, x + 1, y);
        HardDirt* below = FreeSlabAt(m_HardDirts, x, y + 1);
        HardDirt* corner = FreeSlabAt(m_HardDirts, x + 1, y + 1);
        if (!right || !below || !corner) continue;
        if (!right->IsEnabled() || !below->IsEnabled() || !corner->IsEnabled()) continue;
        d->SetSlab(true, true);
        d->m_PebblesUnderBig = {right, below, corner};
        // The three are switched off, not destroyed, and stay in m_HardDirts, so the active check
        // at the top of the loop passes over them when their own turn comes.
        for (engine::Handle<HardDirt>& hidden : d->m_PebblesUnderBig) {
            if (HardDirt* h = hidden.Get()) h->GetObject().SetActive(false);
        }
    }
}

void Level::TriggerAllDirtSpikes()
{
    if (m_DontTriggerNextSpikeDirt) return;
    for (DiggableTile* tile : m_SpikeyDirtTiles) {
        if (tile) tile->TriggerSpikes();
    }
    DirtSpikeState(2);
}

void Level::RetractAllDirtSpikes()
{
    if (m_DontTriggerNextSpikeDirt) return;
    for (DiggableTile* tile : m_SpikeyDirtTiles) {
        if (tile) tile->RetractSpikes();
    }
    DirtSpikeState(0);
}

// The tiles are reset even while m_DontTriggerNextSpikeDirt is set; the shared look is not, since
// DirtSpikeState tests that flag itself.
void Level::ResetAllDirtSpikes()
{
    for (DiggableTile* tile : m_SpikeyDirtTiles) {
        if (tile) tile->ResetSpikes();
    }
    DirtSpikeState(0);
}

void Level::AllDirtSpikesWarning(bool fast)
{
    if (m_DontTriggerNextSpikeDirt) return;
    if (!m_SpikeyDirtTiles.empty()) {
        // The first tile in the list speaks for the whole room: when it lies under the camera's
        // lower edge, no tile warns. With the camera at y -100 and a half height of 90 the edge is
        // -190, so a first tile at -200 silences the warning. TriggerAllDirtSpikes has no such
        // test.
        const DiggableTile* first = m_SpikeyDirtTiles.front();
        if (first && first->Object()) {
            const GroundObjectServices& services = GroundObjectLinks::Services();
            const float lowerEdge = services.cameraPosition().y - services.cameraHalfHeight();
            if (first->WorldCenter().y < lowerEdge) return;
        }
    }
    for (DiggableTile* tile : m_SpikeyDirtTiles) {
        if (tile) tile->SpikeWarning(fast);
    }
}

void Level::DirtSpikeState(int state)
{
    if (m_DontTriggerNextSpikeDirt) return;
    // Stored before the hook runs, so the state is kept even when no hook is set.
    s_DirtSpikeLook = state;
    if (s_ApplyDirtSpikeLook) s_ApplyDirtSpikeLook(state);
}

bool Level::VerticalChunkHasWarpDoor() const { return m_SideRoomInfo.verticalChunkHasWarpDoor || Context().IsEditorMode(); }

void Level::SetCracksForSecretItems()
{
    if (!m_TileGrid) return;
    for (InsideWallSecret* secret : m_SecretItems) {
        if (!secret || secret->m_IsAccessible) continue;
        // Secrets with other rewards, and those already accessible, leave the destructibles of
        // their walls alone.
        const int r = secret->m_Reward;
        if (r != InsideWallSecret::kGem && r != InsideWallSecret::kChest && r != InsideWallSecret::kCloche &&
            r != InsideWallSecret::kWarpDoor) {
            continue;
        }
        AutoTile* wall = m_TileGrid->GetAutoTileWithinLevel(secret->m_XTGrid, secret->m_YTGrid);
        for (AutoTile* cracked : InsideWallSecret::FindCracksFromTile(wall)) {
            // Hidden first, because the next line drops the tile's pointer to it.
            cracked->m_Destructible->Hide();
            cracked->m_Destructible = nullptr;
        }
    }
}
