#pragma once
// The canvas's modal boxes (the new-item box, the achievement box) share the freeze "default". Each
// box holds it under its own name; the world runs again only when the last holder lets go, so
// closing one box never lifts the freeze the other still needs.
#include <string_view>

namespace ModalFreeze {
inline constexpr std::string_view kFreezeName = "default";
void Hold(std::string_view holder);
void Release(std::string_view holder);
bool IsHeldBy(std::string_view holder);
} // namespace ModalFreeze
