#pragma once
// The hero's gear link with what only the hub's characters know: whether the room the hero is in
// holds the spelunker (the camera looks a little lower on the first landing there).
#include "gear/GearHeroLink.hpp"

class HubHeroLink : public GearHeroLink {
public:
    bool CurrentLevelHasSpelunker() const override;
    // The hub owl on its sign, petted from below.
    bool CanPetOwl(const Player& hero) const override;
    void StartOwlPetting(Player& hero) override;
    void EndOwlPetting(Player& hero) override;
    // The owl waits to drop the screwdriver: play starts after its scene.
    bool OwlDrillSceneStartsHere() const override;
    // The snow-globe sequence's hold on the hero's death.
    bool IsPreventingHeroDeath() const override;
    void OnHeroDeathPrevented() override;
    // The stage's tower of dusk starts at the hero's first landing.
    bool StartFallingTowerOfDusk() override;
};
