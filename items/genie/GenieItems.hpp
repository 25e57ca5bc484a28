#pragma once
// The genie's shop items turned into actions, and the openings a side-room wish leaves
// ("genie_open_*", placeholder pictures until the art exists).
#include <string_view>

namespace GenieItems {
void RegisterTemplates();
// "GENIE_RICHES" ... "GENIE_AID" and the two special offers, on the genie of the current level;
// false for any other item (and, logged, when no genie is there).
bool UseGenieItem(std::string_view itemId);
} // namespace GenieItems
