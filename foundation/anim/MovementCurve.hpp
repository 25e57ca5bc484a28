#pragma once
// An authored movement: share of the displacement over normalised time, per axis, with named events.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/anim/AnimationCurve.hpp"
#include "foundation/util/Optional.hpp"

class MovementCurve {
public:
    struct Event {
        std::string name;
        float normalizedTime = 0.0f;
        Event Clone() const { return *this; }
    };

    AnimationCurve displacementXCurve;
    AnimationCurve displacementYCurve;
    Optional<AnimationCurve> timeCurve;   // remaps normalised time when set
    float totalTime = 1.0f;
    std::vector<Event> events;

    // std::out_of_range for an index outside the events.
    float GetEventTime(int index) const;
    // Logs "no event with name <name>" and answers 0 when no event has the name.
    float GetEventTime(std::string_view eventName) const;
};
