#pragma once
// Gear's answers to the hero's relic use: the slot's relic and its magic come from the inventory.
// The relic objects not built yet (rods, wands, gear, coffer and the rest) answer none, so the hero
// refuses that relic without paying.
#include "player/hero/HeroRelicLink.hpp"

class GearHeroRelics : public IHeroRelics {
public:
    std::string RelicId(const Player& hero) const override;
    int RelicMagicTotal(const Player& hero) const override;
    int Magic(const Player& hero) const override;
    void ChangeMagic(Player& hero, int difference) override;
    bool InfiniteMagic(const Player& hero) const override;
    bool LastRelicUsesGenieMagic(const Player& hero) const override;
    engine::SceneObject* SpawnBKFireball(Player& hero, engine::Vec2 at, bool right) override;
    engine::SceneObject* SpawnReverseAxe(Player& hero, engine::Vec2 at, bool right) override;
    bool InitPetRock(Player& hero, engine::SceneObject& rock) override;
    bool StartBlitzsharpner(Player& hero) override;
    bool SetPlayerInsideCoffer(Player& hero, engine::SceneObject& coffer) override;
    bool InitMagicScrewdriver(Player& hero, engine::SceneObject& screwdriver, bool right) override;
};
