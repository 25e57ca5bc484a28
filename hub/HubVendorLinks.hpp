#pragma once
// What the hub's earthquakes, memento board and characters ask of the hub's vendors (the shop building
// and its shopkeeper, the bell, the armour smith) and of the spelunker's run shop. Each answers "nothing there, nothing done" until the
// vendors fill it in.
#include <string>

#include "foundation/links/Hook.hpp"

namespace engine {
class SceneObject;
}

namespace HubVendorLinks {

struct Hooks {
    // The shopkeeper behind the counter: panics through a tremor, hides while the tower falls.
    Hook<void()> vurezuvarStartPanic{"HubVendorLinks.vurezuvarStartPanic", LinkOwner::kShops};
    Hook<void()> vurezuvarStopPanic{"HubVendorLinks.vurezuvarStopPanic", LinkOwner::kShops};
    Hook<void()> vurezuvarHideForFallingTOD{"HubVendorLinks.vurezuvarHideForFallingTOD", LinkOwner::kShops};
    // The hub's set-up reaches the travelling merchant's wagon in the left part: its state by the hero's
    // progress and its free buff.
    Hook<void()> initDidarodWagon{"HubVendorLinks.initDidarodWagon", LinkOwner::kShops};
    // The guild's door takes the hero back to the shop's fireplace, which he climbs out of.
    Hook<void()> shopReturnFromGuild{"HubVendorLinks.shopReturnFromGuild", LinkOwner::kShops};
    // The hub shop's sign, where the memento board lines up; none while the building is not there.
    Hook<bool(float& x)> shopSignX{"HubVendorLinks.shopSignX", LinkOwner::kShops};
    // The spelunker's capsule shop on a run's landing: one free pick, greeted by the dialogue named by
    // its first line's term; without his quest done only the first bet is offered. False when the
    // character carries no spelunker.
    Hook<bool(engine::SceneObject& character, const std::string& intro, bool firstBetOnly)> openSpelunkerShop{
        "HubVendorLinks.openSpelunkerShop", LinkOwner::kShops};
};
Hooks& Get();

} // namespace HubVendorLinks
