#pragma once
// The vendor templates the shops register by name.
#include <string_view>

namespace ShopTemplates {
inline constexpr std::string_view kTestVendor = "Test_vendor";
void RegisterTemplates();
} // namespace ShopTemplates
