#pragma once
// What the hub's leaderboard character asks of others. The platform's services answer whether a
// leaderboard run is being played and show the boards; offline the session's game mode answers and
// the boards are the local high-score table. The shops open the character's vendor screen.
#include <string>

#include "foundation/links/Hook.hpp"

namespace engine {
class SceneObject;
}

namespace LeaderboardLink {

// The offline answers, also what the hooks answer until the platform fills them.
bool OfflineIsLeaderboardRun();
void OfflineShowBoards();

struct Platform {
    Hook<bool()> isLeaderboardRun{"LeaderboardLink.isLeaderboardRun", LinkOwner::kPlatform, &OfflineIsLeaderboardRun};
    Hook<void()> showBoards{"LeaderboardLink.showBoards", LinkOwner::kPlatform, &OfflineShowBoards};
};
Platform& Services();

struct Vendor {
    // Opens the character's shop screen with its shopkeeper's dialogue cleared; false when it has none.
    Hook<bool(engine::SceneObject& character)> openShop{"LeaderboardLink.openShop", LinkOwner::kShops};
    // The pixie minigame of its template: the screen closes, the minigame starts (and restarts) there.
    Hook<void(engine::SceneObject& character, const std::string& minigameTemplate)> playMinigame{
        "LeaderboardLink.playMinigame", LinkOwner::kMinigames};
};
Vendor& Shop();

} // namespace LeaderboardLink
