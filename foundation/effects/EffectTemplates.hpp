#pragma once
// The pooled pieces of the foundation effects, with generated stand-in pictures until their art
// exists: "warning dust", "lava smoke particle", "curse spark generic 1" ... 3 and
// "borscht potion trail 1" and 2, and the relic pedestal's "light beam grate" with its "light beam dust" motes.
namespace EffectTemplates {
void RegisterAll();
} // namespace EffectTemplates
