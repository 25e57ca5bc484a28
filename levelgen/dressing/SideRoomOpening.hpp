#pragma once
// What a room's side-room opening, hard dirt joins and item swaps ask of later systems. The stage
// fills the bomb-wall pairings, the items the hero's health need and what counts as a chest; until
// then a wall has no pairing, the need is 0 and nothing is a chest.
#include <functional>
#include <optional>
#include <vector>

#include "foundation/links/Hook.hpp"
#include "foundation/util/Int2.hpp"

namespace engine {
class SceneObject;
}

namespace SideRoomOpeningLinks {

struct Hooks {
    // The first bomb-wall pairing of this wall: whether a bomb was placed for it; nullopt without one.
    Hook<std::optional<bool>(engine::SceneObject& wall)> bombWallMatched{"SideRoomOpeningLinks.bombWallMatched",
                                                                         LinkOwner::kStage};
    // The hero's health need, 0 to 100 (20 per half pip below 6).
    Hook<float()> healthNeed{"SideRoomOpeningLinks.healthNeed", LinkOwner::kItems};
    Hook<bool(engine::SceneObject& object)> isChest{"SideRoomOpeningLinks.isChest", LinkOwner::kItems};
};

Hooks& Get();
void Reset();

}   // namespace SideRoomOpeningLinks
