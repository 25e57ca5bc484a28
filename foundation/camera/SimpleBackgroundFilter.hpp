#pragma once
// A full-screen tinted sprite that fades in and out in half a second, to an opacity and a colour
// chosen by the stage's theme (ambush, bomb vortex and poison well filters on the camera).
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
class Value;
} // namespace engine
class FadeAlpha;
class SwapSortingLayerPerTheme;

class SimpleBackgroundFilter : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.5f;

    // Adds the fader and the filter to a full-screen overlay; values: "opacity", "opacityPerTheme",
    // "colorsPerTheme" (arrays of [r, g, b]).
    static SimpleBackgroundFilter* AddTo(engine::SceneObject& overlay, const engine::Value& values);

    void Toggle(bool on);
    void FadeIn();
    void FadeOut();
    // Switches the fader, the sprite and this component together; off also clears the alpha.
    void SetEnabled(bool isEnabled);
    void UpdateColor();
    bool ShouldBeVisible() const { return shouldBeVisible; }

    engine::Handle<engine::SpriteRenderer> rend;
    engine::Handle<FadeAlpha> fadeAlpha;
    float opacity = 0.6f;
    std::vector<float> opacityPerTheme;
    engine::Handle<SwapSortingLayerPerTheme> swapSortingLayerPerTheme;
    std::vector<engine::Color> colorsPerTheme;
    bool shouldBeVisible = false;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool HasParts();
    bool m_LoggedMissing = false;
};
