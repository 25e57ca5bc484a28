/*
 * Inline wrappers give the boss's routines one fixed step length, a stepwise approach to a target,
 * a wall filter and a common way to play sounds. They keep no state of their own.
 */
#pragma once
// Small helpers the aqua mole's files share.
#include <cmath>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Query.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace AquaMoleCommon {

inline float Dt() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
inline float SqrDist(engine::Vec3 a, engine::Vec3 b)
{
    const engine::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
inline engine::Vec3 MoveTowards(engine::Vec3 from, engine::Vec3 to, float maxStep)
{
    const engine::Vec3 d = to - from;
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A target within reach is returned exactly, so callers can loop until they arrive; the
    // tiny-distance test also keeps the division below away from zero.
    if (dist <= maxStep || dist * dist < 1e-10f) return to;
    return from + d * (maxStep / dist);
}
inline float MoveTowards(float from, float to, float maxStep)
{
    // From 0 to 10 with a step of 4 this gives 4, 8, then exactly 10.
    if (std::fabs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}
inline engine::QueryFilter Walls(engine::LayerMask layers) { return engine::QueryFilter::Solid(layers); }
// Every sound of the boss: no stop of the same sound, priority 128.
inline void Snd(std::string_view key, float volume, int gap = 8, float pitch = 1.0f)
{
    SoundManager::Play(key, volume, false, gap, false, pitch, 128);
}
inline void SmallSplashSFX() { Snd("amk_small_splash", 0.7f, 4, 0.8f + 0.4f * engine::Random::Value()); }

} // namespace AquaMoleCommon
