#pragma once
// A bag the hero rides in at the start of a stage (the smuggler's sack). The hero makes it from its
// template and finds this component on it; the vendor's folder builds the bag itself.
#include "engine/core/Object.hpp"

class Player;

class HeroSackRide : public engine::Component {
public:
    // The hero gets in: hidden, without colliders, carried by the bag.
    virtual void SetPlayerInside(Player& hero) = 0;
    // The jump and action inputs while inside.
    virtual void Jump() = 0;
    virtual void Attack() = 0;
};
