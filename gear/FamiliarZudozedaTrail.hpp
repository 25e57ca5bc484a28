#pragma once
// The zudozeda's dust: pooled puffs laid 25 apart behind the hero, each with its circle on the
// toss's one damaging trigger.
#include <map>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;
namespace engine {
class CircleCollider;
}

class FamiliarZudozedaTrailAttackTrigger : public engine::Component {
public:
    static constexpr const char* kCatalogueName = "familiar_zudozeda_trail_attack_trigger";
    static constexpr float kRadius = 12.5f;
    std::map<int, engine::Handle<engine::CircleCollider>> colliderDict;

    void Init(int damage);
    void AddCollision(int id, engine::Vec3 nextPos);
    void RemoveCollision(int id);
};

class FamiliarZudozedaTrail : public engine::Component {
public:
    static constexpr int LifetimeFrames = 75;
    static constexpr float MinDistBetweenInstances = 25.0f;
    static constexpr int kMaxPuffsPerCall = 19;
    static constexpr int kRingPuffs = 4;   // puffs numbered below this carry the ring
    static constexpr int kTeleportSteps = 6;
    static constexpr const char* POOLED_OBJECT_NAME = "familiar_zudozeda_trail";
    static constexpr const char* ANIM_MAIN_SPAWN = "familiar_zudozeda_trail_spawn";
    static constexpr const char* ANIM_MAIN_DISAPPEAR = "familiar_zudozeda_trail_disappear";
    static constexpr const char* ANIM_SPARKS_SPAWN = "familiar_zudozeda_trail_sparks_spawn";
    static constexpr const char* ANIM_SPARKS_DISAPPEAR = "familiar_zudozeda_trail_sparks_disappear";
    static constexpr const char* ANIM_RING_SPAWN = "familiar_zudozeda_trail_ring_spawn";

    Animated* mainAnimated = nullptr;
    Animated* sparksAnimated = nullptr;
    Animated* ringAnimated = nullptr;
    int timerFrames = 0;
    bool mainSpriteHasDisappeared = false;
    bool sparksSpriteHasDisappeared = false;
    engine::Handle<FamiliarZudozedaTrailAttackTrigger> attackTrigger;
    int spawnCount = 0;

    static void ResetDustVariables(engine::Vec3& dustPosLast, int& consecutiveSpawnCount,
                                   engine::Handle<FamiliarZudozedaTrailAttackTrigger>& attackTrigger);
    // Puffs from the last one toward the hero's feet; heroPosition and stepsSinceTeleport are the hero's.
    static void TrySpawnNewDust(engine::Vec3& dustPosLast, int& consecutiveSpawnCount,
                                engine::Handle<FamiliarZudozedaTrailAttackTrigger>& attackTrigger, int damage, engine::Vec3 heroPosition,
                                int stepsSinceTeleport);
    void Init(bool useRingEffect, FamiliarZudozedaTrailAttackTrigger* trigger, int count);

    // The puff, the trigger and their pictures.
    static void RegisterTemplates();

protected:
    void OnFixedUpdate() override;
    void OnDisable() override;
};
