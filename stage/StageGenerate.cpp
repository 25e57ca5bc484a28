/*
 * Generates a stage on request from a theme, stage number, well id and seed, either to print it as
 * text or to show it in a view scene. Both paths meet in GenerateStageInScene, which resolves the
 * well, loads the shared catalogues, fills the session record and static stage state, and then
 * creates the controller that builds the levels. The command does this in a temporary world and
 * makes the previous one current again afterwards. The view scene does it when its registered
 * callback runs, then places a camera.
 */
#include "stage/StageGenerate.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/background/Background.hpp"
#include "stage/StageController.hpp"
#include "stage/session/SceneObjectCreator.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// At this step the settle frames below advance the stage by 4 x 0.02 = 0.08 seconds.
constexpr double kFrameSeconds = 0.02;
constexpr int kSettleFrames = 4;   // the first levels' activation routines finish within a few frames
constexpr float kViewMargin = 32.0f;
constexpr float kScreenAspect = 16.0f / 9.0f;

// The enum value is the index into the table, so the names must keep the order of SpecialRoomType.
// A value past the end gives "?", and so does a negative one, which becomes a huge size_t.
std::string_view SpecialName(SpecialRoomType type)
{
    static constexpr std::string_view kNames[] = {
        "NONE",          "DECISION_ROOM", "BOSS_CONNECTION", "UNUSED",      "BOSS",          "MAGIC_BAG",
        "POST_BOSS",     "VAULT_ENTRANCE", "VAULT",          "CRYSTAL_CORE", "CRYSTAL_CORE_END", "TOMB_ROOM",
        "ENDLESS_TOWER", "RELIC_ROOM",    "MAZE_START",      "MAZE_NORMAL", "DOVOVI",        "BONUS_CHUNK",
        "GENIE_BOSS",
    };
    const auto i = static_cast<size_t>(type);
    return i < std::size(kNames) ? kNames[i] : "?";
}

std::string Number(float value)
{
    const long rounded = std::lround(value);
    return std::to_string(rounded == 0 ? 0 : rounded);
}

// Remembers the world that was current on construction and makes it current again at the end, if
// there was one. The level context is dropped too, because it can point into a controller that
// died with the temporary world.
struct WorldScope {
    engine::World* previous = engine::World::Current();
    ~WorldScope()
    {
        Level::SetContext(nullptr);
        if (previous) previous->MakeCurrent();
    }
};

} // namespace

namespace {
constexpr std::string_view kInventoryTemplate = "Inventory Player 1";
} // namespace

// Sets up what generation draws on. The loader, catalogue, pool and inventory are created only
// when absent, so a second stage in the same program reuses them.
void LoadGameCatalogues(engine::Scene& scene, ThemeId theme)
{
    TerrainTemplates::RegisterAll();
    TerrainLayers::DefineGameSortingLayers();
    LevelGenerator::RegisterInitialiseSteps();
    if (!TemporaryAssetLoader::Instance()) scene.CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
    if (!AssetCatalogue::Instance()) {
        AssetCatalogue::LoadAsset(engine::Paths::DataPath() / AssetCatalogue::kAssetPath)->Initialise();
    }
    // Runs on each call, even for a catalogue that already existed, since an earlier stage may
    // have left it on another theme.
    if (AssetCatalogue* catalogue = AssetCatalogue::Instance()) catalogue->UpdateForTheme(theme);
    // The pool is left out when its template has not been registered; the framed view registers it
    // beforehand.
    if (!ObjectPool::Instance() && engine::Templates::Has(ObjectPool::kTemplateName)) {
        engine::Templates::Instantiate(ObjectPool::kTemplateName);
    }
    // The vendors read their wares from the program's inventory, as in play: without it a generated hub's
    // shops logged every item as missing from the item table and stood empty.
    if (engine::Templates::Has(kInventoryTemplate) && !SceneObjectCreator::InstanceExists(kInventoryTemplate)) {
        engine::Templates::Instantiate(kInventoryTemplate);
    }
}

// An empty id succeeds with a null pointer, meaning no well was asked for, while an unknown id
// gives nullopt and fills error. Callers must therefore test the optional and not the pointer
// inside it.
std::optional<WellParametersPtr> WellForId(std::string_view id, ThemeId theme, int stage, std::string& error)
{
    if (id.empty()) return WellParametersPtr{};
    // These two ids are answered with a freshly made well and never reach the table search.
    if (id == kBonusWellId || id == kRelicsWellId) {
        auto well = std::make_shared<WellParameters>();
        well->wellType = id == kBonusWellId ? WellType::BONUS : WellType::RELICS;
        well->name = id == kBonusWellId ? "BONUS" : "RELICS";
        // A decision room's relic well offers an unowned relic of the theme; this one the first, so
        // that the run's draws stay as they are.
        if (well->wellType == WellType::RELICS) {
            const std::vector<const UpgradeItem*> relics = GeneratorLinks::UnownedThemeRelics(theme);
            // With no unowned relic left the well is still returned, just without an item set
            // here.
            if (!relics.empty()) well->m_RelicRoomItem = relics.front();
        }
        return well;
    }
    if (WellParametersPtr well = WellTable::FindWellById(WellTable::BuildSpecialWellList(), id, theme, stage)) return well;
    error = "well '" + std::string(id) + "' is not in the well table";
    return std::nullopt;
}

// Returns null for an unknown well id, before any shared state has been touched. On success the
// controller belongs to the scene, so the pointer is good only as long as the scene keeps it.
StageController* GenerateStageInScene(engine::Scene& scene, const GenerateStageOptions& options)
{
    std::string error;
    const std::optional<WellParametersPtr> well = WellForId(options.wellId, options.theme, options.stage, error);
    if (!well) {
        engine::Log::Error(error);
        return nullptr;
    }
    LoadGameCatalogues(scene, options.theme);
    // A given folder replaces the shared level content; an empty one leaves the present content in
    // use.
    if (!options.levelsFolder.empty()) LevelContentData::Instance = LevelContentData::ProcessData(options.levelsFolder);
    // The inputs travel through this record and the statics below instead of through arguments, so
    // all of them are written before the controller is created.
    StageLinks::Session& session = StageLinks::SessionRecord();
    session.runSeed = options.seed;
    session.theme = options.theme;
    session.stage = options.stage;
    session.well = *well;
    // Stages 0 and 1 both count as the first of the run; stage 3 counts as the third.
    session.stageCountInRun = options.stage <= 1 ? 1 : options.stage;
    StageController::Theme = options.theme;
    StageController::Stage = options.stage;
    // The view scene reads the levels as soon as this function returns, without running a frame,
    // so building must not be spread over later frames.
    StageController::BuildAllAtOnce = true;
    LevelGenerator::NextWellParameters = *well;
    // Called once theme, stage and well are in place but before the controller exists, so the
    // objects made can read the first and be found by the second.
    if (options.makeProgramRunObjects) options.makeProgramRunObjects();
    StageController& stage = scene.CreateObject("Stage Controller").AddComponent<StageController>();
    // The threat managers the stage template gives the game's controller: rooms with their holes
    // and markers find them here too.
    StageController::AddThreatManagers(stage.GetObject());
    // The folder has to be in the context before creation starts on the next line.
    stage.m_LevelContext.m_LevelsFolder = options.levelsFolder;
    stage.RunStageCreation();
    return &stage;
}

// Writes one line per level in list order, for example "0 NAME flip=0 pos=(0, -160) prog=1
// special=NONE" followed by entrance and exits. Level and exit pointers are followed unchecked and
// must not be null.
std::string DescribeStage(const std::vector<Level*>& levels)
{
    std::string out;
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& level = *levels[i];
        const engine::Vec3 p = level.GetObject().Position();
        // A level without an entrance is printed with the NONE geometry.
        const RoomExit::GEOMETRY entrance = level.m_Entrance ? level.m_Entrance->m_Geometry : RoomExit::GEOMETRY::NONE;
        out += std::to_string(i);
        out += ' ';
        out += level.m_LevelName;
        out += level.m_FlippedX ? " flip=1" : " flip=0";
        out += " pos=(";
        out += Number(p.x);
        out += ", ";
        out += Number(p.y);
        out += ") prog=";
        out += std::to_string(level.m_ProgressionValue);
        out += " special=";
        out += SpecialName(level.m_SpecialType);
        out += " entrance=";
        out += RoomExit::GeometryName(entrance);
        out += " exits=";
        if (level.m_Exits.empty()) out += "none";
        for (size_t e = 0; e < level.m_Exits.size(); ++e) {
            if (e > 0) out += ',';
            out += RoomExit::GeometryName(level.m_Exits[e]->m_Geometry);
        }
        // Only side rooms get this suffix, the key element and exit type joined by a slash.
        if (level.m_IsSideRoom) {
            out += " side=";
            out += KeyElementName(level.m_SideRoomInfo.element);
            out += '/';
            out += SideExitTypeName(level.m_SideRoomInfo.exitType);
        }
        out += '\n';
    }
    return out;
}

// Returns 0 when the stage was described, 1 when none was made and 2 for an unknown well id. The
// stage handed to visit is destroyed before this returns, so the callback must not keep pointers
// into it.
int GenerateStageCommand(const GenerateStageOptions& options, std::ostream& out,
                         const std::function<void(const StageController&)>& visit)
{
    std::string error;
    // Checked before a world is built, so that the message reaches the output stream;
    // GenerateStageInScene would only log it.
    if (!WellForId(options.wellId, options.theme, options.stage, error)) {
        out << "burrowmere: " << error << "\n";
        return 2;
    }
    // Declared outside the inner block so that its destructor runs after the temporary world is
    // gone.
    WorldScope scope;
    int code = 0;
    {
        engine::World world;
        engine::Scene& scene = world.CreateScene("Stage generation");
        world.SetActiveScene(scene);
        StageController* stage = GenerateStageInScene(scene, options);
        if (!stage) {
            code = 1;
        } else {
            for (int i = 0; i < kSettleFrames; ++i) world.RunFrame(kFrameSeconds);
            const LevelGenerator* generator = stage->m_LevelGenerator;
            // The well prints as NONE when the generator or its parameters are missing, and stage
            // 0 reports 0 sections.
            out << "stage " << ThemeIdName(options.theme) << " " << options.stage << " seed " << options.seed
                << " well " << (generator && generator->m_WellParameters ? generator->m_WellParameters->name : "NONE")
                << " sections " << (options.stage > 0 ? LevelGenerator::TOTAL_SECTIONS : 0) << " levels "
                << stage->levels.size() << "\n";
            out << DescribeStage(stage->levels);
            if (visit) visit(*stage);
        }
        // Dropped while the world still exists; the next generation then finds no catalogue and
        // loads a new one.
        AssetCatalogue::ClearInstance();
    }
    return code;
}

namespace {
// The game camera on the first level; the stage start (on the controller's first frame) lays the
// far background behind it.
void ShowFirstLevelFramed(StageController* stage)
{
    engine::SceneObject* camObj = engine::Templates::TryInstantiate(CameraController::kTemplateName);
    CameraController* camera = camObj ? camObj->GetComponent<CameraController>() : nullptr;
    // A missing stage, level or camera ends the setup quietly.
    if (!stage || stage->levels.empty() || !camera) return;
    camObj->SetTag("MainCamera");
    Level& first = *stage->levels.front();
    const engine::Vec3 p = first.GetObject().Position();
    // A level's position is its top left corner and a tile is 16 units, so 8 per tile reaches the
    // middle: 20 by 12 tiles at (0, 0) centre on (160, -96). The camera keeps its own depth.
    camObj->SetPosition(engine::Vec3{p.x + 8.0f * first.m_Width, p.y - 8.0f * first.m_Height, camObj->Position().z});
    camera->SetCameraOnTargetLevel(&first);
    stage->m_CurrentLevel = &first;
    stage->ActivateLevelAtOnce(first);
}
} // namespace

// Only registers the callback; the stage is generated when the scene is made. The options are
// captured by copy because the caller's object may be gone by then.
void RegisterStageViewScene(const GenerateStageOptions& options)
{
    engine::World::RegisterScene(std::string(kStageViewSceneName), [options](engine::Scene& scene) {
        if (options.framed) {
            // Must come before GenerateStageInScene, which creates the pool only if its template
            // is known.
            ObjectPool::RegisterTemplate();   // the far background's pieces come from the pool
            Background::RegisterTemplates();
            CameraController::RegisterTemplate();
        }
        StageController* stage = GenerateStageInScene(scene, options);
        if (options.framed) {
            ShowFirstLevelFramed(stage);
            return;
        }
        engine::SceneObject& camObj = scene.CreateObject("Main Camera");
        camObj.SetTag("MainCamera");
        engine::Camera& cam = camObj.AddComponent<engine::Camera>();
        cam.SetBackgroundColor(engine::Color::FromBytes(24, 20, 28));
        // The camera already exists at this point, so a failed generation still shows the plain
        // background colour.
        if (!stage || stage->levels.empty()) return;
        // The bounds start inside out, so the first level replaces all four. Y grows upwards: top
        // takes the largest y and bottom the smallest.
        float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
        for (const Level* level : stage->levels) {
            const engine::Vec3 p = level->GetObject().Position();
            left = std::min(left, p.x);
            right = std::max(right, p.x + 16.0f * level->m_Width);
            top = std::max(top, p.y);
            bottom = std::min(bottom, p.y - 16.0f * level->m_Height);
        }
        camObj.SetPosition(engine::Vec3{(left + right) * 0.5f, (top + bottom) * 0.5f, -10.0f});
        // The size is half the visible height, so half the width is divided by the aspect ratio to
        // compare with it. Levels spanning 640 by 160 need max(80, 180) = 180, and the margin
        // makes it 212.
        cam.SetOrthographicSize(std::max((top - bottom) * 0.5f, (right - left) * 0.5f / kScreenAspect) + kViewMargin);
        // Every level shown with its tiles, as if the hero had been through them all.
        for (Level* level : stage->levels) {
            level->GetObject().SetActive(true);
            level->m_Activated = true;
            for (TileGrid* grid : {level->FrontGrid(), level->BackGrid()}) {
                // A level may lack its front or back grid.
                if (grid) grid->ActivateTiles(true);
            }
        }
    });
}
