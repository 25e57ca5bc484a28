#pragma once
// What the relic objects ask of folders after gear: the bosses' phases. Each hook answers "no such
// boss" until its owner fills it.
#include "foundation/links/Hook.hpp"

class Enemy;

namespace RelicLinks {
struct Hooks {
    // The enemy is the tinker zirove before its second phase (its kill earns no blitzsharpener feat).
    Hook<bool(const Enemy& enemy)> tinkerBeforeSecondPhase{"RelicLinks.tinkerBeforeSecondPhase", LinkOwner::kBosses};
};
Hooks& Get();
} // namespace RelicLinks
