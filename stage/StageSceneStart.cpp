// The stage controller's first frame: the scene start after the stage has been created.
#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/background/Background.hpp"
#include "save/SaveManager.hpp"
#include "stage/links/IContinuousThreat.hpp"
#include "stage/objects/CutsceneRooms.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"

namespace {
constexpr std::string_view kTotalGoldKey = "total gold";
constexpr std::string_view kFinalGuardItemKey = "final guard item";
constexpr std::string_view kIntensity = "_Intensity";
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

    // Language: the saved one, or the device's on a slot's first start
    StageLinks::StageHooks().applySavedLanguage(*this);

    // Counters
    totalGold = SaveManager::GetInt(kTotalGoldKey, 0);
    if (Session::UpdateTotalGoldCounter) Session::UpdateTotalGoldCounter();

    // Camera and backdrop
    CameraController* camera = CameraController::Instance();
    if (camera) camera->ResetCamera();
    if (runStage) {
        const bool flybyHides = Session::CREDITS_FLYBY_QUICK_LOAD &&
                                SessionServices::Story().FlybyHidesFarBackground(Session::FLYBY_LEVEL_INDEX);
        const bool dark = Background::HasNoPieces(Theme) || flybyHides || Session::DataCollectSettings.runningSimulation;
        if (dark) {
            if (engine::Camera* cam = camera ? camera->GetCamera() : nullptr) cam->SetBackgroundColor(kDarkBackdrop);
            if (engine::SceneObject* far = camera ? camera->m_Background.Get() : nullptr) far->SetActive(false);
        }
        // Without a catalogue (room views) there is nothing to make the pool from.
        if (AssetCatalogue::Instance()) ObjectPool::GetSharedInstance();
        if (!dark && camera) {
            if (Background* far = Background::ForCamera(*camera)) {
                far->GetObject().SetActive(true);
                far->Clear();
                far->Generate(Theme, false);
                far->KeepPositionOnThisFrame();
            }
        }
    } else if (engine::SceneObject* far = camera ? camera->m_Background.Get() : nullptr) {
        far->SetActive(false);   // the hub draws its own backdrop
    }

    // Final-guard item kept from the previous run or stage
    if (SaveManager::HasKey(kFinalGuardItemKey)) {
        const std::string itemId = SaveManager::GetString(kFinalGuardItemKey);
        if (!itemId.empty() && inventory.IsKnownItem(itemId)) {
            SaveManager::SetString(kFinalGuardItemKey, "");
            if (!inventory.HeroHoldsItem(itemId)) inventory.GiveTemporaryItem(itemId);
            if (hero) heroService.SetFinalGuardItem(*hero, itemId);
        } else if (!itemId.empty() && inventory.Exists()) {
            // Only a loaded item table can tell that the name is no item; without one it waits.
            engine::Log::Error("stage start: \"" + std::string(kFinalGuardItemKey) + "\" names no item (\"" + itemId +
                               "\"); cleared");
            SaveManager::SetString(kFinalGuardItemKey, "");
        }
    }
    if (runStage && hero) {
        // On the overworld the item waits for the first run stage.
        if (const std::string item = heroService.FinalGuardItem(*hero); !item.empty()) {
            inventory.UseBuff(item);
            heroService.SetFinalGuardItem(*hero, "");
        }
    }

    // Developer shortcut into a particular room
    if (DEBUG_SKIP_TO_LEVEL_TYPE != 0 && BuildAllAtOnce) SkipToDebugRoom(static_cast<CutsceneObject::ROOM>(DEBUG_SKIP_TO_LEVEL_TYPE));

    // Sign symbols of the well the hero took
    for (const std::string& id : SignSymbolIDsToUnlock) SessionServices::Story().PlayerSawSign(id);
    SignSymbolIDsToUnlock.clear();

    // Hand-over flags
    const bool tunnel = Session::NextStageInfo && Session::NextStageInfo->startsWithTunnelTransition;
    if (hero) heroService.SetWillPlayDropLandAnim(*hero, tunnel);
    // The black zirove's test chunk starts in its boss room: the room hears the hero at once.
    if (!Session::TestChunk.empty() && Session::TestChunkType == Session::TEST_CHUNK_TYPE::BLACK_ZIROVE && m_CurrentLevel) {
        if (const auto& entered = LevelEntryLinks::Get().bossRoomEntered) entered(*m_CurrentLevel);
    }
    if (m_CursedSpikeMaterial) m_CursedSpikeMaterial->SetFloat(kIntensity, 0.0f);
    DEBUG_SKIP_TO_LEVEL_TYPE = 0;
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
    StageFlowLinks::LevelHooks().initialiseNightmareFilter();
    // The level the stage starts in is entered too: a flyby leg's cutscene starts here.
    if (const auto& cutscene = StageFlowLinks::LevelHooks().playDueCutscene) cutscene();
}

void StageController::SkipToDebugRoom(CutsceneObject::ROOM room)
{
    using ROOM = CutsceneObject::ROOM;
    const int index = CutsceneRooms::GetLevelIndexForRoom(levels, room);
    if (index < 0 || static_cast<size_t>(index) >= levels.size() || !levels[static_cast<size_t>(index)]) {
        engine::Log::Warning("stage start: no level for developer room " +
                             std::to_string(static_cast<int>(room)) + " on this stage; starting as usual");
        return;
    }
    Level& level = *levels[static_cast<size_t>(index)];
    ISessionStory& story = SessionServices::Story();
    const auto placeHeroAndCamera = [this](Level& at) {
        if (!at.m_HasPlayerTile) {
            // Most rooms past a stage's first have no hero cell: he drops in at the entrance, as he
            // would from the room above, rather than into the wall at the room's corner.
            const std::string& name = at.DisplayName();
            engine::SceneObject* hero = GameSessionController::player1.Get();
            const std::optional<engine::Vec2> entrance = hero ? at.OpenEntranceForHero() : std::nullopt;
            if (entrance) {
                SessionServices::Hero().SetPosition(*hero, engine::Vec3{entrance->x, entrance->y, hero->Position().z});
                engine::Log::Info("stage start: '" + name + "' has no hero cell; the hero drops in at its entrance");
            } else {
                engine::Log::Warning("stage start: '" + name + "' has neither a hero cell nor an open entrance; the hero stays where he was");
            }
        } else if (engine::SceneObject* hero = GameSessionController::player1.Get()) {
            const engine::Vec3 origin = at.GetObject().Position();
            const engine::Vec3 pos{origin.x + static_cast<float>(at.m_PlayerTilePos.x) * 16.0f,
                                   origin.y - static_cast<float>(at.m_PlayerTilePos.y) * 16.0f, hero->Position().z};
            SessionServices::Hero().SetPosition(*hero, pos);
        }
        m_CurrentLevel = &at;
        if (CameraController* camera = CameraController::Instance()) camera->SetCameraOnTargetLevel(&at);
        ActivateLevel(at, true);
    };
    placeHeroAndCamera(level);
    if (room != ROOM::BOSS_ROOM && room != ROOM::ENCHANTRESS_TOMB && Stage >= 1) {
        // A stage's last room (the decision room) has no next level, and its cutscene is still asked for.
        if (!level.m_NextLevels.empty() && level.m_NextLevels.front()) ActivateLevel(*level.m_NextLevels.front(), true);
        if (const int id = story.CheckForCutscene(false); id >= 0) story.PlayCutscene(id, &m_CurrentLevel->GetObject());
    }
    if (room == ROOM::ENCHANTRESS_TOMB || room == ROOM::RIDUR_CAPSULE_ROOM) {
        if (const int id = story.CheckForCutscene(true); id >= 0) {
            if (m_CurrentLevel) {
                for (IContinuousThreat* threat : m_ContinuousThreats) threat->InitThreatInLevel(*m_CurrentLevel);
            }
            story.PlayCutscene(id, m_CurrentLevel ? &m_CurrentLevel->GetObject() : nullptr);
        }
    }
}
