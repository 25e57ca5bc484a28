#pragma once
// The bell on the hub shop's counter, which carries the shop's vendor: struck, it rings (at most once
// per 29 steps) and calls Vurezuvar in; a bop only calls him, a plain strike also opens the shop.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class Collider;
}
class Animated;
class InGameShop;
class InfoBubble;
class Shop;
class Vurezuvar;

class ShopBell : public engine::Component {
public:
    static constexpr int kRingSteps = 29;
    static constexpr int kShopDelaySteps = 25;

    // Links, set by the template.
    Shop* m_Shop = nullptr;
    Vurezuvar* m_Vurezuvar = nullptr;
    engine::Handle<InfoBubble> m_InfoBubble;
    engine::Collider* m_Collider = nullptr;
    InGameShop* m_InGameShop = nullptr;
    Animated* m_Anim = nullptr;
    // The first-ever opening (its first line's term), plain and during an earthquake, and the line
    // while the guild entry waits.
    std::string m_IntroFirstEver, m_IntroFirstEverForEarthquake, m_IntroGuildEntry;
    // State.
    int m_RingTimer = 0;
    std::vector<std::string> m_OpeningLineAltStore;

    void OnHit(bool bopped);
    void Ring(bool bopping);
    void Close(bool hasBoughtAnyItem);
    void ReactToItemBought(const std::string& itemId);
    void OnEarthquakeStart();
    void OnEarthquakeStop();
    void RingStep();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override { RingStep(); }

private:
    engine::EventToken m_QuakeStartToken = 0, m_QuakeStopToken = 0;
};
