#pragma once
// Templates of the flying familiars, by name.
#include <string_view>

namespace FlyingFamiliarTemplates {
inline constexpr std::string_view kGrivane = "familiar grivane";
void Register();
} // namespace FlyingFamiliarTemplates
