/*
 * Fills the engine's template and operation registries and joins the folders to one another by
 * calling each system's own registration function in a fixed sequence. Nothing is passed between
 * the calls or returned, so their effects lie in state the systems hold themselves. Code that runs
 * later depends on it indirectly: the hero room, for example, instantiates its camera, input,
 * transition and canvas by template name. A new registration belongs above the placeholder step,
 * which has to see what the real systems have registered.
 */
#include "app/GameWiring.hpp"

#include "app/GameScenes.hpp"
#include "enemies/EnemiesInstall.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/AnimationHelpers.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/effects/EffectTemplates.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/DestroyMeEvents.hpp"
#include "gear/GearInstall.hpp"
#include "hub/HubInstall.hpp"
#include "items/ItemsInstall.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/LevelgenInstall.hpp"
#include "levelgen/WallCrack.hpp"
#include "levelgen/dressing/RoomPictures.hpp"
#include "player/PlayerInstall.hpp"
#include "save/SaveInstall.hpp"
#include "stage/objects/EndOfStageTrigger.hpp"
#include "stage/StageController.hpp"
#include "stage/StageInstall.hpp"
#include "stage/objects/VeravaPassage.hpp"
#include "minigames/MinigamesInstall.hpp"
#include "platform/leaderboards/LeaderboardsInstall.hpp"
#include "platform/services/ServicesInstall.hpp"
#include "shops/ShopTemplates.hpp"
#include "shops/ShopsWiring.hpp"
#include "story/StoryWiring.hpp"
#include "stage/doors/DoorsInstall.hpp"
#include "devtools/DevtoolsInstall.hpp"
#include "bosses/BossesInstall.hpp"
#include "stage/flow/TunnelLoop.hpp"
#include "stage/maze/MazeInstall.hpp"
#include "stage/portals/PortalsInstall.hpp"
#include "story/dialogue/DialogueInstall.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"
#include "ui/UiInstall.hpp"
#include "ui/hud/TrailEffectSequence.hpp"

// Keeps no record of having run, so a second call repeats each step. Call it before loading a
// scene that instantiates templates by name.
void RegisterGame()
{
    SoundManager::RegisterTemplate();
    ObjectPool::RegisterTemplate();
    EffectTemplates::RegisterAll();
    StageController::RegisterTemplate();
    VeravaPassage::RegisterTemplate();
    EndOfStageTrigger::RegisterTemplate();
    TunnelLoop::RegisterTemplates();
    DoorsInstall();
    PortalsInstall::RegisterTemplates();
    StageController::InstallLevelEntry();
    MazeInstall();
    // Hooks such as checkCharacters and bossRoomEntered are tested by the hero room before it
    // calls them, so one that nobody installed is skipped without a log line.
    StageInstall::InstallLinks();
    // Without this template the hero room logs an error and runs with no camera.
    CameraController::RegisterTemplate();
    // The hero room ignores a failed instantiation here, so a missing transition template gives no
    // message from it.
    TransitionController::RegisterTemplate();
    // Separate from SaveManager::Initialize, which RunGenerate calls itself before it creates the
    // questline.
    SaveInstall::InstallLinks();
    DestroyMeEvents::RegisterOperations();
    AnimationHelpers::RegisterOperations();
    DoDamage::RegisterSpikeTemplate();
    // Where a folder has both calls, as here, its templates are registered before its links are
    // installed.
    EnemiesInstall::RegisterTemplates();
    EnemiesInstall::InstallLinks();
    TerrainTemplates::RegisterAll();
    LevelGenerator::RegisterInitialiseSteps();
    WallCrack::RegisterTemplate();
    RoomPictures::RegisterTemplates();
    TileSetLibrary::Install();
    TerrainLayers::DefineGameSortingLayers();
    LevelgenInstall::InstallLinks();
    ItemsInstall::RegisterTemplates();
    ItemsInstall::InstallLinks();
    GearInstall::RegisterTemplates();
    GearInstall::InstallLinks();
    PlayerInstall::InstallLinks();
    UiInstall::InstallLinks();
    StoryWiring::Install();
    DialogueInstall::InstallLinks();
    BossesInstall::RegisterTemplates();
    BossesInstall::InstallLinks();
    HubInstall::RegisterTemplates();
    HubInstall::InstallLinks();
    ShopTemplates::RegisterTemplates();
    ShopsWiring::Install();
    MinigamesInstall::RegisterTemplates();
    MinigamesInstall::InstallLinks();
    LeaderboardsInstall::InstallLinks();
    DevtoolsInstall::InstallLinks();
    ServicesInstall::InstallLinks();
    TrailEffectSequence::RegisterTemplate();
    // Scenes are not part of this: RegisterBootScene, RegisterGameScene and
    // RegisterLeaderboardScene are separate calls for the program to make.
    RegisterGameServices();
    // Last: only effects no system has registered get a stand-in picture.
    PlaceholderEffects::RegisterMissing();
}
