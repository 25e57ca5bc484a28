/*
 * Routes calls to one installed link, or to a shared neutral instance while none is set; two
 * defaults act on real bubbles and portals.
 */
#include "player/hero/links/HeroGearLink.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "stage/portals/PortalEnd.hpp"

void IHeroGearLink::ReleaseBubble(engine::SceneObject& bubble, engine::Vec2 velocity, bool popAtOnce)
{
    if (popAtOnce) {
        engine::Destroy(&bubble);
        return;
    }
    if (auto* body = bubble.GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
}

bool IHeroGearLink::PortalHalfwayNear(engine::Vec2 point, float radius) const
{
    return PortalEnd::AnyHalfwayNear(point, radius);
}

namespace HeroGearLink {
namespace {
// The function-local static is initialised on first use, so other files' static initialisers can
// call in safely ordered.
IHeroGearLink*& Linked()
{
    static IHeroGearLink* link = nullptr;
    return link;
}
constexpr std::string_view kLinkName = "HeroGearLink";
// The enemy framework answers for enemies, the ground that bops and electrified water.
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kEnemies), true);
} // namespace

IHeroGearLink& Current()
{
    static IHeroGearLink neutral;
    return Linked() ? *Linked() : neutral;
}

// Only the pointer is kept, so the link must outlive its installation; the ledger is told in the
// same call.
void Install(IHeroGearLink* link)
{
    Linked() = link;
    LinkLedger::SetInstalled(kLinkName, link != nullptr);
}
bool IsInstalled() { return Linked() != nullptr; }
} // namespace HeroGearLink
