#pragma once
// What portals ask of later folders: the hero's phasing form, the fishing rod (nothing it holds
// passes a portal), the mobile gears (a gear carrying the hero makes its own pass) and the trash
// goons. The gear pieces stay neutral until the relics fill them, the goon until it exists.
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

namespace PortalLinks {

struct Hooks {
    // The object is (or carries) a fishing rod.
    Hook<bool(const engine::SceneObject& object)> isFishingRod{"PortalLinks.isFishingRod", LinkOwner::kGear};
    // The object carries the hero's phasing form (its attack colliders are otherwise ignored).
    Hook<bool(const engine::SceneObject& object)> isPhasingForm{"PortalLinks.isPhasingForm", LinkOwner::kPlayer};
    // The object is a mobile gear that the hero is standing on.
    Hook<bool(const engine::SceneObject& object)> isMobileGearCarryingHero{"PortalLinks.isMobileGearCarryingHero",
                                                                           LinkOwner::kGear};
    // The object is a trash goon (it leaves a portal at a right angle to its entry without a splash).
    Hook<bool(const engine::SceneObject& object)> isTrashGoon{"PortalLinks.isTrashGoon", LinkOwner::kEnemies};
};

Hooks& Get();
void Reset();

}   // namespace PortalLinks
