/*
 * Runs the registration of the game's systems in one fixed sequence, handing templates, operations
 * and callbacks to the engine and foundation code. It builds no scene: RegisterBootScene and
 * RegisterGameScene are separate calls.
 */
#include "app/GameRegistry.hpp"

#include "app/GameScenes.hpp"
#include "enemies/EnemiesInstall.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/AnimationHelpers.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/links/SessionLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/DestroyMeEvents.hpp"
#include "gear/GearInstall.hpp"
#include "items/ItemsInstall.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelGenerator.hpp"
#include "levelgen/WallCrack.hpp"
#include "levelgen/dressing/RoomPictures.hpp"
#include "save/Accessibility.hpp"
#include "stage/EndOfStageTrigger.hpp"
#include "stage/StageController.hpp"
#include "stage/VeravaPassage.hpp"
#include "stage/doors/DoorsInstall.hpp"
#include "stage/flow/TunnelLoop.hpp"
#include "stage/maze/MazeInstall.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileSetLibrary.hpp"

void RegisterGame()
{
    SoundManager::RegisterTemplate();
    ObjectPool::RegisterTemplate();
    StageController::RegisterTemplate();
    VeravaPassage::RegisterTemplate();
    EndOfStageTrigger::RegisterTemplate();
    TunnelLoop::RegisterTemplates();
    DoorsInstall();
    StageController::InstallLevelEntry();
    MazeInstall();
    CameraController::RegisterTemplate();
    TransitionController::RegisterTemplate();
    // Passes a function rather than the value, so the setting is read at each query and a change
    // during play takes effect.
    SessionLink::SetScreenShakeQuery([] { return Accessibility::screenShakeActive; });
    DestroyMeEvents::RegisterOperations();
    AnimationHelpers::RegisterOperations();
    DoDamage::RegisterSpikeTemplate();
    EnemiesInstall::RegisterTemplates();
    EnemiesInstall::InstallLinks();
    TerrainTemplates::RegisterAll();
    LevelGenerator::RegisterInitialiseSteps();
    WallCrack::RegisterTemplate();
    RoomPictures::RegisterTemplates();
    TileSetLibrary::Install();
    TerrainLayers::DefineGameSortingLayers();
    // Lets the animation code recognise a level object by its Level component without depending on
    // the level generator itself.
    Animated::SetLevelObjectTest([](const engine::SceneObject& o) { return o.GetComponent<Level>() != nullptr; });
    ItemsInstall::RegisterTemplates();
    ItemsInstall::InstallLinks();
    GearInstall::InstallLinks();
    // Registers the hero, the gold text, the session canvas and the scene object creator's
    // templates. It stands before the placeholder step so that whatever it registers is already
    // known there.
    RegisterGameServices();
    // Last: only effects no system has registered get a stand-in picture.
    PlaceholderEffects::RegisterMissing();
}
