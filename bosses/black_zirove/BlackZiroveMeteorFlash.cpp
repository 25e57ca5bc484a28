/*
 * Runs a screen flash as a small timer machine: Flash picks a starting colour, Step counts its
 * hold and then its fade, and NextColor moves on. UpdateColor alone switches the sprite, and at
 * each switch it records the time and tells the listeners. Those recorded times are what Flash
 * checks before it starts another.
 */
#include "bosses/black_zirove/BlackZiroveMeteorFlash.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/util/Utilities.hpp"

engine::EventListOf<bool> BlackZiroveMeteorFlash::OnFlashEvent;

void BlackZiroveMeteorFlash::RecordSwitch()
{
    realTimeScreenLastFlashed = static_cast<float>(engine::Time::RealtimeSinceStartup());
    fixedTimeScreenLastFlashed = fixedTimerSeconds;
}

void BlackZiroveMeteorFlash::Flash()
{
    const float real = static_cast<float>(engine::Time::RealtimeSinceStartup());
    // Both clocks must have moved on a full second, so neither slowed nor hurried game time can
    // bring flashes closer together in real time.
    if (real - realTimeScreenLastFlashed < minSecondsBetweenScreenFlashes ||
        fixedTimerSeconds - fixedTimeScreenLastFlashed < minSecondsBetweenScreenFlashes) {
        return;
    }
    const int n = static_cast<int>(colorSequence.size());
    if (n == 0) {
        if (!reportedNoColours) engine::Log::Error("black zirove meteor flash: no colours to flash; the flash is skipped");
        reportedNoColours = true;
        return;
    }
    // Cosmetic: the screen's colour is no part of the run's draws.
    int start = Utilities::SystemRandom().Next(n);
    // Steps to the neighbour on a repeat; with a single colour that is the same one again.
    if (start == lastStartIndex) start = (start + 1) % n;
    lastStartIndex = start;
    holdTimerSeconds = 0.0f;
    fadeTimerSeconds = 0.0f;
    numColoursGoneThrough = 0;
    // One place back, because NextColor steps forward first: with 4 colours and a start of 0 this
    // is 3, and NextColor makes it 0.
    currentColorIndex = (start - 1 + n) % n;
    ++flashesStarted;
    NextColor();
}

void BlackZiroveMeteorFlash::NextColor()
{
    holdTimerSeconds = holdTime;
    const int n = static_cast<int>(colorSequence.size());
    currentColorIndex = n > 0 ? (currentColorIndex + 1) % n : -1;
    ++numColoursGoneThrough;
    UpdateColor();
}

bool BlackZiroveMeteorFlash::IsShowing() const { return spriteRenderer && spriteRenderer->IsEnabled(); }

void BlackZiroveMeteorFlash::UpdateColor()
{
    if (!spriteRenderer) return;
    // The count is 1 for the first colour and 2 after its fade, so with a limit of 2 one colour
    // shows. The timers keep cycling afterwards, but the count stays past the limit and the sprite
    // stays hidden until Flash zeroes it.
    if (currentColorIndex < 0 || numColoursGoneThrough >= numColoursToGoThrough || currentColorIndex >= static_cast<int>(colorSequence.size())) {
        if (spriteRenderer->IsEnabled()) {
            RecordSwitch();
            OnFlashEvent.Invoke(false);
        }
        spriteRenderer->SetEnabled(false);
        return;
    }
    // Tested before SetEnabled, so the event is raised only on a real change and not on every
    // step.
    if (!spriteRenderer->IsEnabled()) {
        RecordSwitch();
        OnFlashEvent.Invoke(true);
    }
    spriteRenderer->SetEnabled(true);
    engine::Color c = colorSequence[static_cast<size_t>(currentColorIndex)];
    // The fade timer is zero during the hold, which leaves full alpha; at 0.05 of the 0.1 fade an
    // alpha of 0.8 shows as 0.4.
    if (fadeTimerSeconds > 0.0f) c.a *= fadeTimerSeconds / fadeTime;
    spriteRenderer->SetColor(c);
}

void BlackZiroveMeteorFlash::Step()
{
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    fixedTimerSeconds += dt;
    if (holdTimerSeconds > 0.0f) {
        holdTimerSeconds -= dt;
        if (holdTimerSeconds <= 0.0f) StartFadeStep();
    } else if (fadeTimerSeconds > 0.0f) {
        fadeTimerSeconds -= dt;
        if (fadeTimerSeconds <= 0.0f) {
            fadeTimerSeconds = 0.0f;
            NextColor();
        }
    }
    UpdateColor();
}
