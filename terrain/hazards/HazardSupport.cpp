/*
 * Gives the hazards their terrain lookup, one shared generator and a sound call that an observer
 * can watch.
 */
#include "terrain/hazards/HazardSupport.hpp"

#include "foundation/sound/SoundManager.hpp"
#include "terrain/objects/IGroundLevel.hpp"

namespace Hazards {

ITerrainLevel* TerrainOf(Level* level)
{
    IGroundLevel* ground = GroundLevelOf(level);
    return ground ? &ground->Terrain() : nullptr;
}

engine::SystemRandom& Cosmetic()
{
    // Created on the first call and kept, so successive draws continue one sequence.
    static engine::SystemRandom s_Random;
    return s_Random;
}

namespace {
void (*s_SoundObserver)(std::string_view, void*) = nullptr;
void* s_SoundObserverContext = nullptr;
} // namespace

void SetSoundObserver(void (*observer)(std::string_view name, void* context), void* context)
{
    s_SoundObserver = observer;
    s_SoundObserverContext = context;
}

void PlaySound(std::string_view name, float volume, int minimumGap, float pitch, int priority)
{
    // Told before the service is looked up, so the observer hears of sounds even when no
    // SoundManager exists.
    if (s_SoundObserver) s_SoundObserver(name, s_SoundObserverContext);
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySound(name, volume, false, minimumGap, false, pitch, priority);
    }
}

} // namespace Hazards
