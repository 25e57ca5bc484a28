/*
 * Forwards the hero's armour questions and orders to the components and static functions that hold
 * the armour state; the link itself keeps none. Calls that only ask or adjust go through Find and
 * give a neutral answer or do nothing when the hero has no such component. Calls that need the
 * component, such as starting a roll, recording a roll's hurt or showing sparkles, go through Of,
 * which builds it on first use. The roulette calls are handed no hero, so they work on the stage's
 * current one.
 */
#include "items/armour/ArmourGearLink.hpp"

#include "items/armour/ChanceSuitEffects.hpp"
#include "items/armour/PlayerArmadillo.hpp"
#include "items/armour/PlayerGildedMail.hpp"
#include "items/armour/RandomArmourRoulette.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "items/armour/RingEffects.hpp"

namespace {
// Translates the link's ring names into the effects' own enum. A value outside the five cases
// drops out of the switch and becomes NONE.
RingEffects::TYPE RingType(IHeroGearLink::Ring ring)
{
    switch (ring) {
    case IHeroGearLink::Ring::FIRE: return RingEffects::TYPE::FIRE;
    case IHeroGearLink::Ring::LIGHTNING: return RingEffects::TYPE::LIT;
    case IHeroGearLink::Ring::BOMB: return RingEffects::TYPE::BOMB;
    case IHeroGearLink::Ring::ICE: return RingEffects::TYPE::ICE;
    case IHeroGearLink::Ring::WIND: return RingEffects::TYPE::WIND;
    }
    return RingEffects::TYPE::NONE;
}
} // namespace

bool ArmourGearLink::RingReady(const Player& hero, Ring ring) const
{
    // A hero without effects for this ring counts as not ready.
    const RingEffects* effects = RingEffects::Of(hero, RingType(ring));
    return effects && effects->IsReady();
}

void ArmourGearLink::RingOnHit(Player& hero, Ring ring)
{
    if (RingEffects* effects = RingEffects::Of(hero, RingType(ring))) effects->OnHit();
}

bool ArmourGearLink::IsPreventingDamage(const Player& /*hero*/) const { return PlayerGildedMail::IsPreventingDamage(); }

void ArmourGearLink::DoGildedMailHit(Player& hero, int damage) { PlayerGildedMail::DoGildedMailHit(hero, damage); }

namespace {
// Null covers two cases, no current hero and a hero without a roulette, so callers need just one
// check.
RandomArmourRoulette* HeroRoulette()
{
    const Player* hero = StageController::CurrentHero();
    return hero ? RandomArmourRoulette::Find(*hero) : nullptr;
}
} // namespace

bool ArmourGearLink::ArmourRouletteSpinning() const
{
    const RandomArmourRoulette* roulette = HeroRoulette();
    return roulette && roulette->IsActive();
}

bool ArmourGearLink::RouletteShowsOtherArmour() const
{
    // The pointer is passed on unchecked, so the called function is the one that meets the null
    // case.
    return RandomArmourRoulette::IsPlayerDisplayedArmourDifferentFromPlayerWornArmour(HeroRoulette());
}

void ArmourGearLink::StopArmourRoulette()
{
    if (RandomArmourRoulette* roulette = HeroRoulette()) roulette->StopRoulette();
}

void ArmourGearLink::StopArmourRouletteSound()
{
    if (RandomArmourRoulette* roulette = HeroRoulette()) roulette->StopRouletteSound();
}

void ArmourGearLink::ChanceSuitTreasureSparkles(Player& hero, bool on)
{
    ChanceSuitEffects& effects = ChanceSuitEffects::Of(hero);
    if (on) {
        // The -1 asks for sparkles without an end, and the override lets this call replace
        // constant sparkles already running.
        effects.StartEffects(-1, true);
    } else {
        effects.StopEffects();
    }
}

bool ArmourGearLink::ArmadilloForcesHurt(const Player& hero) const
{
    const PlayerArmadillo* roll = PlayerArmadillo::Find(hero);
    return roll && roll->ForceGetHurt();
}

void ArmourGearLink::ArmadilloRegisterHurt(Player& hero, engine::SceneObject* go, int damage, bool electrocuted, IDamageSource* source)
{
    // Nothing is hurt here: the hit is stored, and the roll's next fixed step decides whether it
    // still counts.
    PlayerArmadillo::Of(hero).RegisterHurt(go, damage, electrocuted, source);
}

// Enabling is what starts a roll: OnEnable then resets its timers, speed and direction.
void ArmourGearLink::StartArmadilloRoll(Player& hero) { PlayerArmadillo::Of(hero).SetEnabled(true); }

void ArmourGearLink::TurnArmadilloRoll(Player& hero, int direction)
{
    PlayerArmadillo* roll = PlayerArmadillo::Find(hero);
    if (!roll) return;
    // The direction arrives as a plain int holding a Player::DIRECTION; values other than LEFT and
    // RIGHT all turn the roll down.
    switch (static_cast<Player::DIRECTION>(direction)) {
    case Player::DIRECTION::LEFT: roll->OnSidewayDirection(PlayerArmadillo::DIRECTION::LEFT); break;
    case Player::DIRECTION::RIGHT: roll->OnSidewayDirection(PlayerArmadillo::DIRECTION::RIGHT); break;
    default: roll->OnDirectionDown(); break;
    }
}

void ArmourGearLink::StopArmadilloRoll(Player& hero)
{
    if (PlayerArmadillo* roll = PlayerArmadillo::Find(hero)) roll->SetEnabled(false);
}

float ArmourGearLink::ArmadilloGroundVelocity(const Player& hero) const
{
    const PlayerArmadillo* roll = PlayerArmadillo::Find(hero);
    // Without a roll component the answer is the undecayed speed, not zero.
    return roll ? roll->GroundVelocity() : PlayerArmadillo::kFullGroundVelocity;
}

float ArmourGearLink::ArmadilloAccelerationMultiplier(const Player& hero) const
{
    const PlayerArmadillo* roll = PlayerArmadillo::Find(hero);
    return roll ? roll->AccelerationMultiplier() : 1.0f;
}

bool ArmourGearLink::ArmadilloRollsDown(const Player& hero) const
{
    const PlayerArmadillo* roll = PlayerArmadillo::Find(hero);
    // No component counts as rolling down, the same direction a fresh roll starts with.
    return !roll || roll->Direction() == PlayerArmadillo::DIRECTION::DOWN;
}

void ArmourGearLink::ArmadilloJump(Player& hero)
{
    if (PlayerArmadillo* roll = PlayerArmadillo::Find(hero)) roll->OnJump();
}

void ArmourGearLink::ArmadilloAnimationStep(Player& hero)
{
    if (PlayerArmadillo* roll = PlayerArmadillo::Find(hero)) roll->AnimationStep();
}
