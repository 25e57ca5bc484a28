/*
 * Walks an object from point to point, one axis at a time, at a fixed distance per step. InitPath
 * has to set the level before AddPathPoint, which turns editor tiles into positions and needs the
 * level to mirror them. OnStart then shifts the points, detects a closed loop and finds the first
 * direction. From there Step moves the target, snaps it on arrival and has NextTargetPoint choose
 * the next point, while UpdateMoveAndDependantScripts copies direction and speed to the moving
 * property and the dirt group.
 */
#include "terrain/moving/PathObject.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"

namespace {
constexpr float kEditorTile = 16.0f;
constexpr std::string_view kSlow = "Editor_slow";
constexpr std::string_view kFast = "Editor_fast";
} // namespace

void PathObject::Init(const ObjectImporter::INIT_DATA& data)
{
    if (data.name != kDirtPathName) return;
    IMovingLevel* level = m_Level ? m_Level : IMovingLevel::Of(GetObject());
    TileGrid* grid = level ? level->Terrain().FrontTileGrid() : nullptr;
    // The diggable grid is twice as fine as the editor grid: editor tile (3, 5) starts the flood
    // at diggable tile (6, 10).
    DiggableTile* start = grid ? grid->GetDiggableTile(2 * data.xEditorTile, 2 * data.yEditorTile, true) : nullptr;
    if (!start) {
        engine::Log::Error("dirt path at (" + std::to_string(data.xEditorTile) + ", " + std::to_string(data.yEditorTile) +
                           ") of level \"" + (level ? level->Terrain().LevelName() : std::string("?")) +
                           "\" has no dirt to move; it moves nothing");
        return;
    }
    m_MovingTileGroup = start->FloodTileForMovingGroup(nullptr);
    if (m_MovingTileGroup) m_MovingTileGroup->SetPathObjecForMovingDirt(this);
}

void PathObject::InitPath(IMovingLevel& level, int x, int y)
{
    m_Level = &level;
    xT = x;
    yT = y;
}

// The point is in editor tiles with y counting down, so (3, 2) becomes (48, -32). In a mirrored
// level 20 wide, x is 20 - 3 = 17 and gives 272.
void PathObject::AddPathPoint(Int2 point)
{
    int x = point.x;
    if (m_Level && m_Level->Terrain().IsMirrored()) x = m_Level->Terrain().LevelWidth() - x;
    const engine::Vec2 p{kEditorTile * static_cast<float>(x), -kEditorTile * static_cast<float>(point.y)};
    if (!m_PathPoints.empty()) {
        const engine::Vec2 last = m_PathPoints.back();
        const float dx = p.x - last.x;
        const float dy = p.y - last.y;
        // Drops a point that repeats the one just before it, since such a leg has no direction. A
        // last point equal to the first is kept, and OnStart recognises a loop by it.
        if (dx * dx + dy * dy < kSamePointSquared) return;
    }
    m_PathPoints.push_back(p);
}

void PathObject::AddOffset(engine::Vec2 offset)
{
    const bool mirrored = m_Level && m_Level->Terrain().IsMirrored();
    for (engine::Vec2& p : m_PathPoints) {
        p.x += mirrored ? -offset.x : offset.x;
        p.y += offset.y;
    }
}

// Other parameters leave the speed as it is. Step reads m_Speed anew, so a later change works from
// the next step.
void PathObject::SetParameter(const std::string& parameter)
{
    if (parameter == kSlow) {
        SpeedSetting = SPEED_SETTING::SLOW;
        m_Speed = m_SlowSpeed;
    } else if (parameter == kFast) {
        SpeedSetting = SPEED_SETTING::FAST;
        m_Speed = m_FastSpeed;
    }
}

void PathObject::OnEnable()
{
    // A non-zero token means already subscribed; a second handler would overwrite the first one's
    // token.
    if (m_ParameterToken) return;
    // Speed parameters are cells on the path object's own tile.
    m_ParameterToken = IMovingLevel::OnEditorParameter.Add([this](IMovingLevel& level, Int2 tile, const std::string& p) {
        // The event serves every level, so the path filters for its own. Level and tile are read
        // when it fires, so InitPath may come after OnEnable.
        if (&level == m_Level && tile == Int2{xT, yT}) SetParameter(p);
    });
}

void PathObject::OnDisable()
{
    if (m_ParameterToken) IMovingLevel::OnEditorParameter.Remove(m_ParameterToken);
    m_ParameterToken = 0;
}

void PathObject::OnStart()
{
    if (!m_Level) m_Level = IMovingLevel::Of(GetObject());
    float xOffset = m_PathPosToObjPosOffset.x;
    const bool mirrored = m_Level && m_Level->Terrain().IsMirrored();
    // AddOffset negates x in a mirrored level. An object that may not flip needs twice its pivot
    // taken off first: offset 8 and pivot 8 give -8 here, so the points move by +8 instead of -8.
    if (mirrored && m_ObjectImporter && !m_ObjectImporter->m_AllowFlipX) {
        xOffset -= 2.0f * m_ObjectImporter->m_LocalXPivotPoint;
    }
    AddOffset({xOffset, m_PathPosToObjPosOffset.y});
    // A thrower without a path has no points at all; a lone point is a broken path.
    const bool expectsPath = m_MovingProperty || m_MovingTileGroup || !m_PathPoints.empty();
    if (m_PathPoints.size() < 2 && expectsPath && !m_LoggedShortPath) {
        m_LoggedShortPath = true;
        engine::Log::Error("path of \"" + GetObject().Name() + "\" at (" + std::to_string(xT) + ", " +
                           std::to_string(yT) + ") has " + std::to_string(m_PathPoints.size()) +
                           " points; it needs two and stays still");
    }
    if (!m_PathPoints.empty()) {
        const engine::Vec2 a = m_PathPoints.front();
        const engine::Vec2 b = m_PathPoints.back();
        // Exact comparison works because equal cells pass through the same arithmetic and the same
        // offset.
        m_Loop = a.x == b.x && a.y == b.y;
        UpdateMoveAndDependantScripts(FindDirection(), m_Speed);
    }
    m_IsActivated = m_ActivateOnStart;
}

// The larger distance decides the axis and a tie goes to the vertical one: 48 right and 16 up
// gives RIGHT. NONE means the target is on the point or the index is out of range.
PathObject::DIRECTION PathObject::FindDirection() const
{
    if (m_CurrentTargetPoint < 0 || m_CurrentTargetPoint >= static_cast<int>(m_PathPoints.size())) return DIRECTION::NONE;
    const engine::Vec2 t = m_PathPoints[static_cast<size_t>(m_CurrentTargetPoint)];
    const engine::Vec3 p = Target().LocalPosition();
    if (std::fabs(p.x - t.x) > std::fabs(p.y - t.y)) {
        if (p.x < t.x) return DIRECTION::RIGHT;
        if (p.x > t.x) return DIRECTION::LEFT;
        return DIRECTION::NONE;
    }
    if (p.y < t.y) return DIRECTION::UP;
    if (p.y > t.y) return DIRECTION::DOWN;
    return DIRECTION::NONE;
}

void PathObject::UpdateMoveAndDependantScripts(DIRECTION direction, float speed)
{
    m_Direction = direction;
    // The direction is stored even while the level is not ready, so the one found in OnStart is
    // there when movement begins.
    if (!m_Level || !m_Level->IsReadyToMove()) return;
    m_CurrentSpeed = speed;
    if (m_MovingProperty) {
        m_MovingProperty->m_Direction = direction;
        m_MovingProperty->m_CurrentSpeed = speed;
    }
    if (m_MovingTileGroup) {
        m_MovingTileGroup->m_Direction = direction;
        m_MovingTileGroup->m_MoveSpeed = speed;
        m_MovingTileGroup->UpdateMovingProperty();
    }
}

// Arrival snaps the target back by the overshoot, so dependants must see the shorter move: speed 2
// with 1.5 left overshoots by 0.5 and leaves them 1.5.
void PathObject::AdjustDependantScriptsAfterReposition(float overshoot)
{
    if (m_MovingProperty) m_MovingProperty->m_CurrentSpeed -= overshoot;
    if (m_MovingTileGroup) {
        m_MovingTileGroup->m_MoveSpeed -= overshoot;
        m_MovingTileGroup->UpdateMovingProperty();
    }
}

// Going back and forth over four points targets 1, 2, 3, 2, 1, 0, 1. In a loop the last point
// equals the first, so 1 follows it, not 0.
void PathObject::NextTargetPoint()
{
    const int count = static_cast<int>(m_PathPoints.size());
    if (m_Inbound) {
        ++m_CurrentTargetPoint;
        if (m_CurrentTargetPoint >= count) {
            if (m_Loop) {
                m_CurrentTargetPoint = 1;
            } else if (m_OneWayTrip) {
                m_IsActivated = false;
                m_CurrentTargetPoint = count - 1;
                const engine::Vec2 last = m_PathPoints.back();
                Target().SetLocalPosition(engine::Vec3{last.x, last.y, 0.0f});
            } else {
                m_Inbound = false;
                m_CurrentTargetPoint = count - 2;
            }
        }
    } else {
        --m_CurrentTargetPoint;
        if (m_CurrentTargetPoint < 0) {
            m_Inbound = true;
            m_CurrentTargetPoint = 1;
        }
    }
    m_HasChangedDirection = true;
}

void PathObject::OnFixedUpdate()
{
    if (!m_SteppedByOwner) Step();
}

void PathObject::Step()
{
    if (!m_Level || !m_Level->IsReadyToMove() || m_PathPoints.size() < 2) return;
    ITerrainLevel& terrain = m_Level->Terrain();
    if (terrain.IsBossLevel() && !m_Level->BossLetsPathsMove()) {
        // Speed 0 has to be handed on; just returning would leave dependants with the last step's
        // speed.
        UpdateMoveAndDependantScripts(m_Direction, 0.0f);
        return;
    }
    if (!m_ActivateOnStart && m_Level->IsAmbushRoom() && !m_Level->IsAmbushActivated()) {
        UpdateMoveAndDependantScripts(m_Direction, 0.0f);
        return;
    }
    UpdateMoveAndDependantScripts(m_Direction, m_IsActivated ? m_Speed : 0.0f);
    // Turning waits until the step after arrival, so that dependants keep the direction of the
    // move just made.
    if (m_HasChangedDirection) {
        UpdateMoveAndDependantScripts(FindDirection(), m_Speed);
        m_HasChangedDirection = false;
    }
    if (m_CurrentTargetPoint < 0 || m_CurrentTargetPoint >= static_cast<int>(m_PathPoints.size())) return;
    const engine::Vec2 t = m_PathPoints[static_cast<size_t>(m_CurrentTargetPoint)];
    const float s = m_CurrentSpeed;
    engine::SceneObject& target = Target();
    bool arrived = false;
    float overshoot = 0.0f;
    // The move is made in world space but tested in local space, where the path points lie.
    engine::Vec3 w = target.Position();
    switch (m_Direction) {
    case DIRECTION::NONE: NextTargetPoint(); return;
    case DIRECTION::UP:
        target.SetPosition(engine::Vec3{w.x, w.y + s, w.z});
        if (target.LocalPosition().y >= t.y) arrived = true, overshoot = target.LocalPosition().y - t.y;
        break;
    case DIRECTION::DOWN:
        target.SetPosition(engine::Vec3{w.x, w.y - s, w.z});
        if (target.LocalPosition().y <= t.y) arrived = true, overshoot = t.y - target.LocalPosition().y;
        break;
    case DIRECTION::LEFT:
        target.SetPosition(engine::Vec3{w.x - s, w.y, w.z});
        if (target.LocalPosition().x <= t.x) arrived = true, overshoot = t.x - target.LocalPosition().x;
        break;
    case DIRECTION::RIGHT:
        target.SetPosition(engine::Vec3{w.x + s, w.y, w.z});
        if (target.LocalPosition().x >= t.x) arrived = true, overshoot = target.LocalPosition().x - t.x;
        break;
    }
    if (!arrived) return;
    const float z = target.LocalPosition().z;
    // Snaps both axes. Legs should run along one axis, as a slanted leg covers its smaller
    // distance here in a single jump.
    target.SetLocalPosition(engine::Vec3{t.x, t.y, z});
    AdjustDependantScriptsAfterReposition(overshoot);
    NextTargetPoint();
}
