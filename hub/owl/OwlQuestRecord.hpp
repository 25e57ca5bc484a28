#pragma once
// What the owl's questline steps write until the enchantress questline keeps them: completed
// subquests and the per-run owl flags. Cleared when a run starts.
#include <set>
#include <string>
#include <string_view>

namespace OwlQuestRecord {

struct RunFlags {
    bool hasOwlFlownOffAtStartOfRun = false;
    int findOwlCount = 0;
    bool hasBoughtCogOnString = false;
    bool hasBrokenCogMachine = false;
    bool hasOwlFlownOffWithScrewdriver = false;
    bool hasOwlGivenScrewdriver = false;
};

RunFlags& Run();
void SetSubquestComplete(std::string_view subquest);
bool IsSubquestComplete(std::string_view subquest);
void Reset();

} // namespace OwlQuestRecord
