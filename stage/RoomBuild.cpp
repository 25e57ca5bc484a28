/*
 * Builds a single room chunk as a stage of its own, to be played or dumped as text. BuildRoom
 * reads the file and passes it to BuildRoomFromText, which checks the chunk and the dig, sets
 * theme and stage, creates the level and, for a boss room, the levels around it, then starts their
 * build routines. Those need later frames, so a dig has to wait: RoomDigOnce counts updates, while
 * DumpBuiltRoomText runs frames itself in a world of its own. The dump functions return 0 on
 * success and 2 when the room cannot be read or built.
 */
#include "stage/RoomBuild.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/links/StageLink.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Xml.hpp"
#include "levelgen/ChunkFormat.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/LevelImporter.hpp"
#include "levelgen/RoomDump.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/maze/MazeBackWall.hpp"
#include "stage/session/GameSessionController.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TerrainDig.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/DirtGenerator.hpp"

namespace {

constexpr int kSettleFrames = 8;   // the activation routines finish within a few frames
constexpr int kDigAfterFrames = 4;
constexpr double kFrameSeconds = 0.02;

// The whole text must be the number: '12x' stops early and fails, as do an empty part, a leading
// space or plus, and a value too large for int. A minus sign is accepted, so ranges are left to
// the callers.
bool ParseIntPart(std::string_view text, int& out)
{
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

void DumpBorders(const TileGrid& grid, std::string& out)
{
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) {
            const DiggableTile* tile = grid.GetDiggableTile(x, y, true);
            if (!tile || tile->m_BorderTiles.empty()) continue;
            out += "  (" + std::to_string(x) + ", " + std::to_string(y) + ")" + (tile->m_IsTriangle ? " slope" : "");
            for (const DiggableTile::BORDER_TILE& b : tile->m_BorderTiles) {
                out += " " + b.name + (b.flipX ? " (mirrored)" : "") + ";";
            }
            out += "\n";
        }
    }
}

void DumpSlopes(const TileGrid& grid, std::string& out)
{
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) {
            const DiggableTile* tile = grid.GetDiggableTile(x, y, true);
            if (tile && tile->m_IsTriangle) {
                out += "  (" + std::to_string(x) + ", " + std::to_string(y) + ") angle " +
                       std::to_string(static_cast<int>(tile->ANGLE)) + "\n";
            }
        }
    }
}

void DumpWalls(const TileGrid& grid, std::string& out)
{
    for (const AutoTile* tile : grid.m_AutoTiles) {
        // The piece is chosen anew from the tile's stored mask, so the dump shows what the mask
        // calls for. A full mask prints none, whatever the choice says.
        const AutoTile::BorderChoice choice = tile->ChooseBorder(tile->m_BitTileValue);
        out += "  (" + std::to_string(tile->xT) + ", " + std::to_string(tile->yT) + ") mask " +
               std::to_string(tile->m_BitTileValue) + ": " +
               (tile->m_BitTileValue == AutoTile::kFullMask || choice.name.empty() ? std::string("none")
                                                                                    : choice.name) +
               (choice.flipX && !choice.name.empty() && tile->m_BitTileValue != AutoTile::kFullMask ? " (mirrored)" : "") +
               "\n";
    }
}

} // namespace

// Digs the shown room once the activation has shown its blocks (it needs three frames).
class RoomDigOnce : public engine::Component {
public:
    explicit RoomDigOnce(RoomBuildOptions options) : m_Options(std::move(options)) {}

protected:
    void OnUpdate() override
    {
        // The count goes on past the mark, so the comparison holds on the fourth update and the
        // dig happens once.
        if (++m_Frames != kDigAfterFrames) return;
        if (Level* level = GetObject().GetComponent<Level>()) DigRoom(*level, m_Options);
    }

private:
    RoomBuildOptions m_Options;
    int m_Frames = 0;
};

bool ParseDigOption(std::string_view text, RoomBuildOptions& options)
{
    const size_t a = text.find(',');
    // With no first comma the search is skipped; npos + 1 would wrap to 0 and start again from the
    // beginning.
    const size_t b = a == std::string_view::npos ? a : text.find(',', a + 1);
    if (b == std::string_view::npos) return false;
    int x = 0, y = 0, r = 0;
    // '12,7,5' has its commas at 2 and 4 and splits into 12, 7 and 5. A fourth number stays in the
    // last part, as '5,9', and is refused there.
    if (!ParseIntPart(text.substr(0, a), x) || !ParseIntPart(text.substr(a + 1, b - a - 1), y) ||
        !ParseIntPart(text.substr(b + 1), r) || r < 1) {
        return false;
    }
    // Written once the three parts have parsed, so a refused text leaves the options as they were.
    options.dig = true;
    options.digX = x;
    options.digY = y;
    options.digRadius = static_cast<float>(r);
    return true;
}

bool DigFitsRoom(const RoomBuildOptions& options, int widthTiles, int heightTiles)
{
    if (!options.dig) return true;
    // A tile is two cells wide and high, so a room of 10 by 8 tiles takes x 0 to 19 and y 0 to 15.
    // The squares below are taken in 64 bits, as a large side would soon pass the range of int.
    const int64_t columns = int64_t{2} * widthTiles;
    const int64_t rows = int64_t{2} * heightTiles;
    const std::string where = "--dig " + std::to_string(options.digX) + "," + std::to_string(options.digY) + "," +
                              std::to_string(static_cast<int64_t>(options.digRadius)) + ": ";
    if (options.digX < 0 || options.digX >= columns || options.digY < 0 || options.digY >= rows) {
        engine::Log::Error(where + "the cell must lie in the room, x from 0 to " + std::to_string(columns - 1) +
                           " and y from 0 to " + std::to_string(rows - 1));
        return false;
    }
    // A wider circle digs nothing more, and only costs time.
    const int64_t diagonal = static_cast<int64_t>(std::sqrt(static_cast<double>(columns * columns + rows * rows)));
    // For 20 by 16 cells the diagonal is the root of 656, cut to 25, so 25 passes and 26 is
    // refused.
    if (options.digRadius < 1.0f || options.digRadius > static_cast<float>(diagonal)) {
        engine::Log::Error(where + "the radius must lie from 1 to the room's diagonal, " + std::to_string(diagonal) +
                           " cells");
        return false;
    }
    return true;
}

bool DigFitsChunk(const RoomBuildOptions& options, std::string_view text)
{
    if (!options.dig) return true;
    engine::XmlDocument document;
    // True here means no objection to the dig, not that the chunk is good: an unparsable text or
    // an unreadable side passes, and BuildRoomFromText puts the chunk itself to the importer
    // first.
    if (!document.Parse(text)) return true;
    const engine::XmlNode level = document.Child("level");
    const std::optional<int> width = ChunkFormat::ParseRoomSide(level.AttributeOr("w", ""));
    const std::optional<int> height = ChunkFormat::ParseRoomSide(level.AttributeOr("h", ""));
    return !width || !height || DigFitsRoom(options, *width, *height);
}

std::filesystem::path DefaultBossCooldownChunk(ThemeId theme)
{
    const char* chunk = nullptr;
    switch (theme) {
    case ThemeId::MUSHROOM: chunk = "mushroom_mines/mushroom_boss_cooldown/mushroom_boss_cooldown_1.xml"; break;
    case ThemeId::SMELT_WORKS: chunk = "smeltworks/smeltworks_boss_cooldown/smeltworks_boss_cooldown_1.xml"; break;
    case ThemeId::WATER: chunk = "water/water_boss_cooldown/water_boss_cooldown_1.xml"; break;
    case ThemeId::HIVE: chunk = "hive/hive_boss_cooldown/hive_boss_cooldown_1.xml"; break;
    case ThemeId::MAGIC_LANDFILL: chunk = "magic_landfill/magic_landfill_boss_cooldown/magic_landfill_boss_cooldown_1.xml"; break;
    case ThemeId::DK_CASTLE: chunk = "dk_castle/dk_castle_boss_cooldown/dk_castle_boss_cooldown_1.xml"; break;
    // A theme without a default gives an empty path, which ReadBossRoomBelow reports as a level
    // that cannot be read.
    default: return {};
    }
    return engine::Paths::DataPath() / "levels" / chunk;
}

std::filesystem::path BossRoomBelowFile(const RoomBuildOptions& options)
{
    return options.below.empty() ? DefaultBossCooldownChunk(options.theme) : options.below;
}

std::optional<std::string> ReadBossRoomBelow(const RoomBuildOptions& options)
{
    const std::filesystem::path file = BossRoomBelowFile(options);
    // An empty path skips the read and takes the same error as an unreadable file, so a boss room
    // is not built without a level below.
    std::optional<std::string> text = file.empty() ? std::nullopt : engine::Files::ReadText(file);
    if (!text) {
        engine::Log::Error("boss room: the level below, '" + file.string() + "', cannot be read");
        return std::nullopt;
    }
    if (!LevelImporter::IsReadableChunk(*text, file.string())) return std::nullopt;
    return text;
}

// The landfill's boss room comes with a magic-bag room beside its stage, as the generator adds one
// to the theme's last stage: a chunk of the shared folder drawn on the run's generator, switched off.
static Level* BuildMagicBagLevel(StageController& stage, const Level& bossRoom)
{
    const std::filesystem::path folder = engine::Paths::DataPath() / "levels" / "magic_bag_rooms";
    std::vector<LevelTextAssetPtr> chunks;
    for (const std::filesystem::path& path : engine::Files::List(folder, ".xml")) {
        if (std::optional<std::string> text = engine::Files::ReadText(path)) {
            auto asset = std::make_shared<LevelTextAsset>();
            asset->name = path.stem().string();
            asset->path = path.string();
            asset->text = std::move(*text);
            chunks.push_back(std::move(asset));
        }
    }
    if (chunks.empty()) {
        engine::Log::Error("boss room: no magic bag rooms in " + folder.string() + "; the room has none");
        // The caller goes on without a bag, so a null here does not stop the boss room from being
        // built.
        return nullptr;
    }
    const int pick = engine::Random::Range(0, static_cast<int>(chunks.size()));
    Level* bag = stage.CreateMagicBagLevel(chunks[static_cast<size_t>(pick)], 2);
    if (!bag || bag->m_Width <= 0) {
        engine::Log::Error("boss room: the magic bag room '" + chunks[static_cast<size_t>(pick)]->path + "' is not readable");
        return nullptr;
    }
    const engine::Vec3 beside = bossRoom.GetObject().Position();
    bag->GetObject().SetPosition(engine::Vec3{beside.x - LevelGenerator::kMagicBagRoomOffset, beside.y, 0.0f});
    bag->GetObject().SetActive(false);
    bag->m_PlayedAlone = true;
    return bag;
}

Level* BuildRoom(engine::Scene& scene, const RoomBuildOptions& options)
{
    // Templates and sorting layers are set up here because BuildRoomFromText does not do it; a
    // caller that passes text directly has to see to both calls itself.
    TerrainTemplates::RegisterAll();
    TerrainLayers::DefineGameSortingLayers();
    std::optional<std::string> text = engine::Files::ReadText(options.file);
    if (!text) {
        engine::Log::Error("room file '" + options.file.string() + "' cannot be read");
        return nullptr;
    }
    return BuildRoomFromText(scene, options, std::move(*text));
}

Level* BuildRoomFromText(engine::Scene& scene, const RoomBuildOptions& options, std::string text)
{
    // A chunk the importer refuses builds nothing; its own line names the file and the reason.
    if (!LevelImporter::IsReadableChunk(text, options.file.string())) return nullptr;
    // Both checks come before the theme, the stage number and the scene are touched, so a refusal
    // here leaves them as they were.
    if (!DigFitsChunk(options, text)) return nullptr;
    StageLink::Theme() = options.theme;
    // Stages count from 1 and wrap within a world: with n stages in it, n stays n and n + 1
    // becomes 1. Subtracting 1 first keeps the last stage from becoming 0.
    StageController::Stage = (options.stage - 1) % RoomBuildOptions::kStagesInWorld + 1;
    if (options.stage > RoomBuildOptions::kStagesInWorld) {
        // Past the first world the unwrapped stage number goes into both the session controller
        // and the session record; within the first world both are left alone.
        GameSessionController::StageCountInRun = options.stage;
        StageLinks::SessionRecord().stageCountInRun = options.stage;
    }
    // The stage reads the room as it reads a generated level, with itself as the level's context.
    StageController& stage = scene.CreateObject("Stage Controller").AddComponent<StageController>();
    auto chunk = std::make_shared<LevelTextAsset>();
    chunk->name = options.file.stem().string();
    chunk->path = options.file.string();
    chunk->text = std::move(text);
    CreateLevelInit init;
    init.textAsset = chunk;
    init.levelName = chunk->name;
    init.flippedX = options.mirror;
    // A maze room viewed alone gets its back wall, fog and arrows as in the editor.
    const bool maze = IsMazeChunkFile(options.file);
    // Set for other rooms too, so a mode left on by an earlier maze room is switched off.
    SetMazeSingleRoomMode(maze);
    if (maze) init.specialRoomType = SpecialRoomType::MAZE_NORMAL;
    // Comes after the maze default, so a type that was asked for wins over it.
    if (options.special) init.specialRoomType = *options.special;
    Level* created = stage.CreateLevel(init);
    if (!created || created->m_Width <= 0) {
        engine::Log::Error("room file '" + options.file.string() + "' is not a readable level chunk");
        return nullptr;
    }
    Level& level = *created;
    level.m_PlayedAlone = true;
    if (options.sideRoom) {
        level.m_IsSideRoom = true;
        level.m_SideRoomInfo.element = *options.sideRoom;
        // As the generator marks a sacrifice room reached from the stage: its altar and companion ask this.
        if (*options.sideRoom == KeyElement::SACRIFICE) level.m_IsSacrificeRoom = true;
    }
    if (maze) stage.m_CurrentLevel = &level;
    Level* below = nullptr;
    Level* bag = nullptr;
    if (options.bossRoom) {
        // A boss room of its own kind (the castle vault) keeps the type it was asked for.
        level.m_SpecialType = options.special ? *options.special : SpecialRoomType::BOSS;
        const std::filesystem::path belowFile = BossRoomBelowFile(options);
        std::optional<std::string> belowText = ReadBossRoomBelow(options);
        if (!belowText) return nullptr;
        auto belowChunk = std::make_shared<LevelTextAsset>();
        belowChunk->name = belowFile.stem().string();
        belowChunk->path = belowFile.string();
        belowChunk->text = std::move(*belowText);
        CreateLevelInit belowInit;
        belowInit.textAsset = belowChunk;
        belowInit.levelName = belowChunk->name;
        belowInit.specialRoomType = SpecialRoomType::POST_BOSS;
        below = stage.CreateLevel(belowInit);
        if (!below || below->m_Width <= 0) {
            engine::Log::Error("boss room: the level below, '" + belowFile.string() + "', is not a readable level chunk");
            return nullptr;
        }
        // Straight under the boss room, as the chain puts the cooldown room.
        const engine::Vec3 at = level.GetObject().Position();
        // y grows upward and a tile is 16 units: a boss room 12 tiles high at y 0 puts the level
        // below at y -192, edge to edge.
        below->GetObject().SetPosition({at.x, at.y - static_cast<float>(level.m_Height) * 16.0f, at.z});
        below->m_PlayedAlone = true;
        stage.levels = {&level, below};
        // This link lets TrackCurrentLevel hand an object over to the level below when it leaves
        // through the bottom.
        level.m_NextLevels = {below};
        if (options.theme == ThemeId::MAGIC_LANDFILL) bag = BuildMagicBagLevel(stage, level);
        if (bag) stage.levels.push_back(bag);
    }
    // A room played as the endless tower's top hangs the tower's first chunk below it, as the tomb
    // room does in a run; entering the lowest chunk grows the next as usual.
    const bool towerTop = !options.bossRoom && options.special == SpecialRoomType::ENDLESS_TOWER;
    if (towerTop) {
        stage.levels = {&level};
        stage.m_CurrentLevel = &level;
    }
    // The room is the whole stage: its belts fill now, before it is built.
    DirtGenerator::OnReadyForNextSceneAction.Invoke();
    // Starting a routine does not finish the build: the returned level is completed over the
    // coming frames, so callers let frames pass before they dig or dump.
    stage.StartRoutine(stage.BuildLevel(level, 0, true));
    // Failure is logged and the room is kept, unlike an unreadable level below a boss room, which
    // makes the function return null.
    if (towerTop && !stage.AddTowerLevel(level)) engine::Log::Error("room run: no tower chunk could hang below the room");
    if (below) stage.StartRoutine(stage.BuildLevel(*below, 1, true));
    if (bag) stage.StartRoutine(stage.BuildLevel(*bag, 2, true));
    return &level;
}

void DigRoom(Level& level, const RoomBuildOptions& options)
{
    if (!options.dig) return;
    const engine::Vec2 origin = level.GetObject().Position2D();
    // A cell is 8 units and the 4 moves to its middle; y is subtracted as rows count downward.
    // With the origin at (0, 0), cell (3, 2) gives (28, -20).
    const engine::Vec2 centre{origin.x + 8.0f * options.digX + 4.0f, origin.y - 8.0f * options.digY - 4.0f};
    TerrainDig::Dig(level.TerrainLink(), DigShape::Circle(centre, options.digRadius));
}

std::string DumpBuiltRoom(const Level& level)
{
    std::string out;
    out += "slopes (cell: angle)\n";
    // A heading is written even when its grid is missing, so the sections keep their order in
    // every dump.
    if (level.FrontGrid()) DumpSlopes(*level.FrontGrid(), out);
    out += "dirt borders (cell: pieces)\n";
    if (level.FrontGrid()) DumpBorders(*level.FrontGrid(), out);
    out += "front walls (top-left cell: mask and piece)\n";
    if (level.FrontGrid()) DumpWalls(*level.FrontGrid(), out);
    out += "back walls (top-left cell: mask and piece)\n";
    if (level.BackGrid()) DumpWalls(*level.BackGrid(), out);
    out += DumpRoomGrids(level);
    return out;
}

int DumpBuiltRoomCommand(const RoomBuildOptions& options, std::ostream& out)
{
    // BuildRoom is bypassed on the way to the dump, so its set-up and file read are repeated here;
    // an unreadable file gives 2, like a refused chunk.
    TerrainTemplates::RegisterAll();
    TerrainLayers::DefineGameSortingLayers();
    std::optional<std::string> text = engine::Files::ReadText(options.file);
    if (!text) {
        engine::Log::Error("room file '" + options.file.string() + "' cannot be read");
        return 2;
    }
    return DumpBuiltRoomText(options, std::move(*text), out);
}

int DumpBuiltRoomText(const RoomBuildOptions& options, std::string text, std::ostream& out)
{
    // The reader's refusal, before a world is made for the room.
    if (!LevelImporter::IsReadableChunk(text, options.file.string())) return 2;
    // Taken before the new world is made, so the one that was current can be put back at the end.
    engine::World* previous = engine::World::Current();
    int code = 0;
    {
        // The inner scope ends the world, and the level with it, before the context is cleared and
        // the former world becomes current; nothing from the room may be used past it.
        engine::World world;
        engine::Scene& scene = world.CreateScene("Room build");
        world.SetActiveScene(scene);
        Level* level = BuildRoomFromText(scene, options, std::move(text));
        if (!level) {
            code = 2;
        } else {
            // Eight frames of 0.02 seconds let the build routines settle; the dig comes after them
            // because it needs the blocks to be shown.
            for (int i = 0; i < kSettleFrames; ++i) world.RunFrame(kFrameSeconds);
            DigRoom(*level, options);
            out << "room " << options.file.filename().string() << ": " << level->m_Width << " x " << level->m_Height
                << " editor tiles, theme " << ThemeIdName(options.theme) << (options.mirror ? ", mirrored" : "");
            if (options.dig) {
                out << ", dug at (" << options.digX << ", " << options.digY << ") radius " << options.digRadius;
            }
            out << "\n";
            out << "cells: # wall, = merged wall, % breakable wall, d dirt, o solid object, w water, . empty\n";
            out << DumpBuiltRoom(*level);
        }
    }
    // The stage served as the levels' context and is gone with its world, so the pointer is
    // cleared here.
    Level::SetContext(nullptr);
    if (previous) previous->MakeCurrent();
    return code;
}

void DigRoomOnceShown(Level& level, const RoomBuildOptions& options)
{
    // The component keeps its own copy of the options, so the caller's need not outlive this call;
    // without a dig nothing is added.
    if (options.dig) level.GetObject().AddComponent<RoomDigOnce>(options);
}
