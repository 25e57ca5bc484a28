#pragma once
// The cutscenes' flames come from the enchantress's screen filter. The cutscene link names its hooks
// after the filter, so the two are kept apart in different files and meet through these two calls.
#include "engine/core/Math.hpp"

namespace engine {
class SceneObject;
}

// One rising flame at the point, made as the filter makes its own.
engine::SceneObject* SpawnEnchantressFlame(engine::Vec3 at);
// Fills the cutscenes' flame hook.
void InstallEnchantressFlameLink();
