#pragma once
// The hub leaderboard character's shop: its vendor, made on the first talk from the character's
// authored catalogue and lines, and opened on every talk after.
namespace LeaderboardVendor {
void Install();
}
