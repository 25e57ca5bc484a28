#pragma once
// The black zirove's two-colour flicker through his mega dash: his pictures take palette set 0 or 1,
// swapped every fourth step. It starts and stops only while his hit flash is not showing.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Event.hpp"

namespace engine {
class SpriteRenderer;
}

class BlackZirovePowerFlash {
public:
    BlackZirovePowerFlash(std::vector<engine::SpriteRenderer*> renderers, std::function<bool()> hitFlashOn)
        : renderers(std::move(renderers)), hitFlashOn(std::move(hitFlashOn))
    {}

    // A request, applied at the next step the hit flash allows.
    void SetFlashing(bool on) { updateFlashingState = on; }
    void OnFixedUpdate();
    int CurrentFlashIndex() const { return currentFlashIndex; }
    void SetCurrentFlashIndex(int index);
    // The renderer's palette set i; its recolouring is off for a negative i.
    static void SetRendererRecolour(engine::SpriteRenderer* renderer, int flashIndex);

    static engine::Event<int> OnUpdateFlashIndexEvent;

    int flashTimerFrames = 0;
    std::optional<bool> updateFlashingState;

private:
    std::vector<engine::SpriteRenderer*> renderers;
    std::function<bool()> hitFlashOn;
    int currentFlashIndex = -1;
};
