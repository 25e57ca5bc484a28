#pragma once
// The local arcade table of the ten best scores with three-letter names, kept in the current save
// slot, and its two panels: the table and the name entry. It lives in the scene "leaderboard".
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class UiImage;
}
class LeaderBoardLine;

class LeaderBoardController : public engine::Component {
public:
    struct ScoreEntry {
        ScoreEntry(std::string playerName, int score) : playerName(std::move(playerName)), score(score) {}
        std::string playerName;
        int score = 0;
    };

    static constexpr int kMaxEntries = 10;
    static constexpr std::string_view kMusic = "leaderboard";
    static constexpr std::string_view kSceneName = "leaderboard";
    static inline LeaderBoardController* instance = nullptr;

    // The name alphabet: "A" to "Z", "1" to "9", "0", "?", "!", ".".
    static const std::vector<std::string>& Chars();

    // Makes the table's panels, ten lines and the name entry under root.
    static LeaderBoardController& Build(engine::SceneObject& root);

    engine::Handle<engine::UiImage> m_DarkBackground;
    engine::Handle<engine::SceneObject> LeaderBoardPanel;
    engine::Handle<engine::SceneObject> NameEntryPanel;
    std::vector<engine::Handle<LeaderBoardLine>> m_LeaderBoardLines;
    std::vector<std::string> m_Chars = Chars();
    std::vector<ScoreEntry> m_Entries;
    std::string m_SaveNameKey = "leaderboard_name";
    std::string m_SaveScoreKey = "leaderboard_score";

    void LoadLeaderBoard();
    void SetUpDummyLeaderBoard();
    void ShowLeaderBoard();
    void HideLeaderBoard();
    void DisplayScores();
    int FindRank(int playerScore) const;
    // Inserts at the score's rank; only an eleventh entry drops out.
    void AddEntry(const std::string& playerName, int playerScore);
    // Writes every entry and removes the keys of places the table no longer holds.
    void SaveLeaderBoard();
    // True exactly when AddEntry would keep the score.
    bool ScoreHighEnough(int playerScore) const;
    // Empties the table and removes its stored keys.
    void ClearAllSavedLeadeBoardEntries();

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;
};
