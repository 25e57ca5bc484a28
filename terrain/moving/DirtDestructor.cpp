/*
 * Clears arriving dirt off the belt's end. Init marks four grid cells, and that mark is also what
 * DirtGenerator::Setup looks for when it measures the belt, so Init has to come first. On a fixed
 * step, loose cells are destroyed, while a whole block is parked in its group's pool, where the
 * generator picks it up again.
 */
#include "terrain/moving/DirtDestructor.hpp"

#include <algorithm>

#include "engine/core/Math.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainStageLink.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"

namespace {

const Int2 kCells[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Compares the handles by raw pointer and drops each match, so an object listed twice is removed
// completely.
template <class T>
void EraseObject(std::vector<engine::Handle<T>>& list, const T* object)
{
    list.erase(std::remove_if(list.begin(), list.end(), [object](const engine::Handle<T>& h) { return h.Raw() == object; }),
               list.end());
}

} // namespace

void DirtDestructor::Init(IMovingLevel* level, int xT, int yT)
{
    m_Level = level;
    m_XT = xT;
    m_YT = yT;
    m_TileGrid = level ? level->Terrain().FrontTileGrid() : nullptr;
    if (!m_TileGrid) return;
    for (const Int2& c : kCells) m_TileGrid->SetProperty(xT + c.x, yT + c.y, TileGrid::DIRT_DESTRUCTOR);
}

void DirtDestructor::OnFixedUpdate()
{
    if (!m_TileGrid) return;
    for (const Int2& c : kCells) {
        const int x = m_XT + c.x;
        const int y = m_YT + c.y;
        DiggableTile* cell = m_TileGrid->GetDiggableTile(x, y, true);
        if (!cell) continue;
        DiggableBigTile* block = cell->m_BigTile.Get();
        if (!block) {
            // Loose dirt (a slope, a leftover cell) goes for good.
            if (MovingDiggableTileGroup* group = cell->m_MovingDiggableTileGroup) group->RemoveTile(cell);
            m_TileGrid->RemoveDiggableTile(x, y);
            cell->DestroyDirtObject(false, false, false, true);
            continue;
        }
        MovingDiggableTileGroup* group = cell->m_MovingDiggableTileGroup;
        // A block without a group has no pool to return to; its cells are still cleared from the
        // grid below.
        if (group) ResetBigTileToPool(*block, *group);
        for (DiggableTile* member : block->m_DiggableTiles) {
            if (!member || !member->HasObject()) continue;
            if (group) group->RemoveTile(member);
            // The slot may already hold a different cell. It is emptied only if it still holds
            // this member.
            if (member->m_TileGrid && member->m_TileGrid->IsInside(member->xT, member->yT) &&
                member->m_TileGrid->GetDiggableTile(member->xT, member->yT, true) == member) {
                member->m_TileGrid->RemoveDiggableTile(member->xT, member->yT);
            }
            if (engine::SceneObject* quarter = member->Object()) quarter->SetActive(false);
            for (DiggableTile::BORDER_TILE& piece : member->m_BorderTiles) {
                if (engine::SceneObject* p = piece.go.Get()) TerrainStageLink::ReturnBorder(*p, block->m_DiggableTileSet);
            }
            // The generator reuses these cells with the block, so they must not keep handles to
            // border pieces already given back.
            member->m_BorderTiles.clear();
        }
        // One block is taken per step; anything on the remaining cells waits for the next.
        return;
    }
}

void DirtDestructor::ResetBigTileToPool(DiggableBigTile& block, MovingDiggableTileGroup& group)
{
    engine::SceneObject& object = block.GetObject();
    group.m_DiggableBigTilePool.emplace_back(&object);
    // The parking place is relative to the level: with the level at x = 200 the block waits at
    // 152.
    const float levelX = group.m_Level ? group.m_Level->Terrain().LevelObject().Position().x : 0.0f;
    const engine::Vec3 p = object.Position();
    if (engine::Rigidbody* body = object.GetComponent<engine::Rigidbody>()) {
        body->SetPosition({levelX + kPoolOffsetX, 0.0f});
    } else {
        object.SetPosition(engine::Vec3{levelX + kPoolOffsetX, 0.0f, p.z});
    }
    // Digging can leave the block hidden or divided, so it is made whole here: renderer and
    // collider on, quarters off.
    if (block.m_MeshRenderer) block.m_MeshRenderer->SetEnabled(true);
    if (block.m_Collider) block.m_Collider->SetEnabled(true);
    if (block.m_Divided) {
        for (engine::SceneObject* quarter : block.m_SmallTiles) {
            if (quarter) quarter->SetActive(false);
        }
    }
    block.m_Divided = false;
    if (engine::SceneObject* deco = block.m_TopVariationObject.Get()) engine::Destroy(deco);
    block.m_TopVariationObject.Reset();
    // GenerateDiggableTile lists the block again when it is reused; a leftover entry would list it
    // twice.
    EraseObject(group.m_TilesObjectsToMove, &object);
    EraseObject(group.m_ObjectsInsideDirt, &object);
}
