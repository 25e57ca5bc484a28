/*
 * Carries a group of dirt along a belt or a path on two levels: objects glide smoothly in world
 * space, while the tiles' grid entries jump a whole cell at a time. UpdateTiles drives both, and
 * shifts the grid only when CrossedCell reports a new cell. A generator tracks its progress by a
 * virtual distance, path dirt by the path object's position. Objects are held by handles that may
 * go null and are then dropped during the updates, whereas tiles are raw pointers.
 */
#include "terrain/moving/MovingDiggableTileGroup.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/DirtGenerator.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/moving/PathObject.hpp"

namespace {

constexpr float kCell = 8.0f;
constexpr float kBlock = 16.0f;
constexpr float kPathReference = 4.0f;   // right of and above the path object
constexpr float kPathNudge = 0.1f;

bool IsGone(const DiggableTile* tile) { return !tile || !tile->HasObject(); }

} // namespace

void MovingDiggableTileGroup::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<MovingDiggableTileGroup>();
    });
}

void MovingDiggableTileGroup::OnStart()
{
    if (!m_Level) m_Level = IMovingLevel::Of(GetObject());
}

void MovingDiggableTileGroup::OnDestroy()
{
    for (DiggableTile* tile : m_DiggableTiles) {
        // Only tiles that still name this group are released; one that has since joined another
        // group keeps its link.
        if (tile && tile->m_MovingDiggableTileGroup == this) tile->m_MovingDiggableTileGroup = nullptr;
    }
    if (m_Level) {
        std::vector<MovingDiggableTileGroup*>& groups = m_Level->MovingGroups();
        groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
    }
}

void MovingDiggableTileGroup::OnFixedUpdate() { UpdateTiles(); }

// A belt off screen or a level that is not ready stops before the timer, so the dirt resumes where
// it stood without catching up.
void MovingDiggableTileGroup::UpdateTiles()
{
    if (m_Generator && m_Generator->IsBeltOffscreen()) return;
    if (!m_Active || !m_Level || !m_Level->IsReadyToMove()) return;
    ++m_Timer;
    if (m_UpdateFrequency > 1 && m_Timer % m_UpdateFrequency != 0) return;

    Glide();
    if (m_Generator) CullPastBeltEnd();
    if (m_DiggableTiles.empty()) return;
    if (!CrossedCell()) return;
    ShiftCells();
}

void MovingDiggableTileGroup::Glide()
{
    // Skipped steps are made up in one move, which keeps the average speed: speed 0.5 with a
    // frequency of 4 moves 2 units on every fourth step.
    const float d = m_MoveSpeed * static_cast<float>(std::max(1, m_UpdateFrequency));
    switch (m_Direction) {
    case DIRECTION::UP: move = {0.0f, d, 0.0f}; break;
    case DIRECTION::DOWN: move = {0.0f, -d, 0.0f}; break;
    case DIRECTION::LEFT: move = {-d, 0.0f, 0.0f}; break;
    case DIRECTION::RIGHT: move = {d, 0.0f, 0.0f}; break;
    case DIRECTION::NONE: break;   // keeps the last displacement
    }
    // Runs backwards so that erasing an entry does not make the loop skip its neighbour.
    for (size_t i = m_TilesObjectsToMove.size(); i-- > 0;) {
        engine::SceneObject* object = m_TilesObjectsToMove[i].Get();
        if (!object) {
            m_TilesObjectsToMove.erase(m_TilesObjectsToMove.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const engine::Vec3 p = object->Position();
        engine::Rigidbody* body = object->GetComponent<engine::Rigidbody>();
        // A simulated body is moved through physics; writing the position directly is left for
        // objects without one, and keeps their z.
        if (body && body->IsSimulated()) {
            body->MovePosition({p.x + move.x, p.y + move.y});
        } else {
            object->SetPosition(engine::Vec3{p.x + move.x, p.y + move.y, p.z});
        }
    }
}

void MovingDiggableTileGroup::CullPastBeltEnd()
{
    const engine::Vec3 g = m_Generator->GetObject().Position();
    // The limit is one block beyond the belt's length: 10 tiles give 176 units from the generator.
    const float end = static_cast<float>(m_Generator->m_DistanceDestructorInTiles) * kBlock + kBlock;
    const bool switched = m_Level->Conveyors().m_ConveyorDirectionSwitched;
    for (size_t i = m_ObjectsInsideDirt.size(); i-- > 0;) {
        engine::SceneObject* object = m_ObjectsInsideDirt[i].Get();
        if (!object) {
            m_ObjectsInsideDirt.erase(m_ObjectsInsideDirt.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const engine::Vec3 p = object->Position();
        bool passed = false;
        switch (m_Direction) {
        case DIRECTION::UP: passed = p.y > g.y + end; break;
        case DIRECTION::DOWN: passed = p.y < g.y - end; break;
        // Once the belt direction is switched, horizontal dirt runs back to the generator, so
        // passing the generator itself also counts as the end.
        case DIRECTION::LEFT: passed = p.x < g.x - end || (switched && p.x < g.x); break;
        case DIRECTION::RIGHT: passed = p.x > g.x + end || (switched && p.x > g.x); break;
        case DIRECTION::NONE: break;
        }
        if (!passed) continue;
        // The object's other entry, in m_TilesObjectsToMove, stays for now; Glide drops it when
        // its handle turns null.
        engine::Destroy(object);
        m_ObjectsInsideDirt.erase(m_ObjectsInsideDirt.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

Int2 MovingDiggableTileGroup::PathGridPosition() const
{
    if (!m_PathObject || !m_Level) return {};
    const engine::Vec3 p = m_PathObject->GetObject().Position();
    const engine::Vec3 l = m_Level->Terrain().LevelObject().Position();
    // Counts 8-unit cells from the level's origin, with y growing downwards. With the level at (0,
    // 0) and the path at (20, -20), this gives (24.1 / 8, 16.1 / 8), cell (3, 2). The nudge keeps
    // a position a hair short of a boundary from being truncated into the cell before.
    return {static_cast<int>((p.x + kPathReference - l.x + kPathNudge) / kCell),
            static_cast<int>((l.y - (p.y + kPathReference) + kPathNudge) / kCell)};
}

bool MovingDiggableTileGroup::CrossedCell()
{
    if (m_Generator) {
        // Measured from the last call, so steps skipped by the update frequency, or while the
        // group had no tiles, still count towards the distance.
        const int elapsed = m_Timer - m_TimerLast;
        m_TimerLast = m_Timer;
        const float travelled = m_MoveSpeed * static_cast<float>(elapsed);
        m_VirtualPos += (m_Direction == DIRECTION::RIGHT || m_Direction == DIRECTION::DOWN) ? travelled : -travelled;
        int cell = static_cast<int>(m_VirtualPos / kCell);
        // The cast truncates towards zero, which would merge the cells on both sides of it.
        // Stepping down keeps them apart: -0.5 becomes cell -1, while 0.5 stays in cell 0.
        if (m_VirtualPos <= 0.0f) --cell;
        if (cell == m_ConveyorGridPosLast) return false;
        m_ConveyorGridPosLast = cell;
        return true;
    }
    if (m_PathObject) {
        const Int2 cell = PathGridPosition();
        if (cell == m_PathGridPosLast) return false;
        m_PathGridPosLast = cell;
        return true;
    }
    return false;
}

// Moves the tiles by a single grid step per call, however far the group went, so one update must
// not carry it across more than one cell.
void MovingDiggableTileGroup::ShiftCells()
{
    // The old entries go first, because a tile's new cell can be the one its neighbour is just
    // leaving.
    ClearAllTilesOnGrid();
    const Int2 step = MovingProperty::GridStep(m_Direction);
    for (size_t i = m_DiggableTiles.size(); i-- > 0;) {
        DiggableTile* tile = m_DiggableTiles[i];
        if (IsGone(tile)) {
            if (tile && tile->m_MovingDiggableTileGroup == this) tile->m_MovingDiggableTileGroup = nullptr;
            m_DiggableTiles.erase(m_DiggableTiles.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        tile->xT += step.x;
        tile->yT += step.y;
        // A tile beyond the grid's edge gets no entry but keeps its place in the list and its
        // running coordinates, so it is entered correctly once it moves inside.
        if (tile->m_TileGrid && tile->m_TileGrid->IsInside(tile->xT, tile->yT)) {
            tile->m_TileGrid->AddDiggableTile(tile, tile->xT, tile->yT, false);
        }
    }
}

void MovingDiggableTileGroup::ClearAllTilesOnGrid()
{
    if (!m_Active) return;
    for (DiggableTile* tile : m_DiggableTiles) {
        if (!tile || !tile->m_TileGrid || !tile->m_TileGrid->IsInside(tile->xT, tile->yT)) continue;
        // Only its own entry: a cell already dug leaves the grid to whatever took its place.
        if (tile->m_TileGrid->GetDiggableTile(tile->xT, tile->yT, true) == tile) {
            tile->m_TileGrid->RemoveDiggableTile(tile->xT, tile->yT);
        }
    }
}

// Pushes the group's current direction and speed to the blocks and the single tiles alike; objects
// without the property are passed over.
void MovingDiggableTileGroup::UpdateMovingProperty()
{
    auto apply = [this](engine::SceneObject* object) {
        if (!object) return;
        if (MovingProperty* moving = object->GetComponent<MovingProperty>()) {
            moving->m_Direction = m_Direction;
            moving->m_CurrentSpeed = m_MoveSpeed;
        }
    };
    for (const engine::Handle<engine::SceneObject>& object : m_TilesObjectsToMove) apply(object.Get());
    for (DiggableTile* tile : m_DiggableTiles) {
        if (tile) apply(tile->Object());
    }
}

void MovingDiggableTileGroup::SetPathObjecForMovingDirt(PathObject* pathObject)
{
    m_PathObject = pathObject;
    // Starting from the present cell keeps the first update from reporting a crossing that never
    // happened. The level must be set by then, since PathGridPosition returns a default value
    // without it.
    m_PathGridPosLast = PathGridPosition();
}

void MovingDiggableTileGroup::AddObjectInsideDirt(engine::SceneObject& object)
{
    // One list makes the object travel with the dirt, the other lets CullPastBeltEnd destroy it at
    // the end of a belt.
    m_TilesObjectsToMove.emplace_back(&object);
    m_ObjectsInsideDirt.emplace_back(&object);
}

// Takes the object out of both lists, so it neither glides on nor is destroyed with the dirt;
// entries whose handle is already null are left to the updates.
void MovingDiggableTileGroup::RemoveObjectInsideDirt(const engine::SceneObject& object)
{
    auto drop = [&object](std::vector<engine::Handle<engine::SceneObject>>& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&object](const engine::Handle<engine::SceneObject>& h) { return h.Get() == &object; }),
                   list.end());
    };
    drop(m_TilesObjectsToMove);
    drop(m_ObjectsInsideDirt);
}

// Only the list entry goes; the tile's link to the group and its grid entry are left as they are.
void MovingDiggableTileGroup::RemoveTile(const DiggableTile* tile)
{
    m_DiggableTiles.erase(std::remove(m_DiggableTiles.begin(), m_DiggableTiles.end(), tile), m_DiggableTiles.end());
}
