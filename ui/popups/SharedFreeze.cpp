#include "ui/popups/SharedFreeze.hpp"

#include <map>
#include <set>
#include <string>

namespace {
std::map<std::string, std::set<uint64_t>, std::less<>>& Holders()
{
    static std::map<std::string, std::set<uint64_t>, std::less<>> holders;
    return holders;
}
} // namespace

namespace SharedFreeze {
void Hold(std::string_view name, uint64_t holderId, TimeScaleBypass::CATEGORY category)
{
    auto it = Holders().find(name);
    if (it == Holders().end()) it = Holders().emplace(std::string(name), std::set<uint64_t>{}).first;
    // A stage change drops its freezes: holders left from the old stage no longer count.
    if (!TimeScaleBypass::IsHeld(name)) it->second.clear();
    // Asked again each time: a new stage starts with no freeze held.
    TimeScaleBypass::FreezeGame(name, category);
    if (TimeScaleBypass::IsHeld(name)) it->second.insert(holderId);
}

void Release(std::string_view name, uint64_t holderId)
{
    auto it = Holders().find(name);
    if (it == Holders().end() || it->second.erase(holderId) == 0) return;
    if (!it->second.empty()) return;
    Holders().erase(it);
    TimeScaleBypass::UnfreezeGame(name);
}

bool IsHeldBy(std::string_view name, uint64_t holderId)
{
    auto it = Holders().find(name);
    return it != Holders().end() && it->second.count(holderId) > 0;
}

int HolderCount(std::string_view name)
{
    auto it = Holders().find(name);
    return it == Holders().end() ? 0 : static_cast<int>(it->second.size());
}
} // namespace SharedFreeze
