#include "levelgen/LevelgenInstall.hpp"

#include "engine/core/Object.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"

namespace LevelgenInstall {

void InstallLinks()
{
    Animated::SetLevelObjectTest([](const engine::SceneObject& o) { return o.GetComponent<Level>() != nullptr; });
}

} // namespace LevelgenInstall
