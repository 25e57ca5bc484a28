#pragma once
// The vendor templates the shops register by name.
#include <string_view>

namespace ShopTemplates {
inline constexpr std::string_view kTestVendor = "Test_vendor";
inline constexpr std::string_view kSmuggler = "Smuggler";
void RegisterTemplates();
// The hub shop building with its bell and shopkeeper (called by RegisterTemplates).
void RegisterHubShopTemplates();
} // namespace ShopTemplates
