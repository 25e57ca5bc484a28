#pragma once
// A named freeze that several boxes may hold at once (the new-item box and the achievement box both
// freeze under "default"): the world stays frozen until the last holder lets go, so closing one box
// does not lift the other's freeze.
#include <cstdint>
#include <string_view>

#include "foundation/util/TimeScaleBypass.hpp"

namespace SharedFreeze {
// holderId: the holder's instance id. Holding twice is holding once.
void Hold(std::string_view name, uint64_t holderId, TimeScaleBypass::CATEGORY category);
void Release(std::string_view name, uint64_t holderId);
bool IsHeldBy(std::string_view name, uint64_t holderId);
int HolderCount(std::string_view name);
} // namespace SharedFreeze
