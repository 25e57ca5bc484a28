/*
 * Holds the one shared set of vendor hooks, built on first use.
 */
#include "hub/HubVendorLinks.hpp"

namespace HubVendorLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

} // namespace HubVendorLinks
