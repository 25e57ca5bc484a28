/*
 * Declares the link layer that answers for the armours by overriding armour methods inherited
 * through EnemyGearLink, keeps no data of its own, and leaves whatever it does not override to
 * that base.
 */
#pragma once
// The hero's questions the armours answer, over the enemies' answers.
#include "enemies/EnemyGearLink.hpp"

class ArmourGearLink : public EnemyGearLink {
public:
    // The const methods must not build components, so they look up what exists; those taking a
    // mutable hero may add one.
    bool RingReady(const Player& hero, Ring ring) const override;
    void RingOnHit(Player& hero, Ring ring) override;
    bool IsPreventingDamage(const Player& hero) const override;
    void ChanceSuitTreasureSparkles(Player& hero, bool on) override;
    bool ArmadilloForcesHurt(const Player& hero) const override;
    void ArmadilloRegisterHurt(Player& hero, engine::SceneObject* go, int damage, bool electrocuted, IDamageSource* source) override;
    void StartArmadilloRoll(Player& hero) override;
    void TurnArmadilloRoll(Player& hero, int direction) override;
    void StopArmadilloRoll(Player& hero) override;
    float ArmadilloGroundVelocity(const Player& hero) const override;
    float ArmadilloAccelerationMultiplier(const Player& hero) const override;
    bool ArmadilloRollsDown(const Player& hero) const override;
    void ArmadilloJump(Player& hero) override;
    void ArmadilloAnimationStep(Player& hero) override;
    // These four take no hero: the roulette is looked up on the stage's current hero at each call.
    bool ArmourRouletteSpinning() const override;
    bool RouletteShowsOtherArmour() const override;
    void StopArmourRoulette() override;
    void StopArmourRouletteSound() override;
    void DoGildedMailHit(Player& hero, int damage) override;
};
