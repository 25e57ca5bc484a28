#pragma once
// The final fight's screen tint, on the camera's "Enchantress filter" overlay: a little stronger as
// the hero nears the enchantress's head, fading out once she is beaten. It also sends rising flames
// up through the levels around the hero (and makes the cutscenes' flames).
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class CameraController;
namespace engine {
class SpriteRenderer;
}

class EnchantressFilter : public engine::Component {
public:
    static constexpr std::string_view kFlameParticle = "enchantress flame particle";
    static constexpr float kMinAlpha = 0.05f;
    static constexpr float kMaxAlpha = 0.2f;

    // The tint sprite: its colour stays, only its alpha changes.
    engine::Handle<engine::SpriteRenderer> filter;

    // Puts the filter on the camera's overlay (once) and switches the overlay on. Null when the
    // camera has no such overlay.
    static EnchantressFilter* SwitchOn(CameraController& camera);
    // One rising flame at pos (pooled, cosmetic); null when nothing is pooled under that name.
    static engine::SceneObject* SpawnParticle(engine::Vec3 pos);
    // distanceProportion 1 at the head, 0 from 320 above: flames about every 4 to every 9 steps per level.
    void SpawnParticlesInLevels(float distanceProportion);
    // The n of the 1-in-n chance of flames in one level this step.
    static int FlameChanceDenominator(float distanceProportion);
    // The alpha the tint eases toward with the hero dist above the head's top (+ 32).
    static float WantedAlpha(float dist);

    float Alpha() const;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    void SetAlpha(float alpha);
};
