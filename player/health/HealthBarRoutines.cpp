/*
 * Lets effect routines wait and fade by rendered frames while a paused stage holds them still. The
 * two counting waits test the pause after each frame and end through the pause wait, so their
 * caller resumes in unpaused play. The fade sets one alpha per counted frame.
 */
#include "player/health/HealthBarRoutines.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/ui/Graphic.hpp"
#include "foundation/links/StageLink.hpp"

bool HealthBarRoutines::IsPaused()
{
    const IStageLink* stage = StageLink::Current();
    return stage && stage->IsPaused();
}

engine::Routine HealthBarRoutines::WaitWhilePaused()
{
    while (IsPaused()) co_await engine::NextFixedStep();
}

engine::Routine HealthBarRoutines::WaitForFramesOrWhilePaused(int32_t frames)
{
    for (int32_t counted = 0; counted < frames;) {
        co_await engine::NextFrame();
        if (!IsPaused()) ++counted;
    }
    co_await WaitWhilePaused();
}

engine::Routine HealthBarRoutines::WaitForSecondsRealtimeOrWhilePaused(float seconds)
{
    float elapsed = 0.0f;
    while (elapsed < seconds) {
        co_await engine::NextFrame();
        if (!IsPaused()) elapsed += static_cast<float>(engine::Time::UnscaledDeltaTime());
    }
    co_await WaitWhilePaused();
}

engine::Routine HealthBarRoutines::FadeAlpha(engine::Handle<engine::Graphic> image, float from, float to, float duration)
{
    if (duration > 0.0f) {
        float elapsed = 0.0f;
        while (elapsed < duration) {
            if (!image) co_return;
            // Halfway through the duration a fade from 1 to 0.5 shows 0.75.
            image->SetAlpha(from + (to - from) * std::clamp(elapsed / duration, 0.0f, 1.0f));
            // Added before the wait, so frames spent paused inside it add nothing.
            elapsed += static_cast<float>(engine::Time::UnscaledDeltaTime());
            co_await WaitForFramesOrWhilePaused(1);
        }
    }
    if (image) image->SetAlpha(to);
}
