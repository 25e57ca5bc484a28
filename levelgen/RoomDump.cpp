/*
 * Builds a single room outside the game and prints it as text. The command reads and checks the
 * chunk before it creates a temporary world, imports the room into a level there, and runs the
 * level's build steps to the end. The grids and openings are printed while that world still
 * exists, because both come from the live level. Afterwards the world that was current before, if
 * there was one, is made current again.
 */
#include "levelgen/RoomDump.hpp"

#include <ostream>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// The order of the tests is the priority when a cell holds several things: a wall hides dirt, an
// object or water in the same cell, and a breakable wall prints '%' even when it belongs to a
// merged group.
char CellChar(const TileGrid::TILE& cell)
{
    if (cell.m_AutoTile) {
        if (cell.m_AutoTile->m_Breakable) return '%';
        return cell.m_AutoTile->m_BelongsToGroup ? '=' : '#';
    }
    if (cell.m_DiggableTile) return 'd';
    if (cell.m_Go) return 'o';
    if (cell.m_HasWaterTile || cell.m_WaterTile) return 'w';
    return '.';
}

void DumpGrid(const TileGrid* grid, std::string& out)
{
    // A missing grid leaves its heading with no rows below it.
    if (!grid) return;
    for (int y = 0; y < grid->Height(); ++y) {
        for (int x = 0; x < grid->Width(); ++x) out += CellChar(grid->GetTile(x, y));
        out += '\n';
    }
}

std::string DescribeOpening(const RoomExit& exit)
{
    // The casts drop any fraction. A tiny side exit at (32, 5) reads "RIGHT_NARROW SIDE_ROOM at
    // (32, 5) tiny".
    std::string out = std::string(RoomExit::GeometryName(exit.m_Geometry)) + " " +
                      std::string(RoomExit::ExitTypeName(exit.m_ExitType)) + " at (" +
                      std::to_string(static_cast<int>(exit.m_Position.x)) + ", " +
                      std::to_string(static_cast<int>(exit.m_Position.y)) + ")";
    if (exit.IsTiny()) out += " tiny";
    return out;
}

} // namespace

std::string DumpRoomOpenings(const Level& level)
{
    std::string out = "entrance: " + (level.m_Entrance ? DescribeOpening(*level.m_Entrance) : std::string("none")) + "\n";
    if (level.m_Exits.empty()) out += "exits: none\n";
    for (size_t i = 0; i < level.m_Exits.size(); ++i) {
        out += "exit " + std::to_string(i) + ": " + DescribeOpening(*level.m_Exits[i]) + "\n";
    }
    return out;
}

std::string DumpRoomGrids(const Level& level)
{
    std::string out;
    out += "front\n";
    DumpGrid(level.FrontGrid(), out);
    out += "back\n";
    DumpGrid(level.BackGrid(), out);
    return out;
}

int DumpRoomCommand(const std::filesystem::path& file, bool mirror, std::ostream& out)
{
    const std::optional<std::string> text = engine::Files::ReadText(file);
    if (!text) {
        engine::Log::Error("--dump-room: cannot read room file '" + file.string() + "'");
        return 2;
    }
    // The reader's refusal, named by the path as given, before a world is made for the room.
    if (!LevelImporter::IsReadableChunk(*text, file.string())) return 2;
    TerrainTemplates::RegisterAll();
    // Remembered before the temporary world is constructed, so it can be restored at the end.
    engine::World* previous = engine::World::Current();
    int code = 0;
    {
        engine::World world;
        engine::Scene& scene = world.CreateScene("Room dump");
        world.SetActiveScene(scene);
        engine::SceneObject& levelObject = scene.CreateObject("Level " + file.stem().string() + "(0)");
        Level& level = levelObject.AddComponent<Level>();
        LevelImporter& importer = scene.CreateObject("Level importer").AddComponent<LevelImporter>();
        const std::string name = file.filename().string();
        if (!importer.ReadLevelXml(*text, level, mirror, name)) {
            code = 2;   // the importer's line names the file and the reason
        } else {
            // The call does the work and answers true once building is finished, so the body stays
            // empty. Dumping earlier would show a half-built room.
            while (!level.BuildNextStep(true)) {
            }
            out << "room " << name << ": " << level.m_Width << " x " << level.m_Height << " editor tiles"
                << (mirror ? ", mirrored" : "") << "\n";
            out << "cells: # wall, = merged wall, % breakable wall, d dirt, o solid object, w water, . empty\n";
            out << DumpRoomGrids(level);
            out << DumpRoomOpenings(level);
        }
    }
    if (previous) previous->MakeCurrent();
    return code;
}
