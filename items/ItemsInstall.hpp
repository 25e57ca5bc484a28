#pragma once
// Fills the links lower folders own for items: the stage generator's item questions and the run
// state the drop rules read (from the stage controller's current level). Called once at start-up,
// after the templates are registered.
#include <string_view>

class Player;

namespace ItemsInstall {
void RegisterTemplates();
void InstallLinks();
// Hands the relic of that ID to the hero at once, with its trail (an unknown ID is logged).
void GiveRelic(Player& hero, std::string_view relicId);
} // namespace ItemsInstall
