#pragma once
// The items folder's answers to the session and the stage: money bags read again and abandoned,
// the inventory reset for a new run, the armour applied again and the bags made at each stage.
#include "stage/links/StageItemsHooks.hpp"
#include "stage/session/SessionServices.hpp"

class ItemsSessionInventory : public ISessionInventory {
public:
    bool Exists() const override;
    void LoadMoneyBags() override;
    void InitBlueprints() override;
    void TryAbandonRun() override;
    void ResetForNewRun() override;
    int NumberOfRelicsFromChallengesLeft() const override;
    // A relic key at the hero, taken into the chain at once.
    bool SpawnRelicKeyForHero(engine::SceneObject& hero) override;
};

class ItemsStageHooks : public IStageItems {
public:
    void OnStageStart() override;
    void OnStageGenerated(bool leaderboardRun) override;
    int HeroNonRelicKeys() const override;
    int HeroEggs() const override;
    float ChestReplacedByClochePercentage(bool sideRoom) const override;
    void SetUpBlueprint(engine::SceneObject& blueprint, Level& level, int editorX, int editorY) override;
};
