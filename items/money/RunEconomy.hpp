#pragma once
// The run's gold, the banked gems and the hero's healing as pickups change them: the stage
// controller's and the session's own operations, with the counters redrawn through the items' canvas.
#include <string_view>

class Player;
class SoundManager;

namespace RunEconomy {
// Adds to the run's gold (never below 0) through the stage controller.
void UpdateGoldInRun(int amount);
// Adds to the banked gems through the session; save stores "total gold" (the next save request writes it).
void UpdateBankedGems(int amount, bool updateCounter, bool save);
// Heals by half pips, capped by the hero's bar when there is one.
void HealHero(Player* hero, int halfPips);
// The hero is dead or dying.
bool IsDead(const Player* hero);
// The sound service, made on first use where it can be; nullptr where it cannot (bare test worlds).
SoundManager* SoundService();
} // namespace RunEconomy
