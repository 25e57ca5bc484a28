/*
 * Points the cutscenes' flame hook at the function wrapping the filter's own spawner.
 */
#include "bosses/enchantress/vines/EnchantressFlameLink.hpp"

#include "story/cutscenes/CutsceneComponents.hpp"

void InstallEnchantressFlameLink()
{
    EnchantressFilter::Get().spawnParticle = [](engine::Vec3 at) { return SpawnEnchantressFlame(at); };
}
