#include "player/hero/HeroGearLink.hpp"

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

void Set(IHeroGearLink* link) { Linked() = link; }
} // namespace HeroGearLink
