#pragma once
// The console's progress and story commands: quests, the enchantress questline and its boss gems,
// mementos, the compendium's unlocks, feats, the move master's challenges, the hub's characters and
// the pause menu's hiding. Each prints through the printer it is given (the console, else the log).
#include <functional>
#include <string>
#include <vector>

#include "devtools/DebugConsole.hpp"

namespace ConsoleProgressCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;
using Printer = std::function<void(const std::string&)>;

// "quest ID|ABBREVIATION [advance|setstage N|start|complete|reset|setfact F|unsetfact F|getstage|info]",
// "quest resetall", "quest unlockguildentry". Quest diagnostics print while it runs.
void Quest(const Pairs& pairs, const Printer& print);
// "enchantress STEP": the steps before the console's step ("0", "1", "2a", ... "4") are done.
void Enchantress(const Pairs& pairs, const Printer& print);
// A fresh questline for the run, without writing the old one's misses into the run history.
void EUReset();
void EnchantressQuestState(const Printer& print);
// "bossgem N" marks gem N - 1 (clamped to 0..5) as got; "bossgem all" the five gems.
void BossGem(const Pairs& pairs, const Printer& print);
// "mementos all|reset|NAME"; a name that is no memento does nothing.
void Mementos(const Pairs& pairs, const Printer& print);
void SignUnlock(const Pairs& pairs, const Printer& print);
void EnemyUnlock(const Pairs& pairs, const Printer& print);
void FoodUnlock(const Pairs& pairs, const Printer& print);
void ResetAllFeats(const Printer& print);
// "setachievement ID [value N]": the challenge's best value, -1 without "value".
void SetAchievement(const Pairs& pairs);
void PrintAchievements();
void ResetAchievements();
// "overworld didarod|smuggler|blackzirove|grave|madamzazuzo|intro": the hub's characters and story keys.
void SetOverworld(const Pairs& pairs, const Printer& print);

void Register();

} // namespace ConsoleProgressCommands
