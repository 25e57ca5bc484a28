#include "terrain/moving/MovingHeroLink.hpp"

namespace MovingHeroLink {
namespace {
Source& Installed()
{
    static Source source;
    return source;
}
} // namespace

void SetSource(Source source) { Installed() = std::move(source); }

std::optional<Hero> Current()
{
    const Source& source = Installed();
    return source ? source() : std::nullopt;
}

} // namespace MovingHeroLink
