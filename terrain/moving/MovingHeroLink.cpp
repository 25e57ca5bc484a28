/*
 * Keeps one replaceable callback that reports the hero: SetSource installs or clears it, and
 * Current calls it, giving no hero while none is set.
 */
#include "terrain/moving/MovingHeroLink.hpp"

#include "foundation/links/LinkLedger.hpp"

namespace MovingHeroLink {
namespace {
Source& Installed()
{
    static Source source;
    return source;
}
constexpr std::string_view kLinkName = "MovingHeroLink";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kEnemies), true);
} // namespace

void SetSource(Source source)
{
    // An empty source skips the ledger check, so clearing the link cannot be refused.
    if (source && !LinkLedger::AcceptFill(kLinkName)) return;
    Installed() = std::move(source);
    LinkLedger::SetInstalled(kLinkName, static_cast<bool>(Installed()));
}

std::optional<Hero> Current()
{
    const Source& source = Installed();
    return source ? source() : std::nullopt;
}

} // namespace MovingHeroLink
