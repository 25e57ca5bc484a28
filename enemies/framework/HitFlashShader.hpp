#pragma once
// The sprite shader of the enemy hit flash: the tint flash ("_Color", "_Intensity") plus
// "_HitFlashPhase" (the flash step), white on the first two steps of every four.
#include <string_view>

namespace HitFlashShader {
constexpr std::string_view kName = "Sprites/HitFlash";
// Adds it to the shader registry (once; later calls do nothing).
void Register();
} // namespace HitFlashShader
