/*
 * Builds the on-screen buttons from a data file, links them to the input service and applies the
 * player's chosen size and layout. Build creates the objects, gathers one preset record per button
 * and fills m_Input with adapters the service can poll. InitSettings must follow, since Build sets
 * no sprites, sizes or positions on the buttons; it goes through the same setters as the settings
 * menu's previous and next steps. The rest shows or hides the context buttons and dims the others
 * around a highlighted one, which OnFixedUpdate undoes once the highlight is cleared.
 */
#include "ui/touch/VirtualButtonsPanel.hpp"

#include <algorithm>
#include <charconv>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "save/SaveManager.hpp"
#include "ui/touch/VirtualButtonsSettingsMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
const engine::Color kOpaque = engine::Color::White();
// White leaves the sprite's own colours alone, so dimming changes only the alpha.
const engine::Color kDimmed{1.0f, 1.0f, 1.0f, VirtualButtonsPanel::kDimmedAlpha};

// A canvas button as the input service polls it.
class SimpleVirtualButton : public IVirtualButton {
public:
    // Keeps a plain pointer and owns nothing: the button has to outlive its adapter.
    explicit SimpleVirtualButton(SimpleButton& button) : m_Button(&button) {}
    bool WentDown() override { return m_Button->isDown(); }
    bool PressCompleted() override { return m_Button->isPressed(); }
    bool IsHeld() const override { return m_Button->IsDownState(); }

private:
    SimpleButton* m_Button;
};

engine::Vec2 ReadVec2(const engine::Value& v)
{
    return {v[0].AsFloat(), v[1].AsFloat()};
}

engine::UiImage* ImageOf(const engine::SceneObject* o) { return o ? o->GetComponent<engine::UiImage>() : nullptr; }
} // namespace

VirtualButtonsPanel::~VirtualButtonsPanel()
{
    // m_Input is a member and dies with the panel, so the input service is told to let go of its
    // address first. The service itself may already be gone.
    if (PlayerInput::instance) PlayerInput::instance->ClearButtonsPanel(&m_Input);
}

VirtualButtonsPanel& VirtualButtonsPanel::Build(engine::SceneObject& parent, std::string_view name)
{
    engine::SceneObject& root = parent.CreateChild(std::string(name));
    engine::RectTransform& rootRect = engine::RectOf(root);
    // Anchors from 0 to 1 with a zero size delta stretch the root, and each group below, over the
    // whole parent.
    rootRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rootRect.SetSizeDelta({0.0f, 0.0f});
    VirtualButtonsPanel& panel = root.AddComponent<VirtualButtonsPanel>();

    auto group = [&](const char* groupName) -> engine::SceneObject& {
        engine::SceneObject& g = root.CreateChild(groupName);
        engine::RectTransform& r = engine::RectOf(g);
        r.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        r.SetSizeDelta({0.0f, 0.0f});
        return g;
    };
    engine::SceneObject& direction = group("Direction buttons");
    engine::SceneObject& action = group("Action buttons");
    panel.m_DirectionButtons = &direction;
    panel.m_ActionButtons = &action;

    std::optional<engine::Value> data;
    // A missing or malformed file is logged and leaves a panel with no buttons; the button
    // pointers stay null, and the code below copes with that.
    if (const std::optional<std::string> text = engine::Files::ReadText(engine::Paths::DataPath() / kFile)) {
        std::string error;
        data = engine::Value::Parse(*text, &error);
        if (!data) engine::Log::Error("virtual buttons: " + std::string(kFile) + " is malformed: " + error + "; no buttons");
    } else {
        engine::Log::Error("virtual buttons: " + std::string(kFile) + " is missing; no buttons");
    }
    if (data) {
        for (const engine::Value& b : (*data)["buttons"].Items()) {
            const std::string buttonName = b["name"].AsString();
            const bool isAction = b["group"].AsString() == "action";
            engine::SceneObject& o = (isAction ? action : direction).CreateChild(buttonName + " button");
            engine::RectTransform& r = engine::RectOf(o);
            // Each group hangs from its own lower corner, so the buttons keep their distance from
            // the screen edge at any width. Any group name other than "action" counts as
            // direction.
            const engine::Vec2 corner = isAction ? engine::Vec2{1.0f, 0.0f} : engine::Vec2{0.0f, 0.0f};
            r.SetAnchors(corner, corner);
            // The shadow has to be the button's first child, because UpdateSizePreset finds it as
            // Child(0). It is no raycast target, so it does not catch presses meant for the
            // button.
            engine::SceneObject& shadow = o.CreateChild("Shadow");
            engine::RectOf(shadow).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            shadow.AddComponent<engine::UiImage>().SetRaycastTarget(false);
            o.AddComponent<engine::UiImage>();
            SimpleButton& button = o.AddComponent<SimpleButton>();
            button.hasSound = false;

            ButtonPreset preset;
            preset.rect = &o;
            for (const engine::Value& p : b["positions"].Items()) preset.posPresets.push_back(ReadVec2(p));
            for (const engine::Value& s : b["sizes"].Items()) preset.sizePresets.push_back(ReadVec2(s));
            for (const engine::Value& s : b["sprites"].Items()) preset.spritePresets.push_back(s.AsString());
            for (const engine::Value& s : b["shadows"].Items()) preset.spriteShadowPresets.push_back(s.AsString());
            panel.m_ButtonPresets.push_back(std::move(preset));

            // The name decides which input a button feeds. A button with another name is still
            // placed and resized by the presets but feeds no input; if a name occurs twice, the
            // later button wins.
            if (buttonName == "Left") panel.m_LeftButton = &button;
            else if (buttonName == "Right") panel.m_RightButton = &button;
            else if (buttonName == "Small up") panel.m_SmallUpDirectionButton = &button;
            else if (buttonName == "Small down") panel.m_SmallDownDirectionButton = &button;
            else if (buttonName == "Jump") panel.m_JumpButton = &button;
            else if (buttonName == "Action") panel.m_ActionButton = &button;
            else if (buttonName == "Relic") panel.m_RelicButton = &button;
        }
    }
    // Every record must reach as far as the first one's presets, or it would be indexed past its end.
    if (!panel.m_ButtonPresets.empty()) {
        const ButtonPreset& first = panel.m_ButtonPresets.front();
        // The counts are copied because erase_if moves records around inside the vector that
        // "first" refers to.
        const size_t positions = first.posPresets.size();
        const size_t sizes = first.sizePresets.size();
        std::erase_if(panel.m_ButtonPresets, [&](const ButtonPreset& p) {
            // Sprites and shadows are measured against the size count, as the size index picks
            // them. If the first record has 3 positions and 2 sizes, one with 2 positions is
            // dropped from the list, while its button stays in the scene.
            const bool shortRecord = p.posPresets.size() < positions || p.sizePresets.size() < sizes ||
                                     p.spritePresets.size() < sizes || p.spriteShadowPresets.size() < sizes;
            if (shortRecord) engine::Log::Error("virtual buttons: " + p.rect->Name() + " has fewer presets than the first button; not moved");
            return shortRecord;
        });
    }

    VirtualButtonsInput& in = panel.m_Input;
    auto adapt = [&panel](SimpleButton* b) -> IVirtualButton* {
        if (!b) return nullptr;
        // Each adapter has its own heap allocation, so the raw pointers in m_Input stay valid when
        // m_Adapters grows, for as long as the panel lives. A button absent from the data gives a
        // null entry.
        panel.m_Adapters.push_back(std::make_unique<SimpleVirtualButton>(*b));
        return panel.m_Adapters.back().get();
    };
    in.m_ActionButton = adapt(panel.m_ActionButton);
    in.m_RelicButton = adapt(panel.m_RelicButton);
    in.m_JumpButton = adapt(panel.m_JumpButton);
    in.m_SmallUpDirectionButton = adapt(panel.m_SmallUpDirectionButton);
    in.m_SmallDownDirectionButton = adapt(panel.m_SmallDownDirectionButton);
    in.m_LeftButton = adapt(panel.m_LeftButton);
    in.m_RightButton = adapt(panel.m_RightButton);
    in.m_DirectionButtons = &direction;
    in.m_ActionButtons = &action;
    // The capture refers to the panel object itself, not to the local name, so it stays valid
    // after Build returns but must not be called once the panel is destroyed.
    in.m_SetVerticalButtons = [&panel](bool up, bool down) { panel.SetVerticalButtons(up, down); };
    // The context buttons start hidden, as the hero last reported neither.
    if (panel.m_SmallUpDirectionButton) panel.m_SmallUpDirectionButton->GetObject().SetActive(false);
    if (panel.m_SmallDownDirectionButton) panel.m_SmallDownDirectionButton->GetObject().SetActive(false);
    return panel;
}

// Presets

int VirtualButtonsPanel::PosPresetCount() const
{
    return m_ButtonPresets.empty() ? 0 : static_cast<int>(m_ButtonPresets.front().posPresets.size());
}

int VirtualButtonsPanel::SizePresetCount() const
{
    return m_ButtonPresets.empty() ? 0 : static_cast<int>(m_ButtonPresets.front().sizePresets.size());
}

// The whole text must be a number: "2" gives 2, while "2x", an empty text or a value too large for
// int gives the default. A negative or too high number is returned as it is, since the setters
// clamp it.
int VirtualButtonsPanel::ReadSavedPreset(std::string_view key, int defaultValue) const
{
    if (!SaveManager::HasKey(key)) return defaultValue;
    const std::string text = SaveManager::GetString(key);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        engine::Log::Warning("virtual buttons: saved \"" + std::string(key) + "\" holds \"" + text + "\"; using " +
                             std::to_string(defaultValue));
        return defaultValue;
    }
    return value;
}

void VirtualButtonsPanel::InitSettings()
{
    // Both setters write the index back, so a saved 9 with 4 presets becomes 3 in the save as
    // well.
    SetSizePreset(ReadSavedPreset(kSizeKey, kDefaultSize));
    SetPosPreset(ReadSavedPreset(kLayoutKey, kDefaultLayout));
}

// A saved index past the presets would read past their ends: every index is clamped to them.
int VirtualButtonsPanel::SetPosPreset(int i)
{
    // The inner max keeps the upper bound at 0 when there are no presets; std::clamp is undefined
    // if the upper bound is below the lower. The index is set first because UpdatePosPreset reads
    // it.
    currentPosPreset = std::clamp(i, 0, std::max(0, PosPresetCount() - 1));
    UpdatePosPreset();
    return currentPosPreset;
}

int VirtualButtonsPanel::SetSizePreset(int i)
{
    currentSizePreset = std::clamp(i, 0, std::max(0, SizePresetCount() - 1));
    UpdateSizePreset();
    return currentSizePreset;
}

// Stepping stops at the ends and does not wrap: with 3 presets, next from 2 asks for 3 and stays
// at 2.
int VirtualButtonsPanel::PrevPosPreset() { return SetPosPreset(currentPosPreset - 1); }
int VirtualButtonsPanel::PrevSizePreset() { return SetSizePreset(currentSizePreset - 1); }
int VirtualButtonsPanel::NextPosPreset() { return SetPosPreset(currentPosPreset + 1); }
int VirtualButtonsPanel::NextSizePreset() { return SetSizePreset(currentSizePreset + 1); }

void VirtualButtonsPanel::UpdatePosPreset()
{
    SaveManager::SetInt(kLayoutKey, currentPosPreset);   // written to disk with the next save request
    const size_t i = static_cast<size_t>(currentPosPreset);
    for (ButtonPreset& p : m_ButtonPresets) {
        if (p.rect && i < p.posPresets.size()) engine::RectOf(*p.rect).SetAnchoredPosition(p.posPresets[i]);
    }
    if (m_SettingsMenu) m_SettingsMenu->UpdateTexts();
}

void VirtualButtonsPanel::UpdateSizePreset()
{
    SaveManager::SetInt(kSizeKey, currentSizePreset);
    const size_t i = static_cast<size_t>(currentSizePreset);
    for (ButtonPreset& p : m_ButtonPresets) {
        if (!p.rect || i >= p.sizePresets.size()) continue;
        engine::SceneObject& o = *p.rect;
        engine::RectOf(o).SetSizeDelta(p.sizePresets[i]);
        const engine::SpritePtr sprite = engine::SpriteLibrary::Get(p.spritePresets[i]);
        if (engine::UiImage* image = ImageOf(&o)) image->SetSprite(sprite);
        // The button holds its own sprite in spriteUp, so it changes together with the image.
        if (SimpleButton* button = o.GetComponent<SimpleButton>()) button->spriteUp = sprite;
        if (o.ChildCount() > 0) {
            engine::SceneObject& shadow = *o.Child(0);
            engine::RectOf(shadow).SetSizeDelta(p.sizePresets[i]);
            if (engine::UiImage* image = ImageOf(&shadow)) image->SetSprite(engine::SpriteLibrary::Get(p.spriteShadowPresets[i]));
        }
    }
    if (m_SettingsMenu) m_SettingsMenu->UpdateTexts();
}

// Context buttons and highlight

void VirtualButtonsPanel::SetVerticalButtons(bool up, bool down)
{
    PlayerInput* input = PlayerInput::instance;
    // A button about to be hidden first drops its press and the matching held flag, or the hero
    // could go on being steered by a button no longer on screen. A direction that stays available
    // is not reset, so repeated calls do not break a hold.
    if (!up) {
        if (m_SmallUpDirectionButton) m_SmallUpDirectionButton->reset();
        if (input) input->m_HoldingUp = false;
    }
    if (!down) {
        if (m_SmallDownDirectionButton) m_SmallDownDirectionButton->reset();
        if (input) input->m_HoldingDown = false;
    }
    if (m_SmallUpDirectionButton) m_SmallUpDirectionButton->GetObject().SetActive(up);
    if (m_SmallDownDirectionButton) m_SmallDownDirectionButton->GetObject().SetActive(down);
}

void VirtualButtonsPanel::Dim(SimpleButton* button, bool dimmed)
{
    if (!button) return;
    if (engine::UiImage* image = ImageOf(&button->GetObject())) image->SetColor(dimmed ? kDimmed : kOpaque);
}

void VirtualButtonsPanel::SetHighlightedButton(SimpleButton* button)
{
    // Passing null only records the change; the colours come back in the next OnFixedUpdate. The
    // small up and down buttons are never dimmed.
    m_HighlightedButton = button;
    if (!button) return;
    Dim(m_LeftButton, true);
    Dim(m_RightButton, true);
    for (SimpleButton* b : {m_ActionButton, m_RelicButton, m_JumpButton}) {
        if (b != button) Dim(b, true);
    }
}

void VirtualButtonsPanel::ResetHighlighted()
{
    for (SimpleButton* b : {m_LeftButton, m_RightButton, m_ActionButton, m_RelicButton, m_JumpButton}) Dim(b, false);
}

void VirtualButtonsPanel::OnFixedUpdate()
{
    // Acts only on the step where the highlight has gone from set to null. After Jump is cleared,
    // the first step restores the five buttons and stores null, so later steps do nothing.
    if (!m_HighlightedButton && m_HighlightedButton_last) ResetHighlighted();
    m_HighlightedButton_last = m_HighlightedButton;
}
