#pragma once
// Tells the hub's day and night dressing whether the hub is in daytime: only while the post-credits
// morning is about to play or playing.
#include <functional>
#include <vector>

#include "engine/core/Object.hpp"

class UpdateDuringOverworldDayTime : public engine::Component {
public:
    using Listener = std::function<void(bool isDayTime)>;

    // The authored listeners, told of every change.
    std::vector<Listener> OnSetTimeOfDayEvent;

    bool IsDayTime() const { return isDayTime; }
    void SetIsDayTime(bool value);
    // Reads the cutscene player again.
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }

private:
    bool isDayTime = false;
};
