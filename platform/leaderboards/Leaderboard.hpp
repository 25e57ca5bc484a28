#pragma once
// The list view of the board screen: one page of rows in a vertical option menu, built one frame
// after the page arrived (never inside the store's result), the player's own row preselected when
// it is among the first five, and the manager told when the selection tries to run past either end
// so that the next or previous page is fetched.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "platform/leaderboards/LeaderboardEntryData.hpp"

namespace engine {
class TextLabel;
}
class CustomMenuScrollRect;
class LeaderboardEntry;
class OptionsMenu;

class Leaderboard : public engine::Component {
public:
    static constexpr int kVisibleRows = 8;
    static constexpr float kRowGap = 22.0f;
    static constexpr int kPreselectedRows = 5;   // the player's row is selected when among these

    using EntryPrefab = std::function<LeaderboardEntry&(engine::SceneObject& parent)>;

    // Makes the view (title, list window, rows holder) under parent.
    static Leaderboard& Build(engine::SceneObject& parent);

    engine::Handle<engine::TextLabel> m_Title;
    engine::Handle<engine::SceneObject> m_EntryParent;
    EntryPrefab m_EntryPrefab;   // unset makes the plain row
    int m_PlayerIndexOptionsMenu = -1;
    engine::Handle<OptionsMenu> m_OptionsMenu;
    engine::Handle<CustomMenuScrollRect> m_MenuScroll;
    std::vector<LeaderboardEntryData> data;
    bool instantiate = false;
    int m_SelectionIndexLast = 0;

    void SetLeaderboardData(std::vector<LeaderboardEntryData> rows);
    void ClearEntries();
    void SetTitle(const std::string& title);
    void InstantiateEntries(const std::vector<LeaderboardEntryData>& rows);
    void InstantiteEntry(const LeaderboardEntryData& row, int index);
    void InstantiatePlayerEntry(const LeaderboardEntryData& row, int index, bool forceTopSticky, bool forceBottomSticky);
    void OnMoveLeaderboard(int dir);
    // The frame's work: rows due are built, the list's items refreshed, the selection remembered.
    void StepFrame();
    int RowCount() const;
    std::vector<LeaderboardEntry*> Rows() const;

protected:
    void OnEnable() override;
    void OnUpdate() override { StepFrame(); }
};
