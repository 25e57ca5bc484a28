#include "items/ItemsGearLink.hpp"

namespace ItemsGearLink {

PickupHooks& Pickups()
{
    static PickupHooks hooks;
    return hooks;
}
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kPickupHooksInLedger = (Pickups(), true);

} // namespace ItemsGearLink
