#pragma once
// A white flash that pops on over an element, holds for m_Delay frames and then fades by m_Speed a
// frame. It tints either a canvas image or a world sprite, keeping their colour and setting alpha.
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
class UiImage;
} // namespace engine

class UIOverlayPopOn : public engine::Component {
public:
    engine::Handle<engine::UiImage> m_Overlay;
    engine::Handle<engine::SpriteRenderer> m_SpriteRenderer;
    float m_Alpha = 1.0f;
    float m_Speed = 0.1f;   // alpha per rendered frame
    int m_Delay = 10;       // rendered frames at full alpha
    bool m_Animate = false;

    void StartPopOn();
    // False for an overlay with neither an image nor a sprite: callers must not wait on one.
    bool IsFinished() const;
    // One rendered frame (exposed for tests).
    void Step();

protected:
    void OnAwake() override;
    void OnUpdate() override { Step(); }

private:
    void ApplyAlpha();
    engine::SceneObject* Target() const;

    float m_Alpha_Store = 1.0f;
    float m_Speed_Store = 0.1f;
    int m_Delay_Store = 10;
};
