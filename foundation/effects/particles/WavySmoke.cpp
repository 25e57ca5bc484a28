#include "foundation/effects/particles/WavySmoke.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kAmplitudeGrowth = 0.08f;
constexpr float kPeriod = 60.0f;
constexpr int32_t kAgeingFrom = 300;      // steps; the sway slows down after this
constexpr float kAgeingSlowdown = 20.0f;  // steps of age per step of period
} // namespace

void WavySmokeState::Step(const WavySmokeShape& shape, float& x, float& y)
{
    ++waveTimer;
    ++timer;
    amplitude = std::min(amplitude + kAmplitudeGrowth, shape.amplitudeCap);
    const float period = timer > kAgeingFrom ? kPeriod + static_cast<float>(timer - kAgeingFrom) / kAgeingSlowdown : kPeriod;
    x = xStart + std::sin(static_cast<float>(waveTimer) * shape.rate / period) * amplitude;
    xStart += shape.drift;
    y += shape.rise;
}
