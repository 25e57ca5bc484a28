#pragma once
// What enemies made by the snow-globe sequence tell it: the pool names of the effects they take
// and the objects they make themselves, so the sequence clears them when it ends. Neutral (nothing
// tracked) until the story folder fills it.
#include <string_view>

#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

struct SnowGlobeServices {
    Hook<void(std::string_view poolName)> addTrackedPooledObject{"SnowGlobeLink.addTrackedPooledObject", LinkOwner::kStory};
    Hook<void(engine::SceneObject& object)> addCustomDebris{"SnowGlobeLink.addCustomDebris", LinkOwner::kStory};
};

namespace SnowGlobeLink {
SnowGlobeServices& Services();
// Back to the neutral answers.
void Reset();
} // namespace SnowGlobeLink
