#include "platform/leaderboards/LeaderboardsInstall.hpp"

#include "hub/characters/leaderboard/LeaderboardLink.hpp"
#include "platform/leaderboards/LeaderboardManager.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "ui/endrun/RunEndReport.hpp"

void LeaderboardsInstall::InstallLinks()
{
    RunEndUploadLink::Get().setScoreToUpload = [](const ScoreUpload& u) {
        LeaderboardManager::SetScoreToUpload(u.board, u.score, u.world, u.stage, u.armour, u.buffs, u.alsoGlobal);
    };
    // A leaderboard run counts as one only while the boards' client is there to take its score.
    LeaderboardLink::Services().isLeaderboardRun = [] {
        return LeaderboardManager::Backend().IsReady() && LeaderboardLink::OfflineIsLeaderboardRun();
    };
    // The character's boards and its show-leaderboard item open the board screen.
    LeaderboardLink::Services().showBoards = [] { LeaderboardManager::RequestShow(); };
    BuffActionLinks::Current().showLeaderboard = [] { LeaderboardManager::RequestShow(); };
}
