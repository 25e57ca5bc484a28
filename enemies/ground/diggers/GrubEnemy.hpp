#pragma once
// A small digger that crawls the surface and tunnels through dirt block by block, steering by the
// hero. Each 16 x 16 block it heads for carries the GRUB mark in the tile grid, so two grubs never
// take the same block; it keeps its own list of the marks it set, so that none outlives it.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/util/Int2.hpp"

class DiggableTile;
class DiggableTileSet;
class GroundDetection;
class Level;
class TileGrid;
namespace engine {
class Collider;
}

class GrubEnemy : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "GrubEnemy";
    enum class DIRECTION : int { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };

    // The animations the behaviour plays (registration checks the template has them all).
    static constexpr std::string_view kAnimations[] = {
        "crawl", "land", "drop", "dig in down", "dig in side", "dig out up", "dig out down", "dig out side",
        "transit up", "transit down", "transit side", "dirt up", "dirt down", "dirt side", "dirt up idle",
        "dirt down idle", "dirt side idle", "turn side up", "turn side down", "turn down side", "turn up side",
        "burrow out"};

    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::Collider* m_AttackColliderOutside = nullptr;
    engine::SceneObject* m_CollidersDirt = nullptr;
    engine::SceneObject* m_CollidersOutside = nullptr;
    engine::LayerMask m_DirtOnlyLayer;
    std::vector<engine::Vec2> m_WallPoints{{7.0f, 4.0f}};
    engine::Vec2 m_DetectDirtRight{9.0f, 4.0f};
    engine::Vec2 m_DetectLedgeRight{8.0f, -3.0f};
    float m_Speed = 1.5f;
    float m_SpeedInDirt = 0.75f;

    bool m_IsInsideDirt = false;
    int m_SpawnedTimer = 0;
    Int2 m_GridPos;
    Int2 m_TargetPos;
    int m_GoInsideDirtTimer = 0;
    int m_GoOutsideDirtTimer = 0;
    bool m_InitialActivated = false;
    DiggableTile* m_CurrentDiggableTile = nullptr;
    DIRECTION m_Direction = DIRECTION::RIGHT;
    bool m_BlockedInDirt = false;
    bool Spawned = false;

    // Event handlers.
    void FrameUpdate();
    void PhysicsUpdate();
    void AnimationStep();
    void OnDeath(Enemy::DeathData* death);
    void Reset();
    void Deactivate();
    void Reactivate();

    // The dirt logic, public for the spawners and tests.
    void SetInitialState();
    bool IsFullTileDirt(Int2 gridPoint) const;
    bool TileIsWall(int x, int y) const;
    bool DirectionIsWall(DIRECTION direction) const;
    bool TryDirections(const DIRECTION (&candidates)[4]);
    bool ChooseDestinationInDirt();
    // The grid point of a world destination in the grid that holds it (none above the first or below
    // the last grid of the chain).
    Int2 GetNextPos(engine::Vec2 destination, TileGrid*& grid) const;
    engine::Vec3 PositionOnClosestTile() const;
    bool HasReachedDestination() const;
    void GoInsideDirt(DIRECTION direction);
    void GoOutsideDirt(DIRECTION direction);
    void SetColliderOrientation(DIRECTION direction);

    // The marks this grub holds now (grid, point), for tests.
    int HeldMarks() const { return static_cast<int>(m_Marks.size()); }
    // Clears every mark it holds: reset, death and destruction all go through here.
    void ClearAllMarks();

    static void RegisterTemplate();

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    struct Mark {
        engine::Handle<TileGrid> grid;
        Int2 point;
    };
    Level* CurrentLevel() const;
    TileGrid* CurrentGrid() const;
    engine::Vec2 LevelOrigin() const;
    Int2 GridPointOf(engine::Vec3 position) const;
    // Resolves a grid point of the current grid into the chained grid that holds its row.
    TileGrid* ResolveRow(Int2& point) const;
    void MarkBlock(TileGrid* grid, Int2 point);
    void ClearBlock(TileGrid* grid, Int2 point);
    void ClearBlockAt(Int2 currentGridPoint);
    void ClearDestination();
    void Move(float dx, float dy);
    void SetBodyKinematic(bool kinematic);
    void SetCollidersInDirt(bool inDirt);
    // Inside dirt nothing reads the ground probe and the grub rides nothing: the probe's own
    // periodic test stops there and starts again on the surface.
    void SetGroundTestsInDirt(bool inDirt);
    void Face(bool right);
    void PlayIfNotPlaying(std::string_view name);
    bool Playing(std::string_view name) const;
    bool OverlapsDirt(engine::Vec2 localPoint) const;
    bool WallAhead() const;
    Player* Hero() const;
    // Within 4 units of the camera's view.
    bool NearView() const;
    void SpawnDust(DIRECTION direction);
    void SpawnDebris();

    std::vector<Mark> m_Marks;
    const DiggableTileSet* m_LastDirtSet = nullptr;
    bool m_StartDone = false;
};
