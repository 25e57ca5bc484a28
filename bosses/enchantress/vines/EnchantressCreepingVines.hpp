#pragma once
// The vines hanging from the top of the view in the final fight: their lower end creeps down toward
// the enchantress, so the hero cannot linger high above her. They come faster as she loses health
// and while she is out of view; when they hit the hero they flail, pull back up and pause before
// creeping again. y is the vines' lower end, where their damaging trigger is.
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class BoxCollider;
class UiAnimator;
} // namespace engine

class EnchantressCreepingVines : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "EnchantressCreepingVines";
    static constexpr float m_AnimSlowSpeed = 0.5f;
    static constexpr float m_AnimFastSpeed = 2.0f;
    static constexpr float m_AnimCrazySpeed = 3.5f;
    static constexpr int kStationarySteps = 20;
    static constexpr int kHoldOffSteps = 150;
    static constexpr int kCalmFromStep = 75;
    static constexpr float kRetractDistance = 96.0f;

    // Registers "EnchantressCreepingVines".
    static void RegisterTemplate();
    static EnchantressCreepingVines* Instance() { return s_Instance; }
    // Made from the template 80 above the top of the view, the trigger one and a half views wide.
    // Null (logged) when the template is missing or carries no vines.
    static EnchantressCreepingVines* Create();

    // Editor references (the template sets them).
    engine::Handle<engine::BoxCollider> attackTrigger;
    engine::Handle<engine::UiAnimator> m_VineEndAnimator;

    // From the defeat sequence: the vines go.
    void OnDefeatEnchantress();
    // Bound to the trigger's hit on the hero: freeze, then pull back up and pause.
    void OnHitPlayer();

    // Where the lower end creeps to: above her head (and above an arm punching in from the side),
    // never back up while creeping.
    float GetTargetY() const;
    // No higher than 8 above the top of the view, so a falling view drags them along.
    float GetMaxY() const;
    void UpdateAnimSpeed();

    float CurSpeed() const { return m_CurSpeed; }
    float CurTargetSpeed() const { return m_CurTargetSpeed; }
    float CurAnimSpeed() const { return m_CurAnimSpeed; }
    int SpeedUpTimer() const { return m_SpeedUpTimer; }
    int StationaryTimer() const { return m_StationaryTimer; }
    int HoldOffTimer() const { return m_HoldOffTimer; }
    bool ShouldRetract() const { return m_ShouldRetract; }
    float RetractHeight() const { return m_RetractHeight; }

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    // The creep's base speed and its easing for this step.
    void BaseSpeed(float& speed, float& easing);

    // State
    int m_SpeedUpTimer = 0;
    float m_CurSpeed = 0.0f;
    float m_CurTargetSpeed = 0.1f;
    int m_StationaryTimer = 0;
    bool m_ShouldRetract = false;
    float m_RetractHeight = 0.0f;
    int m_HoldOffTimer = 0;
    bool m_DoFastAnim = false;
    bool m_ResumeNormalAnimSpeed = false;
    float m_CurAnimSpeed = m_AnimSlowSpeed;

    static inline EnchantressCreepingVines* s_Instance = nullptr;
};
