/*
 * Supplies the offline leaderboard answers and holds one shared instance of each hook set, built
 * on its first use.
 */
#include "hub/characters/leaderboard/LeaderboardLink.hpp"

#include "engine/core/Log.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/screens/LeaderBoardController.hpp"

namespace LeaderboardLink {

bool OfflineIsLeaderboardRun()
{
    return GameSessionController::GameMode() == GameSessionController::GAME_MODE::LEADERBOARD_RUN;
}

void OfflineShowBoards()
{
    // Loads before it shows, so the table is filled when it appears; without one, the call ends in
    // a warning.
    if (LeaderBoardController* table = LeaderBoardController::instance) {
        table->LoadLeaderBoard();
        table->ShowLeaderBoard();
        return;
    }
    engine::Log::Warning("leaderboard: no local high-score table is loaded; no boards to show");
}

Platform& Services()
{
    static Platform platform;
    return platform;
}

Vendor& Shop()
{
    static Vendor vendor;
    return vendor;
}

} // namespace LeaderboardLink
