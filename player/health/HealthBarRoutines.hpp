#pragma once
// The waits of the bars' effect routines. They run on rendered frames and real time, and stand
// still while the stage is paused, so a fade or a pop holds where it is until play resumes.
#include <cstdint>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace engine {
class Graphic;
}

namespace HealthBarRoutines {
// True while a stage is present and paused.
bool IsPaused();
// Waits for fixed steps until the stage is no longer paused; ends at once when it is not.
engine::Routine WaitWhilePaused();
// Counts rendered frames only while not paused, then waits out a pause in progress.
engine::Routine WaitForFramesOrWhilePaused(int32_t frames);
// Adds each unpaused frame's real time until seconds is reached, then waits out a pause in progress.
engine::Routine WaitForSecondsRealtimeOrWhilePaused(float seconds);
// Eases the image's alpha from one value to another over real seconds of unpaused frames and ends
// on the last value; a duration of 0 or less sets it at once. Ends early when the image goes.
engine::Routine FadeAlpha(engine::Handle<engine::Graphic> image, float from, float to, float duration);
} // namespace HealthBarRoutines
