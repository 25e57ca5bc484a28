/*
 * Keeps a ranked list of names and scores, stores it under numbered save keys and shows it on a
 * fixed set of lines. Build makes the table and the name entry panel, and OnStart loads the saved
 * entries or makes a starter set. ScoreHighEnough tells whether a score earns a place, AddEntry
 * inserts and saves it, and ShowLeaderBoard writes the entries to the lines. FindRank relies on
 * m_Entries running from the highest score to the lowest, an order the starter set and AddEntry
 * both keep.
 */
#include "ui/screens/LeaderBoardController.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "save/SaveManager.hpp"
#include "ui/screens/LeaderBoardLine.hpp"
#include "ui/screens/NameEntry.hpp"
#include "ui/screens/ScreenWidgets.hpp"

namespace {
constexpr int kStarterTopScore = 1000;
constexpr int kStarterScoreStep = 100;
constexpr float kMusicVolume = 0.7f;

constexpr engine::Color kDarkBackgroundColour{0.0f, 0.0f, 0.0f, 0.85f};
constexpr engine::Vec2 kPanelSize{320.0f, 240.0f};
constexpr float kLineTopY = 90.0f;
constexpr float kLinePitch = 18.0f;
constexpr float kLineFontSize = 12.0f;
constexpr float kNameX = -50.0f;
constexpr float kScoreX = 50.0f;
constexpr float kSlotPitch = 24.0f;
constexpr float kSlotFontSize = 20.0f;
} // namespace

// The letters take indices 0 to 25, the digits 1 to 9 take 26 to 34, and "0", "?", "!" and "."
// take 35 to 38. The list is built on the first call and shared afterwards.
const std::vector<std::string>& LeaderBoardController::Chars()
{
    static const std::vector<std::string> chars = [] {
        std::vector<std::string> c;
        for (char ch = 'A'; ch <= 'Z'; ++ch) c.emplace_back(1, ch);
        for (char ch = '1'; ch <= '9'; ++ch) c.emplace_back(1, ch);
        for (const char* s : {"0", "?", "!", "."}) c.emplace_back(s);
        return c;
    }();
    return chars;
}

LeaderBoardController& LeaderBoardController::Build(engine::SceneObject& root)
{
    engine::SceneObject& holder = root.CreateChild("Leaderboard");
    engine::RectOf(holder).Stretch();
    engine::SceneObject& dark = holder.CreateChild("Dark background");
    auto& darkImage = dark.AddComponent<engine::UiImage>();
    darkImage.SetColor(kDarkBackgroundColour);
    auto& controller = holder.AddComponent<LeaderBoardController>();
    controller.m_DarkBackground = &darkImage;

    engine::SceneObject& table = ScreenWidgets::AddBox(holder, "LeaderBoardPanel", {}, kPanelSize);
    for (int k = 0; k < kMaxEntries; ++k) {
        engine::SceneObject& lineObject =
            ScreenWidgets::AddBox(table, "line " + std::to_string(k), {0.0f, kLineTopY - kLinePitch * k}, {200.0f, kLinePitch});
        auto& line = lineObject.AddComponent<LeaderBoardLine>();
        line.m_TxtName = &ScreenWidgets::AddText(lineObject, "name", {kNameX, 0.0f}, {80.0f, kLinePitch}, kLineFontSize);
        line.m_TxtScore = &ScreenWidgets::AddText(lineObject, "score", {kScoreX, 0.0f}, {80.0f, kLinePitch}, kLineFontSize);
        // The order matters: DisplayScores pairs line k with entry k, so the top line must go in
        // first.
        controller.m_LeaderBoardLines.push_back(&line);
    }
    controller.LeaderBoardPanel = &table;

    engine::SceneObject& entryPanel = ScreenWidgets::AddBox(holder, "NameEntryPanel", {}, kPanelSize);
    auto& entry = entryPanel.AddComponent<NameEntry>();
    entry.m_NameChar1 = &ScreenWidgets::AddText(entryPanel, "char 1", {-kSlotPitch, 0.0f}, {20.0f, 24.0f}, kSlotFontSize);
    entry.m_NameChar2 = &ScreenWidgets::AddText(entryPanel, "char 2", {0.0f, 0.0f}, {20.0f, 24.0f}, kSlotFontSize);
    entry.m_NameChar3 = &ScreenWidgets::AddText(entryPanel, "char 3", {kSlotPitch, 0.0f}, {20.0f, 24.0f}, kSlotFontSize);
    engine::TextLabel& cursor = ScreenWidgets::AddText(entryPanel, "highlighter", {-kSlotPitch, -14.0f}, {20.0f, 8.0f}, kSlotFontSize);
    cursor.SetText("_");
    entry.m_CharHighlighter = &cursor;
    controller.NameEntryPanel = &entryPanel;
    // Has to follow the setting of both panel handles, as it skips empty ones; the holder then
    // starts out with name entry showing.
    controller.HideLeaderBoard();
    return controller;
}

void LeaderBoardController::OnAwake() { instance = this; }

void LeaderBoardController::OnDestroy()
{
    // Clears the pointer only if it is still this controller's, so destroying an older one does
    // not drop its successor.
    if (instance == this) instance = nullptr;
}

void LeaderBoardController::OnStart()
{
    // The time scale is global, so a pause or slow motion left on before would otherwise carry
    // over.
    engine::Time::SetTimeScale(1.0);
    if (engine::UiImage* dark = m_DarkBackground.Get()) dark->GetRect().Stretch();
    LoadLeaderBoard();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(kMusic, kMusicVolume, 0.0f, true, 0.0f);
}

// The name at place 0 decides whether a board exists at all. Both paths only append, so m_Entries
// is expected to be empty here.
void LeaderBoardController::LoadLeaderBoard()
{
    if (!SaveManager::HasKey(m_SaveNameKey + "0")) {
        engine::Log::Info("we dont have a leaderboard saved");
        SetUpDummyLeaderBoard();
        return;
    }
    engine::Log::Info("we have a leaderboard saved");
    for (int k = 0; k < kMaxEntries; ++k) {
        const std::string nameKey = m_SaveNameKey + std::to_string(k);
        // A missing place is skipped and the later ones move up: places 0, 1 and 3 load as entries
        // 0, 1 and 2.
        if (!SaveManager::HasKey(nameKey)) continue;
        const std::string scoreKey = m_SaveScoreKey + std::to_string(k);
        const std::string stored = SaveManager::GetString(scoreKey, "0");
        const int score = SaveManager::GetInt(scoreKey, 0);
        // A score of 0 can be real or an unreadable value, so the stored text decides: "0" passes
        // silently, while "abc" read as 0 is logged. The entry is kept either way.
        if (score == 0 && stored.find_first_not_of("0+- \t") != std::string::npos) {
            engine::Log::Warning("leaderboard: \"" + scoreKey + "\" holds \"" + stored + "\", not a number; reading 0");
        }
        m_Entries.emplace_back(SaveManager::GetString(nameKey), score);
    }
}

// Each name is three neighbouring characters and each score is 100 lower: with the letters first,
// "ABC" has 1000 and "BCD" 900. The last name reads m_Chars[kMaxEntries + 1], so the character
// list must reach that far. Nothing is saved here; that waits for the next SaveLeaderBoard.
void LeaderBoardController::SetUpDummyLeaderBoard()
{
    for (int i = 0; i < kMaxEntries; ++i) {
        std::string name = m_Chars[i] + m_Chars[i + 1] + m_Chars[i + 2];
        m_Entries.emplace_back(std::move(name), kStarterTopScore - kStarterScoreStep * i);
    }
}

void LeaderBoardController::ShowLeaderBoard()
{
    if (engine::SceneObject* o = LeaderBoardPanel.Get()) o->SetActive(true);
    if (engine::SceneObject* o = NameEntryPanel.Get()) o->SetActive(false);
    // Refills the lines at each showing, so entries added in the meantime appear.
    DisplayScores();
}

void LeaderBoardController::HideLeaderBoard()
{
    if (engine::SceneObject* o = LeaderBoardPanel.Get()) o->SetActive(false);
    if (engine::SceneObject* o = NameEntryPanel.Get()) o->SetActive(true);
}

void LeaderBoardController::DisplayScores()
{
    for (size_t k = 0; k < m_Entries.size() && k < m_LeaderBoardLines.size(); ++k) {
        if (LeaderBoardLine* line = m_LeaderBoardLines[k].Get()) {
            line->SetText(static_cast<int>(k), m_Entries[k].playerName, m_Entries[k].score);
        }
    }
}

// Walks up from the lowest entry to the first that scores at least as much and returns the place
// after it. With 1000, 900 and 800, a score of 1200 gives 0, 900 gives 2 and 700 gives 3, one past
// the end.
int LeaderBoardController::FindRank(int playerScore) const
{
    if (m_Entries.empty()) {
        engine::Log::Warning("We have an issue - there are no entries?");
        return 0;
    }
    // Ties rank below the entries already holding the score.
    for (int i = static_cast<int>(m_Entries.size()) - 1; i >= 0; --i) {
        if (m_Entries[i].score >= playerScore) return i + 1;
    }
    return 0;
}

void LeaderBoardController::AddEntry(const std::string& playerName, int playerScore)
{
    const int rank = FindRank(playerScore);
    // The rank lies between 0 and the size, so the insert position is valid even in an empty list.
    // In a full table the lowest entry then drops off, which is the new one if it ranked last.
    m_Entries.insert(m_Entries.begin() + rank, ScoreEntry(playerName, playerScore));
    while (static_cast<int>(m_Entries.size()) > kMaxEntries) m_Entries.pop_back();
    SaveLeaderBoard();
}

void LeaderBoardController::SaveLeaderBoard()
{
    for (int k = 0; k < kMaxEntries; ++k) {
        const std::string nameKey = m_SaveNameKey + std::to_string(k);
        const std::string scoreKey = m_SaveScoreKey + std::to_string(k);
        if (k < static_cast<int>(m_Entries.size())) {
            SaveManager::SetString(nameKey, m_Entries[k].playerName);
            SaveManager::SetInt(scoreKey, m_Entries[k].score);
        } else {
            // A stale place would come back at the next load.
            SaveManager::DeleteKey(nameKey);
            SaveManager::DeleteKey(scoreKey);
        }
    }
    // Called once, after all the places have been set or deleted.
    SaveManager::Save();
}

// Zero and negative scores never qualify, and a table with room takes any positive one. In a full
// table, a tie with the last entry ranks at kMaxEntries and so fails.
bool LeaderBoardController::ScoreHighEnough(int playerScore) const
{
    engine::Log::Info("ScoreHighEnough " + std::to_string(m_Entries.size()));
    if (playerScore <= 0) return false;
    if (m_Entries.empty()) {
        engine::Log::Warning("Issue: No score entries to check?");
        return true;   // the first entry is kept
    }
    if (static_cast<int>(m_Entries.size()) < kMaxEntries) return true;
    return FindRank(playerScore) < kMaxEntries;
}

// Saving the emptied list deletes the keys of every place, so the next load finds no name at place
// 0 and makes the starter set.
void LeaderBoardController::ClearAllSavedLeadeBoardEntries()
{
    m_Entries.clear();
    SaveLeaderBoard();
}
