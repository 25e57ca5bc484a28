#pragma once
// The shops' answers to the links earlier folders declared: the screen's state for the info
// bubbles and the familiars, the genie's wishes on the real screen, the charm's discount and the
// food shop's catalogue. One call from the game's wiring.
#include <optional>
#include <string>
#include <vector>

namespace ShopsWiring {

void Install();
// The food shop's item IDs from its data catalogue; none (logged) when it cannot be read.
std::optional<std::vector<std::string>> FoodShopCatalogue();

} // namespace ShopsWiring
