#pragma once
// The pause menu's missions tab: the quests the player follows, unfinished first, with the detail of
// the selected one and the overall completion.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace engine {
class CanvasGroup;
class TextLabel;
class UiImage;
}

// One quest as the tab reads it (from the story's quest catalogue).
struct MissionQuest {
    std::string name;
    std::string description;
    bool appearsInObjectivesTab = true;
    bool showInObjectivesTab = true;
    int orderInObjectivesTab = 0;
    float progress = 0.0f;   // 0 to 1
    // The character who gives the quest (a character catalogue ID), or none.
    int questGiver = -1;
    // The quest's high-score line with the best score included; empty for none.
    std::string highscore;
    bool IsComplete() const { return progress >= 1.0f; }
};

class MissionsMenu : public engine::Component {
public:
    static constexpr float kNarrowViewport = 155.0f;
    static constexpr float kWideViewport = 178.0f;
    static constexpr int kRowsWithoutScrollbar = 4;
    static constexpr std::string_view kDisabledTerm = "UI_DISABLED";

    // The quest catalogue; none until the story installs its quests.
    static std::function<std::vector<MissionQuest>()>& QuestSource() { return s_QuestSource; }

    engine::Handle<OptionsMenu> m_OptionsMenu;
    engine::Handle<engine::SceneObject> m_QuestList;
    engine::Handle<engine::SceneObject> m_Viewport;
    engine::Handle<engine::SceneObject> m_Scrollbar;
    engine::Handle<engine::SceneObject> m_EmptyText;
    engine::Handle<engine::SceneObject> m_CompletedSeal;
    engine::Handle<engine::TextLabel> m_MissionTitle;
    engine::Handle<engine::TextLabel> m_MissionDescription;
    engine::Handle<engine::TextLabel> m_MissionProgressText;
    engine::Handle<engine::TextLabel> m_MissionPercent;
    engine::Handle<engine::TextLabel> m_GamemodeText;
    engine::Handle<engine::TextLabel> m_MissionHighscoreText;
    engine::Handle<engine::UiImage> m_MissionNPCPortrait;
    engine::Handle<engine::SceneObject> m_TitleFlourishLeft;
    engine::Handle<engine::SceneObject> m_TitleFlourishRight;
    // The title sits here, a little left on touch screens.
    static constexpr engine::Vec2 kTitlePosition{0.0f, -5.0f};
    static constexpr engine::Vec2 kTouchTitlePosition{-10.0f, -5.0f};
    static constexpr float kArabicLineSpacing = 54.0f;
    static constexpr float kLineSpacing = 18.0f;
    // Covers the whole tab; see-through during daily and weekly runs, with disabledText shown instead.
    engine::Handle<engine::CanvasGroup> canvasGroup;
    engine::Handle<engine::SceneObject> disabledText;
    std::vector<MissionQuest> m_Quests;
    int m_CurrentMissionCount = 0;

    void PopulateMissionsList();
    // A row for the quest under the list (a QuestUI with its name and progress); the quest joins m_Quests.
    OptionsMenu::OptionsMenuOption InstantiateQuest(const MissionQuest& quest);
    // The tab's group goes see-through in a daily or weekly run, with the disabled text instead.
    void SetIsInLeaderboardRun(bool inRun);
    void SelectMission(int index);
    void UpdateCompletionText();
    void UpdateGamemodeText();
    // The completion line for c of n listed quests complete.
    static std::string CompletionText(int complete, int listed);

protected:
    void OnEnable() override;

private:
    static inline std::function<std::vector<MissionQuest>()> s_QuestSource;
};
