/*
 * Throws clusters of dirt projectiles and runs each one until it leaves the screen. CreateClusters
 * gets one velocity per cluster from ClusterVelocities, then CreateCluster spawns a projectile at
 * each point of the shape through CreateProjectile. A projectile starts with its attack trigger
 * off; Step turns it on once the harmless time has passed, and a player's hit after that time
 * sends it off as an attack on enemies.
 */
#include "bosses/black_zirove/BlackZiroveDigProjectile.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/camera/CameraController.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kClodBelowScreenToGo = 64.0f;
constexpr float kClodDegreesPerRadian = 57.29578f;

// The result is in degrees, positive for a counter-clockwise turn: from (1, 0) to (0, 1) is 90. A
// vector of almost no length has no direction, so the angle is then 0.
float ClodSignedAngle(engine::Vec2 from, engine::Vec2 to)
{
    if (from.Length() * to.Length() < 1e-15f) return 0.0f;
    return std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y) * kClodDegreesPerRadian;
}

// Uses the same sign and unit as ClodSignedAngle, so turning a vector by the angle to another one
// lines the two up.
engine::Vec2 ClodRotate(engine::Vec2 v, float degrees)
{
    const float r = degrees / kClodDegreesPerRadian;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
} // namespace

std::vector<engine::Vec2> BlackZiroveDigProjectile::ClusterVelocities(int n, bool goingRight, engine::Vec2 minVel, engine::Vec2 maxVel,
                                                                       float k)
{
    std::vector<engine::Vec2> out;
    if (n <= 0) return out;
    const float s = goingRight ? 1.0f : -1.0f;
    const engine::Vec2 a{s * minVel.x, minVel.y};
    const engine::Vec2 b{s * maxVel.x, maxVel.y};
    // For three rightward clusters from (100, 250) to (250, 250) the angle is about -23.2 degrees
    // and the step about -7.7. Before randomness the clusters turn by 0, -3.9 and -7.7 degrees
    // from the minimum direction, at speeds of about 269, 311 and 354.
    const float step = ClodSignedAngle(a, b) / static_cast<float>(n);
    // A minimum velocity of almost zero cannot be normalised; the zero direction then makes every
    // velocity zero, whatever the maximum is.
    const engine::Vec2 dir = a.Length() <= 1e-5f ? engine::Vec2{} : a.Normalized();
    for (int i = 0; i < n; ++i) {
        // A lone cluster takes the middle of the range, which also avoids dividing by n - 1 = 0.
        const float f = n == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(n - 1);
        // A rightward throw turns clockwise (a negative step): its range is [step, 0], not [0, step].
        const float angle = std::clamp(step * f * engine::Random::Range(1.0f - k, 1.0f + k), std::min(0.0f, step), std::max(0.0f, step));
        const float speed = a.Length() + (b.Length() - a.Length()) * f;
        out.push_back(ClodRotate(dir, angle) * speed);
    }
    return out;
}

void BlackZiroveDigProjectile::CreateClusters(const std::vector<BlackZiroveDigProjectileCluster>& clusters, engine::Vec3 origin,
                                              bool goingRight, engine::Vec2 minVel, engine::Vec2 maxVel, float velocityRandomnessFactor,
                                              float maxFallSpeed, float xDampening)
{
    // The count includes empty clusters, so velocities[i] always exists and a skipped cluster
    // leaves a gap in the fan instead of shifting the others.
    const std::vector<engine::Vec2> velocities =
        ClusterVelocities(static_cast<int>(clusters.size()), goingRight, minVel, maxVel, velocityRandomnessFactor);
    for (size_t i = 0; i < clusters.size(); ++i) {
        if (clusters[i].points.empty()) continue;
        CreateCluster(clusters[i], origin, velocities[i], maxFallSpeed, xDampening);
    }
}

std::vector<engine::Vec3> BlackZiroveDigProjectile::GetOffsets(const BlackZiroveDigProjectileCluster& cluster)
{
    // Works on a copy, so the flip does not alter the shared shape. Negating each offset turns the
    // shape by half a circle around its origin: (8, -4) becomes (-8, 4).
    std::vector<engine::Vec3> offsets = cluster.points;
    if (engine::Random::Range(0, 2) == 0) {
        for (engine::Vec3& p : offsets) p = p * -1.0f;
    }
    return offsets;
}

void BlackZiroveDigProjectile::CreateCluster(const BlackZiroveDigProjectileCluster& cluster, engine::Vec3 origin, engine::Vec2 velocity,
                                             float maxFallSpeed, float xDampening)
{
    // Each projectile of the cluster gets the same velocity, so the shape starts out moving as
    // one.
    for (const engine::Vec3& offset : GetOffsets(cluster)) CreateProjectile(origin + offset, velocity, maxFallSpeed, xDampening);
}

BlackZiroveDigProjectile* BlackZiroveDigProjectile::CreateProjectile(engine::Vec3 position, engine::Vec2 velocity, float maxFallSpeed,
                                                                     float xDampening)
{
    // Null means the template could not be instantiated; CreateCluster ignores the result and goes
    // on with the next point.
    engine::SceneObject* o = engine::Templates::TryInstantiate(kTemplate, position);
    if (!o) return nullptr;
    auto* clod = o->GetComponent<BlackZiroveDigProjectile>();
    if (!clod) clod = &o->AddComponent<BlackZiroveDigProjectile>();
    clod->body = o->GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* b = clod->body.Get()) {
        b->SetPosition({position.x, position.y});
        b->SetVelocity(velocity);
    }
    clod->maxFallSpeed = maxFallSpeed;
    clod->xDampening = xDampening;
    // Off at the start; Step switches it on when the harmless time is over.
    if (engine::SceneObject* t = clod->attackTrigger.Get()) t->SetActive(false);
    return clod;
}

bool BlackZiroveDigProjectile::IsHarmful() const
{
    const engine::SceneObject* t = attackTrigger.Get();
    return t && t->ActiveSelf();
}

void BlackZiroveDigProjectile::Step()
{
    lifetimeSeconds += static_cast<float>(engine::Time::FixedDeltaTime());
    if (lifetimeSeconds > kHarmlessSeconds) {
        if (engine::SceneObject* t = attackTrigger.Get()) t->SetActive(true);
    }
    if (engine::Rigidbody* b = body.Get()) {
        const engine::Vec2 v = b->Velocity();
        // The dampening is applied once per fixed step, so 0.9 takes a sideways speed of 100 to
        // 90, then 81, while 1 leaves it alone. Only falling is capped: with a maximum of 200,
        // -260 becomes -200 and upward speed is untouched. Reflected projectiles go through this
        // too.
        b->SetVelocity({v.x * xDampening, std::max(v.y, -maxFallSpeed)});
    }
    const CameraController* camera = CameraController::Instance();
    // Destruction comes last, after the final use of the object in this step. Without a camera the
    // projectile is not removed here.
    if (camera && GetObject().Position().y < camera->GetScreenBottom() - kClodBelowScreenToGo) engine::Destroy(&GetObject());
}

void BlackZiroveDigProjectile::OnTakeHit(bool byPlayer, bool playerFacingRight)
{
    // A projectile can be reflected only once, only by the player, and not while it is still
    // harmless.
    if (reflected || lifetimeSeconds < kHarmlessSeconds || !byPlayer) return;
    reflected = true;
    if (engine::SceneObject* t = attackTrigger.Get()) {
        t->SetTag(std::string(StageController::KILL_ENEMIES));
        // Needed when the hit lands before Step has switched the trigger on, as when the lifetime
        // exactly equals the harmless time.
        t->SetActive(true);
        if (auto* circle = t->GetComponent<engine::CircleCollider>()) circle->SetRadius(kReflectedRadius);
    }
    // Equal speeds on both axes send it up at 45 degrees, to the side the player faces.
    if (engine::Rigidbody* b = body.Get()) b->SetVelocity({playerFacingRight ? kReflectedSpeed : -kReflectedSpeed, kReflectedSpeed});
}
