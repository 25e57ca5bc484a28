/*
 * Puts the relic classes behind the one interface the hero calls, so code including this header
 * does not pull them in from here. The class has no fields: its answers rest on the inventory, the
 * run state and the relic objects. Const methods only ask; the others change magic, or make, set
 * up or start something.
 */
#pragma once
// Gear's answers to the hero's relic use: the slot's relic and its magic come from the inventory;
// the relic objects are made here. Relic objects not built yet answer none and the hero refuses
// that relic without paying.
#include "player/hero/links/HeroRelicLink.hpp"

class GearHeroRelics : public IHeroRelics {
public:
    std::string RelicId(const Player& hero) const override;
    int RelicMagicTotal(const Player& hero) const override;
    int Magic(const Player& hero) const override;
    void ChangeMagic(Player& hero, int difference) override;
    bool InfiniteMagic(const Player& hero) const override;
    bool LastRelicUsesGenieMagic(const Player& hero) const override;
    // Null from a method that returns an object means nothing was made, so the caller must check
    // before using it.
    engine::SceneObject* SpawnTrowel(Player& hero, bool right) override;
    engine::SceneObject* CreateDarkMagicHoop(Player& hero) override;
    engine::SceneObject* SpawnFultonDevice(Player& hero, bool right, engine::Vec2 offset) override;
    bool StartGhostCast(Player& hero) override;
    bool CanStartFishingRod(const Player& hero) const override;
    bool StartFishingRod(Player& hero) override;
    bool GhostCastOut(const Player& hero) const override;
    bool GhostCastMoving(const Player& hero) const override;
    bool GhostCastSucceeded(const Player& hero) const override;
    // A parameter named at is a finished position, while an offset is added to the hero's own
    // position.
    engine::SceneObject* SpawnBKFireball(Player& hero, engine::Vec2 at, bool right) override;
    engine::SceneObject* SpawnFireRod(Player& hero, bool genie, bool right, engine::Vec2 offset, int number) override;
    engine::SceneObject* SpawnIceSpell(Player& hero, bool right, engine::Vec2 offset, int number, bool doubled) override;
    engine::SceneObject* SpawnWindRod(Player& hero, bool right, engine::Vec2 offset, int number) override;
    engine::SceneObject* SpawnFlareRazerWave(Player& hero, engine::Vec2 at, bool right) override;
    int NumActiveDropSparks() const override;
    engine::SceneObject* SpawnDropSpark(Player& hero, engine::Vec3 local, bool travelRight) override;
    engine::SceneObject* SpawnEarthRod(Player& hero, bool right, engine::Vec2 offset) override;
    engine::SceneObject* SpawnReverseAxe(Player& hero, engine::Vec2 at, bool right) override;
    // The rock, like the gear, coffer and screwdriver below, is made by the caller; false means it
    // lacks what the setup needs and was left as it came.
    bool InitPetRock(Player& hero, engine::SceneObject& rock) override;
    bool StartBlitzsharpner(Player& hero) override;
    bool BlitzsharpnerActive(const Player& hero) const override;
    bool InitMobileGear(Player& hero, engine::SceneObject& gear, bool right) override;
    bool SetPlayerInsideCoffer(Player& hero, engine::SceneObject& coffer) override;
    bool InitMagicScrewdriver(Player& hero, engine::SceneObject& screwdriver, bool right) override;
};
