#pragma once
// What the hero's relic use asks of the relics themselves: the relic in the slot and its magic, and
// one call per relic object the hero starts. Gear fills it in. The neutral answers have no relic and
// make nothing, so a relic whose object is not there is refused and costs nothing.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"

namespace engine {
class SceneObject;
}
class Player;

class IHeroRelics {
public:
    virtual ~IHeroRelics() = default;

    // The relic in the hero's slot ("" for none), what a full charge of it holds, and the magic left.
    virtual std::string RelicId(const Player& /*hero*/) const { return {}; }
    virtual int RelicMagicTotal(const Player& /*hero*/) const { return 0; }
    virtual int Magic(const Player& /*hero*/) const { return 0; }
    virtual void ChangeMagic(Player& /*hero*/, int /*difference*/) {}
    // The current level is an infinite magic zone, or the stage's well gives infinite magic.
    virtual bool InfiniteMagic(const Player& /*hero*/) const { return false; }
    // The first of the last picked-up relics runs on genie magic (the slot then spins its roulette).
    virtual bool LastRelicUsesGenieMagic(const Player& /*hero*/) const { return false; }

    // The relic objects gear makes itself, offsets already turned to the facing; each answers what
    // it made, or none.
    virtual engine::SceneObject* SpawnFireRod(Player& /*hero*/, bool /*genie*/, bool /*right*/, engine::Vec2 /*offset*/,
                                              int /*number*/)
    {
        return nullptr;
    }
    virtual engine::SceneObject* SpawnIceSpell(Player& /*hero*/, bool /*right*/, engine::Vec2 /*offset*/, int /*number*/,
                                               bool /*doubled*/)
    {
        return nullptr;
    }
    virtual engine::SceneObject* SpawnWindRod(Player& /*hero*/, bool /*right*/, engine::Vec2 /*offset*/, int /*number*/)
    {
        return nullptr;
    }
    virtual engine::SceneObject* SpawnEarthRod(Player& /*hero*/, bool /*right*/, engine::Vec2 /*offset*/) { return nullptr; }
    virtual engine::SceneObject* SpawnTrowel(Player& /*hero*/, bool /*right*/) { return nullptr; }
    virtual engine::SceneObject* SpawnReverseAxe(Player& /*hero*/, engine::Vec2 /*at*/, bool /*right*/) { return nullptr; }
    virtual engine::SceneObject* SpawnFultonDevice(Player& /*hero*/, bool /*right*/, engine::Vec2 /*offset*/) { return nullptr; }
    virtual engine::SceneObject* CreateDarkMagicHoop(Player& /*hero*/) { return nullptr; }
    virtual engine::SceneObject* SpawnBKFireball(Player& /*hero*/, engine::Vec2 /*at*/, bool /*right*/) { return nullptr; }
    virtual engine::SceneObject* SpawnFlareRazerWave(Player& /*hero*/, engine::Vec2 /*at*/, bool /*right*/) { return nullptr; }
    virtual engine::SceneObject* SpawnFriendlyGlubb(Player& /*hero*/) { return nullptr; }
    // The drop-spark buff's sparks: how many are out, and one started at a point local to the hero's
    // parent, travelling right or left (the hero checks the count first; a set of two is allowed).
    virtual int NumActiveDropSparks() const { return 0; }
    virtual engine::SceneObject* SpawnDropSpark(Player& /*hero*/, engine::Vec3 /*local*/, bool /*travelRight*/) { return nullptr; }
    // Started on the hero: true when it started.
    virtual bool StartGhostCast(Player& /*hero*/) { return false; }
    virtual bool GhostCastOut(const Player& /*hero*/) const { return false; }
    // The ghost of a running ghost cast is on the move (the lava tide waits for it).
    virtual bool GhostCastMoving(const Player& /*hero*/) const { return false; }
    // A running ghost cast has ended in success (the hero is on its way to the ghost).
    virtual bool GhostCastSucceeded(const Player& /*hero*/) const { return false; }
    virtual bool CanStartFishingRod(const Player& /*hero*/) const { return false; }
    virtual bool StartFishingRod(Player& /*hero*/) { return false; }
    virtual bool StartBlitzsharpner(Player& /*hero*/) { return false; }
    // The blitzsharpener's strike is under way: no steering in the air, no jumps, no actions.
    virtual bool BlitzsharpnerActive(const Player& /*hero*/) const { return false; }

    // Objects the hero makes from its own templates and hands over; false when gear cannot take
    // them (the hero then removes the object and the relic is refused).
    virtual bool InitPetRock(Player& /*hero*/, engine::SceneObject& /*rock*/) { return false; }
    virtual bool InitMobileGear(Player& /*hero*/, engine::SceneObject& /*gear*/, bool /*right*/) { return false; }
    virtual bool SetPlayerInsideCoffer(Player& /*hero*/, engine::SceneObject& /*coffer*/) { return false; }
    virtual bool InitMagicScrewdriver(Player& /*hero*/, engine::SceneObject& /*screwdriver*/, bool /*right*/) { return false; }
    // The bag's own ride component takes the hero in; false when the object has none.
    virtual bool SetPlayerInsideSmugglerSack(Player& hero, engine::SceneObject& sack);
    // The bubble frog needs nothing of gear beyond knowing it started.
    virtual void BubbleFrogStarted(Player& /*hero*/) {}

    // One of the hero's spawned relic objects is taken away: projectiles break, enemies go safely.
    virtual void RemoveSpawnedItem(engine::SceneObject& object);
};

namespace HeroRelicLink {
// The installed link, or the neutral one.
IHeroRelics& Current();
// nullptr puts the neutral link back.
void Install(IHeroRelics* link);
bool IsInstalled();
} // namespace HeroRelicLink
