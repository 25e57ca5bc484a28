/*
 * Offers the test boss's template name and its registration call.
 */
#pragma once
#include <string_view>

namespace TestBoss {
inline constexpr std::string_view kTemplate = "Test_boss";
void RegisterTemplate();
} // namespace TestBoss
