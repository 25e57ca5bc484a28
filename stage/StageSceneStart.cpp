// The stage controller's first frame: the scene start after the stage has been created.
#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"

namespace {
constexpr std::string_view kTotalGoldKey = "total gold";
constexpr std::string_view kFinalGuardItemKey = "final guard item";
// The dark red behind run stages that hide the far background.
constexpr engine::Color kDarkBackdrop{35.0f / 255.0f, 10.0f / 255.0f, 1.0f / 255.0f, 1.0f};
} // namespace

void StageController::StartScene()
{
    using Session = GameSessionController;
    ISessionHero& heroService = SessionServices::Hero();
    ISessionInventory& inventory = SessionServices::Inventory();
    engine::SceneObject* hero = Session::player1.Get();
    const bool runStage = Stage >= 1;

    // Counters
    totalGold = SaveManager::GetInt(kTotalGoldKey, 0);
    if (Session::UpdateTotalGoldCounter) Session::UpdateTotalGoldCounter();

    // Camera and backdrop
    CameraController* camera = CameraController::Instance();
    if (camera) camera->ResetCamera();
    if (runStage) {
        const bool dark = Theme == THEME_ID::HIVE || Theme == THEME_ID::DK_CASTLE ||
                          Session::DataCollectSettings.runningSimulation;
        if (engine::Camera* cam = camera ? camera->GetObject().GetComponent<engine::Camera>() : nullptr; cam && dark) {
            cam->SetBackgroundColor(kDarkBackdrop);
        }
        // Without a catalogue (room views) there is nothing to make the pool from.
        if (AssetCatalogue::Instance()) ObjectPool::GetSharedInstance();
    }

    // Final-guard item kept from the previous run or stage
    if (SaveManager::HasKey(kFinalGuardItemKey)) {
        const std::string itemId = SaveManager::GetString(kFinalGuardItemKey);
        if (!itemId.empty() && inventory.IsKnownItem(itemId)) {
            SaveManager::SetString(kFinalGuardItemKey, "");
            if (!inventory.HeroHoldsItem(itemId)) inventory.GiveTemporaryItem(itemId);
            if (hero) heroService.SetFinalGuardItem(*hero, itemId);
        }
    }
    if (runStage && hero) {
        // On the overworld the item waits for the first run stage.
        if (const std::string item = heroService.FinalGuardItem(*hero); !item.empty()) {
            inventory.UseBuff(item);
            heroService.SetFinalGuardItem(*hero, "");
        }
    }

    // Sign symbols of the well the hero took
    for (const std::string& id : SignSymbolIDsToUnlock) SessionServices::Story().PlayerSawSign(id);
    SignSymbolIDsToUnlock.clear();

    // Hand-over flags
    const bool tunnel = Session::NextStageInfo && Session::NextStageInfo->startsWithTunnelTransition;
    if (hero) heroService.SetWillPlayDropLandAnim(*hero, tunnel);
    DEBUG_BOSS = false;
    if (Session::NextStageInfo) Session::NextStageInfo->startsWithTunnelTransition = true;
    if (!Session::TestChunk.empty()) {
        for (Level* level : levels) {
            if (level) level->WasCreatedWithDebugChunk = true;
        }
        Session::TestChunk.clear();
    }

    engine::Log::Info("stage start: stage " + std::to_string(Stage) + " theme " + std::string(ThemeIdName(Theme)) +
                      " seed " + std::to_string(StageLinks::SessionRecord().runSeed));
}
