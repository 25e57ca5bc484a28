#pragma once
// The super slam's shock wave: a crawler that hugs the surface it runs on, snapped to the centres of
// the 8-unit cells, climbing walls at inside corners and wrapping round outside ones, and dropping a
// trail of flames that hurt where it runs along floors and ceilings. The crawl itself is a plain
// object over any cell grid; the component runs it on its level's tile grid.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "stage/portals/Teleportable.hpp"

class Animated;
class Level;

namespace Enemies::Super_Skeleton {

// The cells a wave runs over. Columns grow right, rows grow down (as the tile grid's).
class IShockwaveGround {
public:
    virtual ~IShockwaveGround() = default;
    virtual Int2 CellAt(engine::Vec2 world) const = 0;
    virtual engine::Vec2 CellCentre(Int2 cell) const = 0;
    virtual bool IsSurface(Int2 cell) const = 0;
};

struct ShockwaveCrawler {
    static constexpr float kMoveSpeed = 130.0f;          // units per second
    static constexpr int kMaxFloatingTimeFrames = 6;
    static constexpr float kMaxVertDisplacement = 136.0f;
    static constexpr float kMaxLifetimeSeconds = 3.5f;
    static constexpr int kOutsideTurnCooldownFrames = 7;
    static constexpr int kTrailEveryFrames = 8;
    enum class End { NONE, BURIED, FLOATING, LIFETIME, CLIMB };
    struct StepResult {
        End end = End::NONE;
        bool spawnTrail = false;
    };

    engine::Vec2 pos{};
    engine::Vec2 moveDir{1.0f, 0.0f};
    int moveFactor = 1;
    int outsideTurnCooldownFrames = 0;
    float lifeTimerSeconds = 0.0f;
    int lifeTimerFrames = 0;
    int floatingTimerFrames = 0;
    float initialY = 0.0f;

    // The side the surface lies on: moveFactor x (moveDir.y, -moveDir.x).
    engine::Vec2 GroundSide() const { return {moveFactor * moveDir.y, -moveFactor * moveDir.x}; }
    bool IsMovingHorizontally() const { return moveDir.x != 0.0f; }
    Int2 Cell(const IShockwaveGround& ground) const { return ground.CellAt(pos); }
    Int2 CellAhead(const IShockwaveGround& ground) const;
    Int2 CellGround(const IShockwaveGround& ground) const;
    Int2 CellGroundBehind(const IShockwaveGround& ground) const;
    bool IsFloating(const IShockwaveGround& ground) const;
    void SnapX(const IShockwaveGround& ground) { pos.x = ground.CellCentre(Cell(ground)).x; }
    void SnapY(const IShockwaveGround& ground) { pos.y = ground.CellCentre(Cell(ground)).y; }

    // Probes 7 places 8 units apart from 16 units out along dir, each 0, 8 and 16 units down, and
    // keeps the first with ground beside it. False when none has.
    bool Init(engine::Vec2 dir, engine::Vec2 start, const IShockwaveGround& ground);
    StepResult Step(float stepSeconds, const IShockwaveGround& ground);
    // Out of a portal: the exit's direction; the same turn at both ends flips the handedness.
    void OnPortal(engine::Vec2 outVelocity, bool sameRotation);
};

// The wave's level as cells: its tile grid and the grids chained to it.
class LevelShockwaveGround : public IShockwaveGround {
public:
    explicit LevelShockwaveGround(const Level* level) : m_Level(level) {}
    Int2 CellAt(engine::Vec2 world) const override;
    engine::Vec2 CellCentre(Int2 cell) const override;
    bool IsSurface(Int2 cell) const override;

private:
    const Level* m_Level = nullptr;
};

class SuperSkeletonShockwave : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "super skeleton shockwave";
    static constexpr std::string_view kTrailTemplate = "super skeleton shockwave trail";
    static int NumActive() { return s_NumActive; }

    // Places the wave; false (and the wave gone) when no ground was found.
    bool Init(engine::Vec3 moveDir, engine::Vec3 pos, Level* level);
    void Remove();
    void OnTeleportMove(const Teleportable::OnTeleportData& data);
    const ShockwaveCrawler& Crawler() const { return m_Crawler; }
    Level* WaveLevel() const { return m_Level; }

    Teleportable* m_Teleportable = nullptr;

protected:
    void OnEnable() override { ++s_NumActive; }
    void OnDisable() override { --s_NumActive; }
    void OnFixedUpdate() override;

private:
    void SpawnDeadlyObject();
    void Place();

    static inline int s_NumActive = 0;
    Level* m_Level = nullptr;
    ShockwaveCrawler m_Crawler;
    bool m_Removed = false;
};

// A trail flame: hurts (when tall) until frame 6 of "idle_tall", and goes when that clip ends so a
// slam's flames do not stay for the level's life.
class SuperSkeletonShockwaveDeadlyObject : public engine::Component {
public:
    static constexpr std::string_view ANIM_IDLE_TALL = "idle_tall";
    static constexpr std::string_view ANIM_IDLE = "idle";
    static constexpr int kHarmlessFromFrame = 6;
    static int NumAlive() { return s_NumAlive; }

    void Init(bool tall);
    void Bind();

    Animated* m_Animated = nullptr;
    engine::SceneObject* m_AttackTrigger = nullptr;

protected:
    void OnEnable() override { ++s_NumAlive; }
    void OnDisable() override { --s_NumAlive; }

private:
    static inline int s_NumAlive = 0;
    bool m_Bound = false;
};

} // namespace Enemies::Super_Skeleton
