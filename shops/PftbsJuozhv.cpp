#include "shops/PftbsJuozhv.hpp"

#include "engine/core/Log.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "shops/FigureMenuLink.hpp"
#include "shops/InGameShop.hpp"

void PftbsJuozhv::SetInGameShopOptionList()
{
    InGameShop* shop = GetObject().GetComponent<InGameShop>();
    if (!shop) {
        engine::Log::Error("figure vendor: " + GetObject().Name() + " has no vendor to fill");
        return;
    }
    shop->m_ItemCatalogue.clear();
    const bool withCompanion = PlayerFamiliarManager::GetCurrentAmiibo() != Familiar::FamiliarType::None;
    const size_t count = std::min(m_AllPossibleItems.size(), withCompanion ? size_t{3} : size_t{2});
    for (size_t i = 0; i < count; ++i) shop->m_ItemCatalogue.push_back(m_AllPossibleItems[i]);
}

void PftbsJuozhv::ReOpenShopWithoutIntro()
{
    InGameShop* shop = GetObject().GetComponent<InGameShop>();
    if (!shop) return;
    SetInGameShopOptionList();
    shop->m_ShopkeeperDialogue.clear();
    shop->Hit();
    // A further hit must not open it again meanwhile.
    shop->m_HitTimer = kReopenHitTimer;
}

bool PftbsJuozhv::HasAnyFriendToSummon()
{
    const auto& unlocked = FigureMenuLink::Get().isUnlocked;
    for (std::string_view id : FigureMenuLink::kFairyIds) {
        if (unlocked(id)) return true;
    }
    return false;
}

void PftbsJuozhv::StartScan() { FigureMenuLink::Get().startScan(); }
