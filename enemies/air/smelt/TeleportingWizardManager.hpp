#pragma once
// The smelt works' first continuous threat: keeps one wizard (two with more threat) in play near the
// camera. A new wizard comes 120 steps into the stage, then 50 steps after a spawn that left room
// for another or 350 after one that filled the quota, and 600 after a wizard was killed.
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "stage/links/IContinuousThreat.hpp"

class Level;

class TeleportingWizardManager : public engine::Component, public ContinuousThreat {
public:
    TeleportingWizardManager() : ContinuousThreat(1) {}   // kept for the interface; the spawn timer does the timing
    static constexpr std::string_view kWizardTemplate = "Wizard";
    static constexpr int kFirstSpawn = 120;
    static constexpr int kRoomForMore = 50;
    static constexpr int kQuotaFilled = 350;
    static constexpr int kAfterDeath = 600;
    static constexpr float kOffscreenDistance = 180.0f;

    // The wizards' objects this manager spawned; gone ones are dropped as they are noticed.
    std::vector<engine::Handle<engine::SceneObject>> m_Wizards;
    int m_MaxWizards = 1;
    int m_SpawnTimer = kFirstSpawn;

    static void RegisterOnStage();
    // "Wizard" and its pooled fireball.
    static void RegisterTemplates();

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override;

    // A dying wizard calls this.
    void SetTimerOnDeath();
    void AddWizard();
    int WizardsInPlay();

protected:
    void OnFixedUpdate() override;

private:
    void DropGoneWizards();
};
