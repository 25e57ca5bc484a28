/*
 * Answers a hit on the bell with a ring and, if the info bubble is free, with a call for the
 * vendor or the opening of the shop. The ring runs on its own timer, which the fixed update counts
 * through RingStep. While enabled, the component also listens for earthquakes and swaps the shop's
 * opening lines, holding the former list in m_OpeningLineAltStore until the quake stops.
 */
#include "shops/ShopBell.hpp"

#include "foundation/anim/Animated.hpp"
#include "hub/EarthquakeManager.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopWorld.hpp"
#include "shops/Vurezuvar.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace {
constexpr std::string_view kEarthquakeOpening = "VUREZUVAR_INTRO_ALT_DURING_EARTHQUAKE";
} // namespace

void ShopBell::OnHit(bool bopped)
{
    InfoBubble* bubble = m_InfoBubble.Get();
    const bool minigame = InfoBubbleLinks::Get().minigameRunning();
    // A disabled bubble, an interaction under way or a running minigame blocks both the call and
    // the shop, but the bell at the end still rings.
    if (bubble && bubble->Enabled() && !bubble->m_InteractionActive && !minigame) {
        if (bopped) {
            if (m_Vurezuvar) m_Vurezuvar->Appear(false);
            bubble->SetEnabled(false);
        } else if (m_InGameShop) {
            if (!m_InGameShop->m_ShopkeeperDialogue.empty() && m_Vurezuvar && m_Vurezuvar->m_Anim)
                m_Vurezuvar->m_Anim->SwapAnimation("idle", true, 0);
            m_InGameShop->m_UI_DelayTtimer = kShopDelaySteps;
            m_InGameShop->Hit(false);
            bubble->m_InteractionActive = true;
            if (m_Vurezuvar) m_Vurezuvar->Appear(true);
            if (EarthquakeManager* quake = EarthquakeManager::Instance()) quake->RemoveVurezuvarInstance();
        }
    }
    Ring(bopped);
}

void ShopBell::Ring(bool /*bopping*/)
{
    if (m_RingTimer != 0) return;
    m_RingTimer = 1;
    if (m_Anim) m_Anim->PlayAnimation("ring", true);
    IShopWorld::Get().PlaySound("shop_bell", 0.7f);
}

void ShopBell::RingStep()
{
    // Zero is rest and stays zero. A ring sets 1, and the 29th step after it makes 30, which
    // exceeds kRingSteps and frees the bell again.
    if (m_RingTimer >= 1 && ++m_RingTimer > kRingSteps) m_RingTimer = 0;
}

void ShopBell::Close(bool hasBoughtAnyItem)
{
    if (m_Vurezuvar) m_Vurezuvar->CloseShop(hasBoughtAnyItem);
}

void ShopBell::ReactToItemBought(const std::string& itemId)
{
    if (!m_InGameShop) return;
    if (itemId == "KEY_RELIC") m_InGameShop->m_ReactAlt = {"VUREZUVAR_ITEM_BOUGHT_KEY_ALT_1", "VUREZUVAR_ITEM_BOUGHT_KEY_ALT_2"};
    else m_InGameShop->m_ReactAlt = {"VUREZUVAR_ITEM_BOUGHT_ALT_1", "VUREZUVAR_ITEM_BOUGHT_ALT_2"};
}

void ShopBell::OnEarthquakeStart()
{
    if (!m_InGameShop) return;
    // Must be saved before the overwrite below, since OnEarthquakeStop restores from this copy.
    m_OpeningLineAltStore = m_InGameShop->m_OpeningLineAlt;
    m_InGameShop->m_OpeningLineAlt = {std::string(kEarthquakeOpening)};
    m_InGameShop->m_FirstEverOpeningDialogue = m_IntroFirstEverForEarthquake;
}

void ShopBell::OnEarthquakeStop()
{
    if (!m_InGameShop) return;
    m_InGameShop->m_FirstEverOpeningDialogue = m_IntroFirstEver;
    m_InGameShop->m_OpeningLineAlt = m_OpeningLineAltStore;
}

void ShopBell::OnEnable()
{
    // The listeners capture a handle and look the bell up at each event, so they hold no raw
    // pointer to it.
    const engine::Handle<ShopBell> self(this);
    m_QuakeStartToken = EarthquakeManager::OnEarthquakeStartEvent().Add([self](EarthquakeManager::EARTHQUAKE_TYPE) {
        if (ShopBell* bell = self.Get()) bell->OnEarthquakeStart();
    });
    m_QuakeStopToken = EarthquakeManager::OnEarthquakeStopEvent().Add([self](EarthquakeManager::EARTHQUAKE_TYPE) {
        if (ShopBell* bell = self.Get()) bell->OnEarthquakeStop();
    });
}

void ShopBell::OnDisable()
{
    EarthquakeManager::OnEarthquakeStartEvent().Remove(m_QuakeStartToken);
    EarthquakeManager::OnEarthquakeStopEvent().Remove(m_QuakeStopToken);
    m_QuakeStartToken = m_QuakeStopToken = 0;
}
