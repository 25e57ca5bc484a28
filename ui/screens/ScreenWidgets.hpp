#pragma once
// Small builders shared by the profile, log, compendium, feats and high-score screens.
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}

namespace ScreenWidgets {
// A centred text of the given size under parent.
engine::TextLabel& AddText(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size,
                           float fontSize);
// A plain box under parent (a panel, a row holder).
engine::SceneObject& AddBox(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size);
// Two digits at least: 5 → "05", 123 → "123".
std::string TwoDigits(int value);
} // namespace ScreenWidgets
