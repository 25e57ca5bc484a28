#pragma once
// The hub's black zirove. What the rest of the game reads of him: whether he has pointed the hero at
// the next nightmare level (cleared whenever a new level opens, so he points again).
class NPC_BlackZirove {
public:
    static inline bool HasPointed = false;
};
