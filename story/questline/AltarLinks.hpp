#pragma once
// What the sacrifice altar asks of folders built after the story: the Ravada Vuzazi standing in its
// room (found, turned to the hero and told its altar; set talking), and the shop core, which holds the
// hero's follow items by the altar while its list is open. Each answers "no one there, nothing done"
// until its owner fills it in.
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

class Level;

namespace AltarLinks {

struct Hooks {
    // The Ravada Vuzazi among the room's characters, facing the hero and bound to the altar; none
    // when it is not in the room.
    Hook<engine::SceneObject*(Level& room, engine::SceneObject& altar)> bindRavadaVuzazi{"AltarLinks.bindRavadaVuzazi",
                                                                                         LinkOwner::kHub};
    // It starts its interaction (its line picked by what the altar has taken).
    Hook<void(engine::SceneObject& companion)> startRavadaVuzaziInteraction{"AltarLinks.startRavadaVuzaziInteraction",
                                                                            LinkOwner::kHub};
    // The hero's follow items in shop mode (true) or back to following (false).
    Hook<void(bool inShop)> setFollowItemsInShop{"AltarLinks.setFollowItemsInShop", LinkOwner::kShops};
};
Hooks& Get();

} // namespace AltarLinks
