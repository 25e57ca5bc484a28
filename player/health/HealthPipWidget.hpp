#pragma once
// The scene side of the bars: each pip, extra pip and row is an interface object built from its
// own template, and the bar writes its model into them once per rendered frame. The objects know
// nothing of the rules; they hold the images a pip draws with.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "player/health/HealthBar.hpp"

namespace engine {
class UiImage;
}

class Animated;

class HealthPipWidget : public engine::Component {
public:
    static constexpr std::string_view kTemplate = HealthBar::kPipTemplate;
    static constexpr std::string_view kExtraPipTemplate = HealthBar::kExtraPipTemplate;

    // Registers the pip, extra-pip and group templates and the zirovemare particle.
    static void RegisterTemplates();
    static constexpr std::string_view kFungiPipTemplate = HealthBar::kFungiPipTemplate;
    static constexpr std::string_view kTriflePipTemplate = HealthBar::kTriflePipTemplate;
    static constexpr std::string_view kVeravaPipTemplate = HealthBar::kVeravaPipTemplate;
    static constexpr std::string_view kVeravaBreakTemplate = HealthBar::kVeravaBreakTemplate;
    static constexpr std::string_view kTrifleFailTemplate = "trifle fail effect";

    // Children, in draw order: the fill, the invisible overlay, the grey-out copy, the pulse and
    // the low-health outline.
    engine::UiImage* m_Pip = nullptr;
    engine::UiImage* m_InvisibleOverlay = nullptr;
    engine::UiImage* m_GreyOut = nullptr;
    engine::UiImage* m_Pulse = nullptr;
    engine::UiImage* m_Outline = nullptr;
    // The tears shake: the first pip shakes its full overlay, the others their empty one.
    engine::UiImage* m_TearsEmpty = nullptr;
    engine::UiImage* m_TearsFull = nullptr;
    Animated* m_TearsEmptyAnim = nullptr;
    Animated* m_TearsFullAnim = nullptr;

    // What the shake's frames and end reach; the bar fills them in for the pip the object serves.
    std::function<void(bool leftOnTop)> m_SetPipOrder;
    std::function<void()> m_OnTearsShakeEnd;
    // A food's extra pip and a shield: the animation on the first child and its end.
    Animated* m_FoodAnim = nullptr;
    std::function<void(std::string_view animation)> m_OnAnimationEnd;
    // The beetle-shell and borscht overlays a health pip shows in place of its fill.
    engine::UiImage* m_ShellFull = nullptr;
    engine::UiImage* m_ShellEmpty = nullptr;
    engine::UiImage* m_Borscht = nullptr;
    std::string shellFullSprite;
    std::string shellEmptySprite;
    std::string borschtSprite;   // + " two", " one", " zero"
    std::string m_FailEffectTemplate;   // the trifle's extra pip: the burst of a failed fill

    // Authored: the pip property flags the template grants and the overlay sprites.
    int32_t m_TemplateProperties = 0;
    std::string invisibleOverlaySprite;
    std::string invisibleOverlayShellSprite;
    std::string outlineNormal;
    std::string outlineSmall;
    std::string outlineBig;
    std::string outlineBeetleVerava;
    std::string outlineBeetleVeravaEmpty;
    std::string outlineVerava;
    std::string outlineInvisible;

    // Writes what the pip shows: place, draw order, fill sprite, grey-out, pulse and outline.
    // bossAlpha < 0 leaves the fill's alpha to its fades.
    void Show(const HealthPipBase& pip, float bossAlpha);
    // Back to a freshly built pip's look before the object serves another pip.
    void ResetForReuse();
    // Shows one tears overlay and plays its animation ("shake", "shake shell", "shake borscht")
    // from the start; HideTears stops both.
    void PlayTearsShake(bool full, std::string_view animation);
    void HideTears();
    bool IsTearsShaking() const;

private:
    void ShowHealthPip(const HealthPip& pip, float bossAlpha);
    void ShowFoodOverlays(const HealthPip& pip);
    void ShowExtraPip(const HealthPipExtraPip& pip);
    void ShowVerava(const HealthPipVerava& pip);
    int32_t m_ShownPlays = -1;
    int32_t m_ShownFailEffects = 0;
    void ShowSprite(engine::UiImage& image, const std::string& sprite);
    // Names last shown: pips redraw every frame, sprites are looked up only when a name changes.
    std::string m_ShownSprite;
    std::string m_ShownOutline;
    std::string m_ShownPulse;
    std::string m_ShownInvisible;
};

// One row of the player bar; pips are parented to it, and effects put on top of the row go under
// its effect parent, which stays above the pips.
class HealthPipGroupWidget : public engine::Component {
public:
    static constexpr std::string_view kTemplate = HealthBar::kGroupTemplate;
    engine::SceneObject* m_EffectParent = nullptr;
    void Show(const HealthPipGroup& group);
};

// A short-lived image of the bar's effects (the zirovemare burst): it drifts up and fades over
// real seconds, standing still while the game is paused, then removes itself.
class HealthBarParticle : public engine::Component {
public:
    static constexpr std::string_view kZirovemareTemplate = HealthBar::kZirovemareParticleTemplate;
    float m_LifeSeconds = 0.4f;
    float m_RiseUnitsPerSecond = 12.0f;

protected:
    void OnUpdate() override;

private:
    float m_Elapsed = 0.0f;
};
