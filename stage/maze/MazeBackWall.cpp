/*
 * Registers the picture templates of the maze rooms and hangs the fitting ones on a built level.
 * AddBackwallForMazeLevel places the tiled wall first, then takes one of three branches: a room
 * without exits, the start room, or a regular room. Pictures are made by template name as children
 * of the level, so their positions count from the level's own origin, with y negative downwards.
 * In editor mode, or with the single-room switch on, it also creates the maze manager, which has
 * to exist before its clouds can be asked for.
 */
#include "stage/maze/MazeBackWall.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "stage/maze/MazeManager.hpp"
#include "stage/maze/MazeRoom.hpp"
#include "stage/maze/MazeWrongPathAnimation.hpp"
#include "stage/maze/MazePicture.hpp"
#include "terrain/TerrainLayers.hpp"

namespace {

constexpr std::string_view kBackWall = "Maze_back_wall";
constexpr std::string_view kEndBackground = "Maze_end_background";
constexpr std::string_view kWrongWayBackground = "Maze_wrong_way_background";
constexpr std::string_view kStartBackground = "Maze_start_background";
constexpr std::string_view kWallEdge = "Maze_wall_edge";
constexpr const char* kRegularBackgrounds[] = {"Maze_background_1", "Maze_background_2", "Maze_background_3"};
constexpr int kGlowingEyes = 4;
constexpr float kStartBackgroundY = -193.5f;
constexpr engine::Vec3 kWallEdgePosition{21.5f, -104.0f, 2.0f};
constexpr float kOpenDoorsDelay = 2.0f;

// Behind the room's tiles, in front of the parallax elements.
constexpr int kBackWallOrder = -850;

// One builder serves every picture: without a "sprite" value the sprite name comes from the
// template's own name, and without "sortingOrder" the picture sorts with the back wall.
void BuildPicture(engine::SceneObject& root, const engine::Value& values)
{
    auto& renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(values["sprite"].AsString(MazeTemplateName(root))));
    renderer.SetSortingLayerName(TerrainLayers::kBackground);
    renderer.SetSortingOrder(values["sortingOrder"].AsInt(kBackWallOrder));
}

// Returns nullptr when the template could not be made, so callers that go on to use the object
// test it first.
engine::SceneObject* Place(Level& level, std::string_view name, engine::Vec3 local)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(name, {}, &level.GetObject());
    if (object) object->SetLocalPosition(local);
    return object;
}

bool s_SingleRoomMode = false;

void CreateEditorManager()
{
    // Create() overwrites Instance, so an existing manager has to be kept rather than made twice.
    if (!MazeManager::Instance) MazeManager::Create();
}

} // namespace

void RegisterMazeBackWallTemplates()
{
    for (std::string_view name : {kBackWall, kEndBackground, kWallEdge}) {
        engine::Templates::Register(std::string(name), BuildPicture);
    }
    for (const char* name : kRegularBackgrounds) engine::Templates::Register(name, BuildPicture);
    engine::Templates::Register(std::string(kWrongWayBackground), [](engine::SceneObject& root, const engine::Value& v) {
        BuildPicture(root, v);
        // The skull hangs below the picture and so below the level, where
        // MazeManager::OnMoveToNextLevel finds it by searching the level's children.
        engine::Templates::Instantiate(MazeWrongPathAnimation::kTemplateName, {}, &root);
    });
    engine::Templates::Register(std::string(kStartBackground), [](engine::SceneObject& root, const engine::Value& v) {
        BuildPicture(root, v);
        for (int i = 0; i < kGlowingEyes; ++i) {
            engine::SceneObject& eyes = root.CreateChild("Glowing eyes " + std::to_string(i));
            // Four eyes 40 apart around the picture's middle: x is -60, -20, 20 and 60.
            eyes.SetLocalPosition(engine::Vec3{static_cast<float>(i * 40 - 60), -40.0f, -0.1f});
            eyes.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("maze glowing eyes"));
            // They stay dark until MazeManager::DestroyAllBoneBlocks switches them on.
            eyes.SetActive(false);
        }
    });
}

void SetMazeSingleRoomMode(bool on) { s_SingleRoomMode = on; }

bool IsMazeChunkFile(const std::filesystem::path& file)
{
    // Whole path components are compared: "maze_levels/a.xml" matches, "old_maze_levels/a.xml"
    // does not.
    for (const auto& part : file) {
        if (part == "maze_levels") return true;
    }
    return false;
}

void AddBackwallForMazeLevel(Level& level)
{
    // Sizes are in tiles of 16 units, so (8w, -8h) is the room's middle: 30 by 17 tiles give (240,
    // -136).
    const float w = static_cast<float>(level.m_Width);
    const float h = static_cast<float>(level.m_Height);
    const bool editor = Level::Context().IsEditorMode() || s_SingleRoomMode;
    if (engine::SceneObject* wall = Place(level, kBackWall, {8.0f * w, -8.0f * h, 3.0f})) {
        if (auto* renderer = wall->GetComponent<engine::SpriteRenderer>()) {
            renderer->SetDrawMode(engine::SpriteDrawMode::TILED);
            renderer->SetSize({16.0f * w, 16.0f * h});
        }
    }
    MazeRoom& room = MazeRoom::Of(level);
    if (level.m_Exits.empty()) {
        Place(level, room.HasShop() ? kEndBackground : kWrongWayBackground, {8.0f * w, -8.0f * h, 2.5f});
        if (editor) {
            CreateEditorManager();
            if (MazeManager::Instance) MazeManager::Instance->SpawnInitialClouds();
        }
        return;
    }
    if (level.m_SpecialType == SpecialRoomType::MAZE_START || (editor && level.m_Exits.size() == 1)) {
        engine::SceneObject* start = Place(level, kStartBackground, {8.0f * w, kStartBackgroundY, 2.5f});
        if (engine::SceneObject* edge = Place(level, kWallEdge, kWallEdgePosition); edge && level.m_FlippedX) {
            // Mirrored inside the room: at 30 tiles wide, x becomes 480 - 21.5 = 458.5, and the
            // negative x scale turns the picture itself.
            edge->SetLocalPosition(engine::Vec3{16.0f * w - kWallEdgePosition.x, kWallEdgePosition.y, kWallEdgePosition.z});
            edge->SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
        }
        if (editor) {
            level.Invoke("OpenAmbushDoorsWithDelayForEditor", kOpenDoorsDelay,
                         [&level] { level.OpenAmbushDoorsWithDelayForEditor(); });
            // The type is set before the manager is made, because its fixed update runs no fog
            // while the current level is a start room.
            level.m_SpecialType = SpecialRoomType::MAZE_START;
            CreateEditorManager();
        }
        // The start room is dressed again after each rebuild, so handles to the previous picture's
        // eyes must go first.
        room.StartingRoomGlowingEyes.clear();
        if (start) {
            // The start picture's template gives it no children but the eyes.
            for (int i = 0; i < start->ChildCount(); ++i) room.StartingRoomGlowingEyes.emplace_back(start->Child(i));
        }
        return;
    }
    // One draw of the stage's sequence, as every room's dressing.
    const int pick = engine::Random::Range(0, static_cast<int>(std::size(kRegularBackgrounds)));
    Place(level, kRegularBackgrounds[pick], {8.0f * w, -8.0f * h, 2.5f});
    if (editor) {
        CreateEditorManager();
        if (MazeManager::Instance) MazeManager::Instance->SpawnInitialClouds();
        MazeManager::SpawnArrowsInLevel(level);
    }
}
