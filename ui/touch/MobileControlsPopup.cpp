/*
 * Builds two selectable cards in code, polls their buttons once per update and shows the chosen
 * control scheme through colours and active objects. A press goes to SetMobileControls, which
 * saves a new choice and ends in DisplayMobileControlOption; that rereads the live control type
 * and the stored value and has ShowSide repaint both cards. The look therefore follows the state,
 * not the press, and a choice has to be stored before the refresh. Build fills the handles the
 * other methods work on, and OnStart records the resting height from which OnUpdate lowers the
 * Continue label.
 */
#include "ui/touch/MobileControlsPopup.hpp"

#include "foundation/text/Localize.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "save/SaveManager.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
constexpr float kMobileControlsVolume = 0.7f;
constexpr int kMobileControlsSoundGap = 8;
constexpr float kMobileControlsTextSize = 10.0f;

engine::TextLabel& MobileControlsText(engine::SceneObject& parent, std::string name, engine::Vec2 pos, std::string_view term)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectOf(o).SetAnchoredPosition(pos);
    engine::RectOf(o).SetSizeDelta({150.0f, kMobileControlsTextSize + 4.0f});
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(kMobileControlsTextSize);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    // The labels lie on buttons, so they stay out of hit testing and a press on the words reaches
    // the button.
    label.SetRaycastTarget(false);
    Localize::Term(label, term);
    return label;
}

SimpleButton& MobileControlsButton(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectOf(o).SetAnchoredPosition(pos);
    engine::RectOf(o).SetSizeDelta(size);
    o.AddComponent<engine::UiImage>().SetColor({0.1f, 0.09f, 0.14f, 0.9f});
    return o.AddComponent<SimpleButton>();
}
} // namespace

MobileControlsPopup& MobileControlsPopup::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("Mobile controls popup");
    root.SetActive(false);
    engine::RectOf(root);
    auto& popup = root.AddComponent<MobileControlsPopup>();
    engine::SceneObject& dark = root.CreateChild("Dark background");
    engine::RectOf(dark);
    popup.m_DarkBackground = &dark.AddComponent<engine::UiImage>();
    // Starts fully transparent and without a size of its own; OnStart sets both, when the canvas
    // can be looked up through the parents.
    popup.m_DarkBackground->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    struct Side {
        const char* name;
        float x;
        std::string_view title;
        std::string_view text;
    };
    // The centres are 160 apart and the cards 140 wide, which leaves 20 units between them. The
    // sign of x also tells the loop which side it fills, so the buttons card must keep a positive
    // x.
    const Side sides[] = {{"Swipe", -80.0f, "UI_MOBILE_SWIPE", "UI_MOBILE_SWIPE_TEXT"},
                          {"Buttons", 80.0f, "UI_MOBILE_BUTTONS", "UI_MOBILE_BUTTONS_TEXT"}};
    for (const Side& side : sides) {
        const bool buttons = side.x > 0.0f;
        SimpleButton& select = MobileControlsButton(root, std::string("Select ") + side.name, {side.x, 10.0f}, {140.0f, 90.0f});
        engine::TextLabel& title = MobileControlsText(select.GetObject(), "Title", {0.0f, 34.0f}, side.title);
        engine::TextLabel& text = MobileControlsText(select.GetObject(), "Text", {0.0f, -34.0f}, side.text);
        engine::SceneObject& demo = select.GetObject().CreateChild("Demo");
        engine::RectOf(demo).SetSizeDelta({40.0f, 40.0f});
        demo.AddComponent<engine::UiImage>().SetColor({0.4f, 0.35f, 0.3f, 1.0f});
        Animated& anim = demo.AddComponent<Animated>();
        (buttons ? popup.m_SelectButtonsButton : popup.m_SelectSwipeButton) = &select;
        (buttons ? popup.m_MobileButtons : popup.m_MobileSwipe) = &title;
        (buttons ? popup.m_ButtonTexts : popup.m_SwipeTexts).emplace_back(&text);
        (buttons ? popup.m_ButtonAnim : popup.m_SwipeAnim) = &anim;
        (buttons ? popup.m_ButtonsObjects : popup.m_SwipeObjects).emplace_back(&demo);
    }
    SimpleButton& edit = MobileControlsButton(root, "Edit layout", {80.0f, -50.0f}, {100.0f, 14.0f});
    MobileControlsText(edit.GetObject(), "Label", {0.0f, 0.0f}, "UI_MOBILE_EDIT_LAYOUT");
    popup.m_OpenEditLayout = &edit;
    // The edit button joins the buttons side's objects, so ShowSide hides it while swipes are
    // chosen.
    popup.m_ButtonsObjects.emplace_back(&edit.GetObject());
    SimpleButton& cont = MobileControlsButton(root, "Continue", {0.0f, -72.0f}, {80.0f, 16.0f});
    popup.m_ContinueButton = &cont;
    // The handle points to the label's object, not the button's: a held press shifts the words
    // while the button's own rectangle stays put.
    popup.m_OkayObj = &MobileControlsText(cont.GetObject(), "Okay", {0.0f, 0.0f}, "UI_CONTINUE").GetObject();
    engine::SceneObject& panel = root.CreateChild("Edit layout panel");
    panel.SetActive(false);
    engine::RectOf(panel).SetSizeDelta({240.0f, 140.0f});
    panel.AddComponent<engine::UiImage>().SetColor({0.06f, 0.05f, 0.09f, 0.97f});
    popup.m_EditLayoutPanel = &panel;
    popup.m_CloseEditLayout = &MobileControlsButton(panel, "Close", {100.0f, 60.0f}, {14.0f, 14.0f});
    return popup;
}

void MobileControlsPopup::OnStart()
{
    if (engine::UiImage* dark = m_DarkBackground.Get()) {
        engine::Vec2 screen{1280.0f, 720.0f};
        // The search starts at the pop-up itself and stops at the nearest canvas; with none above
        // it, the background keeps the 1280 by 720 fallback.
        for (engine::SceneObject* o = &GetObject(); o; o = o->Parent()) {
            if (auto* canvas = o->GetComponent<engine::Canvas>()) {
                screen = canvas->ScreenSize();
                break;
            }
        }
        engine::RectOf(dark->GetObject()).SetSizeDelta(screen);
        dark->SetColor({0.0f, 0.0f, 0.0f, kDarkAlpha});
    }
    // Taken once, before OnUpdate moves the label, because the pressed and released positions are
    // both computed from it.
    if (engine::SceneObject* okay = m_OkayObj.Get()) m_OkayY = engine::RectOf(*okay).AnchoredPosition().y;
}

void MobileControlsPopup::Open(OptionsMenu* previousMenu)
{
    // A null menu is accepted: nothing is locked then, and Continue has nothing to unlock.
    m_PreviousMenu = previousMenu;
    if (previousMenu) previousMenu->LockInput(true);
    GetObject().SetActive(true);
    DisplayMobileControlOption();
}

void MobileControlsPopup::Close()
{
    // The panel has its own active flag, which hiding the root would leave on; clearing it makes
    // the next Open start without the layout panel.
    if (engine::SceneObject* panel = m_EditLayoutPanel.Get()) panel->SetActive(false);
    GetObject().SetActive(false);
}

void MobileControlsPopup::PlayConfirm()
{
    SoundManager::Play(kConfirmSound, kMobileControlsVolume, false, kMobileControlsSoundGap);
}

void MobileControlsPopup::OnUpdate()
{
    // Card presses are handled before the controller check, so a choice made in the same update is
    // still stored before the pop-up closes.
    if (m_SelectSwipeButton && m_SelectSwipeButton->isPressed()) SetMobileControls(PlayerInput::CONTROL_TYPE::SWIPE_MULTIPLE);
    if (m_SelectButtonsButton && m_SelectButtonsButton->isPressed()) SetMobileControls(PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS);
    // An installed m_OpenOptions takes precedence over the canvas's pause menu. The return skips
    // the Continue and layout buttons, since the pop-up is already closed.
    if (PlayerInput::instance && PlayerInput::instance->m_ControllerIsPluggedIn) {
        // A controller player picks nothing here: the options tab takes over.
        if (m_OpenOptions) m_OpenOptions();
        else if (UICanvas* ui = UICanvas::UI(); ui && ui->m_PauseMenuMenu) ui->m_PauseMenuMenu->OpenOptions();
        Close();
        return;
    }
    if (m_ContinueButton) {
        if (engine::SceneObject* okay = m_OkayObj.Get()) {
            const bool held = m_ContinueButton->IsDownState();
            // The label moves only when the held state changes, and its height is taken from
            // m_OkayY rather than its current position, so repeated presses can't make it drift.
            // Build puts it at 0: held it sits at -2, released at 0 again.
            if (held != m_OkayLowered) {
                engine::RectTransform& r = engine::RectOf(*okay);
                r.SetAnchoredPosition({r.AnchoredPosition().x, m_OkayY - (held ? kOkayPressedDrop : 0.0f)});
                m_OkayLowered = held;
            }
        }
        if (m_ContinueButton->isPressed()) {
            Close();
            if (OptionsMenu* previous = m_PreviousMenu.Get()) previous->LockInput(false);
            PlayConfirm();
            return;
        }
    }
    if (m_OpenEditLayout && m_OpenEditLayout->isPressed()) {
        if (engine::SceneObject* panel = m_EditLayoutPanel.Get()) panel->SetActive(true);
    }
    if (m_CloseEditLayout && m_CloseEditLayout->isPressed()) {
        if (engine::SceneObject* panel = m_EditLayoutPanel.Get()) panel->SetActive(false);
    }
}

void MobileControlsPopup::SetMobileControls1(bool active)
{
    // A call with false does nothing, so switching one scheme off neither stores a value nor picks
    // the other scheme.
    if (!active) return;
    if (PlayerInput::instance) PlayerInput::instance->SetControlType(PlayerInput::CONTROL_TYPE::SWIPE_MULTIPLE);
    SaveManager::SetInt(kControlsKey, 0);
    SaveManager::Save();
}

void MobileControlsPopup::SetMobileControls2(bool active)
{
    if (!active) return;
    // Without a PlayerInput the choice is still written and saved; just the live scheme can't be
    // switched.
    if (PlayerInput::instance) PlayerInput::instance->SetControlType(PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS);
    SaveManager::SetInt(kControlsKey, 1);
    SaveManager::Save();
}

void MobileControlsPopup::SetMobileControls(PlayerInput::CONTROL_TYPE controlType)
{
    using CT = PlayerInput::CONTROL_TYPE;
    PlayerInput* input = PlayerInput::instance;
    const bool chooses = controlType == CT::VIRTUAL_BUTTONS || controlType == CT::SWIPE_MULTIPLE;
    // Without an input, with a type that is neither touch scheme, or with the scheme already in
    // use, nothing is saved and no sound plays; the cards are just repainted.
    if (!input || !chooses || input->ControlType() == controlType) {
        DisplayMobileControlOption();
        return;
    }
    const bool buttons = controlType == CT::VIRTUAL_BUTTONS;
    // While keys are in use the choice is stored but the live type stays KEYS. The refresh below
    // then goes by the stored number: picking buttons writes 1, and KEYS with 1 shows the buttons
    // side.
    if (input->ControlType() == CT::KEYS) {
        SaveManager::SetInt(kControlsKey, buttons ? 1 : 0);
        SaveManager::Save();
    } else {
        buttons ? SetMobileControls2(true) : SetMobileControls1(true);
    }
    PlayConfirm();
    DisplayMobileControlOption();
}

void MobileControlsPopup::DisplayMobileControlOption()
{
    using CT = PlayerInput::CONTROL_TYPE;
    const CT type = PlayerInput::instance ? PlayerInput::instance->ControlType() : CT::KEYS;
    const int stored = SaveManager::GetInt(kControlsKey, 0);
    // Swipe as the live type wins over the stored number: SWIPE_MULTIPLE with 1 stored still shows
    // swipes. A stored 0 shows swipes under any type. KEYS with a number other than 0 or 1 matches
    // neither branch and leaves the cards as they were.
    if (type != CT::SWIPE_MULTIPLE && stored != 0 && (type == CT::VIRTUAL_BUTTONS || stored == 1)) ShowSide(true);
    else if (type == CT::SWIPE_MULTIPLE || stored == 0) ShowSide(false);
}

// Paints both sides on each call, so it needs no memory of the earlier choice. The chosen side
// gets the accent title and white text, the other goes grey and its objects are switched off;
// empty handles are skipped.
void MobileControlsPopup::ShowSide(bool buttons)
{
    auto colour = [](const engine::Handle<engine::TextLabel>& t, engine::Color c) {
        if (engine::TextLabel* l = t.Get()) l->SetColor(c);
    };
    colour(m_MobileButtons, buttons ? kChosenTitle : kGrey);
    colour(m_MobileSwipe, buttons ? kGrey : kChosenTitle);
    for (const auto& t : m_ButtonTexts) colour(t, buttons ? kWhite : kGrey);
    for (const auto& t : m_SwipeTexts) colour(t, buttons ? kGrey : kWhite);
    for (const auto& o : m_ButtonsObjects) {
        if (o) o->SetActive(buttons);
    }
    for (const auto& o : m_SwipeObjects) {
        if (o) o->SetActive(!buttons);
    }
    // The chosen side's demonstration runs, the other stands still.
    if (Animated* a = m_ButtonAnim.Get()) a->SetEnabled(buttons);
    if (Animated* a = m_SwipeAnim.Get()) a->SetEnabled(!buttons);
}
