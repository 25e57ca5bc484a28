/*
 * Brings magic cauldrons into the level one at a time, driven by a countdown in fixed steps. The
 * component joins the stage disabled, and InitThreatInLevel switches it on or off per level and
 * picks the harder timing. While it is on, each step asks Holds first and moves the countdown only
 * if nothing holds it, then spawns when due. The new cauldron gets a reference to this manager,
 * and OnCauldronDie clears the handle and restarts the wait.
 */
#include "enemies/air/cauldron/MagicCauldronManager.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/air/cauldron/MagicCauldron.hpp"
#include "enemies/air/cauldron/MagicCauldronPhantom.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
}  // namespace

void MagicCauldronManager::RegisterOnStage()
{
    StageController::RegisterThreatManager("MagicCauldronManager", [](engine::SceneObject& stage) {
        stage.AddComponent<MagicCauldronManager>().SetEnabled(false);
    });
}

bool MagicCauldronManager::CurrentLevelCanHaveCauldron()
{
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    // Having no stage or no current level counts as allowed.
    return !level || !level->IsSpecialLevel();
}

void MagicCauldronManager::InitThreatInLevel(Level& level)
{
    const LevelGenerator* generator = LevelGenerator::Current();
    // Lets a level whose own threat value is 0 still run the threat, provided it is entered from
    // the top or the editor is on.
    const bool stageCarries = generator && generator->m_ContinuousThreatInStage_2 && !level.IsSpecialLevel() &&
                              (level.HasTopEntrance() || GameSessionController::EditorMode);
    const bool on = StageController::Theme == StageController::THEME_ID::MAGIC_LANDFILL && !level.m_NoEvent &&
                    (level.m_ContinuousThreat2Value != 0 || stageCarries);
    SetEnabled(on);
    if (!on) return;
    HARDER = generator && generator->m_WellParameters && generator->m_WellParameters->moreContinuousThreat;
    const StageController* stage = StageController::Instance();
    // The timer goes to 0, so the first step that Holds lets through takes it to -1 and spawns.
    if (stage && stage->m_CurrentLevel && stage->m_CurrentLevel->m_IsAmbushRoom) m_Timer.AmbushStarts();
}

void MagicCauldronManager::OnCauldronDie()
{
    cauldronInstance = {};
    m_Timer.OnDestroyed(HARDER);
}

bool MagicCauldronManager::Holds() const
{
    if (cauldronInstance.Get()) return true;
    // The 600 or 200 steps set at the cauldron's death therefore start to run down only after its
    // phantom has gone.
    if (MagicCauldronPhantom::Instance()) return true;
    if (!CurrentLevelCanHaveCauldron()) return true;
    const StageController* stage = StageController::Instance();
    const CameraController* camera = stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance();
    if (camera && camera->Panning()) return true;
    if (stage && stage->m_Player && stage->m_Player->IsDead()) return true;
    return stage && stage->m_CurrentLevel && AmbushNotRunning(*stage->m_CurrentLevel);
}

void MagicCauldronManager::OnFixedUpdate()
{
    if (Holds()) return;
    if (m_Timer.Step()) Spawn();
}

void MagicCauldronManager::Spawn()
{
    std::string name(MagicCauldron::kTemplate);
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasEnemy(name)) {
        name = catalogue->GetEnemy(name);
    }
    if (!engine::Templates::Has(name)) {
        static bool reported = false;
        // The timer stays due after this return, so Spawn runs again on the next free step; the
        // flag keeps the log to one line.
        if (!reported) {
            reported = true;
            engine::Log::Error("magic cauldron threat: template \"" + name + "\" is missing; no cauldron comes");
        }
        return;
    }
    engine::SceneObject& object = engine::Templates::Instantiate(name, {}, nullptr);
    MagicCauldron* cauldron = object.GetComponent<MagicCauldron>();
    if (!cauldron) {
        engine::Log::Error("magic cauldron threat: template \"" + name + "\" has no cauldron; removed it");
        engine::Destroy(&object);
        return;
    }
    cauldronInstance = engine::Handle<MagicCauldron>(cauldron);
    cauldron->Init(*this);
    // This wait stands still while the cauldron lives, and OnCauldronDie replaces it with the
    // longer one.
    m_Timer.OnSpawned(HARDER);
    engine::Log::Info("magic cauldron threat: a cauldron rises under the view");
}
