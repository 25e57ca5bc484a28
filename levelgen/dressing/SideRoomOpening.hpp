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

// A hard dirt block as the level joins its slabs (the ground's hard dirt answers it).
class IHardDirtSlab {
public:
    virtual ~IHardDirtSlab() = default;
    virtual bool SlabActive() const = 0;   // its object is active
    virtual bool SlabEnabled() const = 0;  // its component is enabled
    virtual bool IsSlab() const = 0;
    virtual Int2 EditorTile() const = 0;
    virtual std::vector<IHardDirtSlab*>& PebblesUnderBig() = 0;
    virtual void SetBigSlab() = 0;
    virtual void HideUnderBig() = 0;
};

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
