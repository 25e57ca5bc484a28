#pragma once
// How the stage makes and removes a second hero (development and multiplayer tests): the hero's
// folders fill it; until then the stage has no second player to add.
#include <functional>

class Player;
class StageController;

namespace SecondPlayerLink {
struct Hooks {
    std::function<Player*(StageController&)> add;             // the new hero, or nullptr
    std::function<void(StageController&, Player&)> remove;
};
Hooks& Get();
} // namespace SecondPlayerLink
