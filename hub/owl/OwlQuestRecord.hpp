#pragma once
// What the owl's questline steps write: the run's enchantress questline keeps them. Without a
// questline (tests, a hub built alone) a record held here stands in.
#include <string_view>

#include "story/questline/EnchantressQuest.hpp"

namespace OwlQuestRecord {

using RunFlags = EnchantressQuest::OwlFlags;

RunFlags& Run();
void SetSubquestComplete(std::string_view subquest);
bool IsSubquestComplete(std::string_view subquest);
// Tests: an empty record and no questline.
void Reset();

} // namespace OwlQuestRecord
