#pragma once
// The hero's gear link: the enemies' contact answers and the armours' stay, relics are handed over
// here. A higher folder derives from it to answer what only it knows.
#include <optional>
#include <string_view>

#include "items/armour/ArmourGearLink.hpp"

class GearHeroLink : public ArmourGearLink {
public:
    bool IsLightBossProjectile(const engine::SceneObject& object) const override;
    // The stage the mole thief robs the hero in: his first landing there plays its own animation.
    bool MoleThiefStage() const override;
    bool HeroCaughtInNet(const Player& hero) const override;
    void MashNet(Player& hero) override;
    void GiveRelicPickup(Player& hero, std::string_view itemId) override;
    void ComboDirtDig(Player& hero, bool superDownthrust) override;
    void ComboHurt(Player& hero) override;
    void FamiliarsHurt(Player& hero) override;
    void FamiliarsHealed(Player& hero, bool isFullHeal) override;
    void FigureCompanionsLaugh(Player& hero, float chance) override;
    void StartComboCounter(Player& hero) override;
    bool OpenFinalGuardPicker(Player& hero) override;
    bool FinalGuardPickerOpen() const override;
    bool GhostCastMoving(const Player& hero) const override;
    bool GhostCastOut(const Player& hero) const override;
    void GhostCastTeleportPressed(Player& hero) override;
    bool FishingRodCanRetract(const Player& hero) const override;
    void FishingRodRetractInput(Player& hero) override;
    void InterruptFishingRod(Player& hero) override;
    void DestroyFishingRodAndObjectsImmediate(Player& hero) override;
    void DestroyMobileGear(Player& hero) override;
    void InterruptGhostCast(Player& hero) override;
    bool CofferCanJumpOut(const Player& hero) const override;
    bool CofferIsBouncing(const Player& hero) const override;
    std::optional<float> CofferCameraCeiling(const Player& hero) const override;
    void CofferSetPlayerOutside(Player& hero, bool waitForNextFrame, bool fromTransition, float jumpStrength) override;
    // The bubble frog's empty bubble drifts up from the hero's velocity, or pops at once.
    void ReleaseBubble(engine::SceneObject& bubble, engine::Vec2 velocity, bool popAtOnce) override;
};

namespace GearInstall {
// The link installed when nothing above replaces it.
GearHeroLink& HeroLink();
} // namespace GearInstall
