/*
 * Turns arrow presses into assist changes and shows the result on the page. OnUpdate polls the
 * view, Change applies one step through Accessibility, and the value is read back from there for
 * the text, arrows, sound and warning. The menu keeps no copy of the values, only the range for
 * each row. Without a view nothing is drawn, but the changes themselves still work.
 */
#include "save/AccessibilityMenu.hpp"

#include <algorithm>

#include "save/Accessibility.hpp"
#include "save/SaveContext.hpp"

namespace {
constexpr float kSoundVolume = 0.7f;
constexpr int kErrorMinGap = 8;
constexpr float kErrorPitch = 1.0f;
constexpr int kErrorPriority = 128;

// Also the priority of the arrows: if several are pressed in one frame, the first row here wins.
constexpr IAccessibilityMenuView::Row kPollOrder[] = {
    IAccessibilityMenuView::Row::EXTRA_PIPS, IAccessibilityMenuView::Row::FOOD, IAccessibilityMenuView::Row::GEMS,
    IAccessibilityMenuView::Row::DAMAGE, IAccessibilityMenuView::Row::SPEED,
};

bool LeaderboardActive() { return SaveContext::Session().LeaderboardActive(); }
} // namespace

const AccessibilityMenu::Range& AccessibilityMenu::RangeOf(Row row) const
{
    switch (row) {
    case Row::EXTRA_PIPS: return m_ExtraHealth;
    case Row::FOOD: return m_FoodChance;
    case Row::GEMS: return m_GemMutliplier;
    case Row::DAMAGE: return m_ExtraDamage;
    case Row::SPEED: return m_GameSpeedMutliplier;
    }
    // Reached only by a value outside the enum; the switch covers every row.
    return m_ExtraHealth;
}

int AccessibilityMenu::ValueOf(Row row)
{
    switch (row) {
    case Row::EXTRA_PIPS: return Accessibility::GetExtraPips();
    case Row::FOOD: return Accessibility::GetFoodMultiplierPercent();
    case Row::GEMS: return Accessibility::GetGemMultiplierPercent();
    case Row::DAMAGE: return Accessibility::GetExtraDamage();
    case Row::SPEED: return Accessibility::GetGameSpeedPercent();
    }
    return 0;
}

void AccessibilityMenu::Apply(Row row, int value)
{
    switch (row) {
    case Row::EXTRA_PIPS: Accessibility::SetExtraPips(value, true); break;
    case Row::FOOD: Accessibility::SetFoodMultiplier(value); break;
    case Row::GEMS: Accessibility::SetGemMultiplier(value); break;
    case Row::DAMAGE: Accessibility::SetExtraDamage(value); break;
    case Row::SPEED: Accessibility::SetGameSpeed(value, true); break;
    }
}

std::string AccessibilityMenu::TextOf(Row row)
{
    const std::string number = std::to_string(ValueOf(row));
    // Pips and damage are plain counts, the other rows percentages.
    return row == Row::EXTRA_PIPS || row == Row::DAMAGE ? number : number + "%";
}

bool AccessibilityMenu::ShouldGreyOutHealthArrowLeft() const { return IsArrowGrey(Row::EXTRA_PIPS, -1); }
bool AccessibilityMenu::ShouldGreyOutHealthArrowRight() const { return IsArrowGrey(Row::EXTRA_PIPS, +1); }

bool AccessibilityMenu::IsArrowGrey(Row row, int direction) const
{
    if (LeaderboardActive()) return true;
    const Range& r = RangeOf(row);
    const int value = ValueOf(row);
    if (direction < 0 && value <= r.min) return true;
    if (direction > 0 && value >= r.max) return true;
    // The session can allow less than the page's range, because too few permanent pips block a
    // step down even above the minimum.
    if (row == Row::EXTRA_PIPS && !Accessibility::CanChangeExtraPipsInDirection(r.step, direction)) return true;
    return false;
}

void AccessibilityMenu::UpdateArrows(Row row)
{
    if (!m_View) return;
    m_View->SetArrowGrey(row, -1, IsArrowGrey(row, -1));
    m_View->SetArrowGrey(row, +1, IsArrowGrey(row, +1));
}

void AccessibilityMenu::UpdateTexts()
{
    if (!m_View) return;
    for (Row row : kPollOrder) m_View->SetValueText(row, TextOf(row));
}

void AccessibilityMenu::OnMenuOpened()
{
    if (!m_View) return;
    m_View->SetScreenshakeToggle(Accessibility::screenShakeActive);
    UpdateTexts();
    // The order matters: this tints every arrow, so the arrows at their limits have to be greyed
    // after it.
    m_View->SetAllGrey(LeaderboardActive());
    for (Row row : kPollOrder) UpdateArrows(row);
    UpdateWarningVisibility(true);
}

void AccessibilityMenu::OnUpdate()
{
    if (!m_View) return;
    for (Row row : kPollOrder) {
        for (int direction : {-1, +1}) {
            if (m_View->IsArrowPressed(row, direction)) {
                Change(row, direction);
                // At most one change per frame.
                return;
            }
        }
    }
}

void AccessibilityMenu::Change(Row row, int direction)
{
    if (LeaderboardActive()) return;
    const Range& r = RangeOf(row);
    const int old = ValueOf(row);
    // Clamping means a step may do nothing: speed at 100 with a step of 10 to the right asks for
    // 110 and stays at 100.
    Apply(row, std::clamp(old + direction * r.step, r.min, r.max));
    // The value is read back rather than compared with the request, since SetExtraPips can refuse
    // one that lies within the range.
    if (ValueOf(row) == old) {
        CantChangeValueSound();
    } else {
        ChangeValueSound();
    }
    // Both arrows of the row are refreshed, because leaving one limit frees the opposite arrow.
    UpdateArrows(row);
    if (m_View) m_View->SetValueText(row, TextOf(row));
    UpdateWarningVisibility(false);
}

void AccessibilityMenu::SetScreenshake(bool on)
{
    // Must be read before the setter overwrites it; the sound is only for a real change. A
    // leaderboard run doesn't block this toggle, as screen shake is not a counted assist.
    const bool changed = Accessibility::screenShakeActive != on;
    Accessibility::SetScreenShakeActive(on);
    if (m_View) m_View->SetScreenshakeToggle(on);
    if (changed) ChangeValueSound();
    UpdateWarningVisibility(false);
}

void AccessibilityMenu::ResetCheats()
{
    // These are the page's own defaults, which can be set per page, so they may differ from the
    // neutral values in Accessibility::ResetToDefault.
    Accessibility::SetExtraPips(m_ExtraHealth.defaultValue, true);
    Accessibility::SetFoodMultiplier(m_FoodChance.defaultValue);
    Accessibility::SetGemMultiplier(m_GemMutliplier.defaultValue);
    Accessibility::SetExtraDamage(m_ExtraDamage.defaultValue);
    Accessibility::SetGameSpeed(m_GameSpeedMutliplier.defaultValue, true);
    // The arrows wait until all values are set.
    for (Row row : kPollOrder) UpdateArrows(row);
    Accessibility::SetScreenShakeActive(true);
    if (m_View) m_View->SetScreenshakeToggle(true);
    UpdateTexts();
    UpdateWarningVisibility(false);
}

void AccessibilityMenu::UpdateWarningVisibility(bool onMenuOpen)
{
    if (!m_View || !m_View->HasWarning()) return;
    const bool active = Accessibility::IsAnyCheatActivated();
    // On opening, the warning simply matches the state, without the appearing animation.
    if (onMenuOpen) {
        m_View->SetWarningShown(active);
        return;
    }
    if (!active) {
        m_View->SetWarningShown(false);
    } else if (!m_View->IsWarningShown()) {
        m_View->SetWarningShown(true);
        if (!m_View->IsWarningAppearing()) m_View->StartWarningAppearScaling();
    }
}

void AccessibilityMenu::ChangeValueSound()
{
    // With noGap set, quick presses each get their sound, and the gap and priority arguments don't
    // matter.
    if (m_View) m_View->PlaySound(kMoveSound, kSoundVolume, true, 0, 1.0f, 0);
}

void AccessibilityMenu::CantChangeValueSound()
{
    // Error sounds do respect the gap, so repeated presses at a limit don't pile up.
    if (m_View) m_View->PlaySound(kErrorSound, kSoundVolume, false, kErrorMinGap, kErrorPitch, kErrorPriority);
}
