/*
 * Keeps the pointer to the hub's armour shop and falls back to one that sells nothing, so users of
 * Current need no null check.
 */
#include "ui/screens/HubArmourShopLink.hpp"

#include "foundation/links/LinkLedger.hpp"

namespace {
constexpr std::string_view kLinkName = "HubArmourShopLink";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kShops), true);

class NoShop : public IHubArmourShop {
public:
    std::vector<std::string> ArmourShopItemIds() override { return {}; }
};
NoShop s_None;
IHubArmourShop* s_Shop = nullptr;
} // namespace

namespace HubArmourShopLink {
IHubArmourShop& Current() { return s_Shop ? *s_Shop : s_None; }
void Install(IHubArmourShop* shop)
{
    // Only a real shop needs the ledger's consent; a refused one leaves the current shop in place.
    if (shop && !LinkLedger::AcceptFill(kLinkName)) return;
    s_Shop = shop;
    LinkLedger::SetInstalled(kLinkName, shop != nullptr);
}
bool IsInstalled() { return s_Shop != nullptr; }
} // namespace HubArmourShopLink
