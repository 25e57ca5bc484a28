#include "ui/pause/MissionsMenu.hpp"

#include <algorithm>

#include "engine/loc/Localization.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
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
constexpr std::string_view kGameModePrefix = "Game Mode: ";

bool Listed(const MissionQuest& q) { return q.appearsInObjectivesTab && q.showInObjectivesTab; }

void ReplaceAll(std::string& s, std::string_view from, std::string_view to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}
} // namespace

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
    const bool leaderboardRun = Session::GameMode() == Session::GAME_MODE::LEADERBOARD_RUN;
    if (canvasGroup) canvasGroup->SetAlpha(leaderboardRun ? 0.0f : 1.0f);
    if (disabledText) disabledText->SetActive(leaderboardRun);
    if (!m_GamemodeText) return;
    std::string mode;
    if (Session::GameMode() == Session::GAME_MODE::ZIROVEMARE) {
        mode = engine::Localization::Translate(kZirovemareTerm);
        const std::string level = std::to_string(DifficultySettings::DifficultyLevel());
        ReplaceAll(mode, "<x>", level);
        ReplaceAll(mode, "<X>", level);
    } else {
        mode = engine::Localization::Translate(kNoGameModeTerm);
    }
    m_GamemodeText->SetText(std::string(kGameModePrefix) + mode);
}

void MissionsMenu::PopulateMissionsList()
{
    // The selection frame may sit on a row about to go.
    if (m_OptionsMenu) m_OptionsMenu->SaveSelectionRect();
    if (m_QuestList) {
        for (const auto& row : m_QuestList->Children()) engine::Destroy(row.get());
    }
    if (m_OptionsMenu) m_OptionsMenu->options.clear();
    m_Quests.clear();
    std::vector<MissionQuest> all = s_QuestSource ? s_QuestSource() : std::vector<MissionQuest>{};
    std::stable_sort(all.begin(), all.end(),
                     [](const MissionQuest& a, const MissionQuest& b) { return a.orderInObjectivesTab < b.orderInObjectivesTab; });
    // Unfinished quests first, then the finished ones, each in tab order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const MissionQuest& q : all) {
            if (!Listed(q) || (pass == 0 ? q.progress >= 1.0f : q.progress != 1.0f)) continue;
            m_Quests.push_back(q);
            if (!m_QuestList || !m_OptionsMenu) continue;
            engine::SceneObject& row = m_QuestList->CreateChild("Quest " + std::to_string(m_Quests.size() - 1));
            engine::RectOf(row).SetAnchoredPosition({0.0f, -kRowGap * static_cast<float>(m_Quests.size() - 1)});
            auto& label = row.AddComponent<engine::TextLabel>();
            label.SetFontSize(kRowTextSize);
            label.SetText(q.name);
            OptionsMenu::OptionsMenuOption option{q.name};
            option.rect = &row;
            const int index = static_cast<int>(m_Quests.size()) - 1;
            engine::Handle<MissionsMenu> self(this);
            option.selectEvent = [self, index] {
                if (MissionsMenu* m = self.Get()) m->SelectMission(index);
            };
            m_OptionsMenu->AddOption(std::move(option));
        }
    }
    const int rows = static_cast<int>(m_Quests.size());
    if (m_Scrollbar) m_Scrollbar->SetActive(rows > kRowsWithoutScrollbar);
    if (m_Viewport) {
        engine::RectTransform& viewport = engine::RectOf(*m_Viewport);
        viewport.SetSizeDelta({rows > kRowsWithoutScrollbar ? kNarrowViewport : kWideViewport, viewport.SizeDelta().y});
    }
    if (m_EmptyText) m_EmptyText->SetActive(rows == 0);
    m_CurrentMissionCount = rows;
}

void MissionsMenu::SelectMission(int index)
{
    if (index < 0 || index >= static_cast<int>(m_Quests.size())) return;
    UpdateCompletionText();
    const MissionQuest& q = m_Quests[static_cast<size_t>(index)];
    if (!Listed(q)) return;
    if (m_MissionTitle) m_MissionTitle->SetText(q.name);
    if (m_MissionDescription) m_MissionDescription->SetText(q.description);
    if (m_MissionProgressText) m_MissionProgressText->SetText(engine::Localization::Translate(q.progress < 1.0f ? kInProgressTerm : kCompletedTerm));
    if (m_CompletedSeal) m_CompletedSeal->SetActive(q.progress >= 1.0f);
}

std::string MissionsMenu::CompletionText(int complete, int listed)
{
    const int percent = listed == 0 ? 0 : complete * 100 / listed;
    const std::string text = std::to_string(percent) + "% " + engine::Localization::Translate(kCompletedTerm);
    return percent == 100 ? "<color=#DBCF33>" + text + "</color>" : text;
}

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
    m_MissionPercent->SetText(CompletionText(complete, listed));
}
