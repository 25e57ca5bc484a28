#pragma once
// The clods the black zirove throws while he digs through a wall, in clusters: harmless for their
// first half second, then they hurt the hero, who can knock each back once to hurt enemies.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Rigidbody;
}

// One cluster's shape: the clods' offsets from the throw's origin.
struct BlackZiroveDigProjectileCluster {
    std::vector<engine::Vec3> points;
};

class BlackZiroveDigProjectile : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "black_zirove_dig_projectile";
    static constexpr float kHarmlessSeconds = 0.5f;
    static constexpr float kReflectedRadius = 7.0f;
    static constexpr float kReflectedSpeed = 200.0f;

    // One cluster per entry, spread between the two velocities (mirrored for a leftward throw).
    // A cluster with no points is skipped (the shapes are checked when the tuning is read).
    static void CreateClusters(const std::vector<BlackZiroveDigProjectileCluster>& clusters, engine::Vec3 origin, bool goingRight,
                               engine::Vec2 minVel, engine::Vec2 maxVel, float velocityRandomnessFactor, float maxFallSpeed, float xDampening);
    // The velocities CreateClusters gives n clusters, in order (the draws as there).
    static std::vector<engine::Vec2> ClusterVelocities(int n, bool goingRight, engine::Vec2 minVel, engine::Vec2 maxVel,
                                                       float velocityRandomnessFactor);
    static void CreateCluster(const BlackZiroveDigProjectileCluster& cluster, engine::Vec3 origin, engine::Vec2 velocity, float maxFallSpeed,
                              float xDampening);
    // The cluster's offsets, all mirrored through the origin with even odds (one draw).
    static std::vector<engine::Vec3> GetOffsets(const BlackZiroveDigProjectileCluster& cluster);
    static BlackZiroveDigProjectile* CreateProjectile(engine::Vec3 position, engine::Vec2 velocity, float maxFallSpeed, float xDampening);
    // Clods alive now (the bench and tests count them).
    static int LiveCount() { return s_LiveCount; }

    void OnTakeHit(bool byPlayer, bool playerFacingRight);
    bool IsHarmful() const;
    void Step();

    engine::Handle<engine::Rigidbody> body;
    engine::Handle<engine::SceneObject> attackTrigger;
    bool reflected = false;
    float maxFallSpeed = 200.0f;
    float xDampening = 1.0f;
    float lifetimeSeconds = 0.0f;

protected:
    void OnFixedUpdate() override { Step(); }
    void OnEnable() override { ++s_LiveCount; }
    void OnDisable() override { --s_LiveCount; }

private:
    static inline int s_LiveCount = 0;
};
