#pragma once
// What the hub's earthquakes, memento board and characters ask of the hub's vendors (the shop building
// and its shopkeeper, the bell, the armour smith). Each answers "nothing there, nothing done" until the
// vendors fill it in.
#include "foundation/links/Hook.hpp"

namespace HubVendorLinks {

struct Hooks {
    // The shopkeeper behind the counter: panics through a tremor, hides while the tower falls.
    Hook<void()> vurezuvarStartPanic{"HubVendorLinks.vurezuvarStartPanic", LinkOwner::kShops};
    Hook<void()> vurezuvarStopPanic{"HubVendorLinks.vurezuvarStopPanic", LinkOwner::kShops};
    Hook<void()> vurezuvarHideForFallingTOD{"HubVendorLinks.vurezuvarHideForFallingTOD", LinkOwner::kShops};
    // The hub shop's sign, where the memento board lines up; none while the building is not there.
    Hook<bool(float& x)> shopSignX{"HubVendorLinks.shopSignX", LinkOwner::kShops};
};
Hooks& Get();

} // namespace HubVendorLinks
