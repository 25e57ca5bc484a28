#pragma once
// A cog the drill capsule throws from the hero into one of its slots: plain (pooled as "gear
// collected"), flying faster and faster, or the cog on a string swinging up on its arc to a slot or
// to the owl.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/AnimationCurve.hpp"
#include "foundation/assets/MemoryManagement.hpp"

class Animated;
class RidurCapsule;

class GearCollected : public engine::Component, public MemoryManagement::IRemovesReferences {
public:
    enum class GEAR_TYPE : int32_t { Default = 0, OnAString = 1 };
    static constexpr std::string_view kPool = "gear collected";
    static constexpr std::string_view kStringCogTemplate = "Gear_on_a_string";
    static constexpr std::string_view kTwinklePool = "gold twinkle";
    static constexpr float kStartSpeed = 3.0f;
    static constexpr float kMaxSpeed = 8.0f;
    static constexpr float kAcceleration = 0.4f;
    static constexpr float kStringStep = 0.03f;

    static void RegisterTemplates();

    // A flight to the capsule's slot at target.
    void Init(RidurCapsule* ridurCapsule, engine::Vec3 target, int indexCog);
    // The string cog's flight to the owl (32 above it).
    void InitCogOnStringMovingToOwl(RidurCapsule* ridurCapsule, engine::Vec3 owlPosition);
    // The pool resets for a scene change: forget the capsule.
    void RemoveReferences() override;
    static float Remap(float value, float from1, float to1, float from2, float to2);

    GEAR_TYPE m_GearType = GEAR_TYPE::Default;
    int32_t m_StringCogHeight = 128;
    AnimationCurve m_StringCogArc;
    AnimationCurve m_StringCogOwlArc;
    std::string m_CogOnStringTwinklePrefab;
    engine::Vec3 m_Target;
    engine::Vec2 m_CurrentVel;
    engine::Handle<RidurCapsule> m_RidurCapsule;
    int32_t m_IndexCog = 0;
    float m_Speed = kStartSpeed;
    float m_CogOnStringYOffset = 0.0f;
    float p = 0.0f;
    engine::Vec3 m_StartPos;
    bool m_StringCogTransition = false;
    bool m_ToOwl = false;

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;

private:
    void Arrive();
    Animated* m_Animated = nullptr;
};
