/*
 * Keeps the number of spawned wizards up to a quota by counting fixed steps. InitThreatInLevel()
 * decides for each level whether the component runs and how large the quota is, OnFixedUpdate()
 * counts down and spawns, and a wizard's death sets the count anew through SetTimerOnDeath(). The
 * list holds handles, so wizards that have gone empty their slots by themselves.
 */
#include "enemies/air/smelt/TeleportingWizardManager.hpp"

#include <algorithm>

#include "engine/core/Templates.hpp"
#include "enemies/air/smelt/TeleportingWizard.hpp"
#include "enemies/framework/Enemy.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/StageController.hpp"

void TeleportingWizardManager::RegisterOnStage()
{
    // Added disabled; it does nothing until InitThreatInLevel() switches it on.
    StageController::RegisterThreatManager("TeleportingWizardManager", [](engine::SceneObject& stage) {
        stage.AddComponent<TeleportingWizardManager>().SetEnabled(false);
    });
}

void TeleportingWizardManager::InitThreatInLevel(Level& level)
{
    if (StageController::Theme != StageController::THEME_ID::SMELT_WORKS) {
        SetEnabled(false);
        return;
    }
    const LevelGenerator* generator = LevelGenerator::Current();
    const bool stageRule = generator && generator->m_ContinuousThreatInStage_1 && !level.IsSpecialLevel() &&
                           level.HasTopEntrance();
    // A level marked m_NoEvent stays without wizards whatever the other settings say. The spawn
    // timer is not touched here, so it carries over from level to level.
    const bool on = !level.m_NoEvent && (level.m_ContinuousThreat1Value > 0 || stageRule);
    SetEnabled(on);
    if (!on) return;
    const bool more = generator && generator->m_WellParameters && generator->m_WellParameters->moreContinuousThreat;
    m_MaxWizards = more ? 2 : 1;
}

void TeleportingWizardManager::DropGoneWizards()
{
    std::erase_if(m_Wizards, [](const engine::Handle<engine::SceneObject>& wizard) { return !wizard.Get(); });
}

int TeleportingWizardManager::WizardsInPlay()
{
    DropGoneWizards();
    return static_cast<int>(m_Wizards.size());
}

void TeleportingWizardManager::OnFixedUpdate()
{
    const StageController* stage = StageController::Instance();
    if (stage && stage->m_CurrentLevel && AmbushNotRunning(*stage->m_CurrentLevel)) return;
    // The timer stands still while the quota is filled, so the steps set after a spawn count only
    // once a place is free.
    if (WizardsInPlay() >= m_MaxWizards) return;
    if (--m_SpawnTimer > 0) return;
    AddWizard();
    // Chosen after the spawn so that the new wizard counts. If none could be made there is still
    // room, and the next try comes 50 steps later.
    m_SpawnTimer = WizardsInPlay() < m_MaxWizards ? kRoomForMore : kQuotaFilled;
}

// Replaces whatever time was left. The dying wizard still counts toward the quota until its object
// is gone.
void TeleportingWizardManager::SetTimerOnDeath()
{
    m_SpawnTimer = kAfterDeath;
    DropGoneWizards();
}

void TeleportingWizardManager::AddWizard()
{
    if (WizardsInPlay() >= m_MaxWizards) return;
    engine::SceneObject* wizard = engine::Templates::TryInstantiate(kWizardTemplate);
    if (!wizard) return;
    if (Enemy* enemy = wizard->GetComponent<Enemy>()) {
        enemy->Init(nullptr, false);
        enemy->m_DestroyPastOffscreenDistance = kOffscreenDistance;
    }
    if (TeleportingWizard* caster = wizard->GetComponent<TeleportingWizard>()) {
        // Must come before AppearAtRandomLocation(), which would otherwise treat the wizard as
        // placed by a level.
        caster->m_IsGeneratedInLevel = false;
        TeleportingWizard* first = nullptr;
        if (!m_Wizards.empty()) {
            if (engine::SceneObject* o = m_Wizards.front().Get()) first = o->GetComponent<TeleportingWizard>();
        }
        caster->AppearAtRandomLocation(first);
    }
    // Added last, so that the front entry looked up above cannot be the new wizard itself.
    m_Wizards.emplace_back(wizard);
}
