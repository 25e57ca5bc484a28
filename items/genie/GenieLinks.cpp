/*
 * Holds one function-local table of hooks that Reset overwrites in place, so references from Get
 * stay valid.
 */
#include "items/genie/GenieLinks.hpp"

#include "items/genie/Genie.hpp"

namespace GenieLinks {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

void Reset() { Get() = Hooks(); }

std::optional<engine::Vec3> ShopPosition()
{
    if (const Genie* genie = Genie::InCurrentLevel()) return genie->GetObject().Position();
    return std::nullopt;
}
} // namespace GenieLinks
