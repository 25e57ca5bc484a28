#pragma once
// The intact gilded mail's glow: a recolour component stepped through its sets back and forth. The
// step is shared by every glowing copy of the hero, so they all glow in step.
#include <cstdint>

#include "engine/core/Object.hpp"

class RecolourSprite;

class GildedMailGlow : public engine::Component {
public:
    static constexpr int32_t swapTime = 5;
    static constexpr int32_t defaultIndex = 2;

    // Shared by all glows.
    static inline int32_t timer = 0;
    static inline int32_t index = defaultIndex;
    static inline bool isIncreasing = true;
    static inline int32_t lastFrameUpdatedTimer = -1;

    engine::Handle<RecolourSprite> recolourSprite;

    // One glow step at a count: the shared state moves once per count value (the stage's step
    // counter, or the 60-per-second real-time counter while frozen), then the current set follows it.
    void GlowStep(bool countedInFixedSteps);
    void StepAtCount(int32_t count);
    // Back to the state a fresh glow starts from (new sessions, tests).
    static void ResetShared();

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;

private:
    int32_t LastSet() const;
};
