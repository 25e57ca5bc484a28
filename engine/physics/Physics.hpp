#pragma once
// The physics world of a World (Box2D underneath, at 16 world units per metre).
//
// Each fixed step: bodies moved from code are read from their objects, the world steps, objects
// follow their bodies, then trigger and collision notices go out in a stable order (exits, then
// enters, then stays, each sorted by collider creation). Stay is sent every step after enter.
// A notice goes to every component (enabled or not) of the collider's object and, when the body
// is on a parent, of the body's object; inactive and destroyed objects hear nothing. A collider
// that is disabled, deactivated or destroyed sends its exits at once.
//
// Polygons carry Box2D's skin (0.16 world units), so resting boxes keep about a quarter unit apart;
// overlap and point queries test the shapes as authored, without the skin.
//
// Queries see the state after the last step plus any collider added or body teleported since.
// Every query takes a layer mask and whether triggers count; "All" forms return every result,
// buffer forms fill the caller's span and return how many they wrote (nearest or oldest first);
// single-result and buffer forms allocate nothing once the world has run a few queries.
//
// A component added during a notice hears the next notice, not that one, and starts before it.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Query.hpp"

namespace engine {

class Collider;

struct PhysicsConfig {
    Vec2 gravity{0.0f, -9.81f};    // world units per second², times each body's gravity scale
    float unitsPerMetre = 16.0f;   // keeps the solver in its tuned range
    int velocityIterations = 8;
    int positionIterations = 3;
};

// Counts for tests and benchmarks.
struct PhysicsStats {
    int bodies = 0;          // rigid bodies
    int awakeBodies = 0;
    int colliders = 0;       // in the world
    int pairs = 0;           // touching collider pairs (trigger and solid)
    uint64_t fixtureRebuilds = 0;
    uint64_t colliderChecks = 0;   // colliders compared with their objects' transforms
    int broadPhaseProxies = 0;     // in Box2D's broad phase: solid shapes and static triggers
};

class Physics : public IWorldSystem {
public:
    explicit Physics(PhysicsConfig config = {});
    ~Physics() override;

    // The world's physics, added on first use.
    static Physics& Of(World& world);
    // Of the current world.
    static Physics& Get();

    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);
    const PhysicsConfig& Config() const { return m_Config; }

    // Rays: a zero direction or NaN input is logged and hits nothing.
    std::optional<RayHit> RayCast(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter = {}) const;
    std::vector<RayHit> RayCastAll(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter = {}) const;
    int RayCast(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter, std::span<RayHit> results) const;
    std::optional<RayHit> LineCast(Vec2 from, Vec2 to, const QueryFilter& filter = {}) const;
    std::vector<RayHit> LineCastAll(Vec2 from, Vec2 to, const QueryFilter& filter = {}) const;
    int LineCast(Vec2 from, Vec2 to, const QueryFilter& filter, std::span<RayHit> results) const;

    // Swept shapes; a distance of 0 reports what the shape overlaps where it stands.
    std::optional<RayHit> BoxCast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                                  const QueryFilter& filter = {}) const;
    std::vector<RayHit> BoxCastAll(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                                   const QueryFilter& filter = {}) const;
    int BoxCast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance, const QueryFilter& filter,
                std::span<RayHit> results) const;
    std::optional<RayHit> CircleCast(Vec2 center, float radius, Vec2 direction, float distance,
                                     const QueryFilter& filter = {}) const;
    std::vector<RayHit> CircleCastAll(Vec2 center, float radius, Vec2 direction, float distance,
                                      const QueryFilter& filter = {}) const;
    int CircleCast(Vec2 center, float radius, Vec2 direction, float distance, const QueryFilter& filter,
                   std::span<RayHit> results) const;

    // Overlaps, oldest collider first.
    Collider* OverlapCircle(Vec2 center, float radius, const QueryFilter& filter = {}) const;
    std::vector<Collider*> OverlapCircleAll(Vec2 center, float radius, const QueryFilter& filter = {}) const;
    int OverlapCircle(Vec2 center, float radius, const QueryFilter& filter, std::span<Collider*> results) const;
    // angle in degrees
    Collider* OverlapBox(Vec2 center, Vec2 size, float angle, const QueryFilter& filter = {}) const;
    std::vector<Collider*> OverlapBoxAll(Vec2 center, Vec2 size, float angle, const QueryFilter& filter = {}) const;
    int OverlapBox(Vec2 center, Vec2 size, float angle, const QueryFilter& filter, std::span<Collider*> results) const;
    // The box between two corners.
    Collider* OverlapArea(Vec2 cornerA, Vec2 cornerB, const QueryFilter& filter = {}) const;
    std::vector<Collider*> OverlapAreaAll(Vec2 cornerA, Vec2 cornerB, const QueryFilter& filter = {}) const;
    int OverlapArea(Vec2 cornerA, Vec2 cornerB, const QueryFilter& filter, std::span<Collider*> results) const;
    Collider* OverlapPoint(Vec2 point, const QueryFilter& filter = {}) const;
    std::vector<Collider*> OverlapPointAll(Vec2 point, const QueryFilter& filter = {}) const;
    int OverlapPoint(Vec2 point, const QueryFilter& filter, std::span<Collider*> results) const;

    bool IsTouching(const Collider& a, const Collider& b) const;

    PhysicsStats Stats() const;

    // Reads every object transform into its body now (normally done at the start of each step).
    void SyncTransforms();

    void OnPhysicsStep(double dt) override;
    void OnAfterPhysics() override;
    void OnObjectDestroyed(SceneObject& object) override;

    struct Impl;
    Impl& Internal() const { return *m_Impl; }

private:
    PhysicsConfig m_Config;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace engine
