#pragma once
// Rocks an object around its resting local position and rotation with sine waves, per rendered
// frame on game time (it stops while time is frozen).
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class SwayScript : public engine::Component {
public:
    engine::Vec3 _amplitude{};      // world units
    engine::Vec3 _rotAmplitude{};   // degrees (only z turns an object of ours)
    engine::Vec3 _frequency{};      // radians per second
    engine::Vec3 _rotFrequency{};
    float _offset = 0.0f;           // seconds added to the clock
    engine::Vec3 _startPosition{};
    engine::Vec3 _startRotation{};
    float _time = 0.0f;
    // Amplitude factors, 1 from the start; owners may change them afterwards.
    float Scale = 1.0f;
    float RotScale = 1.0f;

protected:
    void OnStart() override;
    void OnUpdate() override;
};
