#include "stage/portals/PortalsInstall.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "stage/doors/BouncyTeleportExit.hpp"
#include "stage/doors/LanternElectricField.hpp"
#include "stage/doors/TrapDoor.hpp"
#include "stage/doors/WarpDoor.hpp"
#include "stage/portals/PortalEnd.hpp"
#include "stage/portals/Teleporter.hpp"

void PortalsInstall::RegisterTemplates()
{
    PortalEnd::RegisterTemplates();
    WarpDoor::RegisterTemplate();
    TrapDoor::RegisterTemplate();
    BouncyTeleportExit::RegisterTemplate();
    LanternElectricField::RegisterTemplate();
    // The splash of a pass: red or blue by the portal's primary end, small or big. Each plays
    // "splash" once and goes back to its pool.
    for (const char* colour : {"red", "blue"}) {
        for (const char* size : {"small", "big"}) {
            const std::string name = std::string("portal fx ") + colour + " " + size;
            engine::Templates::Register(name, [name](engine::SceneObject& root, const engine::Value&) {
                engine::SpriteRenderer& renderer = root.AddComponent<engine::SpriteRenderer>();
                renderer.SetSortingLayerName(PortalEnd::SORTING_LAYER_NAME);
                renderer.SetSortingOrder(PortalEnd::SORTING_ORDER + 1);
                Animated& anim = root.AddComponent<Animated>();
                Animated::ANIMATION& splash = anim.AddAnimationFromLibrary(name + " " + std::string(Teleporter::kSplashAnimation));
                splash.name = std::string(Teleporter::kSplashAnimation);
                splash.loop = false;
                splash.destroyOnEnd = true;   // a pooled copy is switched off instead
                anim.SetPoolObject(true);
            });
        }
    }
}
