/*
 * Fills PathInfoSign's hook so that a post gains a trigger box and a Destructible as wide as the
 * post.
 */
#include "enemies/SignPostHits.hpp"

#include "enemies/framework/Destructible.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "stage/objects/PathInfoSign.hpp"

void SignPostHitsInstall()
{
    PathInfoSign::AddPostHittable = [](engine::SceneObject& post, engine::Vec2 size) -> engine::EventList* {
        // The hero walks through the post; only his swings count.
        auto& box = post.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(true);
        Destructible& hittable = post.AddComponent<Destructible>();
        hittable.m_Width = size.x;
        // The list is a member of the component, so the pointer is good only while the post keeps
        // it.
        return &hittable.m_HitEvent;
    };
}
