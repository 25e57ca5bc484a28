#pragma once
// The hive's spit: a ball flying straight at where its target was, hurting the hero on contact and
// leaving puffs behind; it can dig the dirt it flies through. Hit back by a swing or a bop it stops
// hurting, returns faster and curves toward the creature that spat it when that one lies roughly
// ahead; its own ball hurts the spitter or the hive boss. The spike ball cannot be returned: a hit
// only throws sparks off its shield.
#include <string>
#include <string_view>

#include "enemies/framework/Destructible.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace engine {
class CircleCollider;
class Value;
class SpriteRenderer;
}
class Animated;
class Shake;

// A spitter bug in its hole (the hive's spitters fill it): what a ball asks of the one that spat it.
class ISpitterBug {
public:
    virtual ~ISpitterBug() = default;
    virtual int BugIndex() const = 0;
    virtual void OnHitBySpit() = 0;
};

// The hive boss (the bosses fill it): hit by its own returned dirt ball.
class IDirtBallTarget {
public:
    virtual ~IDirtBallTarget() = default;
    virtual void OnHitByDirtBall() = 0;
};

class SpitProjectile : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SpitProjectile";
    static constexpr std::string_view kSpitBallTemplate = "spit ball";
    static constexpr std::string_view kSpikeBallTemplate = "spike ball";
    static constexpr std::string_view kHit = "hit";
    static constexpr std::string_view kIdle = "idle";
    static constexpr float kHitPauseSeconds = 0.1f;
    static constexpr float kBopSideways = 0.4f;

    enum class TYPE { SPIT_BALL = 0, SPIKE_BALL = 1 };

    static void RegisterTemplates();
    // A spit ball of another template's values (name) and clips (clips + " idle" / " hit"): the
    // hive boss's mega ball.
    static void BuildSpitBall(engine::SceneObject& root, const engine::Value& authored, std::string_view name,
                              std::string_view clips);

    void Init(engine::Vec3 target, engine::SceneObject* reboundTarget, bool angry, std::string_view anim);
    void OnHit(const Destructible::HitData& data);
    void OnHurtPlayer();
    void OnDeactivate() { m_Deactivated = true; }
    void OnReactivate() { m_Deactivated = false; }
    void OnReset();

    bool Hit() const { return m_Hit; }
    engine::Vec2 Direction() const { return m_Dir; }
    float Velocity() const { return m_Vel; }
    float CruisingSpeed() const { return m_Speed; }
    bool IsFrozen() const { return m_FreezeMov; }

    // Authored.
    float m_StartSpeed = 2.0f;
    float m_AngrySpeed = 3.0f;
    float m_ReturnSpeed = 4.0f;
    float m_Acceleration = 0.1f;
    float m_MinAngleToSendHome = 60.0f;
    float m_SendHomeSteering = 0.1f;
    float m_DirGravity = -0.05f;
    TYPE m_Type = TYPE::SPIT_BALL;
    bool m_IncreaseScaleOverTime = true;
    bool m_SpawnTrails = true;
    bool m_Digs = false;
    bool m_SlowsDownWhenDigging = true;
    bool m_FasterAnimsIfAngry = false;
    bool m_StartFaster = true;

    // Links, set by the template.
    engine::CircleCollider* m_Col = nullptr;
    engine::SpriteRenderer* m_Sprite = nullptr;
    Animated* m_Anim = nullptr;
    Shake* m_Shake = nullptr;
    Destructible* m_Destructible = nullptr;

protected:
    void OnFixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine HitCor();
    void SteerHome();
    float DigAlong();
    void SpawnTrails();
    void SpawnHitPuffs(int count) const;
    void Remove();

    // State.
    engine::Vec2 m_Dir;
    engine::Handle<engine::SceneObject> m_Target;
    float m_Vel = 0.0f;
    int m_TrailTimer = 0;
    float m_Speed = 0.0f;
    bool m_FreezeMov = false;
    bool m_AngryBall = false;
    bool m_Deactivated = false;
    bool m_Hit = false;
    engine::RoutineHandle m_HitCor;
};
