#pragma once
// The cog on a string flying home after the machine closed: it rises and slows to a stop, then turns
// off the line to the hero and curves in. It changes no count; the cog is only shown returning.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;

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
