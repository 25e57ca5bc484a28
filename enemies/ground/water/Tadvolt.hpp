#pragma once
// The electric frog of the water theme: it may sleep until the hero comes near, idles while the hero
// is near and it is wholly on screen, hops toward him a fixed number of times (a telegraph circle
// before the last hop) and then discharges, electrifying the body of water it stands in and hurting
// a hero who strikes it meanwhile.
#include <memory>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/threats/Bubble.hpp"
#include "terrain/TileGrid.hpp"

class Animated;
class GroundDetection;
class MoveAcrossLevels;
class Reset;
class TileGrid;
namespace engine {
class Collider;
struct PhysicsMaterial;
}

class Tadvolt : public engine::Component, public IReleasedFromBubble {
public:
    static constexpr std::string_view kTemplate = "Tadvolt";
    static constexpr std::string_view kTelegraphSound = "tadvolt_circle_telegraph";
    static constexpr std::string_view kElectrocuteSound = "tadvolt_electrocute";
    static constexpr std::string_view kDelayedTelegraph = "DelayedTelegraph";
    static constexpr int kStrikeDamage = 2;       // half pips, as an electrocution
    static constexpr float kResetDrop = 16.0f;    // a reset puts it this far below where it started

    // Links and tuning (template data).
    Enemy* m_Enemy = nullptr;
    Animated* m_Animated = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    MoveAcrossLevels* m_MoveAcrossLevels = nullptr;
    Reset* m_Reset = nullptr;
    Animated* m_Telegraph = nullptr;
    engine::SceneObject* m_ZapBox = nullptr;
    engine::Collider* m_Col = nullptr;
    bool m_SleepsWhenSpawn = false;
    float m_JumpHeight = 45.0f;
    float m_HorizontalJumpSpeed = 122.0f;
    int m_IdleTime = 60;
    int m_JumpsBetweenElectric = 3;

    // State.
    WaterTileList m_ElectrifiedWaterTiles;
    std::shared_ptr<engine::PhysicsMaterial> m_Frictionless;
    float m_CurrentHorizontalJumpSpeed = 122.0f;
    bool m_Jumping = false;
    int m_Dir = 1;
    int m_IdleTimer = 0;
    int m_JumpsLeft = 0;
    bool m_SpawnedFromBubble = false;
    bool Spawned = false;

    void PhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* hit);
    void OnDie();
    void OnReset();
    void OnDeactivate();
    void OnActivate();
    // The aqua mole boss's throw: (1.2, 5, its facing) right after it made the tadvolt.
    void OnSpawnFromBubble(float heightMod, float horMod, int customDir);
    void DelayedTelegraph();

    // IReleasedFromBubble
    void SetSpawned(bool spawned) override { Spawned = spawned; }

    static void RegisterTemplate();

protected:
    void OnEnable() override;

private:
    void SetUp();
    void DoJump(float heightMod, float horMod, int customDir);
    void OnIdleFinished();
    void UpdateJumpPhysics();
    void IdleAfterJumping();
    void ApplyElectricity();
    void DoIdle();
    void DoSleep();
    void UseMaterial(bool frictionless);
    void ReleaseWater();
    bool Grounded();
    bool WhollyOnScreen() const;
    TileGrid* CurrentGrid() const;
    bool m_SetUp = false;
};
