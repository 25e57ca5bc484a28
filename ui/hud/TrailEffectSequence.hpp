#pragma once
// The streak that flies from where something was collected to its counter or slot on the heads-up
// display, leaving fading particles, and calls back on arrival. Positions are in the canvas's frame
// (relative to the camera). It steps at 0.017 s of real time per sub-step, so it flies at the same
// speed at any frame rate and while game time is frozen, but stands still while the stage is paused.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class TrailEffectSequence : public engine::Component {
public:
    static constexpr float kSubStepSeconds = 0.017f;
    static constexpr float kArrivalDistance = 15.0f;
    // The trail itself, instantiated under the canvas by items, chests and the drill capsule.
    static constexpr std::string_view kTemplateName = "trail effect";
    static constexpr std::string_view kDefaultParticle = "trail particle";
    static constexpr std::string_view kGenieParticle = "genie trail particle";
    // Registers "trail effect" and its two particles.
    static void RegisterTemplate();

    engine::Vec3 m_TrailDirection{};
    engine::Vec3 m_TrailTarget{};
    engine::Vec3 m_TrailCurrentPosition{};
    float m_Speed = 10.0f;
    float m_SmoothingValue = 11.0f;
    std::string m_Trail_pref;   // particle template; empty: a small fading square
    // The particles callers launch the trail with.
    std::string m_DefaultTrail_prefab{kDefaultParticle};
    std::string m_GenieTrail_prefab{kGenieParticle};
    int m_MoveTimer = 0;
    std::function<void()> m_TrailCallback;
    int m_SiblingIndex = 0;
    bool m_RecalculateToWorldPos = false;
    engine::Vec3 m_RecalculateToWorldPosTarget{};
    float frameTime = 0.0f;
    int m_ParticlesMade = 0;

    // Makes a trail object from the template under the canvas root.
    static TrailEffectSequence& Create(engine::SceneObject& canvasRoot);
    void Launch(std::string particle, engine::Vec3 startPos, engine::Vec3 targetPos, engine::Vec3 initialDirection, float speed,
                float smoothingValue, std::function<void()> callback);
    // From now on the destination is this world position, taken relative to the camera at every
    // sub-step (the view may move while the trail flies).
    void RecalculateToWorldPosition(engine::Vec3 worldPos);
    // One frame of real time (exposed for tests).
    void Advance(float realFrameTime);

protected:
    void OnUpdate() override;

private:
    void SubStep();
    void MakeParticle();
};

// A trail particle: fades out over a few frames and removes itself.
class TrailParticle : public engine::Component {
public:
    int m_Frames = 12;

protected:
    void OnUpdate() override;

private:
    int m_Age = 0;
};
