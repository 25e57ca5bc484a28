#pragma once
// The partner bug's flight: an ideal position that moves toward the target at a capped speed and
// a visible position that eases toward the ideal one.
#include "engine/core/Math.hpp"

namespace ZerarFlight {

struct State {
    engine::Vec3 visible;
    engine::Vec3 unlerped;
};

struct Inputs {
    engine::Vec3 target;
    float flySpeed = 3.0f;
    float lerpSpeed = 0.2f;
    bool snapY = false;
    bool flyingToBossForBoomerang = false;   // fast, separate vertical
    bool netSwooping = false;                // quick horizontal ease
};

inline constexpr float kBoomerangApproachVerticalSpeed = 8.0f;

// One step of the flight model.
void Step(State& s, const Inputs& in);

// Moves value toward target by at most step (a difference of 0 counts as positive).
float Toward(float value, float target, float step);

} // namespace ZerarFlight
