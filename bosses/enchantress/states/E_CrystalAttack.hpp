#pragma once
// "CrystalAttack": an arm sucks a floating crystal into its hand, aims it at the hero and shoots.
// The aim follows the hero until a moment before the shot, when the direction locks. Off screen
// she sucks and shoots faster, and an idle crystal of the generator near her head is preferred
// over one fetched from above the view.
#include "bosses/enchantress/states/EnchantressStates.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class EnchantressArm;
class FloatingCrystal;

class E_CrystalAttack : public EnchantressState {
public:
    enum class STATE { SUCKING_CRYSTAL = 0, SHOOTING = 1 };
    static constexpr int kPoolBossPercent = 8;
    static constexpr float kSuckPointAngle = 3.0f;
    static constexpr float kAtHand = 2.0f;

    using EnchantressState::EnchantressState;
    std::string_view Key() const override;
    void OnStateEnter() override;
    void OnFixedUpdate() override;

    // The held crystal let go (the holding arm was stopped).
    void DropCrystal();
    engine::Vec3 GetTargetCrystalPos() const;
    // Where the arm's drill tip is: the arm's length along its turn.
    static engine::Vec3 DrillPoint(const EnchantressArm& arm);

    STATE m_CurrentState = STATE::SUCKING_CRYSTAL;
    engine::Handle<FloatingCrystal> m_CurrentCrystal;
    engine::Handle<EnchantressArm> m_CurrentArm;
    float m_AimTimer = 0.0f;
    float m_SuckDelayTimer = 0.0f;
    float m_AimTime = 0.0f;
    engine::Vec3 m_ShootDirection{};
    // Set by "Think" just before it enters; read once on entry.
    static inline bool m_IsDoingBopStage = false;

private:
    FloatingCrystal* ChooseCrystal(bool bopStage, bool& straightToHand);
    void AimArmAtTarget(EnchantressArm& arm, FloatingCrystal* crystal);
    void SetHandAnim(EnchantressArm& arm, std::string_view name);
};
