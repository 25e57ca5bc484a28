/*
 * Fills one list row, restyles it by progress and turns a click into a selection. The click passes
 * the row's sibling position to the list menu first and then to the missions screen, so the order
 * of the children must match the order of both lists.
 */
#include "ui/widgets/QuestUI.hpp"

#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "ui/pause/MissionsMenu.hpp"
#include "ui/widgets/AchievementBoxItem.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
constexpr float kFinishedAlpha = 0.5f;
} // namespace

std::string QuestUI::GetYellowColorHex() { return "#" + AchievementBoxItem::HexDigits(GetYellowColor()); }

void QuestUI::SetContent(const std::string& name, const std::string& description, const engine::SpritePtr& icon)
{
    SetName(name);
    if (engine::TextLabel* d = m_description.Get()) d->SetText(description);
    if (engine::UiImage* i = m_icon.Get()) i->SetSprite(icon);
}

void QuestUI::SetName(const std::string& name)
{
    if (engine::TextLabel* n = m_name.Get()) n->SetText(name);
}

void QuestUI::SetProgress(float progress)
{
    // Progress of 0.99 still counts as open; 1.0 and above is finished.
    const bool complete = progress >= 1.0f;
    if (engine::SceneObject* mark = m_HorseShoe.Get()) mark->SetActive(complete);
    if (engine::TextLabel* n = m_name.Get()) {
        engine::Color c = complete ? engine::Color::White() : GetYellowColor();
        // Set after the colour is chosen, since the choice replaces the whole colour, alpha
        // included.
        c.a = complete ? kFinishedAlpha : 1.0f;
        n->SetColor(c);
    }
    if (engine::UiImage* own = GetObject().GetComponent<engine::UiImage>()) own->SetAlpha(complete ? kFinishedAlpha : 1.0f);
}

void QuestUI::OnClick()
{
    const engine::SceneObject* parent = GetObject().Parent();
    int index = 0;
    if (parent) {
        for (const auto& child : parent->Children()) {
            // Inactive siblings count too: the third child gives 2 even when the first is hidden.
            // Without a parent the index stays 0.
            if (child.get() == &GetObject()) break;
            ++index;
        }
    }
    if (OptionsMenu* menu = optionsMenu.Get()) menu->SetSelectionIndex(index);
    if (MissionsMenu* missions = missionsMenu.Get()) missions->SelectMission(index);
}
