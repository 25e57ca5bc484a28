/*
 * Builds a small panel with a title, an icon, a name and a description, and fills it from one item
 * at a time. Build makes the widgets, stores handles to them in the component and leaves the panel
 * switched off; SetItem writes through those handles and does not switch the panel on. SetItem
 * tests each handle before use, so a widget that is gone is skipped and the others are still
 * filled.
 */
#include "ui/popups/UnlockedPopup.hpp"

#include "foundation/text/Localize.hpp"
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/UpgradeItem.hpp"

namespace {
constexpr engine::Vec2 kPanelSize{220.0f, 90.0f};
constexpr engine::Color kPanelColor{0.08f, 0.07f, 0.1f, 0.95f};
constexpr float kIconSize = 24.0f;
// The 24-wide icon spans -97 to -73 across the panel, and the 170-wide texts centred on 12 begin
// at -73, so a wider icon or wider texts would make the two overlap.
constexpr engine::Vec2 kIconPosition{-85.0f, 5.0f};
constexpr float kTitleFontSize = 12.0f;
constexpr float kNameFontSize = 11.0f;
constexpr float kDescriptionFontSize = 8.0f;

// Authored names and descriptions may be terms or plain text.
std::string Shown(const std::string& text)
{
    // The lookup happens during the call, so the label receives a finished string in the language
    // of that moment.
    return engine::Localization::TermExists(text) ? engine::Localization::Translate(text) : text;
}

engine::TextLabel& AddText(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size, float fontSize)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(fontSize);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    return label;
}
} // namespace

UnlockedPopup& UnlockedPopup::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("Unlocked popup");
    engine::RectOf(root).SetSizeDelta(kPanelSize);
    auto& background = root.AddComponent<engine::UiImage>();
    background.SetColor(kPanelColor);
    UnlockedPopup& popup = root.AddComponent<UnlockedPopup>();
    popup.m_Title = &AddText(root, "Title", {0.0f, 32.0f}, {200.0f, 16.0f}, kTitleFontSize);
    popup.m_ItemName = &AddText(root, "Item name", {12.0f, 12.0f}, {170.0f, 14.0f}, kNameFontSize);
    popup.m_ItemDescription = &AddText(root, "Item description", {12.0f, -18.0f}, {170.0f, 40.0f}, kDescriptionFontSize);
    popup.m_ItemDescription->SetWordWrap(true);
    engine::SceneObject& icon = root.CreateChild("Item icon");
    engine::RectTransform& iconRect = engine::RectOf(icon);
    iconRect.SetSizeDelta({kIconSize, kIconSize});
    iconRect.SetAnchoredPosition(kIconPosition);
    auto& iconImage = icon.AddComponent<engine::UiImage>();
    iconImage.SetRaycastTarget(false);
    popup.m_ItemIcon = &iconImage;
    root.SetActive(false);
    return popup;
}

void UnlockedPopup::SetItem(const UpgradeItem& item)
{
    std::string_view titleTerm;
    engine::Color titleColor{};
    engine::Color nameColor{};
    if (item.m_Type == UpgradeItem::TYPE::MOVE) {
        titleTerm = kMoveTitleTerm;
        titleColor = m_MoveTitleColor;
        nameColor = m_MoveNameColor;
    } else if (item.m_Type == UpgradeItem::TYPE::RELIC) {
        titleTerm = kRelicTitleTerm;
        titleColor = m_RelicTitleColor;
        nameColor = m_RelicNameColor;
    }
    // An empty term marks a kind that is neither move nor relic. The title and both colours then
    // stay as the previous item left them, or as Build did, while the name, description and icon
    // below still change.
    if (!titleTerm.empty()) {
        if (m_ItemName) m_ItemName->SetColor(nameColor);
        if (m_Title) {
            m_Title->SetColor(titleColor);
            Localize::Term(*m_Title, titleTerm);
        }
    }
    if (m_ItemName) m_ItemName->SetText(Shown(item.m_ItemName));
    if (m_ItemDescription) m_ItemDescription->SetText(Shown(item.m_ItemDescription));
    if (m_ItemIcon) {
        // An item without art shows no icon rather than a placeholder.
        m_ItemIcon->SetSprite(item.m_ItemSprite.empty() ? engine::SpritePtr{} : engine::SpriteLibrary::Get(item.m_ItemSprite));
        // Set both ways on every call, so an item with art brings the icon back after one without.
        m_ItemIcon->SetEnabled(!item.m_ItemSprite.empty());
    }
}
