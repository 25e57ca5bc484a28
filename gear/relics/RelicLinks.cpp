/*
 * Keeps one hook table for all callers, built at the first Get.
 */
#include "gear/relics/RelicLinks.hpp"

namespace RelicLinks {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace RelicLinks
