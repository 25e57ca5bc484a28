#pragma once
// The lantern's flame: it arcs through the air to a landing spot, bursts into a patch of fire and
// burns there until its floor goes, water covers it, ten seconds pass, or the skeleton has been
// defeated for a second. Its target looks in the cells for a floor with room above it.
#include <memory>
#include <optional>
#include <string_view>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonShockwave.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/MovementCurve.hpp"
#include "foundation/anim/MovementCurveRunner.hpp"
#include "foundation/util/Int2.hpp"

class Animated;
class Level;

namespace Enemies::Super_Skeleton {

// The cells a flame lands on. Columns grow right, rows grow down.
class IFlameGround {
public:
    virtual ~IFlameGround() = default;
    virtual Int2 CellAt(engine::Vec2 world) const = 0;
    // Outside the grid counts as solid.
    virtual bool IsSolidAt(Int2 cell) const = 0;
    virtual bool IsWaterAt(Int2 cell) const = 0;
    virtual void LaunchFireSpread(engine::Vec3 position) const = 0;
};

class LevelFlameGround : public IFlameGround {
public:
    explicit LevelFlameGround(Level* level) : m_Level(level), m_Cells(level) {}
    Int2 CellAt(engine::Vec2 world) const override { return m_Cells.CellAt(world); }
    bool IsSolidAt(Int2 cell) const override { return m_Cells.IsSurface(cell); }
    bool IsWaterAt(Int2 cell) const override;
    void LaunchFireSpread(engine::Vec3 position) const override;

private:
    Level* m_Level = nullptr;
    LevelShockwaveGround m_Cells;
};

class SuperSkeletonProjectile : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "super skeleton projectile";
    static constexpr std::string_view ANIM_AIR = "flame_air";
    static constexpr std::string_view ANIM_TEL = "flame_tel";
    static constexpr std::string_view ANIM_OUT = "flame_out";
    static constexpr int kMaxSearchRows = 10;
    static constexpr int kFreeRows = 6;
    static constexpr float kHarmlessSeconds = 0.1f;
    static constexpr float kBurnSeconds = 10.0f;
    static constexpr float kAfterDefeatSeconds = 1.0f;
    static constexpr int kGroundCheckEvery = 5;
    enum class STATE { NONE = 0, FALL = 1, IMPACT = 2, DISSIPATE = 3 };

    class Target {
    public:
        Target(engine::Vec3 position, std::shared_ptr<const IFlameGround> ground);
        bool CanLandAtCurrentPos() const;
        bool ShouldDisappear() const;
        bool IsSolidAt(Int2 coords) const { return grid && grid->IsSolidAt(coords); }
        bool IsWaterAt(Int2 coords) const { return grid && grid->IsWaterAt(coords); }
        void LaunchFireSpread() const;

        engine::Vec3 Position{};
        bool IsValid = false;
        Int2 coordsLeft{};
        Int2 coordsRight{};
        std::shared_ptr<const IFlameGround> grid;
    };

    struct CurvePoints {
        engine::Vec3 p0, p1, p2;
    };
    static CurvePoints GetCurvePoints(engine::Vec2 start, engine::Vec2 end);
    // Seconds of each half of a throw between two points.
    static float HalfThrowSeconds(const CurvePoints& points);
    static int NumActive() { return s_NumActive; }

    void Init(engine::Vec2 start, Target target, Level* level);
    void OnSkeletonDefeat() { skeletonDefeated = true; }
    STATE State() const { return state; }
    void SetState(STATE s);

    // Authored.
    Animated* animated = nullptr;
    engine::SceneObject* attackTrigger = nullptr;
    MovementCurve upCurve;
    MovementCurve downCurve;

protected:
    void OnEnable() override { ++s_NumActive; }
    void OnDisable() override { --s_NumActive; }
    void OnFixedUpdate() override;

private:
    static inline int s_NumActive = 0;
    std::optional<MovementCurveRunner> runnerUp;
    std::optional<MovementCurveRunner> runnerDown;
    std::optional<Target> target;
    float stateTimerSeconds = 0.0f;
    int stateTimerFrames = 0;
    bool skeletonDefeated = false;
    STATE state = STATE::NONE;
};

} // namespace Enemies::Super_Skeleton
