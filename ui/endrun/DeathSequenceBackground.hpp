#pragma once
// The death sequence's picture on the canvas: the big circle (a full-screen image drawn with the
// transparent-circle material, closing on the hero), the small circle that bounces once the big one
// has closed (an image with a hole of its own, scaled), and the fill that fades to black before
// digging again. Fill last: it covers both.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "player/DeathCanvasLink.hpp"

namespace engine {
class UiImage;
}

class DeathSequenceBackground : public engine::Component {
public:
    // The small circle's hole in its own units, as the big circle leaves it (just under 54) with the
    // big circle's 6-unit edge; the image is wide enough to cover the view wherever the hero stands.
    static constexpr float kSmallCircleRadius = 52.0f;
    static constexpr float kSmallCircleEdge = 6.0f;
    static constexpr float kSmallCircleImageSize = 1216.0f;

    // Built inactive, stretched over the parent (a canvas).
    static DeathSequenceBackground& Build(engine::SceneObject& parent);

    engine::Handle<engine::UiImage> m_BigCircle;
    engine::Handle<engine::UiImage> m_SmallCircle;
    engine::Handle<engine::UiImage> m_Fill;

    void SetActive(bool active);
    // The transparent-circle parameters, in canvas units from the big image's bottom-left.
    void SetBigCircle(bool shown, float size, float size2, float centerX, float centerY);
    // Placed from the canvas centre and scaled about its own centre.
    void SetSmallCircle(bool shown, engine::Vec2 localPosition, float scale);
    void SetFillAlpha(float alpha);
};

// A canvas of its own for views without the in-game canvas (room views): the death background is
// drawn, the rest of the death sequence's asks are recorded. Installs itself as the death canvas.
class DeathBackgroundCanvas : public engine::Component, public RecordedDeathCanvas {
public:
    static DeathBackgroundCanvas& CreateStandIn(engine::Scene& scene);

    void SetBackgroundActive(bool active) override;
    void SetBigCircle(bool shown, float size, float size2, float centerX, float centerY) override;
    void SetSmallCircle(bool shown, engine::Vec2 localPosition, float scale) override;
    void SetFillAlpha(float alpha) override;

    engine::Handle<DeathSequenceBackground> m_Background;

protected:
    void OnAwake() override;
    void OnUpdate() override;
    void OnDestroy() override;
};
