#pragma once
// The run's gold, the banked gems and the hero's healing as pickups change them. These stand in
// for the stage controller's and the session's own operations until those exist; item code goes
// through them so that the switch is one place.
#include <string_view>

class Player;
class SoundManager;

namespace RunEconomy {
inline constexpr std::string_view kTotalGoldKey = "total gold";

// Adds to the run's gold (never below 0); positive amounts count as gems collected in the run.
void UpdateGoldInRun(int amount);
// Adds to the banked gems and writes "total gold" (with a save request when asked).
void UpdateBankedGems(int amount, bool updateCounter, bool save);
// Heals by half pips, capped by the hero's bar when there is one.
void HealHero(Player* hero, int halfPips);
// The hero is dead or dying.
bool IsDead(const Player* hero);
// The sound service, made on first use where it can be; nullptr where it cannot (bare test worlds).
SoundManager* SoundService();
} // namespace RunEconomy
