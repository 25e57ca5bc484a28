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

// The thrown boomerang's arc: straight on until it is near the screen's edge ahead, then a turn of
// 9 degrees a step (upward first) that slows toward 4 and, once heading up, speeds back toward 9,
// until it flies exactly back; after decelTime more steps it slows to a stop.
struct BoomerangArc {
    float speed = 9.0f;
    int bendTimer = 0;
    bool goingRight = true;
    int hasFinishedBendTimer = 0;
    bool hasStartedAccelerating = false;
    int decelTime = 10;
    engine::Vec3 dirVec{1.0f, 0.0f, 0.0f};
    engine::Vec3 targetDir{-1.0f, 0.0f, 0.0f};

    BoomerangArc(bool right, int decel);
    enum class Event { NONE, END_CLIP, STOPPED };
    // One step: distanceToEdge is |x - the screen edge ahead|. Answers what happened; the move of
    // the step is dirVec * speed unless it stopped.
    Event Step(float distanceToEdge);
};

// Moves value toward target by at most step (a difference of 0 counts as positive).
float Toward(float value, float target, float step);

} // namespace ZerarFlight
