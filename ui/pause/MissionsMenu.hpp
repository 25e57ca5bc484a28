#pragma once
// The pause menu's missions tab: the quests the player follows, unfinished first, with the detail of
// the selected one and the overall completion.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class CanvasGroup;
class TextLabel;
}
class OptionsMenu;

// One quest as the tab reads it (from the story's quest catalogue).
struct MissionQuest {
    std::string name;
    std::string description;
    bool appearsInObjectivesTab = true;
    bool showInObjectivesTab = true;
    int orderInObjectivesTab = 0;
    float progress = 0.0f;   // 0 to 1
    bool IsComplete() const { return progress >= 1.0f; }
};

class MissionsMenu : public engine::Component {
public:
    static constexpr float kNarrowViewport = 155.0f;
    static constexpr float kWideViewport = 178.0f;
    static constexpr int kRowsWithoutScrollbar = 4;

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
    // Covers the whole tab; see-through during daily and weekly runs, with disabledText shown instead.
    engine::Handle<engine::CanvasGroup> canvasGroup;
    engine::Handle<engine::SceneObject> disabledText;
    std::vector<MissionQuest> m_Quests;
    int m_CurrentMissionCount = 0;

    void PopulateMissionsList();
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
