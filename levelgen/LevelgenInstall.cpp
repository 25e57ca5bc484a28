/*
 * Registers the callbacks through which foundation code asks about level types it does not
 * include. Each lambda captures nothing and looks up its components or the current generator when
 * called, so none holds on to a level.
 */
#include "levelgen/LevelgenInstall.hpp"

#include "engine/core/Object.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/links/EffectsLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/background/BackgroundElement.hpp"

namespace LevelgenInstall {

void InstallLinks()
{
    Animated::SetLevelObjectTest([](const engine::SceneObject& o) { return o.GetComponent<Level>() != nullptr; });
    EffectsLinks::Services().isInfiniteMagicWell = [] {
        // Without a current generator the answer is false.
        const LevelGenerator* generator = LevelGenerator::Current();
        return generator && generator->m_IsInfiniteMagicWell;
    };
    EffectsLinks::Services().placeTwinkleStar = [](engine::SceneObject& star, const engine::SceneObject& source,
                                                    engine::Vec3 pointLocal) {
        BackgroundElement* element = star.GetComponent<BackgroundElement>();
        const BackgroundElement* patch = source.GetComponent<BackgroundElement>();
        // A star or source lacking the component leaves the star unchanged.
        if (!element || !patch) return;
        element->m_CenterRoomPosition = patch->m_CenterRoomPosition;
        element->m_RefPosition = patch->m_RefPosition + pointLocal;
    };
}

} // namespace LevelgenInstall
