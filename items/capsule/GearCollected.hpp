#pragma once
// The flying cogs of the drill capsule: the thrown cog (plain, pooled as "gear collected", or the cog
// on a string swinging up on its arc), the string cog flying home after the machine closed, and a
// cog that rises, flashes and counts itself.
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

class CogOnStringReturn : public engine::Component {
public:
    enum class PHASE : int32_t { RISE = 0, TO_PLAYER = 1 };
    static constexpr std::string_view kTemplateName = "Cog_on_string_return";
    static constexpr int kRiseSteps = 60;
    static constexpr int kStraightAfter = 75;

    static void RegisterTemplate();
    static void MoveUpSFX();
    static void MoveDownSFX(float volume);
    static void CollectSFX();

    engine::Vec3 GetTarget() const;
    engine::Vec3 GetDirToTarget() const;
    float GetSqrDistToTarget() const;
    void CreateTwinkle(int num, float radius);

    std::string m_CogOnStringTwinklePrefab;
    engine::Vec3 curMoveDir{0.0f, 1.0f, 0.0f};
    PHASE curPhase = PHASE::RISE;
    int32_t timer = 0;
    float m_Intensity = 1.0f;
    // The speed of the last step (tests read the stop and the turn).
    float m_LastSpeed = 0.0f;
    bool m_Collected = false;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    void Collect();
    Animated* anim = nullptr;
};

class AutoGear : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Auto_gear";
    static void RegisterTemplate();

    void CollectGear();
    int32_t ProgressionIndex() const { return m_ProgressionIndex; }
    void SetProgressionIndex(int32_t index) { m_ProgressionIndex = index; }

    int32_t m_HoldCount = 10;
    float m_Intensity = 1.0f;
    // The hold count at which it flashed (-1: not yet).
    int32_t m_FlashedAt = -1;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    int32_t m_ProgressionIndex = 0;
    float m_VelocityY = 0.0f;
    bool m_Stopped = false;
};
