#include "stage/StageInstall.hpp"

#include "engine/core/Files.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/links/EffectsLinks.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/SpecialRoomLists.hpp"
#include "stage/LevelTracking.hpp"
#include "terrain/TileGrid.hpp"
#include "levelgen/dressing/LevelDressing.hpp"
#include "levelgen/dressing/Stones.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/effects/PoisonWellManager.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace StageInstall {

namespace {
// The maze's view without a game camera: a 480 x 270 screen.
constexpr engine::Vec2 kNoCameraHalfView{240.0f, 135.0f};
// The hub's view sits higher than a run stage's.
constexpr float kOverworldYOffset = -20.0f;

void PlaySound(std::string_view name, float volume)
{
    SoundManager::Play(name, volume);
}
} // namespace

void InstallLinks()
{
    // The level an effect is tracked in, and its tile cells.
    EffectsServices& effects = EffectsLinks::Services();
    effects.forceUpdateTrackedLevel = [](engine::SceneObject& object) {
        if (TrackCurrentLevel* tracker = object.GetComponent<TrackCurrentLevel>()) tracker->ForceUpdate();
    };
    effects.trackedLevelHasTileProperty = [](const engine::SceneObject& object, const TileCellQuery& query) {
        const TrackCurrentLevel* tracker = object.GetComponent<TrackCurrentLevel>();
        const Level* level = tracker ? tracker->m_CurrentLevel : nullptr;
        const TileGrid* grid = level ? level->FrontGrid() : nullptr;
        if (!grid) return false;
        const Int2 cell = TileGrid::GridPositionFromPosition(query.worldPoint - level->GetObject().Position2D());
        for (int x = query.left; x <= query.right; ++x) {
            for (int y = query.down; y <= query.up; ++y) {
                for (const int flag : query.propertyFlags) {
                    if (grid->GetProperty(cell.x + x, cell.y + y, static_cast<uint32_t>(flag))) return true;
                }
            }
        }
        return false;
    };
    // Without a game camera each answer stays the neutral one.
    GroundObjectServices& ground = GroundObjectLinks::Services();
    ground.shake = [](float x, float y, float frequency, float decrease) {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, frequency, decrease);
    };
    ground.isOnScreen = [](engine::Vec3 position, engine::Vec2 box) {
        if (!CameraController::Instance()) return true;
        return CameraController::IsOnScreen(position, engine::Vec3{box.x, box.y, 1.0f}) !=
               CameraController::OnScreenState::OffScreen;
    };
    ground.zapScreen = GroundObjectServices::ZapWithGameCamera;
    ground.isObjectOffscreen = [](const engine::SceneObject& object, float margin) {
        const StageController* stage = StageController::Instance();
        return stage && stage->IsObjectOffscreen(object, margin);
    };
    ground.cameraPosition = [] {
        const CameraController* camera = CameraController::Instance();
        return camera ? camera->GetObject().Position2D() : engine::Vec2{};
    };
    ground.cameraHalfHeight = [] {
        const CameraController* camera = CameraController::Instance();
        return camera && camera->HEIGHT > 0.0f ? camera->HEIGHT : 1.0e9f;
    };

    // The pop-rock stones turn into catalysts only out of the game camera's view.
    StonesLinks::Get().isOffScreen = [](engine::Vec3 position, engine::Vec2 box) {
        return CameraController::IsOnScreen(engine::Vec2{position.x, position.y}, box.x, box.y) ==
               CameraController::OnScreenState::OffScreen;
    };
    // The landfill's blueprint waits in the wall object the stage chose, in that object's level.
    LevelDressingLinks::Get().discardedObjectTile = [](Level& level) -> AutoTile* {
        const StageController* stage = StageController::Instance();
        if (!stage || stage->DiscardedObjects().empty()) return nullptr;
        const StageController::DISCARDED_OBJECT& chosen = stage->m_SelectedDiscardedObject;
        return chosen.level == &level ? chosen.tile : nullptr;
    };

    // The decision room's wells force a lock while the hero's keys from the stage start last.
    GeneratorLinks::StageControllerLink().numberOfLocksLeftToForce = [] {
        const StageController* stage = StageController::Instance();
        return stage ? stage->NumberOfLocksLeftToForce : 0;
    };

    MazeLinks& maze = MazeLinksAccess::Links();
    maze.cameraPosition = [] {
        const CameraController* camera = CameraController::Instance();
        return camera ? camera->GetObject().Position2D() : engine::Vec2{};
    };
    maze.cameraHalfSize = [] {
        const CameraController* camera = CameraController::Instance();
        return camera ? engine::Vec2{camera->WIDTH, camera->HEIGHT} : kNoCameraHalfView;
    };
    maze.playSound = PlaySound;

    // A poison well's stage: its filters, bubbles and the hero's flashes.
    PoisonWellManager::InstallLinks();
    // The drill flyby visits one world per level of its room list.
    StageFlowLinks::LevelHooks().drillFlybyCount = [] {
        const LevelGenerator* generator = LevelGenerator::Current();
        const std::filesystem::path root = generator ? generator->LevelsRoot() : engine::Paths::DataPath() / "levels";
        return static_cast<int>(SpecialRoomLists::Load(root).DrillFlybyRooms().size());
    };

    // Before the stage is asked for, the camera takes the offset of where the run is headed; the
    // stage number is still the one the last stage end left.
    StageLinks::StageHooks().beforeGeneration = [](StageController&) {
        CameraController* camera = CameraController::Instance();
        if (!camera) return;
        if (StageController::Stage == 0) {
            camera->SetYOffset(kOverworldYOffset, false);
        } else {
            camera->ResetCenterYOffset();
        }
    };
}

} // namespace StageInstall
