#pragma once
// The banner that announces a place: the text is revealed from the centre by a widening mask, two
// ornaments open at its sides, it stays a while and fades out.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class RectTransform;
class TextLabel;
class UiImage;
} // namespace engine

class StageName : public engine::Component {
public:
    static constexpr float kAutoHideSeconds = 1.8f;
    static constexpr float kDecoGap = 11.0f;
    static constexpr std::string_view kOpenAnimation = "open";
    static constexpr std::string_view kOpenZirovemareAnimation = "open zirovemare";

    // Makes the banner (inactive) under the canvas root.
    static StageName& Build(engine::SceneObject& canvasRoot);

    engine::Handle<engine::RectTransform> m_MaskTransform;
    engine::Handle<engine::TextLabel> m_TxtObj;
    engine::Handle<engine::TextLabel> m_TxtShadow1;
    engine::Handle<engine::TextLabel> m_TxtShadow2;
    engine::Handle<engine::UiImage> m_Deco_left;
    engine::Handle<engine::UiImage> m_Deco_right;

    bool m_WillHideAutomatically = true;
    std::string m_Text;
    bool m_ZirovemareStyle = false;

    // A display during a reveal restarts it with the new text; each display drops a pending
    // automatic hide, so a banner shown soon after another keeps its full time.
    void DisplayName(std::string text, bool zirovemareStyle, bool bonusStageStyle);
    void HideName();
    void SetDisplayCallback(std::function<void()> callback) { m_DisplayCallback.push_back(std::move(callback)); }
    void SetColor(engine::Color color);
    void SetText(const std::string& text);
    void UpdateDecorations();
    // Enables both ornaments and plays their opening (the zirovemare one in that style).
    void AnimateDecoration();
    void SetWillHideAutomatically(bool willHide) { m_WillHideAutomatically = willHide; }

    bool IsRevealing() const { return static_cast<bool>(m_DoDisplayTextCoroutine); }
    bool IsHiding() const { return static_cast<bool>(m_DoHideTextCoroutine); }
    float RevealedWidth() const;
    // The two ornaments' x (left, right).
    engine::Vec2 DecorationX() const;

private:
    engine::Routine DoDisplayText();
    engine::Routine DoHideText();
    engine::Routine DoAutoHide();
    void PlaceDecorations(float targetWidth);
    void SetMaskWidth(float width);

    std::vector<std::function<void()>> m_DisplayCallback;
    engine::RoutineHandle m_DoDisplayTextCoroutine;
    engine::RoutineHandle m_DoHideTextCoroutine;
    engine::RoutineHandle m_AutoHideCoroutine;
};
