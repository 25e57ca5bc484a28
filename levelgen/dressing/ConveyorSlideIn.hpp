#pragma once
// What the vault room's conveyor slide-in asks of the zorid ozavuv's room and story (later
// folders): its columns shaking and breaking, and whether the boss is beaten. Each does nothing
// (not beaten) until its owner fills it.
#include <cstdint>
#include <functional>

#include "engine/core/Random.hpp"

#include "foundation/links/Hook.hpp"

class Level;

struct ConveyorSlideInLinks {
    Hook<void(Level&)> shakeColumns{"ConveyorSlideInLinks.shakeColumns", LinkOwner::kBosses};
    Hook<void(Level&)> breakColumns{"ConveyorSlideInLinks.breakColumns", LinkOwner::kBosses};
    Hook<bool()> zoridOzavuvDefeated{"ConveyorSlideInLinks.zoridOzavuvDefeated", LinkOwner::kStory};

    static ConveyorSlideInLinks& Get();
    static void Reset() { Get() = {}; }
};

// The vault room's looks (the slide-in's wobble and light camera shake, the broken columns' bits)
// draw off the run's generator, but they move the view and fill the debris pool that play reads:
// each look's generator starts from the room's build state and its own salt, so a run repeats.
engine::SystemRandom VaultLookDraws(const Level& level, uint32_t salt);
