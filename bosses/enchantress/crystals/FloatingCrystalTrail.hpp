#pragma once
// A trail effect made on a crystal: once its "idle" animation reaches frame 1 it lets go of the
// crystal and stays where the crystal was.
#include "engine/core/Object.hpp"

class Animated;

class FloatingCrystalTrail : public engine::Component {
public:
    engine::Handle<Animated> animated;

protected:
    void OnStart() override;
};
