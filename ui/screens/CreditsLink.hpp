#pragma once
// What the digging log's credits edition asks of the end credits: their scroll speed in units per
// second. The story's credits fill it; until then the log scrolls at a constant speed.
#include <functional>

namespace CreditsLink {
constexpr float kDefaultScrollSpeed = 50.0f;
float GetScrollSpeed(bool credits);
// An empty function puts the constant back.
void Install(std::function<float(bool credits)> scrollSpeed);
bool IsInstalled();
} // namespace CreditsLink
