#pragma once
// The table of dig statistics: the lifetime totals or the current run's, and the credits edition of
// the totals, which also shows the run just finished with one row per theme it visited and scrolls
// up the screen after the end credits.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class RectTransform;
class TextLabel;
class UiImage;
} // namespace engine

class DiggingLogUI : public engine::Component {
public:
    enum class DigLogType { Total = 0, Run = 1 };
    // The nine value rows in the order their texts are named: GoldCollectedText, TimePlayedText,
    // DirtDugText, GoldSpentText, EnemiesDefeatedText, SecretRoomsDiscoveredText, DamageTakenText,
    // RelicsWieldedText, CogsCollectedText.
    enum Stat { GOLD_COLLECTED, TIME_PLAYED, DIRT_DUG, GOLD_SPENT, ENEMIES_DEFEATED, SECRET_ROOMS, DAMAGE_TAKEN,
                RELICS_WIELDED, COGS_COLLECTED, STAT_COUNT };
    using StatTexts = std::array<engine::Handle<engine::TextLabel>, STAT_COUNT>;

    static constexpr int kFirstTablePosition = 4;
    static constexpr int kHeaderPosition = 3;
    static constexpr float kBannerCharWidth = 8.0f;
    static constexpr float kBannerPadding = 10.0f;
    static constexpr float kTopMargin = 8.0f;
    static constexpr float kNearTopBefore = 130.0f;

    // A log of the kind under parent; the credits edition with its run column and table templates.
    static DiggingLogUI& Build(engine::SceneObject& parent, DigLogType type, bool creditsEdition);

    DigLogType m_DigLogType = DigLogType::Total;
    bool m_IsScrollingCreditsDiggingLog = false;
    engine::Handle<engine::UiImage> decorationEndLeft, decorationEndRight, decorationMiddle;
    engine::Handle<engine::SceneObject> ThemeStatHeaderTemplate, ThemeStatTemplate, LineBreakTemplate;
    engine::Handle<engine::TextLabel> DiggingLogText, DiggingLogTextShadow;
    StatTexts m_ValueTexts, m_ValueShadows;
    StatTexts m_LeftTexts, m_LeftShadows;   // Left_GoldCollectedText, Left_GoldCollectedTextShadow, …
    engine::Color AlternatingColor{0.75f, 0.85f, 1.0f, 1.0f};
    engine::Handle<engine::RectTransform> m_OffscreenChecker;
    engine::Handle<engine::RectTransform> scrollingRect;
    engine::Handle<engine::RectTransform> parentRectTransform;

    bool IsScrolling() const { return m_IsScrolling; }
    bool IsScrolledNearTop() const { return m_IsScrolledNearTop; }

    // The frame Build made around the log (its holder on the screen), or nullptr.
    static engine::SceneObject* FrameOf(DiggingLogUI& log);
    // The frame, its content and the log shown (the content comes back after a finished scroll).
    void Show(bool shown);

    void UpdateList();
    void StartScroll();
    // One rendered frame of the credits scroll with the frame's scaled time step.
    void StepScroll(float deltaSeconds);

    // Hours, minutes and seconds, each with two digits at least; a negative time reads 00:00:00.
    static std::array<std::string, 3> GetFormattedTime(int timePlayed);
    static std::string JoinedTime(int timePlayed);

    // The theme table's copies of the templates made by the last filling.
    const std::vector<engine::Handle<engine::SceneObject>>& TableCopies() const { return m_TableCopies; }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void FillTotals();
    void FillRunColumn(StatTexts& texts, StatTexts* shadows);
    void BuildThemeTable();
    void AddLineBreak(int& counter);
    void SizeBanner();
    // The banner (middle and ends) sized to the title.
    void FitBanner(const std::string& title);

    bool m_IsScrolling = false;
    bool m_IsScrolledNearTop = false;
    std::optional<engine::Vec2> m_ScrollStart;   // the content's place when the first roll began
    std::vector<engine::Handle<engine::SceneObject>> m_TableCopies;
};
