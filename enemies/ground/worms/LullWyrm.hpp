#pragma once
// A large, slow drake that lies still until hit: each hit makes it take one step (back for a side hit;
// for a bop back toward its start once it has wandered too far, else either way at random), walls stop or
// turn its steps. Once the hero has come near it blows bubbles ahead of itself at intervals.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/Layers.hpp"
#include "foundation/util/Int2.hpp"
#include "enemies/framework/Enemy.hpp"

class AddTileProperty;
class Player;
class GroundDetection;

class LullWyrm : public engine::Component {
public:
    static constexpr float kProbeWidth = 1.0f;
    static constexpr float kProbeHeight = 52.0f;
    static constexpr float kMouthClearance = 8.0f;   // kept between the mouth's ray hit and the bubbles
    static constexpr float kMinSafeDistance = 8.0f;  // below it the blow is abandoned
    static constexpr float kBlowSpread = 32.0f;
    static constexpr float kMinBlowDistance = 16.0f;
    static constexpr int kClusterShapes = 2;
    static constexpr Int2 kDeadStamp{15, 6};
    static constexpr int kRelicWellGems = 50;
    static constexpr float kRewardDelay = 0.5f;
    static constexpr float kRewardHeight = 32.0f;
    static constexpr std::string_view kFreezeFeat = "ICEWAND";
    static constexpr int kGushes = 3;
    static constexpr float kGushGap = 0.3f;
    static constexpr float kGushHeight = 48.0f;
    static constexpr float kBubbleChance = 0.4f;      // a bubble holds something
    static constexpr float kBombChance = 0.3f;        // and then a bomb, else water
    static constexpr float kBlowLead = 0.1f;          // seconds before the first bubble
    static constexpr float kBubbleGap = 0.35f;
    static constexpr float kBlowTail = 0.1f;
    static constexpr int kStopStepFrame = 6;
    static constexpr int kStepSoundFrame = 2;
    static constexpr int kExplosions = 14;
    static constexpr float kExplosionGap = 0.1f;
    static constexpr float kExplosionLift = 16.0f;
    static constexpr engine::Vec2 kExplosionSpread{80.0f, 50.0f};
    static constexpr int kFlashWhiteSteps = 4;
    static constexpr int kFlashCycle = 6;
    static constexpr float kFlashIntensity = 0.8f;
    static constexpr float kSmackReach = 32.0f;
    static constexpr float kBopDrop = 4.0f;
    static constexpr std::string_view kTemplate = "LullWyrm";
    static constexpr std::string_view kStepSound = "lullwyrm_step";
    static constexpr std::string_view kStartBlowSound = "lullwyrm_start_blow_bubbles";
    static constexpr std::string_view kBlowBubbleSound = "lullwyrm_blow_bubble";
    static constexpr std::string_view kDeathSound = "lullwyrm_death";

    // Tuning, set by the template.
    int m_WalkSpeed = 20;
    float m_MaxDistanceStepped = 64.0f;
    int m_InitialBubbleDelay = 100;
    int m_BubbleDelayAfterStep = 100;
    int m_BubbleDelayAfterBubbles = 200;
    float m_PreferredBubbleDistance = 96.0f;
    engine::Vec2 m_DetectWallHead{40.0f, 26.0f};   // facing right, from the drake's position
    engine::Vec2 m_DetectWallTail{-40.0f, 26.0f};
    engine::Vec2 m_BubbleSpawn{44.0f, 20.0f};
    // Gem values of the three gushes at death; a missing entry gushes nothing.
    std::vector<int> m_SpoutingValue{10, 10, 10};
    engine::LayerMask m_WallLayer;
    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    AddTileProperty* m_AddTileProperty = nullptr;   // looked up at set-up
    engine::SceneObject* m_Cols = nullptr;          // hidden at death

    // Running state.
    int m_WalkDir = 1;   // 1 toward the head, -1 toward the tail, 0 blocked
    bool m_Stepping = false;
    bool m_BlowingBubbles = false;
    int m_BubbleTimer = 0;
    engine::RoutineHandle m_BubblesRoutine;
    bool m_HasReacted = false;
    bool m_Dead = false;
    bool m_DeathWasCausedByPlayer = false;
    engine::Vec3 m_StartPos;

    // What a blow will do: the distance the bubbles travel and the x offsets of the cluster's points.
    struct BlowPlan {
        float distance = 0.0f;
        std::vector<float> offsets;
    };

    void Setup();
    void PhysicsUpdate();
    void TakeHit(Enemy::TakeHitData* data);
    void ChangeDirection(int direction, bool pushedByWind);
    void CheckWallCollision(bool stop);
    void CheckFalling();
    bool IsWallBox(engine::Vec2 position, engine::Vec2 size) const;
    float GetSafeBubbleDistance(engine::Vec2 direction) const;
    // Draws the cluster shape and the distance (in that order); none when the mouth is too near a wall
    // or the stage has no bubble spawner.
    std::optional<BlowPlan> PlanBlow();
    void PlayStepAnimation();
    // The blow: cluster, distance, then one bubble per point with its content, 0.35 s apart.
    engine::Routine DoBubblesCor();
    void StopBubblesCor();
    void OnHitBack(const Enemy::TakeHitData& data);
    // Where the effect of the hero's hit shows: under him for a bop, ahead of him for a side hit.
    static engine::Vec3 HitEffectPoint(const Player& hero, bool bopped);
    // The frame callbacks of "step" and "stepback" (set-up attaches them).
    void AttachFrameCallbacks();
    static void RegisterTemplate();
    // The gushes' gem values of a template ("spoutingValue"); fewer than three is named.
    static std::vector<int> SpoutingValues(const engine::Value& values);
    void PlayDeathAnim(bool fromPlayer);
    // The die list: a relic (or 50 gems in a relic well) for the hero who killed it.
    void OnDeath();
    void StopWalking() { m_Stepping = false; }
    void ResetBubbles();
    void Electrocute();
    void EndElectrocute();
    // A frozen drake is switched off through its Reset (unlocking the ice-wand feat), and back on.
    void OnFreeze();
    void OnEndfreeze();
    void OnReset();
    void Deactivate();
    void Reactivate();

    int FacingSign() const;

private:
    engine::Routine GemSpoutingCor();
    engine::Routine FlashCor();
    engine::Routine ExplosionsEffectCor();
    void ShowHitEffect(const Player& hero, bool bopped);
    void Walk();
    bool Grounded() const;
    engine::Vec2 ProbePoint(engine::Vec2 local) const;
};
