/*
 * Fills the pause menu's missions tab from the installed quest source each time the tab is
 * enabled. Enabling sets the game mode line, rebuilds the rows and then shows the first quest. The
 * row list and m_Quests are made together, so a row's index is also its quest's index, and moving
 * the selection calls back with that index to fill the detail area. The completion line reads the
 * quest source afresh and so may count quests that have no row. During a leaderboard run the tab
 * turns see-through and the disabled text shows.
 */
#include "ui/pause/MissionsMenu.hpp"

#include "foundation/text/Localize.hpp"
#include <algorithm>

#include "engine/loc/Localization.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "ui/widgets/QuestUI.hpp"
#include "ui/widgets/TextContainerResize.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
constexpr float kRowGap = 14.0f;
constexpr float kRowTextSize = 9.0f;
constexpr std::string_view kCompletedTerm = "UI_COMPLETED";
constexpr std::string_view kInProgressTerm = "UI_INPROGRESS";
constexpr std::string_view kNoGameModeTerm = "UI_NOGAMEMODE";
constexpr std::string_view kZirovemareTerm = "UI_ZIROVEMARE";
constexpr std::string_view kGameModeTerm = "UI_GAME_MODE";   // "Game Mode:", the mode's name follows

// Both flags must be set for a quest to get a row or a detail view. The completion count asks only
// for appearsInObjectivesTab.
bool Listed(const MissionQuest& q) { return q.appearsInObjectivesTab && q.showInObjectivesTab; }

// The search goes on after the inserted text, so a replacement that contains the marker is not
// replaced again. The marker must not be empty, as an empty one matches at every position.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}
} // namespace

// The list must be filled before SelectMission(0), which reads m_Quests. The title is blanked
// afterwards; PauseMenu::OpenMissions selects quest 0 again once the tab shows, and that writes
// the title.
void MissionsMenu::OnEnable()
{
    if (m_OptionsMenu) m_OptionsMenu->HideSelectionIfOptionListIsEmpty = true;
    UpdateGamemodeText();
    PopulateMissionsList();
    SelectMission(0);
    if (m_MissionTitle) m_MissionTitle->SetText("");
    UpdateCompletionText();
}

void MissionsMenu::UpdateGamemodeText()
{
    using Session = GameSessionController;
    // Done before the label check, so the tab is still dimmed or restored when there is no game
    // mode label.
    SetIsInLeaderboardRun(Session::GameMode() == Session::GAME_MODE::LEADERBOARD_RUN);
    if (!m_GamemodeText) return;
    const bool zirovemare = Session::GameMode() == Session::GAME_MODE::ZIROVEMARE;
    const int level = DifficultySettings::DifficultyLevel();
    Localize::Compose(*m_GamemodeText, [zirovemare, level] {
        std::string mode = engine::Localization::Translate(zirovemare ? kZirovemareTerm : kNoGameModeTerm);
        if (zirovemare) {
            // A translation may write the marker in either case. At level 12, "A <x>" and "A <X>"
            // both become "A 12".
            ReplaceAll(mode, "<x>", std::to_string(level));
            ReplaceAll(mode, "<X>", std::to_string(level));
        }
        return engine::Localization::Translate(kGameModeTerm) + " " + mode;
    });
}

// Only the opacity changes: the tab's object stays active and its rows stay in place.
void MissionsMenu::SetIsInLeaderboardRun(bool inRun)
{
    if (canvasGroup) canvasGroup->SetAlpha(inRun ? 0.0f : 1.0f);
    if (disabledText) disabledText->SetActive(inRun);
}

// Copies the quest to the end of m_Quests and uses its position there as the row index, which also
// sets the height: the third quest has index 2 and stands at y = -28. Without a quest list the
// quest is still stored, but the option comes back with no row object.
OptionsMenu::OptionsMenuOption MissionsMenu::InstantiateQuest(const MissionQuest& quest)
{
    m_Quests.push_back(quest);
    const int index = static_cast<int>(m_Quests.size()) - 1;
    OptionsMenu::OptionsMenuOption option{quest.name};
    if (!m_QuestList) return option;
    engine::SceneObject& row = m_QuestList->CreateChild("Quest " + std::to_string(index));
    engine::RectOf(row).SetAnchoredPosition({0.0f, -kRowGap * static_cast<float>(index)});
    engine::RectOf(row).SetSizeDelta({kWideViewport, kRowGap});
    QuestUI& ui = row.AddComponent<QuestUI>();
    engine::SceneObject& name = row.CreateChild("Name");
    engine::RectOf(name).SetSizeDelta({kWideViewport - 20.0f, kRowGap});
    auto& label = name.AddComponent<engine::TextLabel>();
    label.SetFontSize(kRowTextSize);
    label.SetRaycastTarget(false);
    ui.m_name = &label;
    engine::SceneObject& mark = row.CreateChild("Horseshoe");
    engine::RectOf(mark).SetAnchoredPosition({kWideViewport / 2.0f - 6.0f, 0.0f});
    engine::RectOf(mark).SetSizeDelta({8.0f, 8.0f});
    mark.AddComponent<engine::UiImage>().SetSprite(engine::SpriteLibrary::Get("quest horseshoe"));
    ui.m_HorseShoe = &mark;
    ui.optionsMenu = m_OptionsMenu;
    ui.missionsMenu = this;
    ui.SetName(quest.name);
    ui.SetProgress(quest.progress);
    option.rect = &row;
    option.pc = option.touch = option.controller = true;
    // The event holds a handle rather than a bare pointer, so it does nothing once the menu is
    // gone.
    engine::Handle<MissionsMenu> self(this);
    option.selectEvent = [self, index] {
        if (MissionsMenu* m = self.Get()) m->SelectMission(index);
    };
    return option;
}

void MissionsMenu::PopulateMissionsList()
{
    // The selection frame may sit on a row about to go.
    if (m_OptionsMenu) m_OptionsMenu->SaveSelectionRect();
    // Rows, options and m_Quests are cleared together; leftovers in one of them would break the
    // shared index.
    if (m_QuestList) {
        for (const auto& row : m_QuestList->Children()) engine::Destroy(row.get());
    }
    if (m_OptionsMenu) m_OptionsMenu->options.clear();
    m_Quests.clear();
    std::vector<MissionQuest> all = s_QuestSource ? s_QuestSource() : std::vector<MissionQuest>{};
    // The sort is stable, so quests with equal order numbers keep the order the source gave them.
    std::stable_sort(all.begin(), all.end(),
                     [](const MissionQuest& a, const MissionQuest& b) { return a.orderInObjectivesTab < b.orderInObjectivesTab; });
    // Unfinished quests first, then the finished ones, each in tab order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const MissionQuest& q : all) {
            // Pass 0 leaves out finished quests and pass 1 takes those at exactly 1. Progress
            // values 0.5, 1 and 0 in tab order are listed as 0.5, 0, 1.
            if (!Listed(q) || (pass == 0 ? q.progress >= 1.0f : q.progress != 1.0f)) continue;
            OptionsMenu::OptionsMenuOption option = InstantiateQuest(q);
            if (m_OptionsMenu && m_QuestList) m_OptionsMenu->AddOption(std::move(option));
        }
    }
    const int rows = static_cast<int>(m_Quests.size());
    // The fifth row brings in the scrollbar, and the viewport narrows from 178 to 155 to make room
    // for it.
    if (m_Scrollbar) m_Scrollbar->SetActive(rows > kRowsWithoutScrollbar);
    if (m_Viewport) {
        engine::RectTransform& viewport = engine::RectOf(*m_Viewport);
        viewport.SetSizeDelta({rows > kRowsWithoutScrollbar ? kNarrowViewport : kWideViewport, viewport.SizeDelta().y});
    }
    if (rows > 0 && m_OptionsMenu) m_OptionsMenu->SetSelectionIndex(0, true, false);
    if (m_EmptyText) m_EmptyText->SetActive(rows == 0);
    m_CurrentMissionCount = rows;
}

// Fills the detail area from the stored copy of the quest. An index outside the list, as 0 is when
// the list is empty, leaves the shown texts as they are.
void MissionsMenu::SelectMission(int index)
{
    if (index < 0 || index >= static_cast<int>(m_Quests.size())) return;
    UpdateCompletionText();
    const MissionQuest& q = m_Quests[static_cast<size_t>(index)];
    if (!Listed(q)) return;
    if (m_TitleFlourishLeft) m_TitleFlourishLeft->SetActive(true);
    if (m_TitleFlourishRight) m_TitleFlourishRight->SetActive(true);
    if (engine::TextLabel* title = m_MissionTitle.Get()) {
        title->SetText(q.name);
        // The title's holder is moved, not the title itself. If the title sits directly on the tab
        // nothing moves, since that would shift the whole page.
        if (engine::SceneObject* parent = title->GetObject().Parent(); parent && parent != &GetObject()) {
            engine::RectOf(*parent).SetAnchoredPosition(GameSessionController::MobilePlatform ? kTouchTitlePosition : kTitlePosition);
        }
        if (auto* resize = title->GetObject().GetComponentInParent<TextContainerResize>()) resize->Resize();
    }
    if (engine::TextLabel* description = m_MissionDescription.Get()) {
        const bool arabic = engine::Localization::CurrentLanguage() == "Arabic";
        description->SetText(q.description);
        description->SetRightToLeft(arabic);
        description->SetAlignment(arabic ? engine::HorizontalAlignment::RIGHT : engine::HorizontalAlignment::LEFT,
                                  engine::VerticalAlignment::TOP);
        description->SetLineSpacing(arabic ? kArabicLineSpacing : kLineSpacing);
    }
    if (m_MissionProgressText) Localize::Term(*m_MissionProgressText, q.progress < 1.0f ? kInProgressTerm : kCompletedTerm);
    if (m_CompletedSeal) m_CompletedSeal->SetActive(q.progress >= 1.0f);
    if (m_MissionHighscoreText) m_MissionHighscoreText->SetText(q.highscore);
    if (engine::UiImage* portrait = m_MissionNPCPortrait.Get()) {
        // The giver's portrait in plain white; a quest without one shows none.
        std::string sprite;
        // A giver of -1 means none. That, a missing catalogue or an ID not found in it leaves the
        // sprite name empty, which hides the portrait.
        if (const CharacterCatalogue* characters = CharacterCatalogue::Instance(); characters && q.questGiver >= 0) {
            for (const CharacterCatalogue::CharacterData& c : characters->Characters()) {
                if (static_cast<int>(c.ID()) == q.questGiver) {
                    sprite = c.NpcPortrait();
                    break;
                }
            }
        }
        portrait->GetObject().SetActive(!sprite.empty());
        if (!sprite.empty()) {
            portrait->SetSprite(engine::SpriteLibrary::Get(sprite));
            portrait->SetColor(engine::Color::White());
        }
    }
}

// The division rounds down, so 199 of 200 gives 99% and the gold colour of 100% needs every
// counted quest complete. No counted quests gives 0% without dividing by zero.
std::string MissionsMenu::CompletionText(int complete, int listed)
{
    const int percent = listed == 0 ? 0 : complete * 100 / listed;
    const std::string text = std::to_string(percent) + "% " + engine::Localization::Translate(kCompletedTerm);
    return percent == 100 ? "<color=#DBCF33>" + text + "</color>" : text;
}

// Counts from the source rather than m_Quests, because quests hidden by showInObjectivesTab have
// no row but still count here.
void MissionsMenu::UpdateCompletionText()
{
    if (!m_MissionPercent) return;
    const std::vector<MissionQuest> all = s_QuestSource ? s_QuestSource() : std::vector<MissionQuest>{};
    int listed = 0;
    int complete = 0;
    for (const MissionQuest& q : all) {
        if (!q.appearsInObjectivesTab) continue;
        ++listed;
        complete += q.IsComplete() ? 1 : 0;
    }
    Localize::Compose(*m_MissionPercent, [complete, listed] { return CompletionText(complete, listed); });
}
