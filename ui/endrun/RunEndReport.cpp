/*
 * Gathers the facts of the ending run, decides which leaderboard its score belongs to, and logs,
 * stores and forwards the post. CurrentFacts takes the snapshot and UploadLeaderboardScores works
 * from that alone when choosing a board, so the rules can be run on made-up facts. Score posts and
 * analytics events sit in two static lists that grow in order until their clear functions are
 * called; only score posts are also handed to a hook.
 */
#include "ui/endrun/RunEndReport.hpp"

#include "engine/core/Log.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/UpgradeItem.hpp"
#include "save/Accessibility.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr std::string_view kDailyBoard = "DAILY";
constexpr std::string_view kWeeklyBoard = "WEEKLY";
constexpr std::string_view kGlobalBoard = "GLOBAL";

std::vector<ScoreUpload>& Uploads()
{
    static std::vector<ScoreUpload> u;
    return u;
}

std::vector<AnalyticsEvent>& Events()
{
    static std::vector<AnalyticsEvent> e;
    return e;
}
} // namespace

// One shared set of hooks, created on first use; handlers must be installed on this reference, not
// on a copy.
RunEndUploadLink::Hooks& RunEndUploadLink::Get()
{
    static Hooks hooks;
    return hooks;
}

void RunEndUploadLink::SetScoreToUpload(ScoreUpload upload)
{
    std::string buffs;
    // The comma goes before each entry but the first, so buffs A and B are logged as [A,B].
    for (const std::string& b : upload.buffs) buffs += (buffs.empty() ? "" : ",") + b;
    engine::Log::Info("SetScoreToUpload: " + upload.board + " " + std::to_string(upload.score) + " world " +
                      std::to_string(upload.world) + " stage " + std::to_string(upload.stage) + " armour " + upload.armour +
                      " buffs [" + buffs + "] global " + (upload.alsoGlobal ? "true" : "false"));
    // The log line is built first because the move empties the upload. The hook then gets a
    // reference to the stored entry, which holds only until the next post or a clear, so a handler
    // must copy what it wants to keep.
    Uploads().push_back(std::move(upload));
    Get().setScoreToUpload(Uploads().back());
}

const std::vector<ScoreUpload>& RunEndUploadLink::PendingUploads() { return Uploads(); }
void RunEndUploadLink::ClearPendingUploads() { Uploads().clear(); }

void RunAnalytics::SendCustomEvent(AnalyticsEvent event)
{
    std::string line = "analytics event " + event.name + ":";
    // An event "end_run" with the value stage 3 is logged as "analytics event end_run: stage=3".
    for (const auto& [k, v] : event.values) line += " " + k + "=" + v;
    engine::Log::Info(line);
    Events().push_back(std::move(event));
}

const std::vector<AnalyticsEvent>& RunAnalytics::SentEvents() { return Events(); }
void RunAnalytics::ClearSentEvents() { Events().clear(); }

// A daily run with score 120 sends the day and 120 to the daily hook, then posts to DAILY with
// alsoGlobal set. An ordinary run posts to GLOBAL with alsoGlobal false, unless it ended at stage
// 0 or with an assist on.
void RunEndReport::UploadLeaderboardScores(const RunEndFacts& facts)
{
    engine::Log::Info("UploadLeaderboardScores - CURRENT SCORE: " + std::to_string(facts.gemsInRun));
    ScoreUpload u{{}, facts.gemsInRun, facts.theme, facts.stage, facts.armour, facts.buffIds, false};
    if (facts.leaderboardRun) {
        // Assists were switched off for the run: they come back now; no check on this path.
        Accessibility::LoadSettings();
        // Tested after LoadSettings, so the player's settings return even when there is no
        // challenge to post for.
        if (facts.challenge == RunEndFacts::Challenge::NONE) return;
        const bool daily = facts.challenge == RunEndFacts::Challenge::DAILY_RUN;
        if (daily) {
            RunEndUploadLink::Get().addScoreToDailyLeaderboard(GameSessionController::GetDailyRunDay(), facts.gemsInRun);
        } else {
            RunEndUploadLink::Get().addScoreToWeeklyLeaderboard(facts.gemsInRun);
        }
        u.board = daily ? kDailyBoard : kWeeklyBoard;
        u.alsoGlobal = true;
        RunEndUploadLink::SetScoreToUpload(std::move(u));
        return;
    }
    if (facts.stage == 0) return;
    if (facts.anyAssistActive) {
        engine::Log::Info("IS ACCESSIBILITY CHEAT ENABLE, CANNOT PUBLISH LEADERBOARD");
        return;
    }
    u.board = kGlobalBoard;
    RunEndUploadLink::SetScoreToUpload(std::move(u));
}

RunEndFacts RunEndReport::CurrentFacts()
{
    RunEndFacts f;
    using Session = GameSessionController;
    f.leaderboardRun = Session::LeaderboardState() == Session::LEADERBOARD_STATE::PLAYING_RUN;
    switch (Session::LeaderboardChallenge) {
    case Session::LEADERBOARD_CHALLENGE::DAILY_RUN: f.challenge = RunEndFacts::Challenge::DAILY_RUN; break;
    case Session::LEADERBOARD_CHALLENGE::WEEKLY_RUN: f.challenge = RunEndFacts::Challenge::WEEKLY_RUN; break;
    default: f.challenge = RunEndFacts::Challenge::NONE; break;
    }
    f.anyAssistActive = Accessibility::IsAnyCheatActivated();
    f.gemsInRun = StageController::GoldInRun;
    f.theme = static_cast<int>(StageLink::Theme());
    f.stage = StageLink::StageNumber();
    // Without an inventory the armour and buffs stay empty, and the score can still be posted.
    if (Inventory* inv = Inventory::Player1Inventory) {
        if (const UpgradeItem* armour = inv->GetCurrentArmour()) f.armour = armour->m_ID;
        const StageController* stage = StageController::Instance();
        if (const HeroItemBuffs* carried = stage ? HeroItemBuffs::Of(stage->m_Player) : nullptr) {
            // Temporary items may be of other types too; only ids that the inventory knows as
            // buffs are reported, in the order carried.
            for (const std::string& id : carried->m_TempItems) {
                const UpgradeItem* item = inv->GetItemByID(id);
                if (item && item->m_Type == UpgradeItem::TYPE::BUFF) f.buffIds.push_back(id);
            }
        }
    }
    return f;
}
