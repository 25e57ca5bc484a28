#pragma once
// The level-complete jewel effect: a scene event may bind StartJewelCollectionAnim.
#include <string>

#include "engine/core/Object.hpp"

class LevelCompleteController : public engine::Component {
public:
    std::string JewelCollectAnimPrefab;

    // Makes the jewel effect at the hero and shows the hero's sprite again; nothing without a hero.
    void StartJewelCollectionAnim();
};
