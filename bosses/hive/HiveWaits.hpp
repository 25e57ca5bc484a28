#pragma once
// The pause-aware waits the hive boss and its partner share: each holds while its owner's pause flag is
// up, so a frozen fight never runs a clock on. The flag lives in the owner, which outlives its routines.
#include <functional>

#include "engine/core/Routine.hpp"

namespace HiveWaits {

engine::Routine WhilePaused(const bool& paused);
// Ends on the first step the predicate holds, once the pause is over.
engine::Routine UntilOrWhilePaused(const bool& paused, std::function<bool()> predicate);
// Counts only unpaused steps.
engine::Routine ForSecondsOrWhilePaused(const bool& paused, float seconds);
engine::Routine ForFramesOrWhilePaused(const bool& paused, int frames);

} // namespace HiveWaits
