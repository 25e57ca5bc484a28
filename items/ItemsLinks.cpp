/*
 * Holds the two links item code reads through: a canvas pointer, which isn't owned here, and a
 * run-state provider, which is called afresh for each answer. Static initialisers declare both
 * names to the link ledger, and each install or removal reports its state there.
 */
#include "items/ItemsLinks.hpp"

#include <utility>

#include "foundation/links/LinkLedger.hpp"

namespace ItemsCanvasLink {
namespace {
IItemsCanvas* s_Current = nullptr;
constexpr std::string_view kLinkName = "ItemsCanvasLink";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kUi), true);
}
IItemsCanvas* Current() { return s_Current; }
void Install(IItemsCanvas* canvas)
{
    s_Current = canvas;
    LinkLedger::SetInstalled(kLinkName, canvas != nullptr);
}
void Uninstall(IItemsCanvas* canvas)
{
    // A canvas can clear only its own entry, so an old one leaving after a new one was installed
    // changes nothing.
    if (s_Current == canvas) Install(nullptr);
}
bool IsInstalled() { return s_Current != nullptr; }
} // namespace ItemsCanvasLink

PickupStoryLinks& PickupStoryLinks::Get()
{
    static PickupStoryLinks links;
    return links;
}
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kPickupStoryLinksInLedger = (PickupStoryLinks::Get(), true);

namespace ItemsRunLink {
namespace {
std::function<ItemsRunState()> s_Provider;
constexpr std::string_view kLinkName = "ItemsRunLink";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kItems), true);
}
void SetProvider(std::function<ItemsRunState()> provider)
{
    // An empty provider skips the ledger's check, so clearing isn't refused; a refused fill keeps
    // the earlier provider.
    if (provider && !LinkLedger::AcceptFill(kLinkName)) return;
    s_Provider = std::move(provider);
    LinkLedger::SetInstalled(kLinkName, static_cast<bool>(s_Provider));
}
ItemsRunState Current() { return s_Provider ? s_Provider() : ItemsRunState{}; }
} // namespace ItemsRunLink
