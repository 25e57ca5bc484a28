/*
 * Carries out a hit on the gilded mail: the broken form is worn, the health bar takes its pips,
 * and a callback handed to the bar then grants invincibility and the food reactions. No state is
 * kept here; the inventory and the bar are looked up when needed, and each step copes with their
 * absence.
 */
#include "items/armour/PlayerGildedMail.hpp"

#include <string>

#include "foundation/anim/Animated.hpp"
#include "items/Inventory.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/Player.hpp"

namespace {
HealthBar* GildedMailBar()
{
    IHealthBarLink* link = HealthBarLink::Current();
    return link ? link->PlayerHealthBar() : nullptr;
}
} // namespace

bool PlayerGildedMail::UseFullEffects(const Player& hero)
{
    return !hero.IsState(Player::INSIDE_CELL) && !HeroGearLink::Current().HeroCaughtInNet(hero);
}

bool PlayerGildedMail::IsPreventingDamage()
{
    const HealthBar* bar = GildedMailBar();
    return bar && bar->GildedMailLosePipsIsRunning();
}

void PlayerGildedMail::BreakWithoutPipLoss()
{
    if (Inventory* inventory = Inventory::Player1Inventory) {
        if (const UpgradeItem* broken = inventory->GetItemByID(Inventory::kGildedMailOff)) inventory->WearArmour(broken, true, false);
    }
}

void PlayerGildedMail::DoGildedMailHit(Player& hero, int damage)
{
    // The mail breaks before the bar is looked up, so it breaks even without a bar; then no pips
    // are taken and the callback never runs.
    BreakWithoutPipLoss();
    HealthBar* bar = GildedMailBar();
    if (!bar) return;
    // Decided at the moment of the hit; the callback uses this value even if the hero has since
    // left the cell or net.
    const bool full = UseFullEffects(hero);
    // The hero may be gone by the time the bar has taken its pips.
    engine::Handle<Player> heroHandle = &hero;
    bar->GildedMailLosePips(
        [heroHandle, full, damage] {
            if (Player* h = heroHandle.Get(); h && full) h->SetInvincible(kInvincibleSteps, true);
            // Looked up again, since the bar is not captured. A hit of zero damage still grants
            // the invincibility above but brings no food reaction.
            HealthBar* b = GildedMailBar();
            if (!b || damage <= 0) return;
            b->TryFailTortileTrifle();
            if (full) b->TrySpawnBorschtPotion(damage, true);
        },
        full);
}

void PlayerGildedMail::DoShatterEffects(Player& hero)
{
    if (!UseFullEffects(hero)) return;
    engine::SceneObject* shatter = hero.GetObject().FindChild(kShatterObject);
    if (!shatter) return;
    shatter->SetActive(true);
    const std::string name = hero.m_IsSmall ? std::string(kShatterAnimation) + " tiny" : std::string(kShatterAnimation);
    Animated* front = shatter->ChildCount() > 0 ? shatter->Child(0)->GetComponent<Animated>() : nullptr;
    Animated* back = shatter->ChildCount() > 1 ? shatter->Child(1)->GetComponent<Animated>() : nullptr;
    if (front) front->PlayAnimation(name, true);
    if (back) {
        engine::Handle<engine::SceneObject> shatterHandle = shatter;
        // Child order matters: the end of the second child's animation hides the whole shatter.
        // The delegate must use the same name as the animation played, including the " tiny"
        // ending.
        back->SetEndOfAnimDelegate(name, [shatterHandle] {
            if (engine::SceneObject* s = shatterHandle.Get()) s->SetActive(false);
        });
        back->PlayAnimation(name, true);
    }
}
