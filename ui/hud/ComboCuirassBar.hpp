#pragma once
// The combo cuirass's bar on the heads-up display, beside the gem digits: an outline over a pink
// fill that slides between barEmpty (combo 0) and barFull (100). It throbs on gains, trembles while
// the drill capsule drains it, jolts on a hurt, blinks red before the decay and dims where the
// combo is frozen. One fixed step at a time, like the combo it shows.
#include <array>
#include <string_view>

#include "engine/core/Object.hpp"
#include "gear/armour/ComboCuirassBarLink.hpp"

namespace engine {
class CanvasGroup;
class RectTransform;
class UiImage;
} // namespace engine
class Animated;
class Shake;
class UIOverlayPopOn;

class ComboCuirassBar : public engine::Component, public IComboCuirassBar {
public:
    static constexpr std::array<std::string_view, 3> kThrobAnimations{"small throb", "medium throb", "large throb"};
    static constexpr float kAlphaStep = 0.1f;
    static constexpr int kBlinkEvery = 5;
    static constexpr int kPopOnDelay = 5;

    // Makes the bar (hidden) under parent; the canvas installs it as the armour's bar.
    static ComboCuirassBar& Build(engine::SceneObject& parent);

    engine::Handle<engine::UiImage> outlineRend;
    engine::Handle<Animated> outline;
    engine::Handle<Animated> mask;
    engine::Handle<Animated> pink;
    engine::Handle<engine::RectTransform> pinkTransform;
    engine::Handle<engine::CanvasGroup> group;
    engine::Handle<Shake> shake;
    engine::Handle<UIOverlayPopOn> overlay;
    // The object shown in the bar's place while it is hidden (the gem counter's symbol).
    engine::Handle<engine::SceneObject> goldSymbol;
    int barEmpty = -20;
    int barFull = 0;
    int m_FlashTimer = 0;
    bool isRed = false;
    float TargetAlpha = 1.0f;

    // IComboCuirassBar
    void SlideBar(float percentage) override;
    void Show() override;
    void Hide() override;
    void Throb(THROB_STRENGTH strength) override;
    void StartShake() override;
    void StopShake() override;
    void LoseComboShake() override;
    void StartRedFlash() override;
    void StopRedFlash() override;
    void SetFlashTimer(int steps) override { m_FlashTimer = steps; }
    void SetTargetAlpha(float alpha) override { TargetAlpha = alpha; }
    std::optional<engine::Vec2> CanvasPosition() const override;
    void UpdateRedFlash(bool red);

    // One fixed step (exposed for tests).
    void Step();

protected:
    void OnFixedUpdate() override { Step(); }
    void OnDestroy() override;
};
