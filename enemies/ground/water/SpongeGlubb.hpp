#pragma once
// The hopping sponge of the water theme. Touching water it soaks it up and grows: big, it has its own
// health, damage and gem value, removes the water tiles beside it, waits three idle loops between
// harder jumps, digs out the dirt around it and lands with a splash. Dry for more than 30 steps it
// shrinks again, squeezing its water out. Electrocution stuns it in either size.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/threats/Bubble.hpp"
#include "player/input/PlayerInput.hpp"

class Animated;
class GroundDetection;
class WaterSource;
class TileGrid;
namespace engine {
class Collider;
struct PhysicsMaterial;
}

class SpongeGlubb : public engine::Component, public IReleasedFromBubble {
public:
    static constexpr std::string_view kTemplate = "SpongeGlubb";
    static constexpr std::string_view kGrowSound = "spongeglubb_grow";
    static constexpr std::string_view kShrinkSound = "spongeglubb_shrink";
    static constexpr std::string_view kBigJumpSound = "spongeglubb_big_jump";
    static constexpr std::string_view kLandSplashSound = "spongeglubb_land_splash";
    static constexpr std::string_view kSparkPool = "amk pirrouettespark";
    static constexpr std::string_view kSplashPool = "amk splash";
    static constexpr int kDryStepsToShrink = 30;
    static constexpr int kBigIdleLoops = 3;

    // Links (template data).
    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    Animated* m_Animated = nullptr;
    // The area it needs free of dirt, as a box about its position (kept as a box, not a collider, so
    // it meets nothing in the physics world).
    engine::Vec2 m_SafeZoneOffset{0.0f, 12.0f};
    engine::Vec2 m_SafeZoneSize{28.0f, 24.0f};
    engine::LayerMask _diggable;
    engine::Handle<WaterSource> m_WaterSource;
    std::vector<engine::Vec2> m_BigGroundCol;
    std::vector<engine::Vec2> m_SmolGroundCol;
    engine::SceneObject* m_KillEnemyTrigger = nullptr;
    engine::Collider* m_ColliderSmall = nullptr;
    engine::Collider* m_ColliderBig = nullptr;

    // Tuning (template data).
    engine::Vec2 _jumpForceSmall{20.0f, 130.0f};
    engine::Vec2 _jumpForceBig{45.0f, 160.0f};
    int _healthBig = 4;
    int _valueBig = 6;
    int _damageBig = 2;
    float _healthSmall = 1.0f;
    int _valueSmall = 0;
    int _damageSmall = 1;

    // State.
    float m_HealthBigSave = 0.0f;
    float m_HealthSmallSave = 0.0f;
    PlayerInput::HOR_DIRECTION m_NextJumpDirection = PlayerInput::HOR_DIRECTION::NONE;
    bool m_AbsorbingWater = false;
    int m_TimeSinceHitWater = 0;
    bool m_Big = false;
    bool m_Jumping = false;
    std::shared_ptr<engine::PhysicsMaterial> m_Frictionless;
    bool m_SpawnedFromBubble = false;
    float m_CurrentXJumpVel = 0.0f;
    float m_CurrentYJumpVel = 0.0f;
    int m_BigIdleLoopCount = 0;
    engine::Vec2 m_VelStore;
    bool m_IsKinematicStore = false;
    bool Spawned = false;

    void PhysicsUpdate();
    void OnElectrocute();
    void OnElectrocuteEnd();
    void OnReset();
    void OnDeactivate();
    void OnActivate();
    void SpawnFromBubble();
    void TrySetBig(bool big);
    void CheckWater();

    // IReleasedFromBubble
    void SetSpawned(bool spawned) override { Spawned = spawned; }

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void SetUp();
    bool Grounded();
    bool IsAnyPlayerWithinRange();
    void PrepareToJump();
    void OnPrepareJumpFinished();
    void OnIdleFinished();
    bool IsVisible() const;
    void PlaySound(std::string_view key) const;
    void DigOutArea(float yOffset);
    void DoSplash();
    void SpawnBigSplash(engine::Vec3 position, bool up);
    TileGrid* Grid() const;
    engine::Rect SafeZone() const;
    bool m_SetUp = false;
};
