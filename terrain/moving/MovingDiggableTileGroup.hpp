#pragma once
// Moves a set of dirt cells with their 2 x 2 block objects (and the pickups and dirt objects inside
// them) as one body. The objects glide each update; the cells move one grid cell whenever the
// travelled distance crosses a cell boundary, so digs and queries always find the dirt where it is
// drawn. A conveyor generator or a path follower drives it.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "terrain/moving/MovingProperty.hpp"

class DiggableTile;
class DirtGenerator;
class IMovingLevel;
class PathObject;

class MovingDiggableTileGroup : public engine::Component {
public:
    using DIRECTION = MovingProperty::DIRECTION;
    static constexpr std::string_view TAG_DIRT = "dirt";
    static constexpr std::string_view kTemplateName = "moving tile group";
    static constexpr float kStartVirtualPos = 804.1f;   // 4.1 units into cell 100
    static constexpr int kStartConveyorGridPos = 100;

    static void RegisterTemplate();

    // One fixed step: glide, cull what left the belt, shift the cells on the grid.
    void UpdateTiles();
    // Takes every member off the grid at its own cell (while active).
    void ClearAllTilesOnGrid();
    // Gives the group's direction and speed to the moving property of every object it moves.
    void UpdateMovingProperty();
    void SetPathObjecForMovingDirt(PathObject* pathObject);
    // A pickup or dirt object embedded in the dirt glides with it (and leaves the belt with it).
    void AddObjectInsideDirt(engine::SceneObject& object);
    void RemoveObjectInsideDirt(const engine::SceneObject& object);
    void RemoveTile(const DiggableTile* tile);
    // The path follower's cell reference: 4 units right of and above it, nudged into the cell.
    Int2 PathGridPosition() const;

    std::vector<DiggableTile*> m_DiggableTiles;
    std::vector<engine::Handle<engine::SceneObject>> m_TilesObjectsToMove;
    std::vector<engine::Handle<engine::SceneObject>> m_ObjectsInsideDirt;
    bool m_Active = true;
    int m_Timer = 0;
    float m_MoveSpeed = 0.0f;
    DIRECTION m_Direction = DIRECTION::NONE;
    IMovingLevel* m_Level = nullptr;
    DirtGenerator* m_Generator = nullptr;
    PathObject* m_PathObject = nullptr;
    std::vector<engine::Handle<engine::SceneObject>> m_DiggableBigTilePool;
    int m_UpdateFrequency = 1;
    engine::Vec3 move;
    int m_TimerLast = 0;
    float m_VirtualPos = kStartVirtualPos;
    int m_ConveyorGridPosLast = kStartConveyorGridPos;
    Int2 m_PathGridPosLast;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void Glide();
    void CullPastBeltEnd();
    bool CrossedCell();
    void ShiftCells();
};
