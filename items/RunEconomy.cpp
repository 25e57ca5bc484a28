/*
 * Applies gold, gem and health changes to the stage controller's shared values, and carries on
 * when the items canvas, the health bar or the sound service is absent.
 */
#include "items/RunEconomy.hpp"

#include <algorithm>

#include "engine/core/Templates.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/ItemsLinks.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace RunEconomy {

void UpdateGoldInRun(int amount)
{
    StageController::GoldInRun = std::max(0, StageController::GoldInRun + amount);
    // Counts only gains, so losses never shrink this total: with 5 gold, an amount of -8 leaves 0
    // gold and the total as it was.
    if (amount > 0) StageController::TotalGemsCollectedInRun += amount;
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateGoldCounter(false);
}

void UpdateBankedGems(int amount, bool updateCounter, bool save)
{
    StageController::totalGold += amount;
    SaveManager::SetInt(kTotalGoldKey, StageController::totalGold);
    if (updateCounter) {
        if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateTotalGoldCounter();
    }
    if (save) SaveManager::Save();
}

void HealHero(Player* /*hero*/, int halfPips)
{
    int health = StageController::Health() + halfPips;
    IHealthBarLink* link = HealthBarLink::Current();
    // With health 5 and a maximum of 6, healing 4 stores 6; with no link or no bar the sum is
    // stored uncapped.
    if (const HealthBar* bar = link ? link->PlayerHealthBar() : nullptr) health = std::min(health, bar->GetMaxHealth());
    StageController::SetHealth(health);
}

bool IsDead(const Player* hero) { return hero && hero->m_WillDie; }

SoundManager* SoundService()
{
    // An existing service wins; GetInstance is reached only when its template is there, otherwise
    // callers get null and must check.
    if (SoundManager* sound = SoundManager::Instance()) return sound;
    return engine::Templates::Has(SoundManager::kTemplateName) ? SoundManager::GetInstance() : nullptr;
}

} // namespace RunEconomy
