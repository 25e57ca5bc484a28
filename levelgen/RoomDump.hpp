#pragma once
// Developer command: print a room's front and back grids as text, one character per cell, then its openings.
#include <filesystem>
#include <iosfwd>
#include <string>

class Level;

// Cell characters: '#' wall, '=' wall of a merged group, '%' breakable wall, 'd' dirt, 'o' solid object, 'w' water, '.' empty.
std::string DumpRoomGrids(const Level& level);
// The entrance and the exits in list order: geometry, exit type and position in editor tiles.
std::string DumpRoomOpenings(const Level& level);

// Reads the chunk file into a room of its own (in a world of its own: call it before the game's world
// exists) and writes the dump to out. Answers the process exit code: 0, or 1 with a logged error
// when the file is missing or is not a readable chunk.
int DumpRoomCommand(const std::filesystem::path& file, bool mirror, std::ostream& out);
