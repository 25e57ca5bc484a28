#pragma once
// What the objects in the ground ask of the stage they are in: the stage's dirt-pile list, the
// forced pairs (a key for a lock, an egg for a nest, a bomb for a bombable wall) and the counts of
// what was made for them. The stage controller implements it; without a stage nothing is paired.
#include <string_view>

#include "engine/core/Math.hpp"

namespace engine {
class SceneObject;
}
class Level;

class IGroundStage {
public:
    // The stage's pair kinds.
    static constexpr int kLock = 0;
    static constexpr int kNest = 1;
    static constexpr int kBomb = 2;

    virtual ~IGroundStage() = default;
    virtual void AddDirtPile(engine::SceneObject& pile) = 0;
    // A new forced pair of the kind for an object that wants its item (a bombable wall, a nest).
    virtual void AddPairObject(engine::SceneObject& object, int kind) = 0;
    // A pair of the kind that wants its item dropped at position, already marked matched; -1 for none.
    virtual int ForceMatch(engine::Vec3 position, int kind) = 0;
    // The item made for a pair; it may release the pair again.
    virtual void SetPairItem(int kind, int pair, std::string_view itemName) = 0;
    // An object that shuts a quest's side room: it becomes the owl's and the ravada vuzazi's
    // blockade when its level is not itself a side room and plans a side room of that quest.
    virtual void OfferSideRoomBlockade(engine::SceneObject& /*object*/, const Level* /*level*/,
                                       std::string_view /*questId*/) {}
    virtual void CountEggCreated() = 0;
    virtual void CountKeyCreated() = 0;
    // The guild's save bit of the object at an editor tile of a hub level.
    virtual int GuildSavedObjectIndex(const Level* level, int xEditorTile, int yEditorTile) const = 0;
};

namespace GroundStage {
// The current stage's answers, or nullptr outside a stage.
IGroundStage* Current();
} // namespace GroundStage
