/*
 * Converts an event's normalised time to movement time by scaling with totalTime: 0.25 of a total
 * of 2 gives 0.5.
 */
#include "foundation/anim/MovementCurve.hpp"

#include <stdexcept>

#include "engine/core/Log.hpp"

float MovementCurve::GetEventTime(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= events.size()) throw std::out_of_range("MovementCurve event index");
    return events[static_cast<size_t>(index)].normalizedTime * totalTime;
}

float MovementCurve::GetEventTime(std::string_view eventName) const
{
    // When several events share a name, the first in the list wins.
    for (const Event& e : events) {
        if (e.name == eventName) return e.normalizedTime * totalTime;
    }
    engine::Log::Error("no event with name " + std::string(eventName));
    return 0.0f;
}
