/*
 * Turns held changes into frame and fixed-step stamps, which WentDown and WentUp compare with the
 * current counters. A stamp of 0 means no edge.
 */
#include "engine/input/InputEdge.hpp"

#include "engine/core/World.hpp"

namespace engine {

void InputEdge::Set(bool nowHeld, uint64_t frame, uint64_t nextFixedStep, bool frozen)
{
    if (nowHeld == held) return;
    held = nowHeld;
    if (nowHeld) {
        downFrame = frame;
        downFixedStep = frozen ? 0 : nextFixedStep;
        heldFromFixedStep = nextFixedStep;
        return;
    }
    upFrame = frame;
    // For a press latched with step 8 next, a release with 8 still next was not seen held; with 9
    // next, step 8 saw it.
    const bool seenHeld = nextFixedStep > heldFromFixedStep;
    if (!seenHeld && (frozen || downFixedStep == 0)) {
        // Pressed and released while no fixed step ran and time stood still: fixed-step code sees nothing.
        downFixedStep = 0;
        upFixedStep = 0;
        return;
    }
    // An unfrozen press and release both latched before step 8 show both edges in step 8.
    upFixedStep = nextFixedStep;
}

bool InputEdge::WentDown() const
{
    if (Time::InFixedStep()) return downFixedStep != 0 && downFixedStep == Time::FixedStepCount();
    return downFrame != 0 && downFrame == Time::FrameCount();
}

bool InputEdge::WentUp() const
{
    if (Time::InFixedStep()) return upFixedStep != 0 && upFixedStep == Time::FixedStepCount();
    return upFrame != 0 && upFrame == Time::FrameCount();
}

} // namespace engine
