#pragma once
// One pooled bullet: flies its trajectory, can hurt and be hit only near the hero, and goes back
// to its pool after "disappear" once its path ends, it leaves the screen or the hero strikes it.
#include <optional>
#include <string_view>

#include "bosses/genie_superskeleton/shared/BulletTrajectory.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Destructible.hpp"

class Animated;
class Level;

class Bullet : public engine::Component {
public:
    static constexpr std::string_view IDLE = "idle";
    static constexpr std::string_view DISAPPEAR = "disappear";
    static constexpr float kArmedDistance = 80.0f;
    static constexpr float kScreenMargin = 48.0f;

    void Fire(float angle, BulletSections trajectory, Level* level);
    void Remove();
    void OnHit(const Destructible::HitData& data);
    bool IsStopped() const { return stopped; }
    bool IsFlying() const { return runner.has_value() && !stopped; }

    // True when a point is inside the screen rectangle grown by the margin (edges included).
    static bool IsInsideScreen(engine::Rect screen, engine::Vec2 point);
    // Where the bullet's triggers are checked against: the hero, or none.
    static std::optional<engine::Vec3> HeroPosition();

    // Links (the template sets them).
    Animated* animated = nullptr;
    engine::SceneObject* attackTrigger = nullptr;
    engine::SceneObject* destructibleTrigger = nullptr;

    std::optional<BulletTrajectoryRunner> runner;
    bool stopped = false;
    bool hasAttackTrigger = false;
    bool hasDestructibleTrigger = false;
    bool hasInit = false;

protected:
    void OnFixedUpdate() override;
    void OnDisable() override { runner.reset(); }

private:
    void Initialise();
    void SetTriggers(bool on);
};
