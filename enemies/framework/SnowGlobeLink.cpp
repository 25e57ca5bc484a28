/*
 * Holds the one set of snow-globe hooks, built during static initialisation, which Reset replaces
 * with fresh neutral ones.
 */
#include "enemies/framework/SnowGlobeLink.hpp"

namespace {
SnowGlobeServices& Storage()
{
    static SnowGlobeServices services;
    return services;
}

[[maybe_unused]] const bool kDeclared = (Storage(), true);
} // namespace

namespace SnowGlobeLink {
SnowGlobeServices& Services() { return Storage(); }
void Reset() { Storage() = SnowGlobeServices{}; }
} // namespace SnowGlobeLink
