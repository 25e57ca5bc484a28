#pragma once
// The wavy rise shared by the smoke plume and the lava smoke: a sine sway around a drifting centre
// that widens to its cap and slows down as the smoke ages.
#include <cstdint>

struct WavySmokeShape {
    float amplitudeCap;
    float rate;    // of the sine
    float drift;   // of the centre per step
    float rise;    // per step
};

struct WavySmokeState {
    int32_t waveTimer = 0;
    float amplitude = 0.0f;
    float xStart = 0.0f;
    int32_t timer = 0;

    // One step; answers the new x offset from nothing (x) and moves y by the rise.
    void Step(const WavySmokeShape& shape, float& x, float& y);
};
