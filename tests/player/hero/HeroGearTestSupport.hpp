#pragma once
// A recording gear link and a run stage for the difficulty features, installed for one test.
#include <string>
#include <utility>
#include <vector>

#include "player/hero/HeroGearLink.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"

namespace geartest {

class RecordingGear : public IHeroGearLink {
public:
    std::vector<std::pair<std::string, int>> challenges;
    std::vector<Ring> ringHits;
    bool ringReady = false;
    bool relicUsable = false;
    int relicUses = 0, cannotUse = 0, waterProjectiles = 0, mudClears = 0, slotRefreshes = 0;
    bool mud = false, electricWater = false;
    std::vector<std::pair<bool, bool>> contextButtons;
    bool owlDrill = false, roulette = false, moleThief = false, spelunker = false, portalNear = false;
    int itemLosses = 0, rouletteStops = 0;
    // Objects that are enemies, and those that are light boss projectiles.
    std::vector<std::pair<const engine::SceneObject*, IContactEnemy*>> enemies;
    std::vector<const engine::SceneObject*> lightProjectiles;

    bool OwlDrillSceneStartsHere() const override { return owlDrill; }
    bool ArmourRouletteSpinning() const override { return roulette; }
    void StopArmourRoulette() override { ++rouletteStops; }
    bool MoleThiefStage() const override { return moleThief; }
    void LoseItemsForZirovemare(Player&) override { ++itemLosses; }
    bool CurrentLevelHasSpelunker() const override { return spelunker; }
    bool PortalHalfwayNear(engine::Vec2, float radius) const override { return portalNear && radius == 160.0f; }
    IContactEnemy* ContactEnemy(engine::SceneObject& object) const override
    {
        for (const auto& e : enemies) {
            if (e.first == &object) return e.second;
        }
        return nullptr;
    }
    bool IsLightBossProjectile(const engine::SceneObject& object) const override
    {
        for (const engine::SceneObject* o : lightProjectiles) {
            if (o == &object) return true;
        }
        return false;
    }

    void RefreshRelicSlot() override { ++slotRefreshes; }
    void ShowContextButtons(bool up, bool down) override { contextButtons.emplace_back(up, down); }
    void RelicCannotBeUsed() override { ++cannotUse; }
    bool RelicSlotHasMud() const override { return mud; }
    void ClearRelicSlotMud() override
    {
        mud = false;
        ++mudClears;
    }
    bool UseRelic(Player&) override
    {
        if (relicUsable) ++relicUses;
        return relicUsable;
    }
    bool RingReady(const Player&, Ring) const override { return ringReady; }
    void RingOnHit(Player&, Ring ring) override { ringHits.push_back(ring); }
    void ReportChallengeValue(std::string_view challenge, int value) override { challenges.emplace_back(challenge, value); }
    void SpawnWaterProjectiles(Player&) override { ++waterProjectiles; }
    // The roll, the new-item box and the net.
    int rollStarts = 0, rollStops = 0, netMashes = 0;
    std::vector<int> rollTurns;
    bool newItemBox = false, netted = false;
    void StartArmadilloRoll(Player&) override { ++rollStarts; }
    void TurnArmadilloRoll(Player&, int direction) override { rollTurns.push_back(direction); }
    void StopArmadilloRoll(Player&) override { ++rollStops; }
    bool NewItemBoxShown() const override { return newItemBox; }
    bool HeroCaughtInNet(const Player&) const override { return netted; }
    void MashNet(Player&) override { ++netMashes; }
    bool WaterElectrocutesAt(engine::Vec2) const override { return electricWater; }
};

// Installs the recorder and a session on a run stage (difficulty features are off in the hub).
class GearScope {
public:
    struct RunStage : ISessionState {
        int Stage() const override { return 1; }
    };
    GearScope()
    {
        HeroGearLink::Install(&gear);
        SaveContext::SetSession(&runStage);
    }
    ~GearScope()
    {
        HeroGearLink::Install(nullptr);
        SaveContext::SetSession(nullptr);
        for (int id = 0; id < DifficultySettings::kIdCount; ++id) {
            DifficultySettings::SetFeature(static_cast<DifficultySettings::ID>(id), false);
        }
    }
    GearScope(const GearScope&) = delete;
    GearScope& operator=(const GearScope&) = delete;

    RecordingGear gear;
    RunStage runStage;
};

} // namespace geartest
