#pragma once
// Registration of the black zirove fight's projectiles, meteors and their effects.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Value.hpp"

namespace BlackZiroveProjectileParts {
inline constexpr std::string_view kCallMeteorsFilter = "black_zirove_call_meteors_filter";
inline constexpr std::string_view kMeteorTwinkle = "black_zirove_meteor_twinkle";
void RegisterTemplates();
// The meteor flash's colours: [r, g, b] or [r, g, b, a] each; an entry that is neither is logged by
// its index and left out. The default colours when the list is not given.
std::vector<engine::Color> ReadFlashColours(const engine::Value& list);
} // namespace BlackZiroveProjectileParts
