/*
 * Forwards setting reads, writes and save requests to one installed set of functions. Each call
 * checks its own function, so a store may leave some empty.
 */
#include "foundation/links/SettingsLink.hpp"

#include <utility>

#include "foundation/links/LinkLedger.hpp"

namespace SettingsLink {
namespace {
Store& S()
{
    static Store s;
    return s;
}
constexpr std::string_view kLinkName = "SettingsLink";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kSave), true);
} // namespace

void Install(Store store)
{
    // Only a store with getInt counts as an answer and needs the ledger's leave; one without it
    // replaces the current store and reads as not installed.
    if (store.getInt && !LinkLedger::AcceptFill(kLinkName)) return;
    S() = std::move(store);
    LinkLedger::SetInstalled(kLinkName, IsInstalled());
}
void Uninstall()
{
    S() = {};
    LinkLedger::SetInstalled(kLinkName, false);
}
bool IsInstalled() { return static_cast<bool>(S().getInt); }
int GetInt(std::string_view key, int defaultValue) { return S().getInt ? S().getInt(key, defaultValue) : defaultValue; }
void SetInt(std::string_view key, int value)
{
    if (S().setInt) S().setInt(key, value);
}
void RequestSave()
{
    if (S().requestSave) S().requestSave();
}
} // namespace SettingsLink
