#pragma once
// What leaves the game when a run ends: the score for the boards, the day's or week's notice to the
// game services, and the "end_run" event. Every post is logged and kept in order for whoever reads
// them; the platform services answer the link that takes them further.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/links/Hook.hpp"

struct ScoreUpload {
    std::string board;   // "DAILY", "WEEKLY" or "GLOBAL"
    int score = 0;
    int world = 0;
    int stage = 0;
    std::string armour;
    std::vector<std::string> buffs;
    bool alsoGlobal = false;
};

// The panel's upload link: the boards take the score, the game services the daily and weekly notices.
namespace RunEndUploadLink {
struct Hooks {
    Hook<void(const ScoreUpload& upload)> setScoreToUpload{"RunEndUploadLink.setScoreToUpload", LinkOwner::kPlatform};
    // day: the UTC day of the week of the daily run (Sunday 0).
    Hook<void(int day, int score)> addScoreToDailyLeaderboard{"RunEndUploadLink.addScoreToDailyLeaderboard",
                                                              LinkOwner::kPlatform};
    Hook<void(int score)> addScoreToWeeklyLeaderboard{"RunEndUploadLink.addScoreToWeeklyLeaderboard",
                                                      LinkOwner::kPlatform};
};
Hooks& Get();
// Logs and keeps the post, then hands it to the boards.
void SetScoreToUpload(ScoreUpload upload);
const std::vector<ScoreUpload>& PendingUploads();
void ClearPendingUploads();
} // namespace RunEndUploadLink

// One analytics event: keys in the order they were added.
struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
};

namespace RunAnalytics {
// The version every event reports.
constexpr std::string_view kVersionNumber = "0.1";
void SendCustomEvent(AnalyticsEvent event);
const std::vector<AnalyticsEvent>& SentEvents();
void ClearSentEvents();
} // namespace RunAnalytics

// The run that ends, as the score upload reads it.
struct RunEndFacts {
    enum class Challenge { NONE, DAILY_RUN, WEEKLY_RUN };
    bool leaderboardRun = false;   // the session's leaderboard state is "playing a run"
    Challenge challenge = Challenge::NONE;
    bool anyAssistActive = false;
    int gemsInRun = 0;
    int theme = 0;
    int stage = 0;
    std::string armour;
    std::vector<std::string> buffIds;
};

namespace RunEndReport {
// Queues the score for the right board, or nothing from the hub or with assists on (logged).
void UploadLeaderboardScores(const RunEndFacts& facts);
// The facts of the current run from the stage, the session and the inventory.
RunEndFacts CurrentFacts();
} // namespace RunEndReport
