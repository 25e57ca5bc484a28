/*
 * Holds the one function the digging log calls for its credits scroll speed, with a constant as
 * fallback while none is installed.
 */
#include "ui/screens/CreditsLink.hpp"

#include "foundation/links/LinkLedger.hpp"

namespace {
constexpr std::string_view kLinkName = "CreditsLink";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kStory), true);
std::function<float(bool)> s_ScrollSpeed;
} // namespace

namespace CreditsLink {
float GetScrollSpeed(bool credits) { return s_ScrollSpeed ? s_ScrollSpeed(credits) : kDefaultScrollSpeed; }
void Install(std::function<float(bool)> scrollSpeed)
{
    // Only a non-empty function has to be accepted by the ledger; a refused one leaves the
    // installed one in place.
    if (scrollSpeed && !LinkLedger::AcceptFill(kLinkName)) return;
    s_ScrollSpeed = std::move(scrollSpeed);
    LinkLedger::SetInstalled(kLinkName, static_cast<bool>(s_ScrollSpeed));
}
bool IsInstalled() { return static_cast<bool>(s_ScrollSpeed); }
} // namespace CreditsLink
