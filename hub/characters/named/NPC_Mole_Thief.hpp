#pragma once
// The mole thief as a guild character, disguised at the bar: the anchor its gem hoover sucks into, the
// curves of its jump onto the bar and back down, and the throb of its swelling bag.
#include "engine/core/Object.hpp"
#include "foundation/anim/MovementCurve.hpp"

class Throb;

class NPC_Mole_Thief : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Mole_thief";

    engine::Handle<engine::SceneObject> gemHooverAnchor;
    MovementCurve jumpCurve;
    MovementCurve fallCurve;
    Throb* throb = nullptr;
};
