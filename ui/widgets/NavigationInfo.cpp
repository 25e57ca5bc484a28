/*
 * Builds a row of prompts and keeps it matched to the device in use. Each update first settles
 * m_ControlType, because both the visibility pass and the glyph pass read it. Visibility is then
 * reapplied every frame when m_SetupVisibility is set, while glyphs are reloaded when the control
 * type differs from the last frame's or a load is still pending. m_HasUpdatedSymbols carries that
 * pending state from OnEnable to the first OnUpdate.
 */
#include "ui/widgets/NavigationInfo.hpp"

#include "foundation/text/Localize.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "player/input/PlayerInput.hpp"
#include "ui/widgets/ButtonGlyphs.hpp"

namespace {
constexpr float kGlyphSize = 10.0f;
constexpr float kYesNoGap = 24.0f;
// Each prompt reads "word [glyph]"; the back prompt ends the row at its origin, the confirm one sits left of it.
constexpr float kPromptGap = 50.0f;
constexpr float kWordGap = 3.0f;
constexpr engine::Vec2 kWordBox{34.0f, 10.0f};
constexpr float kWordSize = 7.0f;
constexpr std::string_view kOkTerm = "UI_OKAY";
constexpr std::string_view kBackTerm = "UI_BACK";

void SetShown(const engine::Handle<engine::SceneObject>& o, bool shown)
{
    if (o) o->SetActive(shown);
}

void SetHeight(engine::SceneObject& o, float x, float y)
{
    engine::RectOf(o).SetAnchoredPosition({x, y});
}

// The first bound button's glyph; without an input player, the action's named placeholder.
void SetGlyph(const engine::Handle<engine::SceneObject>& o, NavigationInfo::CONTROL_TYPE type, std::string_view action,
              engine::InputPlayer* player)
{
    // On a touch screen the glyph keeps its last sprite; UpdateVisibility hides the confirm and
    // back prompts there.
    if (!o || type == NavigationInfo::CONTROL_TYPE::TOUCHSCREEN) return;
    auto* image = o->GetComponent<engine::UiImage>();
    if (!image) return;
    bool shown = true;
    if (player) shown = ButtonGlyphs::SetSpriteForAction(player, action, *image, 0, type == NavigationInfo::CONTROL_TYPE::CONTROLLER);
    else image->SetSprite(engine::SpriteLibrary::Get(NavigationInfo::GlyphName(type, action)));
    // No word without its button.
    if (engine::SceneObject* word = o->FindChild(std::string(NavigationInfo::kWordName))) {
        // This switches the label component and not the word's object, so EnableAll(true) turns it
        // back on. That is why OnUpdate calls EnableAll before UpdateSymbols.
        if (auto* label = word->GetComponent<engine::TextLabel>()) label->SetEnabled(shown);
    }
}

engine::SceneObject& AddGlyph(engine::SceneObject& parent, const char* name, engine::Vec2 pos)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta({kGlyphSize, kGlyphSize});
    r.SetAnchoredPosition(pos);
    o.AddComponent<engine::UiImage>().SetRaycastTarget(false);
    return o;
}

// A prompt: the glyph with its key label first (it is the glyph's first child), then the word left of it.
engine::SceneObject& AddPrompt(engine::SceneObject& parent, const char* name, engine::Vec2 pos, std::string_view term)
{
    engine::SceneObject& o = AddGlyph(parent, name, pos);
    ButtonGlyphs::KeyLabel(*o.GetComponent<engine::UiImage>());
    engine::SceneObject& word = o.CreateChild(std::string(NavigationInfo::kWordName));
    engine::RectTransform& r = engine::RectOf(word);
    r.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});   // follows the glyph's left edge whatever its width
    // With the pivot on its right edge the box extends to the left: the word spans from 37 to 3
    // units left of the glyph's left edge (34 wide plus the gap of 3).
    r.SetPivot({1.0f, 0.5f});
    r.SetSizeDelta(kWordBox);
    r.SetAnchoredPosition({-kWordGap, 0.0f});
    auto& label = word.AddComponent<engine::TextLabel>();
    label.SetFontSize(kWordSize);
    label.SetAlignment(engine::HorizontalAlignment::RIGHT, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    Localize::Term(label, term);
    return o;
}
} // namespace

std::string NavigationInfo::GlyphName(CONTROL_TYPE type, std::string_view action)
{
    const char* kind = type == CONTROL_TYPE::CONTROLLER ? "controller" : type == CONTROL_TYPE::TOUCHSCREEN ? "touch" : "keyboard";
    return "glyph " + std::string(kind) + " " + std::string(action);
}

NavigationInfo& NavigationInfo::Build(engine::SceneObject& parent, NAV_INFO navInfo)
{
    engine::SceneObject& root = parent.CreateChild("Navigation info");
    // The root stays inactive until its children and m_NavInfo are set, so that OnEnable finds
    // them when the row is switched on at the end.
    root.SetActive(false);
    engine::RectOf(root);
    auto& nav = root.AddComponent<NavigationInfo>();
    nav.m_OK = &AddPrompt(root, "OK", {-kPromptGap, 0.0f}, kOkTerm);
    nav.m_Back = &AddPrompt(root, "Back", {0.0f, 0.0f}, kBackTerm);
    nav.m_YesMobileButton = &AddGlyph(root, "Yes button", {-kYesNoGap, 0.0f});
    nav.m_NoMobileButton = &AddGlyph(root, "No button", {kYesNoGap, 0.0f});
    nav.m_NavInfo = navInfo;
    root.SetActive(true);
    return nav;
}

void NavigationInfo::Setup(NAV_INFO navInfo, ALIGN_VERTICAL alignVertical)
{
    m_NavInfo = navInfo;
    m_AlignVertical = alignVertical;
    UpdateVisibility();
}

// Picks the control type in order of precedence: the forced type, then m_ControlTypeSource, then
// the input service, then the keyboard. The service counts as touch for every type but KEYS, and
// within KEYS an active controller beats the keyboard.
void NavigationInfo::UpdateControlType()
{
    if (m_ControlTypeSource) {
        m_ControlType = m_ControlTypeSource();
    } else if (const PlayerInput* in = PlayerInput::instance) {
        if (in->ControlType() != PlayerInput::CONTROL_TYPE::KEYS) m_ControlType = CONTROL_TYPE::TOUCHSCREEN;
        else m_ControlType = in->ControllerIsActive() ? CONTROL_TYPE::CONTROLLER : CONTROL_TYPE::KEYBOARD;
    } else {
        m_ControlType = CONTROL_TYPE::KEYBOARD;
    }
    if (ForceControlType) m_ControlType = ForcedControlType;
}

void NavigationInfo::UpdateVisibility()
{
    const bool touch = m_ControlType == CONTROL_TYPE::TOUCHSCREEN;
    const bool ok = m_NavInfo == NAV_INFO::OK || m_NavInfo == NAV_INFO::OK_BACK;
    const bool back = m_NavInfo == NAV_INFO::BACK || m_NavInfo == NAV_INFO::OK_BACK;
    SetShown(m_OK, ok && !touch);
    SetShown(m_Back, back && !touch);
    // NONE leaves the prompts where they are, including at a height set by an earlier alignment. A
    // single prompt goes to +7 for TOP and -7 for BOTTOM. A pair is stacked the same way for both:
    // confirm at +7, back at -7, sharing the confirm prompt's x.
    if (m_AlignVertical != ALIGN_VERTICAL::NONE) {
        const float h = m_AlignVertical == ALIGN_VERTICAL::BOTTOM ? -kPromptHeight : kPromptHeight;
        if (m_NavInfo == NAV_INFO::OK && m_OK) {
            SetHeight(*m_OK, engine::RectOf(*m_OK).AnchoredPosition().x, h);
        } else if (m_NavInfo == NAV_INFO::BACK && m_Back) {
            SetHeight(*m_Back, engine::RectOf(*m_Back).AnchoredPosition().x, h);
        } else if (m_NavInfo == NAV_INFO::OK_BACK && m_OK) {
            const float x = engine::RectOf(*m_OK).AnchoredPosition().x;
            SetHeight(*m_OK, x, kPromptHeight);
            if (m_Back) SetHeight(*m_Back, x, -kPromptHeight);
        }
    }
    SetShown(m_YesMobileButton, ok && touch);
    // The yes button stands for OK and OK_BACK, the no button for OK_BACK alone, so a plain BACK
    // row shows neither on a touch screen.
    SetShown(m_NoMobileButton, m_NavInfo == NAV_INFO::OK_BACK && touch);
}

void NavigationInfo::UpdateSymbols()
{
    ++m_SymbolLoads;
    const PlayerInput* in = PlayerInput::instance;
    // A null player makes SetGlyph use the named placeholder sprites; without the input service
    // the action names fall back to "jump" and "attack" as well.
    engine::InputPlayer* player = in ? in->InputPlayer() : nullptr;
    const std::string select(in ? in->GetSelectAction() : std::string_view("jump"));
    const std::string back(in ? in->GetBackAction() : std::string_view("attack"));
    SetGlyph(m_OK, m_ControlType, select, player);
    SetGlyph(m_Back, m_ControlType, back, player);
    SetGlyph(m_Relic, m_ControlType, "fire", player);
}

// Switches the image and label components and leaves the objects' active state to
// UpdateVisibility, so enabling everything does not bring back a hidden prompt.
void NavigationInfo::EnableAll(bool enabled)
{
    for (engine::UiImage* i : GetObject().GetComponentsInChildren<engine::UiImage>(true)) i->SetEnabled(enabled);
    for (engine::TextLabel* t : GetObject().GetComponentsInChildren<engine::TextLabel>(true)) t->SetEnabled(enabled);
}

void NavigationInfo::OnEnable()
{
    m_HasUpdatedSymbols = false;
    UpdateControlType();
    if (m_SetupVisibility) UpdateVisibility();
    // The load is put off to the first OnUpdate. m_HasUpdatedSymbols stays false, which makes that
    // update enable the components again and load the glyphs whatever the control type is.
    if (m_DoNotUpdateSymbolsOnEnable) {
        EnableAll(false);   // no stale glyph for a frame
        return;
    }
    UpdateSymbols();
    m_HasUpdatedSymbols = true;
}

void NavigationInfo::OnUpdate()
{
    UpdateControlType();
    if (m_SetupVisibility) UpdateVisibility();
    if (!m_HasUpdatedSymbols) EnableAll(true);
    if (m_ControlType != m_ControlType_save || !m_HasUpdatedSymbols) {
        UpdateSymbols();
        m_HasUpdatedSymbols = true;
    }
    // Saved after the comparison above; saving it earlier would hide every change of device from
    // that test.
    m_ControlType_save = m_ControlType;
}
