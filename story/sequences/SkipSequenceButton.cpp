/*
 * Builds the skip control and steps it once per update. StepFrame first picks the touch button or
 * the key prompt, then asks SkippableSequence whether anything listens, and last lets promptTimer
 * start the fades. The canvas group's alpha is the one measure of visibility: FadeAlpha animates
 * it, and both this code and the skip requests read it back. shouldHide marks the closing phase,
 * from the loss of the last listener until the object switches itself off.
 */
#include "story/sequences/SkipSequenceButton.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "ui/widgets/ButtonGlyphs.hpp"
#include "ui/widgets/NavigationInfo.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
constexpr float kIconSize = 10.0f;
constexpr float kPromptFontSize = 7.0f;
constexpr engine::Vec2 kPromptTextBox{80.0f, 10.0f};
// Offsets of the whole prompt: the first when no text follows the icon, the second for German and
// Dutch.
constexpr float kNoRightPartX = 20.0f;
constexpr float kLongLanguageX = -20.0f;

// Cuts spaces, tabs and newlines from both ends and returns a copy. Blank text gives an empty
// string, which UpdatePromptText takes as a reason to hide that side.
std::string Trim(std::string_view text)
{
    size_t a = 0;
    size_t b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t' || text[a] == '\n')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\n')) --b;
    return std::string(text.substr(a, b - a));
}

engine::TextLabel& AddPromptText(engine::SceneObject& parent, const char* name, engine::HorizontalAlignment align)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(kPromptTextBox);
    // The pivot sits on the edge next to the icon, so longer text grows away from the icon and not
    // over it.
    r.SetPivot({align == engine::HorizontalAlignment::RIGHT ? 1.0f : 0.0f, 0.5f});
    engine::TextLabel& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(kPromptFontSize);
    label.SetWordWrap(false);
    label.SetAlignment(align, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    return label;
}
} // namespace

SkipSequenceButton& SkipSequenceButton::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("Skip sequence control");
    // Kept inactive while it is put together: OnEnable runs Reset, which works through the handles
    // set below.
    root.SetActive(false);
    engine::RectOf(root);
    SkipSequenceButton& control = root.AddComponent<SkipSequenceButton>();
    engine::CanvasGroup& group = root.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0.0f);
    control.group = &group;
    FadeAlpha& fade = root.AddComponent<FadeAlpha>();
    fade.canvasGroup = &group;
    // Real time: the control also shows over a frozen game.
    fade.runInFixedUpdate = false;
    fade.ignorePaused = true;
    control.fadeAlpha = &fade;

    engine::SceneObject& touch = root.CreateChild("Skip touch button");
    engine::RectOf(touch).SetSizeDelta({40.0f, 20.0f});
    touch.AddComponent<engine::UiImage>().SetSprite(engine::SpriteLibrary::Get("ui touch skip"));
    // This object is only the picture. The pressable part is the button handle, which
    // BuildCanvasParts sets afterwards.
    control.buttonObject = &touch;

    engine::SceneObject& prompt = root.CreateChild("Skip prompt");
    engine::RectOf(prompt);
    engine::SceneObject& icon = prompt.CreateChild("Skip prompt icon");
    engine::RectOf(icon).SetSizeDelta({kIconSize, kIconSize});
    engine::UiImage& iconImage = icon.AddComponent<engine::UiImage>();
    iconImage.SetRaycastTarget(false);
    control.promptImage = &iconImage;
    control.promptTextObjLeft = &AddPromptText(prompt, "Skip prompt left", engine::HorizontalAlignment::RIGHT);
    control.promptTextObjRight = &AddPromptText(prompt, "Skip prompt right", engine::HorizontalAlignment::LEFT);
    control.promptObject = &prompt;
    return control;
}

SkipSequenceButton::TYPE SkipSequenceButton::GetCurrentType()
{
    const PlayerInput* input = PlayerInput::instance;
    // Without a PlayerInput the player counts as using keys.
    const bool keys = !input || input->ControlType() == PlayerInput::CONTROL_TYPE::KEYS;
    // Like every developer switch, the touch layout on a keyboard is read in developer runs only.
    const bool touchLayout = GameSessionController::DeveloperMode && SaveManager::GetInt(DEBUG_IOS_UI, 0) != 0;
    return keys && !touchLayout ? TYPE::PROMPT : TYPE::BUTTON;
}

// Answers only KEYBOARD or CONTROLLER. NONE is the starting value of curPromptType, so the first
// comparison differs and the icon gets drawn.
SkipSequenceButton::PROMPT_TYPE SkipSequenceButton::GetCurrentPromptType()
{
    const PlayerInput* input = PlayerInput::instance;
    return input && input->ControllerIsActive() ? PROMPT_TYPE::CONTROLLER : PROMPT_TYPE::KEYBOARD;
}

float SkipSequenceButton::Alpha() const
{
    const engine::CanvasGroup* g = group.Get();
    // A missing group reads as fully hidden.
    return g ? g->Alpha() : 0.0f;
}

// Decides more than looks: with the key prompt, a request skips only while this is true. At alpha
// 0.05, early in a fade-in, a request merely prompts again.
bool SkipSequenceButton::IsVisible() const { return Alpha() > kVisibleAlpha; }

void SkipSequenceButton::SetAlpha(float alpha)
{
    if (FadeAlpha* fade = fadeAlpha.Get()) {
        // A fade still running would overwrite the new alpha on its next step, so it is stopped
        // first.
        fade->StopFade();
        fade->SetAlpha(alpha);
    }
    // Set on the group as well, so the alpha also takes effect without a FadeAlpha.
    if (engine::CanvasGroup* g = group.Get()) g->SetAlpha(alpha);
}

void SkipSequenceButton::Reset()
{
    // The alpha goes first because UpdateActiveTypeObject reads the visibility to place the tap
    // area. shouldHide is left as it is; StepFrame clears it once something listens.
    SetAlpha(0.0f);
    promptTimer = 0;
    if (SimpleButton* b = button.Get()) b->setClickable(false);
    UpdateActiveTypeObject();
}

void SkipSequenceButton::FadeIn()
{
    const float alpha = Alpha();
    // The time shrinks with the distance left, so the speed stays the same from any start: from
    // alpha 0.4 it takes 0.6 * 0.3 = 0.18 seconds.
    if (FadeAlpha* fade = fadeAlpha.Get()) fade->StartFade(alpha, 1.0f, (1.0f - alpha) * kFadeInSecondsPerAlpha, 0.0f);
    else SetAlpha(1.0f);
}

void SkipSequenceButton::FadeOut()
{
    const float alpha = Alpha();
    // Scaled likewise: from alpha 0.4 the fade takes 0.4 * 0.5 = 0.2 seconds.
    if (FadeAlpha* fade = fadeAlpha.Get()) fade->StartFade(alpha, 0.0f, alpha * kFadeOutSecondsPerAlpha, 0.0f);
    else SetAlpha(0.0f);
}

void SkipSequenceButton::OnEnable() { Reset(); }

void SkipSequenceButton::OnDisable()
{
    // The tap area is a separate object under the canvas, not a child of this one, so it has to be
    // switched off by hand.
    if (SimpleButton* tap = SkippableSequence::Canvas().m_CutsceneTapScreenButton.Get()) tap->GetObject().SetActive(false);
}

void SkipSequenceButton::UpdateActiveTypeObject()
{
    const TYPE type = GetCurrentType();
    const bool isButton = type == TYPE::BUTTON;
    if (engine::SceneObject* o = buttonObject.Get()) o->SetActive(isButton);
    if (SimpleButton* tap = SkippableSequence::Canvas().m_CutsceneTapScreenButton.Get()) {
        tap->GetObject().SetActive(isButton);
        // Behind everything while there is no button to find, so other controls take the taps.
        if (isButton && (!IsVisible() || !(buttonObject && buttonObject->ActiveSelf()))) tap->GetObject().SetSiblingIndex(0);
    }
    if (engine::SceneObject* o = promptObject.Get()) o->SetActive(!isButton);
    if (!isButton) {
        UpdatePromptIcon();
        UpdatePromptText();
    }
    // Stored last: the two prompt updates compare against the old values and would see no change
    // if these were set earlier.
    curLang = engine::Localization::CurrentLanguage();
    curPromptType = GetCurrentPromptType();
}

void SkipSequenceButton::UpdatePromptIcon()
{
    // The sprite is kept while the kind of prompt stays the same.
    if (GetCurrentPromptType() == curPromptType && curPromptType != PROMPT_TYPE::NONE) return;
    engine::UiImage* icon = promptImage.Get();
    if (!icon) return;
    const PlayerInput* input = PlayerInput::instance;
    const bool controller = GetCurrentPromptType() == PROMPT_TYPE::CONTROLLER;
    // With an input player the glyph is chosen for that player's action; otherwise a glyph is
    // fetched by name.
    if (input && input->InputPlayer()) {
        ButtonGlyphs::SetSpriteForAction(input->InputPlayer(), ACTION_BINDING, *icon, 0, controller);
    } else {
        icon->SetSprite(engine::SpriteLibrary::Get(NavigationInfo::GlyphName(
            controller ? NavigationInfo::CONTROL_TYPE::CONTROLLER : NavigationInfo::CONTROL_TYPE::KEYBOARD, ACTION_BINDING)));
    }
}

void SkipSequenceButton::UpdatePromptText()
{
    engine::TextLabel* left = promptTextObjLeft.Get();
    engine::TextLabel* right = promptTextObjRight.Get();
    if (!left || !right) return;
    const std::string& language = engine::Localization::CurrentLanguage();
    if (language != curLang) {
        std::string text = engine::Localization::Translate(UI_PRESS_TO_SKIP);
        // A language without this term falls back to the English text.
        if (text.empty()) text = engine::Localization::Translate(UI_PRESS_TO_SKIP, "English");
        // The marker stands where the icon goes: "Press <X> to skip" gives "Press" on the left and
        // "to skip" on the right. Without a marker the whole text goes left and the right label is
        // hidden.
        const size_t icon = text.find(ICON_HTML);
        const std::string leftPart = Trim(icon == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, icon));
        const std::string rightPart = icon == std::string::npos ? std::string() : Trim(std::string_view(text).substr(icon + ICON_HTML.size()));
        left->SetText(leftPart);
        right->SetText(rightPart);
        left->GetObject().SetActive(!leftPart.empty());
        right->GetObject().SetActive(!rightPart.empty());
    }
    const engine::UiImage* iconImage = promptImage.Get();
    const float iconX = iconImage ? engine::RectOf(iconImage->GetObject()).AnchoredPosition().x : 0.0f;
    const float halfIcon = iconImage ? engine::RectOf(iconImage->GetObject()).SizeDelta().x * 0.5f : 0.0f;
    // The gap is measured from the icon's edges: an icon 10 wide at x 0 puts the left label at -5
    // - 6 = -11 and the right one at 11.
    engine::RectOf(left->GetObject()).SetAnchoredPosition({iconX - halfIcon - kTextGap, 0.0f});
    engine::RectOf(right->GetObject()).SetAnchoredPosition({iconX + halfIcon + kTextGap, 0.0f});
    if (engine::SceneObject* prompt = promptObject.Get()) {
        const bool noRight = right->GetText().empty();
        const float x = noRight ? kNoRightPartX : (language == "German" || language == "Dutch" ? kLongLanguageX : 0.0f);
        engine::RectTransform& r = engine::RectOf(*prompt);
        r.SetAnchoredPosition({x, r.AnchoredPosition().y});
    }
}

void SkipSequenceButton::StepFrame()
{
    UpdateActiveTypeObject();
    const bool listening = SkippableSequence::IsSomethingListening();
    if (shouldHide) {
        // A sequence that starts listening during the closing fade cancels the hiding; normal
        // stepping resumes on the next frame. Otherwise the object stays active until the fade
        // reaches 0, as the fade runs on it.
        if (listening) shouldHide = false;
        else if (Alpha() <= 0.0f) GetObject().SetActive(false);
        return;
    }
    if (!listening) {
        // The first frame without a listener starts the fade once; from the next frame on the
        // branch above only waits for it.
        shouldHide = true;
        FadeOut();
        return;
    }
    const TYPE type = GetCurrentType();
    if (SimpleButton* b = button.Get()) {
        // An unseen button must not take presses, so it becomes clickable only above the
        // visibility threshold.
        b->setClickable(type == TYPE::BUTTON && IsVisible());
        // A tap on the shown button is a skip request, routed as Escape is.
        if (type == TYPE::BUTTON && b->isPressed()) SkippableSequence::ProcessEscOptionsOrReturnKey();
    }
    if (type == TYPE::BUTTON) {
        SimpleButton* b = button.Get();
        // While the button is held it stays fully shown, and the early return keeps promptTimer
        // from counting down.
        if (b && b->IsDownState()) {
            if (FadeAlpha* fade = fadeAlpha.Get()) fade->StopFade();
            SetAlpha(1.0f);
            return;
        }
        SimpleButton* tap = SkippableSequence::Canvas().m_CutsceneTapScreenButton.Get();
        const DialogueBox* box = DialogueBox::Main();
        // A tap on the screen restarts the countdown. An active dialogue box does so on each
        // frame, so the touch button stays shown for as long as the box is active.
        if ((tap && tap->GetObject().ActiveInHierarchy() && tap->isPressed()) || (box && box->IsActive())) promptTimer = kPromptFrames;
    }
    FadeAlpha* fade = fadeAlpha.Get();
    // The check of the fade's target keeps a fade-out already under way from being started again
    // on each frame.
    if (promptTimer == 0 && !(fade && fade->IsFading() && fade->TargetAlpha() == 0.0f) && Alpha() > 0.0f) FadeOut();
    // Fade-in starts only while the timer still has its full value, which means on the step right
    // after a request.
    if (promptTimer == kPromptFrames && !(fade && fade->IsFading() && fade->TargetAlpha() == 1.0f) && Alpha() < 1.0f) FadeIn();
    // Counted down last: done before the fade-in test, it would turn 120 into 119 and the control
    // would not appear.
    if (promptTimer > 0) --promptTimer;
}
