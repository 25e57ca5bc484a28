/*
 * Changes the spikes of a whole level by way of their flowers, whose m_Spike and parent holder
 * lead to the objects to change.
 */
#include "terrain/hazards/SpikeDressing.hpp"

#include <vector>

#include "engine/core/Object.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/hazards/Spike.hpp"
#include "terrain/hazards/SpikeFlower.hpp"

namespace SpikeDressing {

void ChangeSpikeDamage(engine::SceneObject& levelObject)
{
    const std::vector<SpikeFlower*> flowers = levelObject.GetComponentsInChildren<SpikeFlower>(true);
    for (auto it = flowers.rbegin(); it != flowers.rend(); ++it) {
        engine::SceneObject* spike = (*it)->m_Spike;
        // A flower without a spike, or a spike without the effect, is left as it was.
        if (!spike) continue;
        CursedSpikeEffect* effect = spike->GetComponentInChildren<CursedSpikeEffect>(true);
        if (!effect) continue;
        HazardLinks::Services().setDamagePoints(*spike, kCursedDamagePoints);
        effect->GetObject().SetActive(true);
    }
}

void TurnSpikesIntoFlowers(engine::SceneObject& levelObject, bool isCurrentLevel)
{
    // The flowers of this room, from the registry rather than a walk over every tile.
    std::vector<SpikeFlower*> flowers;
    // Collected into a list first, so that no holder is switched on while the registry is being
    // walked.
    for (SpikeFlower* flower : SpikeFlower::Instances()) {
        if (flower->IsDestroyed()) continue;
        // Climbs through the parents, since a flower may sit several levels below the level's
        // object.
        for (const engine::SceneObject* o = flower->GetObject().Parent(); o; o = o->Parent()) {
            if (o == &levelObject) {
                flowers.push_back(flower);
                break;
            }
        }
    }
    for (auto it = flowers.rbegin(); it != flowers.rend(); ++it) {
        SpikeFlower* flower = *it;
        if (engine::SceneObject* holder = flower->GetObject().Parent()) holder->SetActive(true);
        // Tested after the holder is on; before that the flower could not be active in the
        // hierarchy.
        if (isCurrentLevel && flower->GetObject().ActiveInHierarchy()) flower->AppearParticles();
    }
}

} // namespace SpikeDressing
