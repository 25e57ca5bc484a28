/*
 * Assembles a feat's row from an icon, two text labels and a dark overlay, and fills and dims it
 * through small setters. Each setter reaches its widget through a handle and skips it when the
 * handle is empty, so a row made elsewhere may lack parts.
 */
#include "ui/screens/FeatsUIItem.hpp"
#include "foundation/text/ArabicHelper.hpp"

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "ui/screens/ScreenWidgets.hpp"

namespace {
constexpr engine::Vec2 kRowSize{280.0f, 30.0f};   // under the list's 32-unit row gap
constexpr engine::Color kOverlayColour{0.0f, 0.0f, 0.0f, 0.35f};
} // namespace

FeatsUIItem& FeatsUIItem::Build(engine::SceneObject& parent)
{
    engine::SceneObject& row = ScreenWidgets::AddBox(parent, "feat item", {}, kRowSize);
    auto& item = row.AddComponent<FeatsUIItem>();
    // The centre is at -140 + 17 = -123, so the 24-unit icon spans -135 to -111.
    item.m_Icon = &ScreenWidgets::AddBox(row, "icon", {-kRowSize.x / 2.0f + 17.0f, 0.0f}, {24.0f, 24.0f}).AddComponent<engine::UiImage>();
    // Centred at 18 and 240 wide, the texts span -102 to 138, clear of the icon on the left.
    item.m_Title = &ScreenWidgets::AddText(row, "title", {18.0f, 8.0f}, {kRowSize.x - 40.0f, 14.0f}, 9.0f);
    item.m_Description = &ScreenWidgets::AddText(row, "description", {18.0f, -8.0f}, {kRowSize.x - 40.0f, 14.0f}, 8.0f);
    // Rows are made after the canvas's Arabic rules ran: each text reads right to left itself, centred.
    for (engine::TextLabel* label : {item.m_Title.Get(), item.m_Description.Get()}) {
        ArabicHelper& helper = label->GetObject().AddComponent<ArabicHelper>();
        helper.m_Text = label;
        // Both alignments get the same value, so a switch to or from Arabic does not shift the
        // text.
        helper.defaultAlignment = helper.arabicAlignment = 0;
        helper.UpdateRightToLeft();
    }
    engine::SceneObject& overlay = ScreenWidgets::AddBox(row, "locked overlay", {}, kRowSize);
    overlay.AddComponent<engine::UiImage>().SetColor(kOverlayColour);
    item.m_LockedOverlay = &overlay;
    return item;
}

// Leaves the alphas and the overlay alone; the locked look comes from SetLocked, which can be
// called before or after.
void FeatsUIItem::SetContent(const engine::SpritePtr& icon, const std::string& title, const std::string& description, bool /*unlocked*/)
{
    if (engine::UiImage* i = m_Icon.Get()) i->SetSprite(icon);
    if (engine::TextLabel* t = m_Title.Get()) t->SetText(title);
    if (engine::TextLabel* t = m_Description.Get()) t->SetText(description);
}

// Works both ways and can be repeated: unlocking puts the texts back to full alpha and hides the
// overlay. It overwrites alphas set earlier through the setters below. The icon's own alpha is not
// touched; only the overlay marks it.
void FeatsUIItem::SetLocked(bool locked)
{
    const float a = locked ? kLockedAlpha : 1.0f;
    SetAlphas(a, a);
    if (engine::SceneObject* o = m_LockedOverlay.Get()) o->SetActive(locked);
}

void FeatsUIItem::SetColors(engine::Color titleColor, engine::Color descColor)
{
    SetTitleColor(titleColor);
    SetDescriptionColor(descColor);
}

void FeatsUIItem::SetTitleColor(engine::Color c)
{
    if (engine::TextLabel* t = m_Title.Get()) t->SetColor(c);
}

void FeatsUIItem::SetDescriptionColor(engine::Color c)
{
    if (engine::TextLabel* t = m_Description.Get()) t->SetColor(c);
}

void FeatsUIItem::SetAlphas(float titleAlpha, float descAlpha)
{
    SetTitleAlpha(titleAlpha);
    SetDescriptionAlpha(descAlpha);
}

void FeatsUIItem::SetTitleAlpha(float a)
{
    if (engine::TextLabel* t = m_Title.Get()) t->SetAlpha(a);
}

void FeatsUIItem::SetDescriptionAlpha(float a)
{
    if (engine::TextLabel* t = m_Description.Get()) t->SetAlpha(a);
}
