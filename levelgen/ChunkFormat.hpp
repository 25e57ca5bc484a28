#pragma once
// Decoding of the level chunk text: cells of a layer ("Name**+:3"), point lists ("[2,5]>[2,9]")
// and the decimal numbers of attributes. Pure functions; the importer applies the results.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/util/Int2.hpp"

struct ChunkCell {
    std::string name;
    int rotation = 0;    // degrees, counter-clockwise positive; each star a quarter turn clockwise
    bool flip = false;
    int count = 1;       // positions filled; 0 or less fills none
};

namespace ChunkFormat {

// The largest "w" or "h" a chunk may declare, in editor tiles; rooms are a few dozen tiles, and a
// broken size must not make the grids eat the memory.
inline constexpr int kMaxRoomSide = 256;
// A chunk file's size and element nesting: shipped rooms are a few kB nested four deep. Larger files
// are refused unread, and deeper nesting before any walk of the document.
inline constexpr size_t kMaxChunkBytes = size_t{1} << 20;
inline constexpr int kMaxChunkDepth = 32;

// The elements of "level" whose text is a cell list.
bool IsLayerName(std::string_view name);

// A decimal integer with an optional sign and nothing else (no blanks); nullopt otherwise or on overflow.
std::optional<int> ParseInt(std::string_view text);
// A room's "w" or "h" attribute under the one size rule: a number from 1 to kMaxRoomSide, else nullopt.
// Every reader of a chunk's size uses it.
std::optional<int> ParseRoomSide(std::string_view text);

// A merged-wall rectangle in grid cells, cut to a grid of gridWidth x gridHeight cells (two per
// editor tile). Bounds are worked out in 64 bits, so no written number can overflow; nullopt when
// no cell of the rectangle lies inside the grid (also for a width or height of 0 or less).
struct CellRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const CellRect&) const = default;
};
std::optional<CellRect> ClipToGrid(int64_t x, int64_t y, int64_t width, int64_t height, int gridWidth, int gridHeight);
// Rotation for n trailing stars: 0, -90, 180, 90, then 90 x n from four stars on; a run so long
// that 90 x n leaves the int range keeps just its quarter turn.
int RotationFromStars(int stars);
// One cell as written; nullopt when its repeat count is not a number.
std::optional<ChunkCell> ParseCell(std::string_view text);

using CellVisitor = std::function<void(int x, int y, const ChunkCell& cell)>;
// Walks a layer's cell list row by row across a room w x h editor tiles, calling visit for every
// non-empty cell ("-" takes its position and builds nothing). Problems (a malformed count, a list
// longer than w x h) are logged once with the file and layer names and the rest of the list is
// skipped. Answers false when something was wrong.
bool ReadCellList(std::string_view text, int w, int h, std::string_view fileName, std::string_view layerName,
                  const CellVisitor& visit);

// Points "[x,y]" joined by ">", in editor tiles. Blanks around a number are ignored; a point whose
// numbers do not read is logged and dropped.
std::vector<Int2> ParsePointList(std::string_view text, std::string_view fileName = {});

} // namespace ChunkFormat
