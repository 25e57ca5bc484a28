#pragma once
// What the hub's memento props ask of folders built after the hub: whether a minigame or a cutscene
// runs (no sparkles, no bomb then), and the wooden bomb the bomb sign hands out.
#include "foundation/links/Hook.hpp"

namespace engine {
class SceneObject;
}
class MementoBombSign;

namespace MementoLinks {

struct Hooks {
    Hook<bool()> minigameRunning{"MementoLinks.minigameRunning", LinkOwner::kMinigames};
    Hook<bool()> cutscenePlaying{"MementoLinks.cutscenePlaying", LinkOwner::kStory};
    // The wooden bomb made from "bomb_wood" starts its fall from the sign.
    Hook<void(engine::SceneObject& bomb, MementoBombSign& sign)> dropBombFromSign{"MementoLinks.dropBombFromSign",
                                                                                  LinkOwner::kStory};
};
Hooks& Get();

} // namespace MementoLinks
