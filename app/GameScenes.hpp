#pragma once
// The game's own scenes and the services of later folders that the session reaches through its
// interfaces: "boot" (start-up: logos, the loading bar, the session) and "game" (one stage: the
// scene object creator and a session that starts itself when the game is entered directly).
#include <string_view>

constexpr std::string_view kBootSceneName = "boot";
constexpr std::string_view kGameSceneName = "game";
// The local high-score table (its way in and out is not decided yet).
constexpr std::string_view kLeaderboardSceneName = "leaderboard";

// The hero, input and canvas behind the session's interfaces, and the templates the scene set-up
// makes ("Canvas game", the creator's own).
void RegisterGameServices();
void RegisterBootScene();
void RegisterGameScene();
void RegisterLeaderboardScene();
