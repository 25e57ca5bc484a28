#include "shops/Smuggler.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "items/Inventory.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "save/SaveManager.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopWorld.hpp"
#include "stage/StageController.hpp"

namespace {
Smuggler* s_Current = nullptr;

bool OwnsUnlock(const Smuggler& smuggler, int k)
{
    const Inventory* inv = IShopWorld::Get().GetInventory();
    return inv && static_cast<size_t>(k) < smuggler.m_UnlockItems.size() &&
           inv->DoesPlayerHavePermItem(smuggler.m_UnlockItems[static_cast<size_t>(k)].m_ID);
}
} // namespace

void Smuggler::OnAwake() { s_Current = this; }
void Smuggler::OnDestroy()
{
    if (s_Current == this) s_Current = nullptr;
}
Smuggler* Smuggler::Current() { return s_Current; }

int Smuggler::GetFreeSkipItem() { return SaveManager::GetInt(FREE_SKIP, -1); }

bool Smuggler::WorldReached(int themeNumber) { return SaveManager::GetBitValue(kWorldsReachedKey, themeNumber); }

bool Smuggler::ShouldShowSmugglerInOverworld()
{
    for (int t = 1; t <= 5; ++t)
        if (WorldReached(t)) return true;
    return GetFreeSkipItem() >= 0;
}

int Smuggler::PipsForTheme(ThemeId theme) { return std::min(StageController::GetTierForTheme(theme) - 1, 2); }

void Smuggler::AddHealthForTheme(ThemeId theme)
{
    IHealthBarLink* link = HealthBarLink::Current();
    HealthBar* bar = link ? link->PlayerHealthBar() : nullptr;
    const int pips = PipsForTheme(theme);
    if (bar && pips > 0) bar->AddPermPips(pips, false, false);
}

std::optional<ThemeId> Smuggler::ThemeOfSkip(std::string_view id)
{
    for (size_t k = 0; k < kSkipIds.size(); ++k)
        if (kSkipIds[k] == id) return static_cast<ThemeId>(k + 1);
    return std::nullopt;
}

void Smuggler::Setup(InGameShop& shop)
{
    ShouldOfferFreeSkip = GetFreeSkipItem() >= 0;
    if (GetFreeSkipItem() == 0) AssignFreeSkipItem();
    CreateList(shop);
}

void Smuggler::AssignFreeSkipItem()
{
    std::vector<int> reached, unreached;
    for (int t = 1; t <= 5; ++t) {
        if (OwnsUnlock(*this, t - 1)) continue;
        (WorldReached(t) ? reached : unreached).push_back(t);
    }
    int theme = 0;
    if (!reached.empty()) {
        theme = reached[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(reached.size())))];
    } else if (!unreached.empty()) {
        theme = unreached.front();
        SaveManager::SetInt(FREE_SKIP, theme);
        SaveManager::SetBitValue(kWorldsReachedKey, theme, true);
        IShopWorld::Get().SaveNow();
        return;
    } else {
        theme = engine::Random::Range(1, 6);
    }
    // Saved at once: a quit before the next save would lose the granted skip.
    SaveManager::SetInt(FREE_SKIP, theme);
    IShopWorld::Get().SaveNow();
}

void Smuggler::CreateList(InGameShop& shop) const
{
    shop.m_ItemCatalogue.clear();
    if (!ShouldShowSmugglerInOverworld()) {
        if (!m_AllItems.empty()) shop.m_ItemCatalogue.push_back(m_AllItems.front());
        return;
    }
    const int free = GetFreeSkipItem();
    for (int t = 1; t <= 5; ++t) {
        const size_t k = static_cast<size_t>(t - 1);
        if (k >= m_UnlockItems.size() || k >= m_AllItems.size()) break;
        if (WorldReached(t)) shop.m_ItemCatalogue.push_back(OwnsUnlock(*this, t - 1) ? m_AllItems[k] : m_UnlockItems[k]);
        else if (ShouldOfferFreeSkip && free == t) shop.m_ItemCatalogue.push_back(m_UnlockItems[k]);
    }
}

void Smuggler::ClearFreeSkip()
{
    SaveManager::SetInt(FREE_SKIP, -1);
    IShopWorld::Get().SaveNow();
    ShouldOfferFreeSkip = false;
}

bool Smuggler::SkipToWorld(std::string_view id)
{
    const std::optional<ThemeId> theme = ThemeOfSkip(id);
    if (!theme) {
        engine::Log::Warning("smuggler: \"" + std::string(id) + "\" is no world skip; nothing starts");
        return false;
    }
    SackSequenceTriggered = true;
    engine::Log::Info("smuggler: skip to " + std::string(ThemeIdName(*theme)));
    const int free = GetFreeSkipItem();
    if (free > 0 && kSkipIds[static_cast<size_t>(free - 1)] == id) ClearFreeSkip();
    return true;
}

void Smuggler::OnUnlockBought(std::string_view unlockId)
{
    const int free = GetFreeSkipItem();
    if (free > 0 && static_cast<size_t>(free) <= m_UnlockItems.size() && m_UnlockItems[static_cast<size_t>(free - 1)].m_ID == unlockId)
        ClearFreeSkip();
}
