/*
 * Coroutine waits that re-read the caller's pause flag, held by reference, on each fixed step, so
 * a pause raised halfway takes effect on the next resume.
 */
#include "bosses/hive/HiveWaits.hpp"

#include "engine/core/World.hpp"

namespace HiveWaits {

engine::Routine WhilePaused(const bool& paused)
{
    while (paused) co_await engine::NextFixedStep{};
}

engine::Routine UntilOrWhilePaused(const bool& paused, std::function<bool()> predicate)
{
    for (;;) {
        // The test comes before the pause: once it has held, the pause is waited out without
        // asking again.
        if (predicate()) {
            while (paused) co_await engine::NextFixedStep{};
            co_return;
        }
        while (paused) co_await engine::NextFixedStep{};
        co_await engine::NextFixedStep{};
    }
}

engine::Routine ForSecondsOrWhilePaused(const bool& paused, float seconds)
{
    float counter = 0.0f;
    for (;;) {
        while (paused) co_await engine::NextFixedStep{};
        if (counter >= seconds) co_return;
        counter += static_cast<float>(engine::Time::FixedDeltaTime());
        co_await engine::NextFixedStep{};
    }
}

engine::Routine ForFramesOrWhilePaused(const bool& paused, int frames)
{
    int counter = 0;
    for (;;) {
        while (paused) co_await engine::NextFixedStep{};
        // Zero or negative frames end here without counting a step.
        if (counter >= frames) co_return;
        ++counter;
        co_await engine::NextFixedStep{};
    }
}

} // namespace HiveWaits
