#pragma once
// The enchantress's fight states: "Enter" waits for the hero and pans the camera down to her,
// "Think" waits between attacks and chooses the next one. Each state keeps its body.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/State.hpp"
#include "levelgen/Level.hpp"

class Enchantress;
class EnchantressArm;

class EnchantressState : public State {
public:
    explicit EnchantressState(Enchantress& body) : m_Body(body) {}
    // The key the body stores the state under.
    virtual std::string_view Key() const = 0;
    std::string ToString() const override { return std::string(Key()); }
    void OnStateEnter() override;
    // The arm a state drives with something in its hand (the crystal attack's), or none; the body
    // stops it when a big recoil calls the attack off, and the state lets go of what it holds.
    virtual EnchantressArm* HoldingArm() const { return nullptr; }
    virtual void OnHoldingArmStopped() {}

protected:
    Enchantress& m_Body;
};

class E_Enter : public EnchantressState {
public:
    using EnchantressState::EnchantressState;
    std::string_view Key() const override;
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnPlayerEnter() { m_HasPlayerEntered = true; }

    bool m_IsWaitingForPlayerEnter = false;
    bool m_IsWaitingForPlayerGrounded = false;
    bool m_IsWaitingForCameraPan = false;
    bool m_HasPlayerEntered = false;

private:
    std::optional<engine::Vec3> m_LastCameraPosition;   // during the pan, to see it stop
};

class E_ClawAttack : public EnchantressState {
public:
    enum class ATTACK { LEFT_SIDE = 0, RIGHT_SIDE = 1, LEFT_UP = 2, RIGHT_UP = 3, DOUBLE_SIDE = 4, None = 5 };
    enum class STATE { NONE = 0, ROTATE_TO = 1, TELEGRAPHING = 2, FOLLOW = 3 };
    static constexpr float kSideSwitchDistance = 80.0f;   // hero beyond this from the camera's x
    static constexpr float kUpSwitchDistance = 16.0f;

    using EnchantressState::EnchantressState;
    std::string_view Key() const override;
    void OnStateEnter() override;
    void OnFixedUpdate() override;

    // Whether the attack can start now, by the body's arms and the developer switches.
    static bool CanDoClawAttack(ATTACK attack);
    // Over the attacks allowed now: the last one left out, one drawn (one draw on the run's
    // generator), then turned toward the hero's side of the camera when that one is allowed too.
    // None when nothing is left.
    static ATTACK PickAttack(const std::vector<ATTACK>& allowed, ATTACK last, float heroXFromCamera);
    // Where an up attack aims: at the hero, but never beyond the camera's x ± 90 nor more than 16
    // below the arm.
    static engine::Vec2 UpAimPoint(engine::Vec2 hero, engine::Vec2 arm, float cameraX);
    static constexpr float kSideWindUp = 120.0f;
    static constexpr float kUpWindUp = 16.0f;
    static constexpr float kUpAimHalfWidth = 90.0f;
    static constexpr float kUpAimBelowArm = 16.0f;
    static constexpr float kPointSpeed = 480.0f;   // degrees a second

    void OnStateExit() override;

    // The shield attack's platform, written by "Think".
    static inline Level::TOD_PLATFORM ATTACK_VERAVA_PLATFORM{};
    // What a side attack follows: the nearest hero, or the ally's block target in a shield attack.
    engine::Handle<engine::SceneObject> Target;
    bool m_TargetIsBlockTarget = false;

    ATTACK m_CurAttack = ATTACK::None;
    ATTACK m_LastAttack = ATTACK::None;
    ATTACK m_ForcedAttack = ATTACK::None;   // set by "Think" for chained attacks
    STATE m_CurState = STATE::NONE;
    float m_TelegraphTimer = 0.0f;
    float m_FollowFromSideTimer = 0.0f;
    bool m_HasStarted = false;

private:
    bool m_TelegraphDone[2] = {false, false};   // left, right
    bool StartAttack();
    void StartArm(EnchantressArm& arm, float windUp);
    void UpdatePointAtPlayer(EnchantressArm& arm);
    bool UpdateTelegraph(EnchantressArm& arm);
    bool UpdateFollowTargetFromSide(EnchantressArm& arm);
};

class E_Think : public EnchantressState {
public:
    using EnchantressState::EnchantressState;
    static constexpr int kStartDelaySteps = 100;
    static constexpr int kCrystalChancePercent = 30;

    struct ClawAttackChain {
        std::vector<E_ClawAttack::ATTACK> clawAttacks;
        bool loops = false;   // start again at the first entry after the last
    };

    std::string_view Key() const override;
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    // Makes the chain current from its first entry (the body, after a big recoil).
    void DoClawAttackChain(ClawAttackChain attackChain);
    // The shield attack, when its time has come and the ally offers a platform whose arm is free:
    // the block is scheduled and "ClawAttack" entered. False when nothing started.
    bool TryAttackVerava();

    int m_StartDelay = kStartDelaySteps;   // counts down once for the whole fight
    int m_AttacksSinceLastCrystalAttack = 0;
    std::optional<ClawAttackChain> m_CurClawAttackChain;
    int m_NextClawAttackIndex = 0;
};
