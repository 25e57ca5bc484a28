#include "engine/input/InputEdge.hpp"

#include "engine/core/World.hpp"

namespace engine {

void InputEdge::Set(bool nowHeld, uint64_t frame, uint64_t nextFixedStep)
{
    if (nowHeld == held) return;
    held = nowHeld;
    if (nowHeld) {
        downFrame = frame;
        downFixedStep = nextFixedStep;
    } else {
        upFrame = frame;
        upFixedStep = nextFixedStep;
    }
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
