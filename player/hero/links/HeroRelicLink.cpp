/*
 * Keeps the one pointer to the installed relic link and falls back to a neutral object when there
 * is none, so callers of Current need no null check.
 */
#include "player/hero/links/HeroRelicLink.hpp"

#include "engine/core/World.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "player/hero/links/HeroSackRide.hpp"

void IHeroRelics::RemoveSpawnedItem(engine::SceneObject& object) { engine::Destroy(&object); }

bool IHeroRelics::SetPlayerInsideSmugglerSack(Player& hero, engine::SceneObject& sack)
{
    HeroSackRide* ride = sack.GetComponent<HeroSackRide>();
    if (!ride) return false;
    ride->SetPlayerInside(hero);
    return true;
}

namespace HeroRelicLink {
namespace {
IHeroRelics*& Linked()
{
    // A local static is set up on first use, so other files' static initialisers may already call
    // in.
    static IHeroRelics* link = nullptr;
    return link;
}
constexpr std::string_view kLinkName = "HeroRelicLink";
// Gear answers for the relic slot's relic and the relic objects.
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kGear), true);
} // namespace

IHeroRelics& Current()
{
    static IHeroRelics neutral;
    return Linked() ? *Linked() : neutral;
}

void Install(IHeroRelics* link)
{
    // The pointer is borrowed and never deleted here, so the link must outlive its installation.
    Linked() = link;
    LinkLedger::SetInstalled(kLinkName, link != nullptr);
}
bool IsInstalled() { return Linked() != nullptr; }
} // namespace HeroRelicLink
