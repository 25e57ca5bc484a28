#pragma once
// The playing cutscene's own object: the record the player sets up and the target of the timeline's
// events. The component is CutsceneObject::Component (the namespace also holds the cutscene ids,
// rooms and steps, so the class cannot take the namespace's name).
#include "engine/core/Object.hpp"
#include "story/cutscenes/CutsceneTemplate.hpp"

class Level;

namespace CutsceneObject {

class Component : public engine::Component {
public:
    ID m_ID = ID::CUT_SNOW_1;
    Level* level = nullptr;
};

} // namespace CutsceneObject
