/*
 * Keeps one process-wide pointer to the owner of the bars, plus the hook table and the text form
 * of a bar's pips. The pointer changes only through Install, so the ledger's installed flag
 * follows it.
 */
#include "player/health/HealthBarLink.hpp"

#include "player/health/HealthBar.hpp"

#include <algorithm>

#include "foundation/links/LinkLedger.hpp"

#include "stage/StageController.hpp"

namespace {
IHealthBarLink* s_Link = nullptr;
constexpr std::string_view kLinkName = "HealthBarLink";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kUi), true);
} // namespace

IHealthBarLink* HealthBarLink::Current() { return s_Link; }
void HealthBarLink::Install(IHealthBarLink* link)
{
    s_Link = link;
    LinkLedger::SetInstalled(kLinkName, link != nullptr);
}
void HealthBarLink::Uninstall(IHealthBarLink* link)
{
    // An owner that goes away after another has taken over leaves the newer link in place.
    if (s_Link == link) Install(nullptr);
}
bool HealthBarLink::IsInstalled() { return s_Link != nullptr; }

std::string PipsStateField(const HealthBar* bar)
{
    std::string out = "pips=";
    if (!bar) return out + "-";
    const int32_t units = bar->m_CurHealthPerPip;
    const float inPips = static_cast<float>(std::min(StageController::Health(), bar->GetMaxHealth())) /
                         static_cast<float>(units);
    for (const auto& pip : bar->Pips()) {
        // Zero or more is a full pip. With 2 units per pip and health 3, inPips is 1.5: index 0
        // gives 0.5 (F), index 1 gives -0.5 (H).
        const float f = inPips - static_cast<float>(pip->Index + 1);
        char c = 'E';
        if (f >= 0.0f) c = 'F';
        else if (units == 2 && f >= -0.5f) c = 'H';
        else if (units == 3 && f >= -0.34f) c = 'T';
        else if (units == 3 && f >= -0.67f) c = 'O';
        if (pip->m_IsTemp) c = static_cast<char>(c - 'A' + 'a');
        out += c;
    }
    return out;
}

HealthBarHooks::Hooks& HealthBarHooks::Current()
{
    static Hooks hooks;
    return hooks;
}
