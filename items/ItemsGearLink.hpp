#pragma once
// What the pickups, relic pickups and money bags ask of the gear folder: the fishing rod's hook,
// the ghost cast and the figure companions' cheering. Neutral until the gear folder fills them:
// nothing is hooked, no ghost is out, nobody cheers.
#include "foundation/links/Hook.hpp"

namespace engine {
class SceneObject;
class SpriteRenderer;
} // namespace engine
class IHookableToFishingRod;

namespace ItemsGearLink {

struct PickupHooks {
    // A fishing rod's hook (the damage source's object) touches a loose object: the rod takes it
    // when it may (on screen, a free slot), answering whether it did.
    Hook<bool(engine::SceneObject& hook, engine::SceneObject& caught, IHookableToFishingRod& hookable,
              engine::SpriteRenderer* sprite)>
        hookToFishingRod{"ItemsGearLink.hookToFishingRod", LinkOwner::kGear};
    // The hero's ghost is out: relics cannot be taken meanwhile.
    Hook<bool()> ghostCastActive{"ItemsGearLink.ghostCastActive", LinkOwner::kGear};
    // The hero's figure companions cheer, each with this percent chance.
    Hook<void(float chance)> familiarsCheer{"ItemsGearLink.familiarsCheer", LinkOwner::kGear};
};
PickupHooks& Pickups();

} // namespace ItemsGearLink
