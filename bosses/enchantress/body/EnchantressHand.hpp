#pragma once
// The hand at the end of an enchantress arm: switches between the open claw and the drill through
// their transition animations, plays the attack tells, arms the claw or the drill hurt area by the
// animation's name, and while it sucks in a crystal draws a stream of dirt into itself.
#include <string>
#include <string_view>

#include "bosses/enchantress/states/EnchantressStates.hpp"
#include "engine/core/Object.hpp"

class Animated;

class EnchantressHand : public engine::Component {
public:
    static constexpr std::string_view OPEN_IDLE = "idle open";
    static constexpr std::string_view OPEN_SUCK = "suck open";
    static constexpr std::string_view OPEN_LAUNCH = "launch open";
    static constexpr std::string_view OPEN_RECOIL = "recoil open";
    static constexpr std::string_view RIDUR_TO_OPEN = "ridur to open";
    static constexpr std::string_view OPEN_TO_RIDUR = "open to drill";
    static constexpr std::string_view RIDUR_IDLE = "idle drill";
    static constexpr std::string_view RIDUR_CHARGED = "charge drill";
    static constexpr std::string_view RIDUR_ATTACK = "attack drill";
    static constexpr std::string_view kSuckDirtPool = "enchantress suck dirt";
    // Stand-in clips of the sound table until her own are recorded.
    static constexpr std::string_view kArmTeleSideSFX = "chaser_incoming";
    static constexpr std::string_view kArmTeleUpSFX = "conveyor_dirt_start";
    static constexpr std::string_view kSuckCrystalStartSFX = "lance on";

    // Editor references.
    engine::Handle<engine::SceneObject> m_AttackTriggerOpen;
    engine::Handle<engine::SceneObject> m_AttackTriggerRidur;
    engine::Handle<Animated> m_Animated;
    engine::Handle<Animated> m_SuckAnimated;

    void UpdateHandAnim(std::string_view name, bool randomFrame, E_ClawAttack::ATTACK nextAttack);
    // The hurt areas follow the animation name instead.
    void SetAttackTriggerActive(bool) {}

    float m_SuckDirtTimer = 0.0f;   // seconds of emitting steps left
    // The frame last chosen at random by any hand; -1 before the first.
    static inline int lastRandomFrame = -1;

protected:
    void OnFixedUpdate() override;

private:
    void EmitSuckDirt();
};
