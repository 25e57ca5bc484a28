#pragma once
// The hub's armour shop as the profile screen's progress needs it. Empty until the hub fills it.
#include <string>
#include <vector>

class IHubArmourShop {
public:
    virtual ~IHubArmourShop() = default;
    // The ids of every item the armourer sells.
    virtual std::vector<std::string> ArmourShopItemIds() = 0;
};

namespace HubArmourShopLink {
IHubArmourShop& Current();
// nullptr puts the empty shop back.
void Install(IHubArmourShop* shop);
bool IsInstalled();
} // namespace HubArmourShopLink
