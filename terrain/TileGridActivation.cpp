// TileGrid: showing a level's walls and dirt blocks in batches when the level is activated, and
// hiding its dirt blocks after a short delay when it is deactivated.
#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/DelayedActivation.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainStageLink.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {

// Colliders switched on while their object is shown must reach the physics world before they
// can be switched off again, so each shown batch is settled at once.
void SettleColliders()
{
    // Without a current world there is nothing to settle, and the call does nothing.
    if (engine::World* world = engine::World::Current()) engine::Physics::Of(*world).SyncTransforms();
}

// The pool's entries are keyed by name and variant.
engine::SceneObject* BurnEffect(std::string_view name, engine::Vec3 pos) { return GroundObjects::FromPool(name, 0, pos); }

} // namespace

// False also when the grid has no terrain level, so code behind this test may dereference
// m_TerrainLevel without checking it again.
bool TileGrid::IsFrontGridOfItsLevel() const { return m_TerrainLevel && m_TerrainLevel->FrontTileGrid() == this; }

// A call during the countdown of DeactivateTiles only cancels it: m_Activated is still true then
// and nothing has been hidden yet. The flag is set as soon as the routine starts, so it does not
// mean that the tiles are already shown; OnActivationComplete marks that point.
void TileGrid::ActivateTiles(bool allAtOnce)
{
    m_DelayedDeactivationTimer = 0;
    if (m_Activated) return;
    if (!IsRunning(m_ActivateTiles)) m_ActivateTiles = StartRoutine(DoActivateTiles(allAtOnce));
    m_Activated = true;
}

// Only starts the countdown that OnFixedUpdate runs. Starting at 1, the trigger value 80 is
// reached after 79 fixed steps; a side room starts at 76 and gets there after 4. A further call
// while the countdown runs starts it over.
void TileGrid::DeactivateTiles()
{
    if (!m_Activated) return;
    m_DelayedDeactivationTimer = m_TerrainLevel && m_TerrainLevel->IsSideRoomLevel() ? kSideRoomDeactivationStart : 1;
}

// Covers both phases, the countdown and the batches that follow it. On a grid that isn't its
// level's front grid only the countdown counts, because no hiding routine is started there.
bool TileGrid::IsChunkDeactivating() const
{
    return m_DelayedDeactivationTimer >= 1 || IsRunning(m_DeactivateTiles);
}

void TileGrid::OnFixedUpdate()
{
    debug_activating = IsRunning(m_ActivateTiles);
    debug_deactivating = IsRunning(m_DeactivateTiles);
    // Zero means no countdown, and the first test keeps it from counting up from there.
    if (m_DelayedDeactivationTimer >= 1 && ++m_DelayedDeactivationTimer == kDeactivationTriggerFrames) {
        if (IsFrontGridOfItsLevel() && !IsRunning(m_DeactivateTiles)) {
            m_DeactivateTiles = StartRoutine(DoDeactivateTiles());
            ForEachDelayedActivation([](DelayedActivation& d) { d.Deactivate(); });
        }
        // Cleared when hiding begins, not when it ends, so ActivateTiles can start its routine in
        // the middle of it, and that routine stops this one. Other grids than the front one just
        // drop the flag and hide no tiles themselves.
        m_Activated = false;
        m_DelayedDeactivationTimer = 0;
    }
    BurnTiles();
}

// Advances each burning tile by one step of its timer, from 0 to kBurningFrames. Going from last
// to first keeps the indices still to be visited valid when an entry is erased.
void TileGrid::BurnTiles()
{
    for (int i = static_cast<int>(m_TilesOnFire.size()) - 1; i >= 0; --i) {
        DiggableTile* tile = m_TilesOnFire[i];
        if (!tile || !tile->HasObject()) {
            m_TilesOnFire.erase(m_TilesOnFire.begin() + i);
            continue;
        }
        const engine::Vec2 at = tile->WorldCenter();
        const engine::Vec3 pos{at.x, at.y, 0.0f};
        if (tile->m_BurningTimer == 0) {
            static constexpr float kTurns[4] = {0.0f, 90.0f, -90.0f, 180.0f};
            const float turn = kTurns[engine::Random::Range(0, 4)];
            if (engine::SceneObject* fire = BurnEffect("tile fire", pos)) fire->SetLocalRotation(turn);
            if (engine::Random::Range(0, 20) == 0) BurnEffect("explosion puff", pos);
            // The list position decides first: entries 0, 4, 8 and so on always get this flame,
            // the others by a one in twelve draw. This thins out the effects when many tiles catch
            // fire together.
            if (i % 4 == 0 || engine::Random::Range(0, 12) == 0) BurnEffect("flame coal", pos);
        }
        if (tile->m_BurningTimer == 4) {
            DiggableBigTile* block = tile->m_BigTile.Get();
            // Tiles can share a block, so the test for an existing top object keeps a second
            // burning tile from adding another coal. Divided blocks get none.
            if (block && !block->m_Divided && !block->m_TopVariationObject) {
                const AssetCatalogue* catalogue = AssetCatalogue::Instance();
                const std::string name = catalogue && catalogue->HasObject("burnt coal 1") ? catalogue->GetObject("burnt coal 1")
                                                                                         : std::string("burnt coal 1");
                if (engine::SceneObject* coal = engine::Templates::Has(name) ? engine::Templates::TryInstantiate(name, block->GetObject().Position()) : nullptr) {
                    if (engine::Random::Range(0, 2) == 0) {
                        const engine::Vec3 s = coal->LocalScale();
                        coal->SetLocalScale(engine::Vec3{-s.x, s.y, s.z});
                    }
                    coal->SetParent(&block->GetObject(), true);
                    block->m_TopVariationObject = coal;
                }
            }
        }
        ++tile->m_BurningTimer;
        // Reached in the ninth burning step, well before the tile leaves the list in the
        // thirtieth.
        if (tile->m_BurningTimer == 9) {
            tile->m_InstantFloodFilled = false;
            tile->m_DelayedBurnTimer = -1.0f;
        }
        if (tile->m_BurningTimer == kBurningFrames) {
            tile->m_Burnt = false;
            tile->m_ScheduledToBeBurntByFloodFill = false;
            tile->m_BurningTimer = 0;
            m_TilesOnFire.erase(m_TilesOnFire.begin() + i);
        }
    }
}

// Shows walls and dirt side by side, up to one step of each per frame. With 25 walls, 40 dirt
// tiles and a step of 10, the walls go in 10, 10 and 5 and the dirt in four tens, so four passes.
// Even allAtOnce waits one frame before its first batch.
engine::Routine TileGrid::DoActivateTiles(bool allAtOnce)
{
    // The two routines must not overlap, or one would hide blocks that the other has just shown.
    if (IsRunning(m_DeactivateTiles)) {
        StopRoutine(m_DeactivateTiles);
        m_DeactivateTiles = {};
    }
    co_await engine::NextFrame();

    // DoDeactivateTiles hides dirt blocks but not the walls one by one, so after the first
    // complete activation the wall pass is skipped.
    size_t wall = m_FirstActivationIsComplete ? m_AutoTiles.size() : 0;
    size_t dirt = 0;
    if (IsFrontGridOfItsLevel() && StageLink::Theme() == ThemeId::MAGIC_LANDFILL && TerrainStageLink::Current() &&
        TerrainStageLink::Current()->StageNumber() > 0) {
        m_TerrainLevel->AddMagicLandfillObjectsOnWalls();
    }
    const size_t step = allAtOnce ? kActivateAllAtOnceStep : m_ActivateBuildStepValue;
    // The sizes are read anew on every pass, so tiles appended to the lists between frames are
    // shown too.
    while (wall < m_AutoTiles.size() || dirt < m_DiggableTiles.size()) {
        const size_t wallEnd = std::min(m_AutoTiles.size(), wall + step);
        for (; wall < wallEnd; ++wall) {
            AutoTile* tile = m_AutoTiles[wall];
            engine::SceneObject* go = tile ? tile->m_GameObject.Get() : nullptr;
            if (!go) continue;
            if (tile->m_MeshRenderer) tile->CalculateUVCoordinates();
            go->SetActive(true);
            if (tile->m_BorderSpriteRenderer) tile->m_BorderSpriteRenderer->SetEnabled(true);
        }
        const size_t dirtEnd = std::min(m_DiggableTiles.size(), dirt + step);
        bool anyCollider = false;
        for (; dirt < dirtEnd; ++dirt) {
            DiggableTile* tile = m_DiggableTiles[dirt];
            DiggableBigTile* block = tile ? tile->m_BigTile.Get() : nullptr;
            if (!block) continue;
            if (!block->m_HasCalculatedUVCoordinates) block->CalculateUVCoordinates(0.0f, 0.0f);
            block->GetObject().SetActive(true);
            // A divided block is shown with its own collider left as it is.
            if (!block->m_Divided && block->m_Collider && !block->m_Collider->IsEnabled()) {
                block->m_Collider->SetEnabled(true);
                anyCollider = true;
            }
        }
        if (anyCollider) SettleColliders();
        co_await engine::NextFrame();
    }
    OnActivationComplete();
    m_ActivateTiles = {};
    debug_activating = false;
}

// Works through the dirt list six tiles a frame, so 20 tiles take four batches: 6, 6, 6 and 2.
engine::Routine TileGrid::DoDeactivateTiles()
{
    if (IsRunning(m_ActivateTiles)) {
        StopRoutine(m_ActivateTiles);
        m_ActivateTiles = {};
    }
    size_t dirt = 0;
    while (dirt < m_DiggableTiles.size()) {
        const size_t end = std::min(m_DiggableTiles.size(), dirt + static_cast<size_t>(m_DeactivateBuildStepValue));
        for (; dirt < end; ++dirt) {
            DiggableTile* tile = m_DiggableTiles[dirt];
            if (DiggableBigTile* block = tile ? tile->m_BigTile.Get() : nullptr) block->GetObject().SetActive(false);
        }
        co_await engine::NextFrame();
    }
    // The handle is cleared before the level's object is switched off, so anything reacting to
    // that no longer finds this grid deactivating.
    m_DeactivateTiles = {};
    debug_deactivating = false;
    // Comes last because it switches off the whole level object, after the blocks have gone in
    // batches.
    if (IsFrontGridOfItsLevel()) m_TerrainLevel->LevelObject().SetActive(false);
}

void TileGrid::ForEachDelayedActivation(const std::function<void(DelayedActivation&)>& call)
{
    if (!m_TerrainLevel) return;
    // A copy: an object may leave the list while it wakes or sleeps.
    const std::vector<engine::SceneObject*> objects = m_TerrainLevel->DelayedActivationObjects();
    for (engine::SceneObject* object : objects) {
        const std::vector<engine::SceneObject*>& now = m_TerrainLevel->DelayedActivationObjects();
        // The list is searched before the object is touched, since a pointer no longer listed may
        // be dangling. Objects that join during the pass are not visited.
        if (std::find(now.begin(), now.end(), object) == now.end() || object->IsDestroyed()) continue;
        if (DelayedActivation* d = object->GetComponent<DelayedActivation>()) call(*d);
    }
}

// The level-wide work belongs to the front grid, so it runs once per level and not once per grid.
// Side rooms, exit signs and portals are made on the first completion, while the flag is still
// false; later completions open side rooms only when the level holds a wish for it, which is then
// cleared.
void TileGrid::OnActivationComplete()
{
    if (IsFrontGridOfItsLevel()) {
        ForEachDelayedActivation([](DelayedActivation& d) { d.CheckForActivation(); });
        if (!m_FirstActivationIsComplete) {
            m_TerrainLevel->OpenSideRooms();
            m_TerrainLevel->AddSideExitSigns();
            m_TerrainLevel->BuildPortals();
            m_FirstActivationIsComplete = true;
            return;
        }
        if (m_TerrainLevel->ShouldOpenSideRoomsDueToWish()) {
            m_TerrainLevel->OpenSideRooms();
            m_TerrainLevel->ClearOpenSideRoomsWish();
        }
    }
    m_FirstActivationIsComplete = true;
}
