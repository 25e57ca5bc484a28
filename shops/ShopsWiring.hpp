#pragma once
// The shops' answers to the links earlier folders declared: the screen's state for the info
// bubbles and the familiars, the genie's wishes on the real screen, the charm's discount and the
// food shop's catalogue. One call from the game's wiring.
#include <optional>
#include <string>
#include <vector>

#include "items/UpgradeItem.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"

namespace ShopsWiring {

void Install();
// The food shop's item IDs from its data catalogue; none (logged) when it cannot be read.
std::optional<std::vector<std::string>> FoodShopCatalogue();
// The screen as the dialogue box sees it (open, its outro, the smuggler's skip under way) and as
// the item text box sees it (open, a vendor, the armour smith).
DialogueBox::ShopState DialogueBoxShopState();
ItemDescriptionBox::ShopScreenState DescriptionBoxShopState();
// The smuggler's sack sequence is under way (the hub's music fades meanwhile).
bool SmugglerSackUnderWay();

} // namespace ShopsWiring
