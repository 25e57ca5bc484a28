#pragma once
// The magic screwdriver: thrown forward spinning, it homes on an enemy in its cone or on the screw of
// a big drill in view, and flies back to the hero, who catches it. In a drill's screw it lodges: the
// drill runs its screwdriver sequence and takes the relic. It moves itself, a step at a time.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;
class Player;

class MagicScrewdriver : public engine::Component {
public:
    enum class STATE : int32_t { FLYING = 0, HOMING_ON_ENEMY = 1, HOMING_ON_RIDUR = 2, HOMING_ON_DK_RIDUR = 3, RETURNING = 4, DESPAWNING = 5 };

    static constexpr std::string_view kTemplateName = "magic screwdriver";
    static constexpr std::string_view SCREWDRIVER_PARTICLE = "screwdriver particle";
    static constexpr std::string_view ANIM_DESPAWN = "despawn";
    static constexpr std::string_view ANIM_SPIN = "spin";
    static constexpr std::string_view kRelicId = "MAGIC_SCREWDRIVER";
    static constexpr float kStartSpeed = 5.0f;
    static constexpr int kSlowFrom = 30;
    static constexpr float kSlowing = 0.5f;
    static constexpr int kSearchEvery = 5;
    static constexpr int kHitHover = 25;

    // Sets off right or left with the hero who threw it.
    void Init(bool goingRight, Player* hero = nullptr);
    // Its attack damaged an enemy: it hovers, then flies back (not when already on its way back).
    void OnDamageEnemy();
    void SetReturning(int delay);
    static void StartMoveSFX();
    // Fills the chasing drill's hooks from the drill in the stage.
    static void InstallChasingDrillLinks();
    static void DespawnSFX();

    STATE State() const { return curState; }
    float Speed() const { return curSpeed; }
    engine::Vec2 Direction() const { return curDirection; }
    int ReturnDelay() const { return returnDelay; }
    engine::SceneObject* Target() const { return curTarget.Get(); }
    int HitRidurTimer() const { return hitRidurTimer; }

    // Set by a drill when its screwdriver sequence ends: back it goes.
    bool manualReturn = false;
    Animated* animated = nullptr;
    engine::SceneObject* attackTriggerObject = nullptr;

protected:
    void OnFixedUpdate() override;

private:
    Player* Hero() const;
    engine::Vec2 ToTarget() const;
    float SqrDistToTarget() const { return ToTarget().SqrLength(); }
    bool TryDrillMachine();
    bool TryChasingDrill();
    bool SearchEnemy();
    void TurnTowardTarget(float factor);
    void SpawnTrail() const;
    void Despawning();

    engine::Vec2 curDirection{1.0f, 0.0f};
    float curSpeed = kStartSpeed;
    int flyTime = 0;
    int returnDelay = 0;
    int homingTimer = 0;
    int hitRidurTimer = 0;
    engine::Handle<engine::SceneObject> curTarget;
    engine::Vec2 curTargetOffset{};
    STATE curState = STATE::FLYING;
    engine::Handle<engine::SceneObject> m_Hero;
    bool m_DespawnStarted = false;
};
