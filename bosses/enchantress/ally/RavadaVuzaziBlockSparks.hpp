#pragma once
// The sparks on the ally's shield while it blocks: each time the object comes on, every spark
// restarts, with its "delay" clip when it has one, else "idle 1" or "idle 2" (a cosmetic draw).
#include <vector>

#include "engine/core/Object.hpp"

class Animated;

class RavadaVuzaziBlockSparks : public engine::Component {
public:
    std::vector<engine::Handle<Animated>> sparks;

protected:
    void OnEnable() override;
};
