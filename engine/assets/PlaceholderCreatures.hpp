#pragma once
// Generated creature silhouettes: beetles, blobs, winged and swimming things, worms, walkers on two
// and four legs, spiky balls, floating objects with eyes and turrets. Each faces right (mirrored by
// its renderer when it turns), is outlined and lit from the upper left, and moves with its phase.
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/Texture.hpp"

namespace engine::Placeholders {
std::optional<PlaceholderCreature> CreatureNamed(std::string_view name);
// "beetle, blob, ...", for messages.
std::string CreatureNames();
// The silhouette desc.creature names, at the description's size and colours.
Image MakeCreatureImage(std::string_view name, const PlaceholderDesc& desc);
} // namespace engine::Placeholders
