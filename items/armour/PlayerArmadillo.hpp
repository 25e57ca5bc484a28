#pragma once
// The wacky mobility armour's roll: a ball that keeps a set ground speed while it digs, slows when it
// stops, bounces back off enemies that survive the impact and holds an enemy's contact hurt for a
// step, so a killing or bouncing impact costs no health.
#include <cstdint>

#include "engine/core/Object.hpp"
#include "engine/core/Math.hpp"

class Animated;
class DoDamage;
class IDamageSource;
class Player;
namespace engine {
class Value;
}

class PlayerArmadillo : public engine::Component {
public:
    enum class DIRECTION : int32_t { DOWN = 0, LEFT = 1, RIGHT = 2 };
    static constexpr int32_t DigTime = 7;
    static constexpr float kFullGroundVelocity = 180.0f;
    static constexpr int32_t kFullSpeedSteps = 50;
    static constexpr float kDecayPerStep = 1.7f;
    static constexpr float kJumpSpeed = 299.6f;
    static constexpr float kBounceSpeed = 220.0f;
    static constexpr int32_t kStandstillStopSteps = 15;
    static constexpr int32_t kBounceEndStep = 29;
    static constexpr int32_t kNoSecondBounceSteps = 8;
    static constexpr float kNoBounceBelowSpeed = 60.0f;
    // The roll's own digs: sideways a box ahead of the ball, downward one below it.
    static constexpr engine::Vec2 kSideDigBox{36.0f, 24.0f};
    static constexpr engine::Vec2 kDownDigBox{24.0f, 36.0f};
    static constexpr float kSideDigBoost = 180.0f;
    // Every dirt kind but cell dirt (32) and magic dirt (64).
    static constexpr uint32_t kDigDirtId = static_cast<uint32_t>(-97);
    // The spin drawn around the ball and its attack, whose enemy hits bounce the ball.
    static constexpr const char* kEffectChild = "armadillo spin";
    static constexpr const char* kAttackChild = "armadillo spin attack";
    static void RegisterTemplate();

    // The ground speed after n grounded steps without a dig.
    static float GroundVelocityAfter(int32_t groundedSteps);

    static PlayerArmadillo& Of(Player& hero);
    static PlayerArmadillo* Find(const Player& hero);

    float GroundVelocity() const { return m_GroundVelocity; }
    float AccelerationMultiplier() const { return m_EnemyBounceTimer > 0 ? 1.3f : 1.0f; }
    bool ForceGetHurt() const { return m_ForceGetHurt; }
    int32_t DisappearTimer() const { return m_DisappearTimer; }
    int32_t EnemyBounceTimer() const { return m_EnemyBounceTimer; }
    DIRECTION Direction() const { return m_Direction; }
    bool JumpPending() const { return m_WillJumpAfterDig; }
    int32_t AttackingStateTimer() const { return m_AttackingStateTimer; }
    Animated* AttackEffect() const { return m_AttackEffect.Get(); }
    DoDamage* SpinAttack() const { return m_SpinAttack.Get(); }
    // The spin effect's colour for a frame of its animation.
    static engine::Color EffectColour(int frame);

    void OnSidewayDirection(DIRECTION direction);
    void OnDirectionDown();
    void OnJump();
    // The animation the hero should show now: "armadillo stop" after a standstill, else "armadillo".
    void AnimationStep();
    // A dig of the roll: full speed again.
    void OnDig();
    void RegisterHurt(engine::SceneObject* go, int damage, bool electrocuted, IDamageSource* source = nullptr);
    void EnemyHitEvent(engine::SceneObject& enemy);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    Player* Hero() const;
    void ApplyDeferredHurt();
    void EffectStep(const Player& hero, bool grounded);
    void DigStep(Player& hero);
    void Jump(Player& hero);
    void ShowEffect(bool shown);
    void WireHeroAnimations(Player& hero);
    void SetAttackLive(bool live);
    static void BuildSpin(engine::SceneObject& root, const engine::Value& authored);

    engine::Handle<Animated> m_AttackEffect;
    engine::Handle<DoDamage> m_SpinAttack;
    int32_t m_AttackingStateTimer = 0;
    bool m_StopWired = false;

    DIRECTION m_Direction = DIRECTION::DOWN;
    int32_t m_LastDigTimer = 6;
    int32_t m_DisappearTimer = 0;
    int32_t m_NoPropulsionTimer = 0;
    float m_GroundVelocity = kFullGroundVelocity;
    float m_LastPlayerX = 0.0f;
    int32_t m_EnemyBounceTimer = 0;
    DIRECTION m_EnemyBounceDirection = DIRECTION::DOWN;
    bool m_WillJumpAfterDig = false;
    bool m_ForceGetHurt = false;
    // The held hurt: applied after one fixed step.
    bool m_HurtPending = false;
    int32_t m_HurtDelay = 0;
    engine::Handle<engine::SceneObject> m_HurtBy;
    int m_HurtDamage = 0;
    bool m_HurtElectrocuted = false;
    engine::Handle<IDamageSource> m_HurtSource;
};
