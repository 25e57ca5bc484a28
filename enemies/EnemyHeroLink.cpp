/*
 * Lets enemy code ask about the hero without reading Player itself. Nearly all answers are read
 * from the Player passed in, with no copy kept, so a buff gained or lost shows at the next call.
 * The extra damage is the exception: it takes no hero and comes from the accessibility settings.
 */
#include "enemies/EnemyHeroLink.hpp"

#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/Enemy.hpp"
#include "player/hero/looks/BerserkerBuff.hpp"
#include "player/hero/Player.hpp"
#include "save/Accessibility.hpp"

namespace {
constexpr std::string_view kSlamAnimation = "slam";
constexpr int kBopDamage = 1;
constexpr int kSlamBopDamage = 2;
constexpr int kSuperSlamBopDamage = 3;
} // namespace

float EnemyHeroLink::DamageForEnemy(Player& hero) { return hero.DamageForEnemy(); }

void EnemyHeroLink::VazoviHitEffect(Player& hero, engine::SceneObject* target, Destructible* destructible, Enemy* enemy,
                                    bool enemyDied)
{
    hero.VazoviHitEffect(target, destructible, enemy, enemyDied);
}

void EnemyHeroLink::GetHurt(Player& hero, engine::SceneObject* source, int damageHalfPips)
{
    // The last two arguments are fixed, so enemy code chooses only the source and the amount,
    // counted in half pips.
    hero.GetHurt(source, damageHalfPips, false, nullptr);
}

bool EnemyHeroLink::WearsGildedMail(const Player& hero) const
{
    return hero.CurrentArmourType == Player::ArmourType::ARMOUR_GILDED_MAIL;
}

bool EnemyHeroLink::IsDeadAndPreventingBossDeath(const Player& hero) const { return hero.IsDeadAndPreventingBossDeath(); }

bool EnemyHeroLink::IsDead(const Player& hero) const { return hero.IsDead(); }

bool EnemyHeroLink::IsInSpecialSlam(const Player& hero) const { return hero.IsState(Player::SPECIAL_SLAM); }

int EnemyHeroLink::BopDamage(const Player& hero) const
{
    // The animation decides first and the upgrade only counts during a slam. Any other animation
    // gives 1 even with the super downthrust; the slam gives 2 without it and 3 with it. This
    // tests the animation's name, whereas IsInSpecialSlam tests the hero's state, so the two can
    // differ.
    if (hero.GetCurrentAnimation() != kSlamAnimation) return kBopDamage;
    return hero.SPECIAL_MOVE_SUPER_DOWNTHRUST ? kSuperSlamBopDamage : kSlamBopDamage;
}

float EnemyHeroLink::AccessibilityExtraDamage() const { return static_cast<float>(Accessibility::GetExtraDamage()); }

bool EnemyHeroLink::HasSuperKnockback(const Player& hero) const { return hero.BUFF_SUPER_KNOCKBACK; }
bool EnemyHeroLink::HasGlubbRepellent(const Player& hero) const { return hero.BUFF_GLUBB_REPELLENT; }
bool EnemyHeroLink::HasPopRock(const Player& hero) const { return hero.BUFF_POP_ROCK; }

bool EnemyHeroLink::BerserkerActive(const Player& hero) const
{
    // The component may be on the hero while the buff is not running, so its presence alone is not
    // enough.
    const BerserkerBuff* berserker = hero.GetObject().GetComponent<BerserkerBuff>();
    return berserker && berserker->IsActive();
}

bool EnemyHeroLink::HasLookingGlass(const Player& hero) const { return hero.BUFF_LOOKING_GLASS; }
