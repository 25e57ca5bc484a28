#pragma once
// Something thrown that catches money bags on its way (the reverse axe): a hit on a bag by an
// object carrying one catches the bag for it, and counts toward the "MONEY_GRABBER" feat.
class MoneyBag;

class IMoneyBagCatcher {
public:
    virtual ~IMoneyBagCatcher() = default;
    // The bag it hit is caught; the catcher may react (nothing by default).
    virtual void OnMoneyBagCaught(MoneyBag& /*bag*/) {}
};
