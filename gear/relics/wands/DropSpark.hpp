#pragma once
// The drop-spark buff's spark: it runs along the ground from the hero's feet, climbing steps and
// dropping down ledges up to its step height, and burns out at a wall or gap it cannot take, or soon
// after its fifth portal passage. Pooled as "dropspark"; one spark set out at a time.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"

class Teleportable;

class DropSpark : public engine::Component {
public:
    static constexpr std::string_view kPoolName = "dropspark";
    static constexpr std::string_view kSparkEffect = "ridur spark";
    static constexpr std::string_view kPlink = "smack plink";
    static constexpr float kBehindProbe = 8.1f;
    static constexpr float kStepAhead = 4.0f;
    static constexpr int kEffectEvery = 3;
    static constexpr int kRemovalSparks = 3;
    static constexpr float kPlinkLift = 8.0f;
    static constexpr int kPortalPassages = 5;
    static constexpr int kPortalCountdown = 30;

    // Sparks now enabled.
    static inline int NumActiveDropSparks = 0;

    static void RegisterTemplates();
    // A spark from the pool at the position (world, or local to parent), travelling right or left, or
    // none while one is out.
    static DropSpark* Spawn(engine::Vec3 position, bool travelRight, engine::SceneObject* parent = nullptr);
    // The same without the count check: the second of a forward-and-back set comes out beside the first.
    static DropSpark* Take(engine::Vec3 position, bool travelRight, engine::SceneObject* parent = nullptr);

    // Starts a spark just taken from the pool.
    void Init();
    void OnTeleport();

    engine::Vec2 TravelDirection() const;
    bool Active() const { return m_Active; }
    int NumTeleports() const { return m_NumTeleports; }

    // Authored.
    float m_Speed = 3.0f;
    int m_StepHeight = 8;
    engine::LayerMask m_SolidWallLayer;

    // Links, set by the template.
    engine::SceneObject* m_WallCheck = nullptr;
    engine::SceneObject* m_GroundPoint = nullptr;
    engine::SceneObject* m_Sprite = nullptr;
    // Carried by portals; it is given the travel direction as its velocity.
    Teleportable* m_Teleportable = nullptr;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    bool Solid(engine::Vec2 p) const;
    void RemoveSpark(bool withEffects);
    void SparkEffect();
    void MoveTo(engine::Vec2 p);

    int m_Timer = 0;
    engine::Vec3 m_StartPos;
    bool m_RemoveOnFirstUpdate = false;
    int m_NumTeleports = 0;
    int m_WillDestroyFromPortalTimer = 0;
    bool m_Active = false;
    bool m_NoProbes = false;
};
