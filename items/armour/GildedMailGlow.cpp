/*
 * Steps a recolour index back and forth through static state that every glow shares. Each instance
 * calls in from its fixed or its frame update, depending on whether time is frozen, and
 * StepAtCount lets only the first caller at a given count move the index. Every caller then
 * applies the index to its own sprite.
 */
#include "items/armour/GildedMailGlow.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "stage/StageController.hpp"

void GildedMailGlow::ResetShared()
{
    timer = 0;
    index = defaultIndex;
    isIncreasing = true;
    lastFrameUpdatedTimer = -1;
}

// Enabling one glow restarts the shared cycle for all of them.
void GildedMailGlow::OnEnable()
{
    isIncreasing = true;
    timer = 0;
    index = defaultIndex;
    if (RecolourSprite* sprite = recolourSprite.Get()) sprite->SetCurrentSubstitutionSet(defaultIndex);
}

void GildedMailGlow::OnFixedUpdate()
{
    if (engine::Time::TimeScale() != 0.0) GlowStep(true);
}

void GildedMailGlow::OnUpdate()
{
    // Frozen: no fixed steps run, so the glow counts real time instead.
    if (engine::Time::TimeScale() == 0.0) GlowStep(false);
}

void GildedMailGlow::GlowStep(bool countedInFixedSteps)
{
    int32_t count = 0;
    if (countedInFixedSteps) {
        count = StageController::Instance() ? StageController::Instance()->Timer() : static_cast<int32_t>(engine::Time::FixedStepCount());
    } else {
        count = StageController::SixtyFPSCounter();
    }
    StepAtCount(count);
}

int32_t GildedMailGlow::LastSet() const
{
    const RecolourSprite* sprite = recolourSprite.Get();
    const int32_t sets = sprite ? static_cast<int32_t>(sprite->m_SubstitutionSets.size()) : 0;
    // With no sprite or no sets this is 0, which keeps the index from going negative.
    return std::max(0, sets - 1);
}

void GildedMailGlow::StepAtCount(int32_t count)
{
    if (count != lastFrameUpdatedTimer) {
        lastFrameUpdatedTimer = count;
        ++timer;
        // With five sets the index goes 2, 3, 4, 3, 2, 1, 0, 1, changing every fifth count; the
        // direction flips on reaching an end, so no end is shown twice running.
        if (timer % swapTime == 0) {
            const int32_t last = LastSet();
            if (isIncreasing) {
                index = std::min(index + 1, last);
                if (index >= last) isIncreasing = false;
            } else {
                index = std::max(index - 1, 0);
                if (index <= 0) isIncreasing = true;
            }
        }
    }
    if (RecolourSprite* sprite = recolourSprite.Get()) sprite->SetCurrentSubstitutionSet(index);
}
