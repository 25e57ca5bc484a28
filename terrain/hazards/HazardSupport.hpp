#pragma once
// Helpers shared by the hazards: the level of a placement record and the generator of their
// cosmetic draws (particles, alternative pictures), which leaves the run's draws alone.
#include <string_view>

#include "engine/core/Random.hpp"

class ITerrainLevel;
class Level;

namespace Hazards {
// The terrain view of a placement record's level; nullptr for none.
ITerrainLevel* TerrainOf(Level* level);
engine::SystemRandom& Cosmetic();
// A sound effect through the sound service, with a pitch; nothing without the service.
void PlaySound(std::string_view name, float volume, int minimumGap, float pitch, int priority = 128);
// Sees every sound played through PlaySound (tests); nullptr to stop.
void SetSoundObserver(void (*observer)(std::string_view name, void* context), void* context);
} // namespace Hazards
