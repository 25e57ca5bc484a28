/*
 * Passes gold, gem and healing changes on to the stage controller or the session, then asks the
 * current items canvas, where there is one, to redraw the matching counter. It keeps no state of
 * its own, so pickups can call it in any order.
 */
#include "items/money/RunEconomy.hpp"

#include <algorithm>

#include "engine/core/Templates.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/ItemsLinks.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace RunEconomy {

void UpdateGoldInRun(int amount)
{
    StageController::UpdateGoldInRun(amount);
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateGoldCounter(false);
}

void UpdateBankedGems(int amount, bool updateCounter, bool save)
{
    // The session keeps the bank; the counter is redrawn through the items' canvas.
    GameSessionController::UpdateBankedGems(amount, false, save);
    if (updateCounter) {
        if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateTotalGoldCounter();
    }
}

void HealHero(Player* /*hero*/, int halfPips)
{
    // With health 5, a heal of 4 and a bar maximum of 6, the sum 9 is cut to 6. Without a bar the
    // plain sum is stored.
    int health = StageController::Health() + halfPips;
    IHealthBarLink* link = HealthBarLink::Current();
    if (const HealthBar* bar = link ? link->PlayerHealthBar() : nullptr) health = std::min(health, bar->GetMaxHealth());
    StageController::SetHealth(health);
}

bool IsDead(const Player* hero) { return hero && hero->m_WillDie; }

SoundManager* SoundService()
{
    if (SoundManager* sound = SoundManager::Instance()) return sound;
    return engine::Templates::Has(SoundManager::kTemplateName) ? SoundManager::GetInstance() : nullptr;
}

} // namespace RunEconomy
