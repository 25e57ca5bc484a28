#pragma once
// What the vault room's conveyor slide-in asks of the zorid ozavuv's room and story (later
// folders): its columns shaking and breaking, and whether the boss is beaten. Each does nothing
// (not beaten) until its owner fills it.
#include <functional>

class Level;

struct ConveyorSlideInLinks {
    std::function<void(Level&)> shakeColumns;
    std::function<void(Level&)> breakColumns;
    std::function<bool()> zoridOzavuvDefeated;

    static ConveyorSlideInLinks& Get();
    static void Reset() { Get() = {}; }
};
