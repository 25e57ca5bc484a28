/*
 * Holds one pointer to the secret-item rules in force, starting at a neutral object, so Current()
 * needs no null check; Install swaps it only if the ledger accepts, and the installed object stays
 * the caller's.
 */
#include "stage/services/SecretItemLinks.hpp"

#include "foundation/links/LinkLedger.hpp"

namespace {
ISecretItems s_Neutral;
ISecretItems* s_Items = &s_Neutral;
constexpr std::string_view kLinkName = "SecretItemLinks";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kItems), true);
} // namespace

namespace SecretItemLinks {

ISecretItems& Current() { return *s_Items; }

void Install(ISecretItems* items)
{
    if (items && !LinkLedger::AcceptFill(kLinkName)) return;
    s_Items = items ? items : &s_Neutral;
    LinkLedger::SetInstalled(kLinkName, items != nullptr);
}
bool IsInstalled() { return s_Items != &s_Neutral; }

} // namespace SecretItemLinks
