/*
 * Each of the three calls plays its own sound through the static SoundManager::Play with one
 * shared volume and one shared gap, so changing either constant changes all three.
 */
#include "story/snowglobe/SnowGlobeAnimationSounds.hpp"

#include "foundation/sound/SoundManager.hpp"

namespace {
constexpr float kVolume = 0.7f;
constexpr int kMinimumGap = 8;
} // namespace

void SnowGlobeAnimationSounds::SnowGlobeStartLeaveSFX() { SoundManager::Play(kStartLeaveSound, kVolume, false, kMinimumGap); }
void SnowGlobeAnimationSounds::SnowGlobeStartMoveDownSFX() { SoundManager::Play(kStartMoveDownSound, kVolume, false, kMinimumGap); }
void SnowGlobeAnimationSounds::SnowGlobeMoveDownSFX() { SoundManager::Play(kMoveDownSound, kVolume, false, kMinimumGap); }
