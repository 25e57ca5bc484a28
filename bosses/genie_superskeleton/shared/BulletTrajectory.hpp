#pragma once
// A bullet's path: circular arc sections flown one after the other, so rings of bullets can spin,
// curl and spiral. Angles of bullets are degrees counter-clockwise with 0 pointing up (90 left,
// 180 down, 270 right). The sections are shared with every runner, so a pattern's bullets keep
// flying after the pattern that fired them is gone.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

struct BulletMovementSection {
    float speed = 0.0f;       // radians per second along the arc
    float maxAngle = 0.0f;    // degrees swept when the section ends
    float radius = 0.0f;      // world units at the section's start
    bool clockwise = false;
    float radiusMult = 1.0f;  // applied to the radius after every step (spirals)

    float Speed() const { return speed; }
    float MaxAngle() const { return maxAngle; }
    float Radius() const { return radius; }
    bool Clockwise() const { return clockwise; }
    float RadiusMult() const { return radiusMult; }
};

using BulletSections = std::shared_ptr<const std::vector<BulletMovementSection>>;

class BulletTrajectory : public engine::Component {
public:
    // An empty list is replaced by one still section, so every trajectory holds at least one.
    void SetSections(std::vector<BulletMovementSection> sections);
    const BulletSections& Sections() const { return m_Sections; }

private:
    BulletSections m_Sections = std::make_shared<const std::vector<BulletMovementSection>>();
};

// One arc: centred beside the start, on the side it turns to.
class BulletTrajectorySectionRunner {
public:
    BulletTrajectorySectionRunner(const BulletMovementSection& section, engine::Vec3 startPos, engine::Vec3 dir);
    void OnFixedUpdate(float dt);
    // The unit direction of the last step; zero when it barely moved.
    engine::Vec3 GetRefDir() const;
    engine::Vec3 GetPosition() const { return pos; }
    bool IsDone() const;

    BulletMovementSection section;
    engine::Vec3 origin{};
    engine::Vec3 forward{};
    engine::Vec3 right{};
    float theta = 0.0f;
    engine::Vec3 pos{};
    engine::Vec3 posLast{};
    float radius = 0.0f;
};

class BulletTrajectoryRunner {
public:
    BulletTrajectoryRunner(BulletSections trajectory, float angle, engine::Vec3 startPosition);
    void OnFixedUpdate(float dt);
    engine::Vec3 GetPosition() const { return pos; }
    bool IsDone() const { return isDone; }
    static engine::Vec3 GetDirFromAngle(float angle);

    BulletSections trajectory;
    size_t index = 0;
    std::optional<BulletTrajectorySectionRunner> runner;
    engine::Vec3 pos{};
    engine::Vec3 dir{};
    bool isDone = false;
};
