#pragma once
// What a room's side-room opening, hard dirt joins and item swaps ask of later systems. The stage
// fills the bomb-wall pairings, the items the hero's health need and what counts as a chest; until
// then a wall has no pairing, the need is 0 and nothing is a chest.
#include <functional>
#include <optional>
#include <vector>

#include "foundation/util/Int2.hpp"

namespace engine {
class SceneObject;
}

namespace SideRoomOpeningLinks {

struct Hooks {
    // The first bomb-wall pairing of this wall: whether a bomb was placed for it; nullopt without one.
    std::function<std::optional<bool>(engine::SceneObject& wall)> bombWallMatched;
    // The hero's health need, 0 to 100 (20 per half pip below 6).
    std::function<float()> healthNeed;
    std::function<bool(engine::SceneObject& object)> isChest;
};

Hooks& Get();
void Reset();

}   // namespace SideRoomOpeningLinks
