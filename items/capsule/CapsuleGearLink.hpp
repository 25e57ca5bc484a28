#pragma once
// What the drill capsule's rewards ask of the gear folder (the combo cuirass and its bar, the
// regimented armour's item list). Until gear answers: combo 0, no cuirass, and opening the item
// list does nothing (the capsule then closes).
#include <functional>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

namespace CapsuleGearLink {

struct Hooks {
    // The hero wears the combo cuirass and its value (0 to 100).
    Hook<bool()> heroWearsComboCuirass{"CapsuleGearLink.heroWearsComboCuirass", LinkOwner::kGear};
    Hook<float()> comboValue{"CapsuleGearLink.comboValue", LinkOwner::kGear};
    // The award drains the combo: started once, then stopped when it reached 0.
    Hook<bool()> comboDraining{"CapsuleGearLink.comboDraining", LinkOwner::kGear};
    Hook<void(bool drain)> setComboDraining{"CapsuleGearLink.setComboDraining", LinkOwner::kGear};
    // The combo bar: where its trail starts (world position) and its large throb.
    Hook<engine::Vec3()> comboTrailStart{"CapsuleGearLink.comboTrailStart", LinkOwner::kGear};
    Hook<void()> throbComboBar{"CapsuleGearLink.throbComboBar", LinkOwner::kGear};
    // The cuirass records whether the hero wears the combo tint.
    Hook<void(bool tinted)> setHeroComboTinted{"CapsuleGearLink.setHeroComboTinted", LinkOwner::kGear};
    // Opens the regimented armour's item list; onPicked runs once an item is picked. False when no
    // list opened (none built, or nothing to list).
    Hook<bool(std::function<void()> onPicked)> openRegimentedArmourUI{"CapsuleGearLink.openRegimentedArmourUI",
                                                                       LinkOwner::kGear};
};
Hooks& Get();
void Reset();

} // namespace CapsuleGearLink
