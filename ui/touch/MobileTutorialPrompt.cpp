/*
 * Slides a small panel in to show the jump or dig control when the level's tutorial asks for it,
 * and out again when it no longer does. OnFixedUpdate drives it: it reads the current tutorial,
 * advances two step counters that delay showing and hiding, starts or stops the slide routines,
 * then has UpdateTutorial match the symbols to the control type. The routines and OnFixedUpdate
 * share the background's position and active flag, so a slide can begin from wherever the last one
 * left the panel. Timing counts fixed steps, not seconds.
 */
#include "ui/touch/MobileTutorialPrompt.hpp"

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/touch/VirtualButtonsPanel.hpp"

namespace {
constexpr engine::Vec2 kTutorialPanelSize{60.0f, 44.0f};

engine::SceneObject& TutorialPiece(engine::SceneObject& parent, const char* name, engine::Vec2 pos, engine::Vec2 size, engine::Color color)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectOf(o).SetAnchoredPosition(pos);
    engine::RectOf(o).SetSizeDelta(size);
    o.AddComponent<engine::UiImage>().SetColor(color);
    return o;
}

// The sprite's own width counts when there is one; otherwise the rectangle's width stands in,
// which Build sets to 10 for the symbols.
float SymbolWidth(const engine::UiImage& image)
{
    if (const engine::SpritePtr& sprite = image.GetSprite()) return sprite->LocalBounds().width;
    return engine::RectOf(image.GetObject()).SizeDelta().x;
}
} // namespace

MobileTutorialPrompt& MobileTutorialPrompt::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("Mobile tutorial prompt");
    root.SetActive(false);
    engine::RectOf(root);
    auto& prompt = root.AddComponent<MobileTutorialPrompt>();
    engine::SceneObject& bg = TutorialPiece(root, "Background", {kHiddenX, kPanelY}, kTutorialPanelSize, {0.08f, 0.07f, 0.1f, 0.9f});
    // Parked at the hidden position and inactive. This flag is what BackgroundShown reads, so it
    // also serves as the panel's shown state.
    bg.SetActive(false);
    prompt.m_Background = &bg;
    engine::SceneObject& content = bg.CreateChild("Content");
    engine::RectOf(content);
    prompt.m_Content = &content;
    // The jump and dig figures share one spot, as do the swipe and tap marks and the two boxes
    // below; the update code switches between them by tutorial type and control type.
    engine::SceneObject& jump = TutorialPiece(content, "Hero jump", {0.0f, 8.0f}, {16.0f, 16.0f}, {0.8f, 0.7f, 0.5f, 1.0f});
    jump.AddComponent<Animated>();
    prompt.m_QZ_Jump = &jump;
    engine::SceneObject& dig = TutorialPiece(content, "Hero dig", {0.0f, 8.0f}, {16.0f, 16.0f}, {0.8f, 0.7f, 0.5f, 1.0f});
    dig.AddComponent<Animated>();
    prompt.m_QZ_Dig = &dig;
    prompt.m_SwipeUp = &TutorialPiece(content, "Swipe up", {14.0f, 8.0f}, {8.0f, 12.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    prompt.m_Tap = &TutorialPiece(content, "Tap", {14.0f, 8.0f}, {8.0f, 8.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    engine::SceneObject& keys = TutorialPiece(content, "Button box", {0.0f, -12.0f}, {kBoxWidth, 14.0f}, {0.0f, 0.0f, 0.0f, 0.4f});
    for (const char* name : {"Action symbol", "Direction symbol"}) {
        engine::SceneObject& symbol = keys.CreateChild(name);
        engine::RectOf(symbol).SetSizeDelta({10.0f, 10.0f});
        engine::RectOf(symbol).SetPivot({1.0f, 0.5f});   // placed by its right edge
        engine::UiImage& image = symbol.AddComponent<engine::UiImage>();
        (std::string_view(name) == "Action symbol" ? prompt.m_ActionSymbol : prompt.m_DirectionSymbol) = &image;
    }
    prompt.m_ButtonBox = &keys;
    prompt.m_TouchScreenBox = &TutorialPiece(content, "Touch box", {0.0f, -12.0f}, {kBoxWidth, 14.0f}, {0.0f, 0.0f, 0.0f, 0.4f});
    return prompt;
}

std::optional<MobileTutorialPrompt::Tutorial> MobileTutorialPrompt::CurrentTutorial() const
{
    // An installed source replaces the level lookup completely, even when it returns nothing.
    // Otherwise a gap anywhere in the chain from stage to component means there is no tutorial.
    if (m_TutorialSource) return m_TutorialSource();
    StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    engine::SceneObject* object = level ? level->m_TutorialObject.Get() : nullptr;
    TutorialPromptObject* tutorial = object ? object->GetComponent<TutorialPromptObject>() : nullptr;
    if (!tutorial) return std::nullopt;
    return Tutorial{tutorial->m_Type, tutorial->ActivateCondition()};
}

bool MobileTutorialPrompt::BackgroundShown() const { return m_Background && m_Background->ActiveSelf(); }

// A missing background reads as hidden, so SlideOutCor's loop ends at once instead of waiting for
// a panel that can't move.
float MobileTutorialPrompt::BackgroundX() const { return m_Background ? engine::RectOf(*m_Background).AnchoredPosition().x : kHiddenX; }

void MobileTutorialPrompt::SetBackgroundX(float x)
{
    if (engine::SceneObject* bg = m_Background.Get()) engine::RectOf(*bg).SetAnchoredPosition({x, kPanelY});
}

void MobileTutorialPrompt::OnFixedUpdate()
{
    const std::optional<Tutorial> tutorial = CurrentTutorial();
    if (!tutorial) {
        // With the tutorial gone, a visible panel first slides out; the whole prompt switches
        // itself off once the background is hidden.
        if (!BackgroundShown()) GetObject().SetActive(false);
        else if (!SlidingOut()) SlideOut();
        return;
    }
    const TYPE type = tutorial->type;
    if (engine::SceneObject* dig = m_QZ_Dig.Get()) dig->SetActive(type == TYPE::DIG);
    if (engine::SceneObject* jump = m_QZ_Jump.Get()) jump->SetActive(type == TYPE::JUMP);
    ++m_NotDoingActionTimer;
    ++m_SlideOutConditionTimer;
    // The condition must hold once the idle counter has passed kIdleSteps. Each such step also
    // zeroes the second counter, so a shown panel leaves only after more than kShowConditionSteps
    // steps in a row without it; a shorter lapse changes nothing.
    if (tutorial->activate && m_NotDoingActionTimer > kIdleSteps) {
        m_SlideOutConditionTimer = 0;
        if (!SlidingIn() && !SlidingOut()) SlideIn(type == TYPE::DIG ? m_QZ_Dig.Get() : m_QZ_Jump.Get());
    } else if (m_SlideOutConditionTimer > kShowConditionSteps) {
        // Restarts the idle wait, but only if the condition is really off: this branch also runs
        // while the condition holds and the idle counter is still too low.
        if (!tutorial->activate) m_NotDoingActionTimer = 0;
        if (!SlidingOut() && SlidingIn()) {
            // The slide-in routine has to stop first, because its last loop keeps pulling the
            // panel back to kTargetX and would work against the slide out.
            StopRoutine(m_SlideInCor);
            m_SlideInCor = {};
            SlideOut();
        }
    }
    UpdateTutorial(type);
}

void MobileTutorialPrompt::SlideIn(engine::SceneObject* animationObject)
{
    // The routine gets a handle instead of the raw pointer, since it runs over many steps and
    // looks the object up again before playing its animation.
    m_SlideInCor = StartRoutine(SlideInCor(engine::Handle<engine::SceneObject>(animationObject)));
}

void MobileTutorialPrompt::SlideOut() { m_SlideOutCor = StartRoutine(SlideOutCor()); }

engine::Routine MobileTutorialPrompt::SlideInCor(engine::Handle<engine::SceneObject> animationObject)
{
    if (engine::SceneObject* bg = m_Background.Get()) bg->SetActive(true);
    float x = BackgroundX();
    // Runs 4 units past the target, clamped so that a large step can't go further, then settles
    // back over offsets 2, 1 and 0, one fixed step apart.
    while (x < kTargetX + 4.0f) {
        x = std::min(x + kSlideStep, kTargetX + 4.0f);
        SetBackgroundX(x);
        co_await engine::NextFixedStep{};
    }
    for (float settle : {2.0f, 1.0f, 0.0f}) {
        SetBackgroundX(kTargetX + settle);
        co_await engine::NextFixedStep{};
    }
    if (engine::SceneObject* o = animationObject.Get()) {
        if (Animated* anim = o->GetComponent<Animated>()) anim->PlayAnimation("anim", true);
    }
    // Never ends by itself: it holds the panel at the target until the routine is stopped. Each
    // step removes a third of the remaining offset, so a panel 3 units away moves 1 and has 2
    // left.
    for (;;) {
        x = BackgroundX();
        SetBackgroundX(x + (kTargetX - x) / 3.0f);
        co_await engine::NextFixedStep{};
    }
}

engine::Routine MobileTutorialPrompt::SlideOutCor()
{
    float x = BackgroundX();
    while (x > kHiddenX) {
        x -= kSlideStep;
        SetBackgroundX(x);
        co_await engine::NextFixedStep{};
    }
    // Hidden only after the slide has finished, so the panel stays visible on its way out.
    if (engine::SceneObject* bg = m_Background.Get()) bg->SetActive(false);
    m_SlideOutCor = {};
    // The tutorial is read again because it may have changed during the slide. If there is one,
    // the prompt stays active and can slide in again.
    if (!CurrentTutorial()) GetObject().SetActive(false);
}

void MobileTutorialPrompt::GetSymbolForAction(const std::string& action)
{
    engine::UiImage* image = m_ActionSymbol.Get();
    if (!image) return;
    // Switched on again here because a step under touch controls turns the symbol off.
    image->GetObject().SetActive(true);
    ButtonBinding::SetSpriteForAction(PlayerInput::instance ? PlayerInput::instance->InputPlayer() : nullptr, action, *image, 0, false, true);
}

void MobileTutorialPrompt::GetSymbolForDirection(const std::string& action)
{
    engine::UiImage* image = m_DirectionSymbol.Get();
    if (!image) return;
    image->GetObject().SetActive(true);
    ButtonBinding::SetSpriteForAction(PlayerInput::instance ? PlayerInput::instance->InputPlayer() : nullptr, action, *image, 0, false, true);
}

void MobileTutorialPrompt::UpdateTutorial(TYPE type)
{
    using CT = PlayerInput::CONTROL_TYPE;
    m_CurrentType = type;
    // Read anew on each call, so a change of control type while the panel is up swaps the boxes
    // and symbols on the next step.
    const CT controls = PlayerInput::instance ? PlayerInput::instance->ControlType() : CT::KEYS;
    const bool touch = controls == CT::SWIPE_MULTIPLE || controls == CT::VIRTUAL_BUTTONS;
    engine::UiImage* action = m_ActionSymbol.Get();
    engine::UiImage* direction = m_DirectionSymbol.Get();
    if (touch) {
        if (action) action->GetObject().SetActive(false);
        if (direction) direction->GetObject().SetActive(false);
        if (m_TouchScreenBox) m_TouchScreenBox->SetActive(true);
        if (m_ButtonBox) m_ButtonBox->SetActive(false);
    } else {
        const bool dig = type == TYPE::DIG;
        // Dig is shown as the attack symbol together with down, jump as a single symbol. The
        // sprites are set before the widths are measured below, as the layout depends on them.
        if (type == TYPE::JUMP || dig) GetSymbolForAction(dig ? "attack" : "jump");
        if (dig) GetSymbolForDirection("down");
        else if (direction) direction->GetObject().SetActive(false);
        if (m_ButtonBox) m_ButtonBox->SetActive(true);
        if (m_TouchScreenBox) m_TouchScreenBox->SetActive(false);
        // The pair is centred on the box: each symbol is placed by its right edge.
        if (action) {
            const float aw = SymbolWidth(*action);
            const bool withDirection = direction && direction->GetObject().ActiveSelf();
            const float dw = withDirection ? SymbolWidth(*direction) : 0.0f;
            // The box width cancels out, leaving half the total width as the action symbol's right
            // edge. Alone, a symbol 10 wide ends at 5 and covers -5 to 5. Two of 10 with a gap g
            // put the action's edge at 10 + g/2 and the direction's at -g/2, so the pair reaches
            // equally far to both sides.
            const float ax = withDirection ? (dw + aw + kSymbolGap - kBoxWidth) / 2.0f + kBoxWidth / 2.0f
                                           : (aw - kBoxWidth) / 2.0f + kBoxWidth / 2.0f;
            engine::RectOf(action->GetObject()).SetAnchoredPosition({ax, 0.0f});
            if (withDirection) engine::RectOf(direction->GetObject()).SetAnchoredPosition({ax - kSymbolGap - aw, 0.0f});
        }
    }
    const bool shown = BackgroundShown();
    // The gesture marks belong to swipe controls alone, a tap for dig and an upward swipe for
    // jump, and follow the background's visibility.
    if (m_Tap) m_Tap->SetActive(controls == CT::SWIPE_MULTIPLE && type == TYPE::DIG && shown);
    if (m_SwipeUp) m_SwipeUp->SetActive(controls == CT::SWIPE_MULTIPLE && type == TYPE::JUMP && shown);
    UICanvas* ui = UICanvas::UI();
    VirtualButtonsPanel* panel = ui ? ui->m_ButtonsPanel.Get() : nullptr;
    if (!panel) return;
    // On-screen buttons need no gesture mark: the real button is highlighted while the panel is
    // shown. In the other cases that reach this point, the highlight is cleared.
    if (controls == CT::VIRTUAL_BUTTONS && shown && (type == TYPE::JUMP || type == TYPE::DIG)) {
        panel->SetHighlightedButton(type == TYPE::JUMP ? panel->m_JumpButton : panel->m_ActionButton);
    } else {
        panel->ResetHighlighted();
    }
}
