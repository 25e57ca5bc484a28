/*
 * Turns a request to flash into palette changes at the fixed step: OnFixedUpdate first settles the
 * request, then counts steps and swaps the index through SetCurrentFlashIndex.
 */
#include "bosses/black_zirove/BlackZirovePowerFlash.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"

engine::Event<int> BlackZirovePowerFlash::OnUpdateFlashIndexEvent;

void BlackZirovePowerFlash::OnFixedUpdate()
{
    if (updateFlashingState && !(hitFlashOn && hitFlashOn())) {
        if (*updateFlashingState && currentFlashIndex < 0) {
            SetCurrentFlashIndex(0);
            flashTimerFrames = 0;
        } else if (!*updateFlashingState && currentFlashIndex >= 0) {
            SetCurrentFlashIndex(-1);
        }
        updateFlashingState.reset();
    }
    if (currentFlashIndex < 0) return;
    const int old = flashTimerFrames++;
    // The count from before the increment is tested: a flash begun at step 1 with index 0 goes to
    // 1 at step 4 and back at step 8.
    if (old % 4 == 3) SetCurrentFlashIndex(currentFlashIndex == 0 ? 1 : 0);
}

void BlackZirovePowerFlash::SetCurrentFlashIndex(int index)
{
    // Listeners run before the field changes, so CurrentFlashIndex still gives them the old index.
    if (index != currentFlashIndex) OnUpdateFlashIndexEvent.Invoke(index);
    currentFlashIndex = index;
    for (engine::SpriteRenderer* r : renderers) SetRendererRecolour(r, index);
}

void BlackZirovePowerFlash::SetRendererRecolour(engine::SpriteRenderer* renderer, int flashIndex)
{
    if (!renderer) return;
    RecolourSprite* recolour = renderer->GetObject().GetComponent<RecolourSprite>();
    if (!recolour) return;
    recolour->SetEnabled(flashIndex >= 0);
    recolour->SetCurrentSubstitutionSet(flashIndex);
    recolour->ForceUpdate();
}
