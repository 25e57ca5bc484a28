#pragma once
// The boards' answers to the links earlier folders own: the end-of-run panel's score posts and
// the hub's leaderboard character.
namespace LeaderboardsInstall {
void InstallLinks();
}
