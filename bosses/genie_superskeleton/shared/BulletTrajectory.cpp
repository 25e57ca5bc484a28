/*
 * Flies a bullet along a chain of arcs. The trajectory runner builds a section runner from its
 * current position and direction, steps it, copies the results back and moves to the next section
 * when the arc has swept its angle. Position and heading therefore carry over from one arc to the
 * next.
 */
#include "bosses/genie_superskeleton/shared/BulletTrajectory.hpp"

#include <cmath>

namespace {
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kStillDistance = 0.00001f;
} // namespace

void BulletTrajectory::SetSections(std::vector<BulletMovementSection> sections)
{
    // The still section has a maxAngle of 0, so a runner finishes it after one step.
    if (sections.empty()) sections.push_back(BulletMovementSection{});
    m_Sections = std::make_shared<const std::vector<BulletMovementSection>>(std::move(sections));
}

BulletTrajectorySectionRunner::BulletTrajectorySectionRunner(const BulletMovementSection& s, engine::Vec3 startPos, engine::Vec3 dir)
    : section(s), forward(dir), pos(startPos), posLast(startPos), radius(s.radius)
{
    right = s.clockwise ? engine::Vec3{dir.y, -dir.x, 0.0f} : engine::Vec3{-dir.y, dir.x, 0.0f};
    origin = startPos + right * s.radius;
}

void BulletTrajectorySectionRunner::OnFixedUpdate(float dt)
{
    posLast = pos;
    theta += section.speed * dt;
    // At theta 0 this gives the start position. Heading up with radius 10 and clockwise, the
    // centre lies 10 to the right; after 90 degrees the bullet is 10 above that centre, heading
    // right.
    pos = origin + forward * (radius * std::sin(theta)) - right * (radius * std::cos(theta));
    radius *= section.radiusMult;
}

engine::Vec3 BulletTrajectorySectionRunner::GetRefDir() const
{
    const engine::Vec3 d = pos - posLast;
    const float length = d.Length();
    // Avoids dividing by a length of nearly zero.
    if (length < kStillDistance) return {};
    return d * (1.0f / length);
}

bool BulletTrajectorySectionRunner::IsDone() const { return theta * kRadToDeg >= section.maxAngle; }

BulletTrajectoryRunner::BulletTrajectoryRunner(BulletSections t, float angle, engine::Vec3 startPosition)
    : trajectory(std::move(t)), pos(startPosition), dir(GetDirFromAngle(angle))
{
    if (!trajectory || trajectory->empty()) isDone = true;
}

engine::Vec3 BulletTrajectoryRunner::GetDirFromAngle(float angle)
{
    const float a = angle * kDegToRad;
    return {-std::sin(a), std::cos(a), 0.0f};
}

void BulletTrajectoryRunner::OnFixedUpdate(float dt)
{
    if (isDone) return;
    if (!runner) runner.emplace((*trajectory)[index], pos, dir);
    runner->OnFixedUpdate(dt);
    pos = runner->GetPosition();
    dir = runner->GetRefDir();
    if (!runner->IsDone()) return;
    runner.reset();
    ++index;
    if (index >= trajectory->size()) isDone = true;
}
