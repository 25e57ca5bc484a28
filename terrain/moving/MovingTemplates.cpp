/*
 * Gathers the template registration of moving terrain in one call, which has to run before any of
 * these templates is instantiated. It also hands Rebounder a callback that looks for path points
 * on an object.
 */
#include "terrain/moving/MovingTemplates.hpp"

#include "terrain/moving/ConveyorWallRoll.hpp"
#include "terrain/moving/DirtGenerator.hpp"
#include "terrain/moving/CrystalCorePlatform.hpp"
#include "terrain/moving/FlameJump.hpp"
#include "terrain/moving/FlameThrower.hpp"
#include "terrain/moving/MovingBlocks.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"
#include "terrain/moving/MovingPlatform.hpp"
#include "terrain/moving/PathObject.hpp"
#include "terrain/moving/PDirt.hpp"
#include "terrain/moving/ProductionLine.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"

void MovingTemplates::RegisterAll()
{
    // These registrations run on every call, unlike the callback below, which is set only while it
    // is empty.
    MovingBlocks::RegisterTemplates();
    MovingDiggableTileGroup::RegisterTemplate();
    DirtGenerator::RegisterTemplate();
    ConveyorWallRoll::RegisterTemplates();
    MovingPlatform::RegisterTemplates();
    FlameThrower::RegisterTemplates();
    FlameJump::RegisterTemplate();
    CrystalCorePlatform::RegisterTemplate();
    PDirt::RegisterTemplates();
    ProductionLineMouth::RegisterTemplates();
    ProductionLineRidur::RegisterTemplate();
    // A rebounder moves when its path has points (registered again for every scene: filled once).
    if (!Rebounder::s_HasPathPoints) Rebounder::s_HasPathPoints = [](const engine::SceneObject& object) {
        const PathObject* path = object.GetComponent<PathObject>();
        // An object without a PathObject gives the same answer as one with an empty path: it does
        // not move.
        return path && !path->m_PathPoints.empty();
    };
}
