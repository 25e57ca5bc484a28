#pragma once
// The block challenge's side of a room (the minigames fill it): the number markers the builder
// meets, the camera leaving a room that holds challenge blocks, and the per-room record of each
// block type. Until filled, a marker only stays recorded and nothing resets.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"
#include "foundation/util/Int2.hpp"

class AutoTilingSet;
class Level;

namespace BlockChallengeLevelLinks {

// One block type of a room: its blocks in creation order, the hits it can still take, the step of
// its last counted hit and the objects that have hit it already.
struct TileTypeData {
    std::vector<engine::Handle<engine::Component>> blocks;
    int health = 0;
    int hitTimer = 0;
    std::vector<engine::Handle<engine::SceneObject>> hittingObjects;
};
// By tile set, in the order the types were first met (never by address).
using TileTypeTable = std::vector<std::pair<const AutoTilingSet*, TileTypeData>>;

struct Hooks {
    // A "Dovovi_block_number…" cell at grid cell (2 x editor tile).
    Hook<void(Level& level, Int2 grid, const std::string& name)> addBlockNumber{"BlockChallengeLevelLinks.addBlockNumber",
                                                                                  LinkOwner::kMinigames};
    // The camera left a room whose table is not empty.
    Hook<void(Level& level)> resetGame{"BlockChallengeLevelLinks.resetGame", LinkOwner::kMinigames};
};
Hooks& Get();

} // namespace BlockChallengeLevelLinks
