/*
 * Fills one list row from a move's data and its unlocked state. SetContent first settles the title
 * and whether the row is lit, then sets texts, picture, border and badge from that, and last adds
 * the filters and lock for a locked row in the master's list. A locked row with a recorded attempt
 * takes its title from BestAttemptTitle, which builds rich text out of a format string. The
 * widgets are held through handles, and one that is not there is passed over.
 */
#include "ui/widgets/AchievementBoxItem.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/loc/Localization.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
constexpr std::string_view kLabelTermPrefix = "UI_";
constexpr std::string_view kLabelSeparator = ": ";

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. An empty search text would match at every position, hence the early return.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to)
{
    if (from.empty()) return;
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

void ShowImage(const engine::Handle<engine::UiImage>& image, bool shown)
{
    if (engine::UiImage* i = image.Get()) i->GetObject().SetActive(shown);
}
} // namespace

// Clamping keeps each channel within two digits, so six digits and the terminator fit the buffer.
// Red 0.557 times 255 rounds to 142, which prints as 8E.
std::string AchievementBoxItem::HexDigits(engine::Color c)
{
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buffer;
}

// The format's first word names the label and the rest is the pattern. With "Time {bestValue}",
// best 7 and padding 3, the label becomes the term UI_TIME, the value 007 and the tail ": 007".
std::string AchievementBoxItem::BestAttemptTitle(int best, const std::string& bestFormat, int numPadding,
                                                 engine::Color progressColor)
{
    const size_t space = bestFormat.find(' ');
    // Without a space the whole format is the label and the pattern stays empty, so no value is
    // shown.
    std::string label = bestFormat.substr(0, space);
    std::string pattern = space == std::string::npos ? std::string() : bestFormat.substr(space + 1);
    std::transform(label.begin(), label.end(), label.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    std::string value = std::to_string(best);
    if (numPadding > 0 && static_cast<int>(value.size()) < numPadding)
        value.insert(0, static_cast<size_t>(numPadding) - value.size(), '0');
    ReplaceAll(pattern, kBestValueKey, value);
    std::string tail = std::string(kLabelSeparator) + pattern;
    // Only the tail is widened. The colour tag in front must keep its plain digits to be read as a
    // tag.
    if (engine::Localization::CurrentLanguage() == kJapanese) tail = Utilities::ToFullWidthNumbers(tail);
    return std::string(kLockedTitle) + " <color=#" + HexDigits(progressColor) + "> " +
           engine::Localization::Translate(std::string(kLabelTermPrefix) + label) + tail;
}

void AchievementBoxItem::SetContent(const std::string& itemName, const std::string& itemDescription,
                                    const std::string& achievementDescription, int best, const std::string& bestFormat,
                                    const engine::SpritePtr& sprite, UpgradeItem::MOVE_TYPE moveType, bool unlocked,
                                    bool changeBorder, int numPadding, bool masterMenu)
{
    std::string title;
    engine::Color titleColour = m_TitleUnlockedColor;
    if (unlocked) {
        title = itemName;
        m_Lit = true;
    } else {
        // INT_MAX and INT_MIN both stand for no attempt yet and give the bare locked title.
        title = HasBestAttempt(best) ? BestAttemptTitle(best, bestFormat, numPadding, m_ProgressColor) : std::string(kLockedTitle);
        // The master's list shows locked rows lit; the filters and the lock mark them there
        // instead of grey text.
        m_Lit = masterMenu;
        titleColour = masterMenu ? m_TitleUnlockedColor : m_TitleLockedColor;
    }
    if (engine::TextLabel* t = m_Title.Get()) {
        t->SetText(title);
        t->SetColor(titleColour);
    }
    if (engine::TextLabel* d = m_Description.Get()) {
        d->SetText(unlocked ? itemDescription : achievementDescription);
        d->SetColor(m_Lit ? m_DescriptionUnlockedColor : m_DescriptionLockedColor);
    }
    if (engine::UiImage* icon = m_Icon.Get()) {
        icon->SetSprite(sprite);
        // The sprite is set even on a locked row, because the master's branch below turns this
        // same icon on again.
        icon->GetObject().SetActive(unlocked);
    }
    if (engine::UiImage* border = m_Border.Get(); border && changeBorder)
        border->SetSprite(unlocked ? m_UnlockedSprite : m_LockedSprite);
    if (engine::UiImage* badge = m_Type.Get()) {
        // A move of type NA keeps the empty sprite, and the alpha of 0 below hides the badge.
        engine::SpritePtr look;
        switch (moveType) {
        case UpgradeItem::MOVE_TYPE::JUMP_SLASH: look = m_Lit ? m_TypeJumpSlash : m_TypeJumpSlashLocked; break;
        case UpgradeItem::MOVE_TYPE::SLASH: look = m_Lit ? m_TypeSlash : m_TypeSlashLocked; break;
        case UpgradeItem::MOVE_TYPE::CHARGE: look = m_Lit ? m_TypeCharge : m_TypeChargeLocked; break;
        case UpgradeItem::MOVE_TYPE::DOWNTHRUST: look = m_Lit ? m_TypeDownthrust : m_TypeDownthrustLocked; break;
        case UpgradeItem::MOVE_TYPE::NA: break;
        }
        badge->SetSprite(look);
        badge->SetAlpha(moveType == UpgradeItem::MOVE_TYPE::NA ? 0.0f : 1.0f);
    }
    // Filters and lock go off first, so a row that was filled as locked before comes out plain
    // when it is filled again.
    ShowImage(m_BorderFilter, false);
    ShowImage(m_IconFilter, false);
    ShowImage(m_TypeFilter, false);
    if (engine::SceneObject* lock = m_LockIcon.Get()) lock->SetActive(false);
    if (unlocked || !masterMenu) return;
    // A locked challenge in the master's list shows the move under its filters and the lock.
    if (engine::UiImage* border = m_Border.Get()) border->SetSprite(m_UnlockedSprite);
    if (engine::UiImage* icon = m_Icon.Get()) icon->GetObject().SetActive(true);
    if (engine::UiImage* f = m_BorderFilter.Get()) {
        f->GetObject().SetActive(true);
        // The filter copies the sprite the border has by now, the unlocked one, so the border must
        // be set before it.
        if (engine::UiImage* border = m_Border.Get()) f->SetSprite(border->GetSprite());
    }
    if (engine::UiImage* f = m_IconFilter.Get()) {
        f->GetObject().SetActive(true);
        f->SetSprite(sprite);
    }
    if (engine::UiImage* f = m_TypeFilter.Get()) {
        f->GetObject().SetActive(true);
        // The row is lit here, so the filter takes the plain badge picture and not the locked one.
        if (engine::UiImage* badge = m_Type.Get()) f->SetSprite(badge->GetSprite());
    }
    if (engine::SceneObject* lock = m_LockIcon.Get()) lock->SetActive(true);
}

// Recolours the texts only; the lit state stays, and the next SetContent sets both colours anew.
void AchievementBoxItem::SetColor(engine::Color title, engine::Color description)
{
    if (engine::TextLabel* t = m_Title.Get()) t->SetColor(title);
    if (engine::TextLabel* d = m_Description.Get()) d->SetColor(description);
}
