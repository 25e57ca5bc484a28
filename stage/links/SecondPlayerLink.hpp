#pragma once
// How the stage makes and removes a second hero (development and multiplayer tests): the hero's
// folders fill it; until then the stage has no second player to add.
#include <functional>
#include "foundation/links/Hook.hpp"

class Player;
class StageController;

namespace SecondPlayerLink {
struct Hooks {
    Hook<Player*(StageController&)> add{"SecondPlayerLink.add", LinkOwner::kEnemies};             // the new hero, or nullptr
    Hook<void(StageController&, Player&)> remove{"SecondPlayerLink.remove", LinkOwner::kEnemies};
};
Hooks& Get();
} // namespace SecondPlayerLink
