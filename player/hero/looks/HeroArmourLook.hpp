#pragma once
// The hero's colours for his armour on other objects that draw him (the cell block's figure): the
// inventory's armour palettes answer.
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

namespace HeroArmourLook {

struct Hooks {
    Hook<void(engine::SceneObject& figure)> recolourFigure{"HeroArmourLook.recolourFigure", LinkOwner::kItems};
};
Hooks& Get();
void Reset();

} // namespace HeroArmourLook
