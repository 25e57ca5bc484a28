/*
 * Builds a hidden settings page and, while it runs, polls its buttons and passes each press to two
 * panels, the live one and the preview. The presets live in the panels; the menu keeps only
 * pointers and reads back what it shows. Open loads the saved presets into both panels before the
 * texts are drawn, which gives them a common starting point for the later steps. UpdateTexts takes
 * its numbers from the live panel alone.
 */
#include "ui/touch/VirtualButtonsSettingsMenu.hpp"

#include "foundation/text/Localize.hpp"
#include <string>

#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "ui/touch/VirtualButtonsPanel.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
constexpr float kMenuTextSize = 10.0f;
constexpr engine::Vec2 kArrowSize{16.0f, 16.0f};
constexpr engine::Vec2 kTextBox{80.0f, 16.0f};
constexpr float kRowGap = 24.0f;
constexpr float kArrowGap = 52.0f;

// The image added here is the one SetDimmed tints later, so a button made without it would ignore
// dimming.
SimpleButton& AddButton(engine::SceneObject& parent, const char* name, engine::Vec2 position)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(kArrowSize);
    r.SetAnchoredPosition(position);
    o.AddComponent<engine::UiImage>();
    SimpleButton& button = o.AddComponent<SimpleButton>();
    return button;
}

engine::TextLabel& AddText(engine::SceneObject& parent, const char* name, engine::Vec2 position)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(kTextBox);
    r.SetAnchoredPosition(position);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(kMenuTextSize);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    return label;
}

// Changes the tint only. A dimmed arrow is still polled, so a press at the end of a range still
// reaches the panel's step method.
void SetDimmed(SimpleButton* button, bool dimmed)
{
    if (!button) return;
    if (auto* image = button->GetObject().GetComponent<engine::UiImage>())
        image->SetColor(dimmed ? engine::Color{1.0f, 1.0f, 1.0f, VirtualButtonsPanel::kDimmedAlpha} : engine::Color::White());
}

// A button that was not built counts as not pressed.
bool Polled(SimpleButton* button) { return button && button->isDown(); }
} // namespace

VirtualButtonsSettingsMenu& VirtualButtonsSettingsMenu::Build(engine::SceneObject& parent, VirtualButtonsPanel& live,
                                                              VirtualButtonsPanel& preview)
{
    engine::SceneObject& root = parent.CreateChild("Virtual buttons settings");
    // Hidden from the start; IsOpen reads this same flag, so no separate open state has to be kept
    // in step.
    root.SetActive(false);
    engine::RectOf(root);
    auto& menu = root.AddComponent<VirtualButtonsSettingsMenu>();
    menu.m_LivePanel = &live;
    menu.m_PreviewPanel = &preview;
    // Both panels point back at the menu and the menu at both panels, all as plain pointers, so
    // none of them owns another.
    live.m_SettingsMenu = &menu;
    preview.m_SettingsMenu = &menu;
    // Rows stand at y 24, 0, -24 and -48. Measured from centres, an arrow at x 52 begins at 44 and
    // the 80 wide text ends at 40, which leaves 4 units between them.
    menu.m_SizeDecrease = &AddButton(root, "Size decrease", {-kArrowGap, kRowGap});
    menu.m_SizeIncrease = &AddButton(root, "Size increase", {kArrowGap, kRowGap});
    menu.m_SizeText = &AddText(root, "Size text", {0.0f, kRowGap});
    menu.m_LayoutDecrease = &AddButton(root, "Layout decrease", {-kArrowGap, 0.0f});
    menu.m_LayoutIncrease = &AddButton(root, "Layout increase", {kArrowGap, 0.0f});
    menu.m_PosText = &AddText(root, "Layout text", {0.0f, 0.0f});
    menu.m_SetToDefault = &AddButton(root, "Set to default", {0.0f, -kRowGap});
    menu.m_Back = &AddButton(root, "Back", {0.0f, -2.0f * kRowGap});
    return menu;
}

bool VirtualButtonsSettingsMenu::IsOpen() const { return GetObject().ActiveSelf(); }

// Switches the preview's first two children, its direction and action buttons, and leaves the
// panel object's own active flag alone.
void VirtualButtonsSettingsMenu::ShowPreview(bool shown)
{
    if (!m_PreviewPanel) return;
    engine::SceneObject& preview = m_PreviewPanel->GetObject();
    for (int i = 0; i < 2 && i < preview.ChildCount(); ++i) preview.Child(i)->SetActive(shown);
}

void VirtualButtonsSettingsMenu::Open()
{
    GetObject().SetActive(true);
    ShowPreview(true);
    // Both panels read the saved presets again, so the relative steps in OnUpdate start from the
    // same values.
    if (m_LivePanel) m_LivePanel->InitSettings();
    if (m_PreviewPanel) m_PreviewPanel->InitSettings();
    UpdateTexts();
}

void VirtualButtonsSettingsMenu::Close()
{
    ShowPreview(false);
    GetObject().SetActive(false);
}

// The tests are independent, so several buttons can act in one update. Back is tested last, so a
// step made in the same update is done before the page closes.
void VirtualButtonsSettingsMenu::OnUpdate()
{
    // Calls one step method on each panel that exists. Each panel moves its own index.
    auto both = [this](int (VirtualButtonsPanel::*step)()) {
        for (VirtualButtonsPanel* p : {m_LivePanel, m_PreviewPanel}) {
            if (p) (p->*step)();
        }
    };
    if (Polled(m_SetToDefault)) {
        for (VirtualButtonsPanel* p : {m_LivePanel, m_PreviewPanel}) {
            if (!p) continue;
            p->SetSizePreset(VirtualButtonsPanel::kDefaultSize);
            p->SetPosPreset(VirtualButtonsPanel::kDefaultLayout);
        }
    }
    if (Polled(m_SizeDecrease)) both(&VirtualButtonsPanel::PrevSizePreset);
    if (Polled(m_SizeIncrease)) both(&VirtualButtonsPanel::NextSizePreset);
    if (Polled(m_LayoutDecrease)) both(&VirtualButtonsPanel::PrevPosPreset);
    if (Polled(m_LayoutIncrease)) both(&VirtualButtonsPanel::NextPosPreset);
    if (Polled(m_Back)) Close();
}

void VirtualButtonsSettingsMenu::UpdateTexts()
{
    if (!m_LivePanel) return;
    const int size = m_LivePanel->CurrentSizePreset();
    const int layout = m_LivePanel->CurrentPosPreset();
    if (m_SizeText) {
        // Size 0, 1 and 2 have a word each; for a higher index the term stays empty and the label
        // keeps its earlier text.
        const std::string_view term = size == 2 ? kBigTerm : size == 1 ? kMediumTerm : size == 0 ? kSmallTerm : std::string_view{};
        if (!term.empty()) Localize::Term(*m_SizeText, term);
    }
    // Presets count from 0 and players see them from 1, so layout 0 shows as 1.
    if (m_PosText) m_PosText->SetText(std::to_string(layout + 1));
    // All arrows are lit first, since an arrow dimmed at an end must light up again after a step
    // away. With three sizes, size 2 then dims only the increase arrow.
    for (SimpleButton* b : {m_SizeDecrease, m_SizeIncrease, m_LayoutDecrease, m_LayoutIncrease}) SetDimmed(b, false);
    if (size == 0) SetDimmed(m_SizeDecrease, true);
    else if (size == m_LivePanel->SizePresetCount() - 1) SetDimmed(m_SizeIncrease, true);
    if (layout == 0) SetDimmed(m_LayoutDecrease, true);
    else if (layout == m_LivePanel->PosPresetCount() - 1) SetDimmed(m_LayoutIncrease, true);
}
