#pragma once
// What the stage flow and the hero call in items at the moments the run passes through. Each is
// one call for the caller to make; items does the rest.
#include <vector>

namespace ItemsRunHooks {
// Stage set-up: the worn armour is applied again (its effects live in per-scene objects).
void OnStageStart();
// A stage was generated: its planned money bags are made, except in a leaderboard run.
void OnStageGenerated(bool leaderboardRun);
// The hero died without a revive: the plan for the next run; the bag values for the death bags
// (empty when no gold was lost).
std::vector<int> OnHeroDeath();
// A run restarts from the beginning.
void OnRunRestart();
// The session is reset before a new run: the saved plan is read again.
void OnGameReset();
// The application quits: the run is abandoned (gold banked, bags planned).
void OnApplicationQuit();
} // namespace ItemsRunHooks
