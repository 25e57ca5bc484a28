/*
 * Spawns a copy that waits out a delay, runs a movement curve from its start point and then
 * destroys itself. Create stores the curve, displacement and delay; Step counts the delay, builds
 * the runner once and drives it from then on. A subscription to the power flash event, held from
 * creation until OnDisable, keeps the colour in step.
 */
#include "bosses/black_zirove/BlackZiroveMegaDashAfterImage.hpp"

#include "bosses/black_zirove/BlackZirovePowerFlash.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"

BlackZiroveMegaDashAfterImage* BlackZiroveMegaDashAfterImage::Create(engine::Vec3 start, const MovementCurve& curve, float displacementX,
                                                                     float displacementY, float delaySeconds, int currentFlashIndex)
{
    engine::SceneObject* o = engine::Templates::TryInstantiate(kTemplate, start);
    if (!o) return nullptr;
    auto* image = o->GetComponent<BlackZiroveMegaDashAfterImage>();
    if (!image) image = &o->AddComponent<BlackZiroveMegaDashAfterImage>();
    if (delaySeconds <= 0.0f) engine::Log::Error("black zirove after-image: delay " + std::to_string(delaySeconds) + " is not positive; it starts at once");
    image->curve = curve;
    image->displacementX = displacementX;
    image->displacementY = displacementY;
    image->delaySeconds = delaySeconds;
    o->SetLocalScale(engine::Vec2{displacementX >= 0.0f ? 1.0f : -1.0f, 1.0f});
    image->spriteRenderer = o->GetComponentInChildren<engine::SpriteRenderer>(true);
    BlackZirovePowerFlash::SetRendererRecolour(image->spriteRenderer, currentFlashIndex);
    // The callback holds a handle, not a raw pointer, so a call that comes after the copy is gone
    // does nothing.
    const engine::Handle<BlackZiroveMegaDashAfterImage> self(image);
    image->flashToken = BlackZirovePowerFlash::OnUpdateFlashIndexEvent.Add([self](int index) {
        if (BlackZiroveMegaDashAfterImage* i = self.Get()) BlackZirovePowerFlash::SetRendererRecolour(i->spriteRenderer, index);
    });
    return image;
}

void BlackZiroveMegaDashAfterImage::Step()
{
    if (!curve) return;
    if (!movementCurveRunner) {
        delayTimerSeconds += static_cast<float>(engine::Time::FixedDeltaTime());
        // With a delay of 0.05 and steps of 0.02 the timer reads 0.02, 0.04, 0.06, so the runner
        // is built and first driven on the third step.
        if (delayTimerSeconds < delaySeconds) return;
        movementCurveRunner = std::make_unique<MovementCurveRunner>(GetObject(), *curve, displacementX, displacementY);
    }
    movementCurveRunner->OnFixedUpdate();
    if (movementCurveRunner->IsFinished()) {
        // With the curve cleared, a further Step returns at its first check.
        curve.reset();
        engine::Destroy(&GetObject());
    }
}

void BlackZiroveMegaDashAfterImage::OnDisable()
{
    // Zero stands for no subscription, so a second disable removes nothing.
    if (flashToken != 0) BlackZirovePowerFlash::OnUpdateFlashIndexEvent.Remove(flashToken);
    flashToken = 0;
}
