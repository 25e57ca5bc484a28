#pragma once
// The coffer: a box the hero rides in, hidden and untouchable. It hops under the player's left and
// right; a hazard flings it away as a fast bouncing projectile that digs and hurts. It breaks at the
// fourth hazard, in lava, or when the player jumps out, and the hero reappears where it was.
#include <memory>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
struct PhysicsMaterial;
} // namespace engine
class Animated;
class CrushDetection;
class RecolourDelvar;
class GroundDetection;
class Player;

class CofferRelic : public engine::Component {
public:
    static constexpr std::string_view kDeadToUsFeat = "DEAD_TO_US";
    static constexpr std::string_view kTemplateName = "coffer";
    static constexpr float HopXVelocity = 80.0f;
    static constexpr float HopYVelocity = 260.0f;
    static constexpr float GRAVITY_NORMAL = 120.0f;
    static constexpr float GRAVITY_BOUNCING = 65.0f;
    static constexpr float kBounceSpeed = 620.0f;
    static constexpr int kJumpOutAfter = 11;
    static constexpr int kBounceGuardSteps = 20;
    static constexpr int kHazardsBeforeBreaking = 3;
    static constexpr int kLavaAfterSteps = 3;
    static constexpr float kFastSpeed = 190.0f;
    static constexpr int kAttackAfterFastSteps = 2;
    static constexpr float kBounceDigSize = 30.0f;
    static constexpr float kBounceDigAhead = 15.0f;
    static constexpr float kBounceDigSlowing = 0.89f;
    static constexpr float kBounceFallCap = 350.0f;
    static constexpr float kClampMargin = 12.0f;
    static constexpr float kClampPlace = 20.0f;
    static constexpr float kCeilingAboveCamera = 50.0f;
    static constexpr int kOutInvincibleSteps = 90;
    static constexpr float kJumpOutStrength = 0.4f;

    // The hero gets in: hidden, untouchable, carried.
    void SetPlayerInside(Player& hero);
    // The hero gets out (on the next rendered frame when asked); jumpStrength > 0 jumps him out.
    void SetPlayerOutside(bool waitForNextFrame, bool fromEnteringTunnelTransition, float jumpStrength = 0.0f);
    // A hazard (go) flings it away from itself, or toward it when reversed.
    void StartBounce(engine::SceneObject* go, bool reverseBounce);
    void ProcessHitFromOutside(engine::SceneObject* go, bool reverseBounce)
    {
        if (!IsBouncing()) StartBounce(go, reverseBounce);
    }
    bool CheckForMushroomBounce() const;
    // Back to hopping after a slow contact.
    void EndBounce();
    // Contacts, as the physics reports them.
    void OnCollisionEnter(const engine::Collision& c) override { Contact(c); }
    void OnCollisionStay(const engine::Collision& c) override { Contact(c); }
    void OnTriggerEnter(engine::Collider& other) override { Trigger(other); }
    void OnTriggerStay(engine::Collider& other) override { Trigger(other); }

    engine::Rigidbody* Body() const { return m_Body; }
    bool CanJumpOut() const { return m_Timer > kJumpOutAfter; }
    bool IsBouncing() const { return m_BounceStateTimer > 0; }
    int BounceStateTimer() const { return m_BounceStateTimer; }
    int NormalStateTimer() const { return m_NormalStateTimer; }
    int EnemyHits() const { return m_EnemyHits; }
    int Timer() const { return m_Timer; }
    bool HasPlayerInside() const { return LiveHero() != nullptr && !m_Out; }
    // The hero inside while he lives.
    Player* Hero() const { return LiveHero(); }
    // The coffer among an object and its parents.
    static CofferRelic* FindFrom(engine::SceneObject& object);

    bool CameraCannotMoveup = false;
    float CameraHighestPoint = 0.0f;

    // Links, set by the template.
    engine::Rigidbody* m_Body = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::SpriteRenderer* m_Sr = nullptr;
    std::shared_ptr<engine::PhysicsMaterial> m_NormalMaterial;
    std::shared_ptr<engine::PhysicsMaterial> m_BounceMaterial;
    engine::SceneObject* m_AttackObject = nullptr;
    engine::SceneObject* m_BrokenCoffer = nullptr;
    CrushDetection* m_CrushDetection = nullptr;
    // The hero's picture inside, in his armour's colours while the coffer appears.
    RecolourDelvar* m_RecolourDelvar = nullptr;
    engine::Collider* m_BigCollider = nullptr;
    engine::Collider* m_SmallCollider = nullptr;
    Animated* m_Anim = nullptr;

protected:
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    Player* LiveHero() const { return m_PlayerObject.Get() ? m_Player : nullptr; }
    void GetOut(bool fromTransition);
    void NormalStep();
    // Fallen the feat's number of tiles below where the hero got in.
    void DeadToUsStep();
    void BouncingStep();
    void ClampToLevel();
    void CrushTest();
    void StartBounceEffect();
    void StepBounceEffect();
    void Contact(const engine::Collision& c);
    void Trigger(engine::Collider& other);
    void SetLayer(std::string_view layer);
    void FaceMotion();

    Player* m_Player = nullptr;
    engine::Handle<engine::SceneObject> m_PlayerObject;
    int m_GroundedTimer = 0;
    int m_NotGroundedTimer = 0;
    int m_BounceStateTimer = 0;
    int m_NormalStateTimer = 0;
    int m_LastBounceTimer = 0;
    engine::Vec2 m_VelocityLast{};
    float m_BounceSpeed = kBounceSpeed;
    int m_Timer = 0;
    int m_EnemyHits = 0;
    int m_FastModeTimer = 0;
    float m_Feat_DeadToUs_StartingY = 0.0f;
    bool m_DeadToUsUnlocked = false;
    bool m_Out = false;
    bool m_OutPending = false;
    uint64_t m_OutPendingFrame = 0;
    bool m_OutForTransition = false;
    float m_JumpWhenOut = 0.0f;
    // The bounce effect waits for the frame after the contact.
    bool m_EffectPending = false;
    uint64_t m_EffectFrame = 0;
    engine::Vec2 m_EffectVelocity{};
    engine::Vec2 m_EffectVelocityLast{};
    engine::Vec3 m_EffectPosition{};
};
