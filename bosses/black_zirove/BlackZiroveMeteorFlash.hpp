#pragma once
// The full-screen flash a meteor sets off as it leaves the screen's bottom: one colour held, faded
// out and gone; never two flashes within a second, never the same colour to start twice running.
#include <string_view>
#include <vector>

#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

class BlackZiroveMeteorFlash : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "black_zirove_meteor_flash";
    static constexpr float holdTime = 0.2f;
    static constexpr int numColoursToGoThrough = 2;
    static constexpr float fadeTime = 0.1f;
    static constexpr float minSecondsBetweenScreenFlashes = 1.0f;
    // Raised with true when the flash shows, false when it goes off.
    static engine::EventListOf<bool> OnFlashEvent;

    // Starts a flash unless one was switched on or off less than a second ago (real and fixed time).
    void Flash();
    void NextColor();
    void StartFadeStep() { fadeTimerSeconds = fadeTime; }
    void UpdateColor();
    void Step();
    bool IsShowing() const;
    // Flashes started so far.
    int FlashesStarted() const { return flashesStarted; }

    engine::SpriteRenderer* spriteRenderer = nullptr;
    std::vector<engine::Color> colorSequence;
    int currentColorIndex = -1;
    int lastStartIndex = -1;
    float holdTimerSeconds = 0.0f;
    int numColoursGoneThrough = 0;
    float fadeTimerSeconds = 0.0f;
    float fixedTimerSeconds = 0.0f;
    // The last switch on or off; far back so the first flash is never refused.
    float fixedTimeScreenLastFlashed = -1000.0f;
    float realTimeScreenLastFlashed = -1000.0f;

protected:
    void OnFixedUpdate() override { Step(); }

private:
    void RecordSwitch();
    int flashesStarted = 0;
    bool reportedNoColours = false;
};
