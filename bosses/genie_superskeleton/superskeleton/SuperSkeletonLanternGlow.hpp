#pragma once
// The pulsing ring of light round the super skeleton's lantern: it trails the lantern on a rubber
// band, pulses its opacity by the lantern's tier and shows that tier's ring.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

class Animated;
namespace engine {
class SpriteRenderer;
}

namespace Enemies::Super_Skeleton {

class SuperSkeletonLanternGlow : public engine::Component {
public:
    static constexpr std::string_view kRingPrefix = "lantern_ring_skeleton_t";
    struct PulseParameters {
        std::string name;
        float defaultAlpha = 0.5f;
        float alphaRange = 0.15f;
        float speed = 15.0f;   // radians per second
    };

    void Init(int currentTier);
    void OnSetupComplete(engine::SceneObject* target);
    void SetCurrentTier(int tier);
    int CurrentTier() const { return m_CurrentTier; }
    void SetCurrentAlpha(float alpha);
    float CurrentAlpha() const;
    // One fixed step: pulse, then follow (nothing before the set-up is complete).
    void Step(float stepSeconds);

    Animated* animated = nullptr;
    engine::SpriteRenderer* pulseRenderer = nullptr;
    std::array<PulseParameters, 4> pulseParametersPerTier{};
    float followSpeed = 23.5f;
    float followRubberBandDistance = 5.5f;
    float PulseAlphaFactor = 1.0f;

protected:
    void OnFixedUpdate() override;

private:
    engine::SceneObject* m_FollowTarget = nullptr;
    float m_PulseTimerSeconds = 0.0f;
    bool m_HasCompletedSetup = false;
    PulseParameters m_CurPulseParams{};
    int m_CurrentTier = 0;
};

// A short flash at the centre of the skeleton's room: the template's colour, cyan from step 5, then
// a 0.35 s fade, and gone.
class SuperSkeletonBackgroundFlash : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "super skeleton background flash";
    static constexpr float kFadeSeconds = 0.35f;
    int TimerFrames() const { return m_TimerFrames; }
    void Step(float stepSeconds);

    engine::SpriteRenderer* spriteRenderer = nullptr;

protected:
    void OnFixedUpdate() override;

private:
    int m_TimerFrames = 0;
    float m_FadeSeconds = -1.0f;   // negative: not fading
    bool m_Gone = false;
};

} // namespace Enemies::Super_Skeleton
