/*
 * Runs the screwdriver's descent one fixed step at a time: sounds at set ticks, sparkles on even
 * stage ticks, and a hand-over that destroys the object. InstallLink fills the hook that puts this
 * component on the body it is given.
 */
#include "story/questline/DroppedMagicScrewdriver.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

void DroppedMagicScrewdriver::InstallLink()
{
    PickupStoryLinks::Get().dressDroppedScrewdriver = [](engine::SceneObject& dropped) { dropped.AddComponent<DroppedMagicScrewdriver>(); };
}

void DroppedMagicScrewdriver::OnFixedUpdate()
{
    if (m_Timer == 0) SoundManager::Play("player_air_swoosh", 0.7f);
    if (m_Timer == 4) SoundManager::Play("player_follow_glass_key_break", 0.7f);
    const engine::Vec3 at = GetObject().Position();
    if (const StageController* stage = StageController::Instance(); stage && stage->m_Timer % 2 == 0) {
        // Cosmetic: the sparkles draw from the system's generator, never the run's.
        engine::SystemRandom& random = Utilities::SystemRandom();
        const float angle = static_cast<float>(random.NextDouble()) * 6.2831853f;
        // The square root spreads the sparkles evenly over the disc: a draw of 0.25 gives radius
        // 4, so a quarter of them land in the inner quarter of its area.
        const float r = std::sqrt(static_cast<float>(random.NextDouble())) * kSparkleRadius;
        ObjectPool::CreateIfPooled("screwdriver particle", random.Next(kSparkleVariants),
                                   at + engine::Vec3{std::cos(angle) * r, std::sin(angle) * r, 0.0f});
    }
    // Without a hero nothing is handed over and the test runs again next tick. A missing item
    // still removes the object, so its error is logged once.
    if (Player* hero = StageController::CurrentHero(); hero && at.y < hero->GetObject().Position().y + kHandOverAboveHero) {
        if (const UpgradeItem* item = Inventory::Player1Inventory ? Inventory::FindItemByID(kRelic) : nullptr) {
            Inventory::CreateAndGiveRelicPickup(*hero, *item, true, true, at, false, false, true, false, false);
        } else {
            engine::Log::Error(std::string("dropped screwdriver: no item \"") + kRelic + "\" to give; removed");
        }
        engine::Destroy(&GetObject());
        return;
    }
    ++m_Timer;
}
