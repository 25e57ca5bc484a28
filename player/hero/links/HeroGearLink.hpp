#pragma once
// What the hero's steps and handlers ask of systems built after it: the in-game
// canvas, the glide cloud, the owl, the move-master challenges, water projectiles, sand blocks and
// screw platforms and electrified water. Each answer here is the neutral one ("nothing there"); the
// folders that build them install their own. The relic slot is the heads-up display's
// (HeroHudLink.hpp), the relics themselves are HeroRelicLink.hpp's.
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/Math.hpp"

namespace engine {
class SceneObject;
}
class Player;
class IDamageSource;

// An enemy as the hero's contacts read it (the enemy framework answers for its enemies).
class IContactEnemy {
public:
    virtual ~IContactEnemy() = default;
    // False while harmless, frozen or just spawned: no contact harm, through its damage objects too.
    virtual bool ShouldDealDamageToPlayer() const = 0;
    // Half pips a touch of its body deals.
    virtual int DamageDealtToPlayer() const = 0;
    virtual bool IsZirovemareStrong() const { return false; }
    // True when the hero bounced off its head instead (walkers and the mushroom boss).
    virtual bool TestForPlayerBounceWithoutBopCollider(Player& /*hero*/) { return false; }
};

class IHeroGearLink {
public:
    virtual ~IHeroGearLink() = default;

    // In-game canvas.
    virtual void FlashGemCounter(engine::Color /*colour*/, int /*solidSteps*/, int /*flashSteps*/, int /*frequency*/) {}

    // A trail from the hero to the gem counter; arrived runs when it lands (at once here).
    virtual void SendGemTrail(Player& /*hero*/, std::function<void()> arrived)
    {
        if (arrived) arrived();
    }

    // Rings that swallow one hit of their kind.
    enum class Ring { FIRE, LIGHTNING, BOMB, ICE, WIND };
    virtual bool RingReady(const Player& /*hero*/, Ring /*ring*/) const { return false; }
    virtual void RingOnHit(Player& /*hero*/, Ring /*ring*/) {}

    // The bubble the bubble frog leaves behind: it rises with the hero's velocity, or pops at once.
    virtual void ReleaseBubble(engine::SceneObject& bubble, engine::Vec2 velocity, bool popAtOnce);

    // The coffer the hero rides in: out after its first steps, bouncing off a hazard, and getting
    // out (on the next frame when asked; jumpStrength > 0 jumps him out).
    virtual bool CofferCanJumpOut(const Player& /*hero*/) const { return false; }
    virtual bool CofferIsBouncing(const Player& /*hero*/) const { return false; }
    // While it bounces the camera may not rise above this height (none when it may).
    virtual std::optional<float> CofferCameraCeiling(const Player& /*hero*/) const { return std::nullopt; }
    virtual void CofferSetPlayerOutside(Player& /*hero*/, bool /*waitForNextFrame*/, bool /*fromTransition*/,
                                        float /*jumpStrength*/)
    {
    }

    // The enemy an object is (none here), and boss projectiles that touch for one half pip.
    virtual IContactEnemy* ContactEnemy(engine::SceneObject& /*object*/) const { return nullptr; }
    virtual bool IsLightBossProjectile(const engine::SceneObject& /*object*/) const { return false; }

    // Landing choices at the start of a stage.
    virtual bool OwlDrillSceneStartsHere() const { return false; }
    virtual bool ArmourRouletteSpinning() const { return false; }
    // The random armour roulette shows an armour other than the one worn.
    virtual bool RouletteShowsOtherArmour() const { return false; }
    virtual void StopArmourRoulette() {}
    virtual void StopArmourRouletteSound() {}
    virtual bool MoleThiefStage() const { return false; }
    // The explorer stands in the level landed in: the camera looks a little lower.
    virtual bool CurrentLevelHasSpelunker() const { return false; }
    // A portal end's halfway point lies within radius of the point (landing dust is masked there).
    virtual bool PortalHalfwayNear(engine::Vec2 point, float radius) const;

    // The gilded mail: while it is still taking the last hit's pips no hit lands; a hit it takes
    // (damage in half pips) breaks it and starts the bar's pip loss, whose end gives the invincibility.
    virtual bool IsPreventingDamage(const Player& /*hero*/) const { return false; }
    virtual void DoGildedMailHit(Player& /*hero*/, int /*damage*/) {}
    // The snow-globe sequence keeps the hero: his death there ends its waves early instead of
    // starting the death sequence, and drops no death bags; the sequence revives him at its end.
    virtual bool IsPreventingHeroDeath() const { return false; }
    virtual void OnHeroDeathPrevented() {}
    // The first landing of a stage whose tower of dusk falls: the tower starts and gives the hero
    // control back itself (true), else play begins at once.
    virtual bool StartFallingTowerOfDusk() { return false; }
    // A spore enemy's hits do not break the mail nor cost follow items.
    virtual bool IsSporeEnemy(const engine::SceneObject& /*object*/) const { return false; }

    // The chance suit sparkles on while the hero rummages for a treasure, and stops when he has it.
    virtual void ChanceSuitTreasureSparkles(Player& /*hero*/, bool /*on*/) {}

    // The armadillo roll keeps an enemy's hit for later unless it must hurt now.
    virtual bool IsEnemy(const engine::SceneObject& /*object*/) const { return false; }
    virtual bool ArmadilloForcesHurt(const Player& /*hero*/) const { return false; }
    // The source, when the hit has one, hears of the hurt once it lands.
    virtual void ArmadilloRegisterHurt(Player& /*hero*/, engine::SceneObject* /*go*/, int /*damage*/, bool /*electrocuted*/,
                                       IDamageSource* /*source*/) {}

    // The ghost cast: a relic press while its ghost moves asks for the teleport, and the hero's
    // resets (general, hurt, camera pan, boss death, stage change) interrupt a cast that is out.
    virtual bool GhostCastMoving(const Player& /*hero*/) const { return false; }
    // The ghost-cast relic is enabled and its ghost is out.
    virtual bool GhostCastOut(const Player& /*hero*/) const { return false; }
    virtual void GhostCastTeleportPressed(Player& /*hero*/) {}
    virtual void InterruptGhostCast(Player& /*hero*/) {}
    // The fishing rod: a relic press pulls in a rod that can be pulled in; a general reset without
    // the idle pose during the cast interrupts it, and a stage change takes it and its catch away.
    virtual bool FishingRodCanRetract(const Player& /*hero*/) const { return false; }
    virtual void FishingRodRetractInput(Player& /*hero*/) {}
    virtual void InterruptFishingRod(Player& /*hero*/) {}
    virtual void DestroyFishingRodAndObjectsImmediate(Player& /*hero*/) {}

    // The hero's mobile gear blows up at once (a general reset that asks for it, a camera pan).
    virtual void DestroyMobileGear(Player& /*hero*/) {}

    // A relic pickup given to the hero (the developer's flight mode).
    virtual void GiveRelicPickup(Player& /*hero*/, std::string_view /*itemId*/) {}

    // The armadillo roll (the wacky mobility armour's air jump starts one): started, turned to a
    // Player::DIRECTION, stopped.
    virtual void StartArmadilloRoll(Player& /*hero*/) {}
    virtual void TurnArmadilloRoll(Player& /*hero*/, int /*direction*/) {}
    virtual void StopArmadilloRoll(Player& /*hero*/) {}
    // What the hero's own steps read of a running roll: the ground speed his running approaches, the
    // acceleration multiplier (a bounce off an enemy steers harder), whether it rolls downward (the
    // shovel point and the dig's direction), its jump and its animation.
    virtual float ArmadilloGroundVelocity(const Player& /*hero*/) const { return 0.0f; }
    virtual float ArmadilloAccelerationMultiplier(const Player& /*hero*/) const { return 1.0f; }
    virtual bool ArmadilloRollsDown(const Player& /*hero*/) const { return true; }
    virtual void ArmadilloJump(Player& /*hero*/) {}
    virtual void ArmadilloAnimationStep(Player& /*hero*/) {}
    // The in-game canvas's new-item box is up: the action button does nothing meanwhile.
    virtual bool NewItemBoxShown() const { return false; }
    // The hive boss's net holds the hero: action presses mash against it.
    virtual bool HeroCaughtInNet(const Player& /*hero*/) const { return false; }
    virtual void MashNet(Player& /*hero*/) {}


    // The owl next to the hero.
    virtual bool CanPetOwl(const Player& /*hero*/) const { return false; }
    virtual void StartOwlPetting(Player& /*hero*/) {}
    // The pet animation ended (the input lock is already released).
    virtual void EndOwlPetting(Player& /*hero*/) {}

    // Move-master challenges (ONE_EIGHTY_SLASH, WHIP): a streak's length.
    virtual void ReportChallengeValue(std::string_view /*challenge*/, int /*value*/) {}

    // Ground that bops the hero when it lands on it (sand blocks, screw platforms).
    virtual bool BopsOnLanding(const engine::SceneObject& /*ground*/) const { return false; }
    virtual void StrikeAsDownthrust(Player& /*hero*/, engine::SceneObject& /*ground*/) {}

    // Water at a world point that electrocutes.
    virtual bool WaterElectrocutesAt(engine::Vec2 /*point*/) const { return false; }

    // The hero has just lost health: the genie curse may bring the chaser's drill in.
    virtual void CheckAppearanceDueToGenieCurse() {}

    // The combo cuirass: the hero dug dirt (in the super downthrust's slam, or any other dig), lost
    // health, or began to play after arriving in a stage.
    virtual void ComboDirtDig(Player& /*hero*/, bool /*superDownthrust*/) {}
    virtual void ComboHurt(Player& /*hero*/) {}
    // The hero's familiars share his hurt and his healing.
    virtual void FamiliarsHurt(Player& /*hero*/) {}
    virtual void FamiliarsHealed(Player& /*hero*/, bool /*isFullHeal*/) {}
    // The figure companions laugh (chance in percent), as when the hero has shrunk.
    virtual void FigureCompanionsLaugh(Player& /*hero*/, float /*chance*/) {}
    virtual void StartComboCounter(Player& /*hero*/) {}
    // The final guard's keep-one-item picker in the death sequence: true when it opened; while it
    // is open the sequence waits.
    virtual bool OpenFinalGuardPicker(Player& /*hero*/) { return false; }
    virtual bool FinalGuardPickerOpen() const { return false; }
};

namespace HeroGearLink {
// The installed link, or the neutral one.
IHeroGearLink& Current();
// nullptr puts the neutral link back.
void Install(IHeroGearLink* link);
bool IsInstalled();
} // namespace HeroGearLink
