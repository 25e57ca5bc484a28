#pragma once
// What the defeat endings ask of bosses built later: the drill boss on its wall and its turn, the
// genie's arena return and bad-news share, the enchantress's threat and her final fight's allies.
// Each hook left empty answers "no / nothing".
#include "foundation/links/Hook.hpp"

namespace DefeatBranchLinks {

struct Hooks {
    // The drill boss hangs on the wall (its static m_IsOnWall).
    Hook<bool()> drillBossOnWall{"DefeatBranchLinks.drillBossOnWall", LinkOwner::kBosses};
    // The drill boss turns from its back (the bad-news wait; true when the dialogue is skipped).
    Hook<void(bool isSkippingDialogue)> drillBossIntroTurnAround{"DefeatBranchLinks.drillBossIntroTurnAround", LinkOwner::kBosses};
    // The hero goes back from the genie's arena to its side room; the arena closes.
    Hook<void()> genieTeleportBack{"DefeatBranchLinks.genieTeleportBack", LinkOwner::kBosses};
    // The falling bad news struck the genie for this much damage.
    Hook<void(float damage)> genieHitByBadNews{"DefeatBranchLinks.genieHitByBadNews", LinkOwner::kBosses};
    // The enchantress's continuous threat stops.
    Hook<void()> enchantressStopThreat{"DefeatBranchLinks.enchantressStopThreat", LinkOwner::kBosses};
    // The shield-zirove ally and both owls of the final fight step aside.
    Hook<void()> enchantressAlliesStandDown{"DefeatBranchLinks.enchantressAlliesStandDown", LinkOwner::kBosses};
    // A skipped defeat switches the hive boss's partner bug off.
    Hook<void()> hivePartnerDeactivate{"DefeatBranchLinks.hivePartnerDeactivate", LinkOwner::kBosses};
    // The creeping vines hear that the enchantress is beaten.
    Hook<void()> creepingVinesEnchantressDefeated{"DefeatBranchLinks.creepingVinesEnchantressDefeated", LinkOwner::kBosses};
};
Hooks& Get();

} // namespace DefeatBranchLinks
