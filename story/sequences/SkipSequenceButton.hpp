#pragma once
// The on-screen skip control of skippable sequences: a touch button, or a "press [plus] to skip"
// prompt for keys and controllers. A request or a tap shows it for 120 rendered frames; it fades
// away and switches off once no sequence listens.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class CanvasGroup;
class TextLabel;
class UiImage;
} // namespace engine
class FadeAlpha;
class SimpleButton;

class SkipSequenceButton : public engine::Component {
public:
    enum class TYPE : int32_t { BUTTON = 0, PROMPT = 1 };
    enum class PROMPT_TYPE : int32_t { NONE = 0, KEYBOARD = 1, CONTROLLER = 2 };

    static constexpr std::string_view DEBUG_IOS_UI = "DEBUG_IOS_UI";
    static constexpr std::string_view UI_PRESS_TO_SKIP = "UI_PRESS_TO_SKIP";
    static constexpr std::string_view ICON_HTML = "<X>";
    static constexpr std::string_view ACTION_BINDING = "plus";
    static constexpr int kPromptFrames = 120;
    static constexpr float kVisibleAlpha = 0.1f;
    static constexpr float kFadeInSecondsPerAlpha = 0.3f;
    static constexpr float kFadeOutSecondsPerAlpha = 0.5f;
    static constexpr float kTextGap = 6.0f;

    // Makes the control (inactive) under the canvas, with its touch button and prompt.
    static SkipSequenceButton& Build(engine::SceneObject& parent);

    engine::Handle<SimpleButton> button;
    engine::Handle<FadeAlpha> fadeAlpha;
    engine::Handle<engine::CanvasGroup> group;
    engine::Handle<engine::SceneObject> buttonObject;
    engine::Handle<engine::SceneObject> promptObject;
    engine::Handle<engine::UiImage> promptImage;
    engine::Handle<engine::TextLabel> promptTextObjLeft;
    engine::Handle<engine::TextLabel> promptTextObjRight;
    bool shouldHide = false;
    int promptTimer = 0;   // rendered frames the control stays shown
    std::string curLang;
    PROMPT_TYPE curPromptType = PROMPT_TYPE::NONE;

    // PROMPT for keys unless the developer switch "DEBUG_IOS_UI" is set (read in developer runs only).
    static TYPE GetCurrentType();
    static PROMPT_TYPE GetCurrentPromptType();
    bool IsVisible() const;
    void Prompt() { promptTimer = kPromptFrames; }
    void Reset();
    void FadeIn();
    void FadeOut();
    void SetAlpha(float alpha);
    float Alpha() const;
    void UpdateActiveTypeObject();
    void UpdatePromptIcon();
    void UpdatePromptText();
    // The per-frame step (public so tests can step it alone).
    void StepFrame();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override { StepFrame(); }
};
