#pragma once
// What the hero's hurt asks of the cutscenes (the story folder answers; neutral until then).
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

class Player;

namespace HeroCutsceneLinks {

struct Hooks {
    // The scripted hit of the vault entrance's cutscene: it hurts even through the gilded mail.
    Hook<bool(const engine::SceneObject* source)> isHitFromVaultEntranceCutscene{
        "HeroCutsceneLinks.isHitFromVaultEntranceCutscene", LinkOwner::kStory};
    // The snow globe's push makes the running hero skid; running at its bag he reaches for it.
    Hook<bool()> snowGlobeMakesHeroSkid{"HeroCutsceneLinks.snowGlobeMakesHeroSkid", LinkOwner::kStory};
    Hook<bool(const Player& hero)> heroRunsTowardsSnowGlobeBag{"HeroCutsceneLinks.heroRunsTowardsSnowGlobeBag", LinkOwner::kStory};
};
Hooks& Get();
void Reset();

} // namespace HeroCutsceneLinks
