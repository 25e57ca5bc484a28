/*
 * Keeps the holders of one shared freeze in a set of names, checked against TimeScaleBypass so
 * that names from a dropped freeze cannot keep the game frozen.
 */
#include "ui/ModalFreeze.hpp"

#include <set>
#include <string>

#include "foundation/util/TimeScaleBypass.hpp"

namespace {
std::set<std::string, std::less<>>& ModalFreezeHolders()
{
    static std::set<std::string, std::less<>> s_Holders;
    return s_Holders;
}
} // namespace

void ModalFreeze::Hold(std::string_view holder)
{
    auto& holders = ModalFreezeHolders();
    // A stage change drops its freezes; holders left from the old stage no longer count.
    if (!TimeScaleBypass::IsHeld(kFreezeName)) holders.clear();
    TimeScaleBypass::FreezeGame(kFreezeName, TimeScaleBypass::CATEGORY::ALL);
    // Recorded only if the freeze took. Holding twice under one name makes one entry, so a single
    // Release lets it go.
    if (TimeScaleBypass::IsHeld(kFreezeName)) holders.emplace(holder);
}

void ModalFreeze::Release(std::string_view holder)
{
    auto& holders = ModalFreezeHolders();
    auto it = holders.find(holder);
    if (it == holders.end()) return;
    holders.erase(it);
    if (holders.empty()) TimeScaleBypass::UnfreezeGame(kFreezeName);
}

bool ModalFreeze::IsHeldBy(std::string_view holder)
{
    const auto& holders = ModalFreezeHolders();
    return TimeScaleBypass::IsHeld(kFreezeName) && holders.find(holder) != holders.end();
}
