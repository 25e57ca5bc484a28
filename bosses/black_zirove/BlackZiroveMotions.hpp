#pragma once
// Small motions the black zirove fight steps every fixed step: the bob that floats a sprite up and
// down and settles it at rest, the wall slide with its fast start, and the timed tint of the boss's
// sprites that waits out the enemy's hit flash.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/AnimationCurve.hpp"

namespace engine {
class Rigidbody;
class SpriteRenderer;
} // namespace engine
struct BlackZiroveBossValues;

class BobMotion {
public:
    BobMotion(engine::SceneObject* pivot, float amplitude, float frequency, AnimationCurve settleScale, bool dampenAmplitudeOnStop);

    void SetBobbing(bool bobbing, bool forceStartDownFromRest);
    void SetTargetFrequency(float f) { targetFrequency = f; }
    void SetTargetAmplitude(float a) { targetAmplitude = a; }
    void SetAcceleration(float a) { acceleration = a; }
    bool IsBobbing() const { return bobbing; }
    void OnFixedUpdate();

    float Phase() const { return timerSeconds; }
    float Amplitude() const { return amplitude; }
    float Frequency() const { return frequency; }
    float NextStopTime() const { return nextStopTime; }

private:
    engine::Handle<engine::SceneObject> bobPivot;
    float defaultAmplitude;
    bool dampenAmplitudeOnStop;
    float timerSeconds = 0.0f;
    float nextStopTime = -1.0f;
    bool bobbing = false;
    float frequency;
    float amplitude;
    float acceleration = 0.1f;
    float targetFrequency;
    float targetAmplitude;
    AnimationCurve settleScale;
};

class WallClingMotion {
public:
    WallClingMotion(engine::Rigidbody* body, const BlackZiroveBossValues* values) : body(body), values(values) {}

    void SetWallClinging(bool on);
    bool IsWallClinging() const { return isWallClinging; }
    void SetConstantSpeedAfterDistance(float d)
    {
        constantAfter = true;
        constantAfterDistance = d;
    }
    float GetDistanceSlid() const;
    float GetTotalDistance() const;
    float GetProportionSlid() const;
    bool IsFinished() const { return GetProportionSlid() > 0.99f; }
    void OnFixedUpdate();

private:
    engine::Rigidbody* body;
    const BlackZiroveBossValues* values;
    bool isWallClinging = false;
    float startY = 0.0f;
    float targetY = 0.0f;
    bool constantAfter = false;
    float constantAfterDistance = 0.0f;
};

class BlackZiroveTinter {
public:
    // hitFlashOn: whether the enemy's hit flash is showing (nothing is written meanwhile).
    BlackZiroveTinter(std::vector<engine::SpriteRenderer*> renderers, std::function<bool()> hitFlashOn)
        : renderers(std::move(renderers)), hitFlashOn(std::move(hitFlashOn))
    {}

    void SetTint(engine::Color color, float intensity, float durationSeconds);
    void OnFixedUpdate();

private:
    std::vector<engine::SpriteRenderer*> renderers;
    std::function<bool()> hitFlashOn;
    float resetCountdownSeconds = 0.0f;
    std::optional<engine::Color> tintColorToUpdate;
    std::optional<float> tintIntensityToUpdate;
};
