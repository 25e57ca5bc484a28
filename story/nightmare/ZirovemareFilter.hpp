#pragma once
// The nightmare mode's screen filter: four coloured corners framing the view, pulsing, faded in at a
// stage's start and out at its end, and embers sent up the screen. It lives on the camera's
// "Zirovemare filter" object (made there the first time it is asked for).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class CameraController;
namespace engine {
class SpriteRenderer;
}

class ZirovemareFilter : public engine::Component {
public:
    enum class PHASE : int { FADE_IN = 0, ON = 1, FADE_OUT = 2 };
    struct ThemeColours {
        std::string theme;
        float baseOpacity = 0.8f;
        float pulseVariation = 0.06f;
        float pulseFrequency = 6.0f;
        engine::Color colour = engine::Color::White();
    };

    static constexpr std::string_view kEmberPool = "zirovemare particle";
    static constexpr int kEmberVariants = 3;
    static constexpr int kBlackZiroveLook = 8;
    static constexpr int kLastThemeLook = 6;
    static constexpr float kFadeStep = 0.02f;
    static constexpr float kCornerDepth = -40.0f;

    // Authored: bottom-left, bottom-right, top-right, top-left.
    std::array<engine::SpriteRenderer*, 4> m_Corners{};
    // Indices 0 to 6 by theme, 8 for the black zirove's stage (7 unused).
    std::vector<ThemeColours> m_ThemeColours = DefaultLooks();

    float m_PulseTimer = 0.0f;
    std::string m_Theme;
    float m_BaseOpacity = 0.8f;
    float m_PulseVariation = 0.06f;
    float m_PulseFrequency = 6.0f;
    engine::Color m_Colour = engine::Color::White();
    float m_MaxOpacity = 0.0f;
    PHASE m_Phase = PHASE::FADE_IN;

    static std::vector<ThemeColours> DefaultLooks();
    // The camera's filter, made on its filter object the first time; none without a camera.
    static ZirovemareFilter* Of(CameraController* camera);
    // A stage scene starts or the hero lands on its platform (false), the black zirove's fight is
    // built (true): outside the hub in nightmare mode the filter fades in unless it is already on.
    static void Initialise(bool blackZiroveStage);
    // The run is won, a boss dies, the tunnel begins: the filter fades out.
    static void SetFadeoutPhase();

    void Begin(bool blackZiroveStage);
    void FadeOut() { m_Phase = PHASE::FADE_OUT; }
    // One fixed step: an ember now and then, the pulse and the fade.
    void Step();
    float CornerAlpha() const { return m_Alpha; }

protected:
    void OnFixedUpdate() override { Step(); }

private:
    void SpawnEmber(const CameraController& camera);
    float m_Alpha = 0.0f;
};
