#include "player/hero/HeroGearLink.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"

void IHeroGearLink::ReleaseBubble(engine::SceneObject& bubble, engine::Vec2 velocity, bool popAtOnce)
{
    if (popAtOnce) {
        engine::Destroy(&bubble);
        return;
    }
    if (auto* body = bubble.GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
}

namespace HeroGearLink {
namespace {
IHeroGearLink*& Linked()
{
    static IHeroGearLink* link = nullptr;
    return link;
}
} // namespace

IHeroGearLink& Current()
{
    static IHeroGearLink neutral;
    return Linked() ? *Linked() : neutral;
}

// The pointer is only stored, so the caller must keep the link alive while set; null brings the
// neutral one back.
void Set(IHeroGearLink* link) { Linked() = link; }
} // namespace HeroGearLink
