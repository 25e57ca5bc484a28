/*
 * Replaces each worm under a level with a new one made from the same template on its start tile,
 * carrying over health and path points. The objects are gathered into a list first, because making
 * and removing worms changes the child lists that the recursive walk reads.
 */
#include "levelgen/rebuild/MushDoomRebuild.hpp"

#include <algorithm>

#include "engine/core/Object.hpp"
#include "levelgen/ILevelEnemy.hpp"
#include "levelgen/Level.hpp"

namespace {

constexpr std::string_view kWormLayer = "a";

// Every live object under root, parents before their children, in child order.
void CollectDescendants(engine::SceneObject& root, std::vector<engine::SceneObject*>& out)
{
    for (const auto& child : root.Children()) {
        if (child->IsDestroyed()) continue;
        out.push_back(child.get());
        CollectDescendants(*child, out);
    }
}

}   // namespace

void Level::RebuildMushDooms()
{
    std::vector<engine::SceneObject*> objects;
    CollectDescendants(GetObject(), objects);
    // From last to first: the new worms join the level's children as the old ones go.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        ILevelWorm* worm = (*it)->GetComponent<ILevelWorm>();
        if (!worm) continue;
        // All four values are copied out before the worm is taken down, as they are needed once it
        // is gone.
        const float health = worm->WormHealth();
        const std::string prefab = worm->PrefabName();
        const Int2 start = worm->StartTile();
        const std::vector<Int2> points = worm->PathPoints();
        if (ILevelEnemy* enemy = (*it)->GetComponent<ILevelEnemy>()) {
            // Taken off the level's list before removal, so that m_Mushdooms keeps no pointer to
            // the old worm.
            if (IPathFollower* follower = enemy->Worm()) std::erase(m_Mushdooms, follower);
        }
        worm->ResetAndDestroyBody();
        worm->RemoveSafely();

        engine::SceneObject* made = CreateObject(kWormLayer, prefab, start.x, start.y, 0, false);
        ILevelWorm* remade = made ? made->GetComponent<ILevelWorm>() : nullptr;
        if (!remade) continue;
        remade->SetWormHealth(health);
        remade->SetPathPoints(points);
    }
}
