#pragma once
// What the vault room's conveyor slide-in asks of the zorid ozavuv's room and story (later
// folders): its columns shaking and breaking, and whether the boss is beaten. Each does nothing
// (not beaten) until its owner fills it.
#include <functional>

#include "foundation/links/Hook.hpp"

class Level;

struct ConveyorSlideInLinks {
    Hook<void(Level&)> shakeColumns{"ConveyorSlideInLinks.shakeColumns", LinkOwner::kBosses};
    Hook<void(Level&)> breakColumns{"ConveyorSlideInLinks.breakColumns", LinkOwner::kBosses};
    Hook<bool()> zoridOzavuvDefeated{"ConveyorSlideInLinks.zoridOzavuvDefeated", LinkOwner::kStory};

    static ConveyorSlideInLinks& Get();
    static void Reset() { Get() = {}; }
};
