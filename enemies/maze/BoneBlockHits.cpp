/*
 * Installs the hook that gives a bone block a square collider, 32 units for a big block and 16
 * otherwise, and passes hits on its Destructible to the block.
 */
#include "enemies/maze/BoneBlockHits.hpp"

#include "enemies/framework/Destructible.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "stage/maze/BoneBlock.hpp"

void BoneBlockHitsInstall()
{
    BoneBlock::s_AddHittable = [](engine::SceneObject& root, BoneBlock& block) {
        const float size = block.m_IsBig ? 32.0f : 16.0f;
        root.AddComponent<engine::BoxCollider>().SetSize({size, size});
        Destructible& hittable = root.AddComponent<Destructible>();
        hittable.m_Width = size;
        // The block is held by reference, so it must live as long as this handler.
        hittable.m_OnHitEvent.Add([&block](const Destructible::HitData& data) {
            block.OnHit(BoneBlock::HIT{data.fromDigging, data.hitObject});
        });
    };
}
