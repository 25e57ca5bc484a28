/*
 * Turns chunk text into numbers, cells and points without keeping state between calls.
 * ReadCellList splits a layer at its commas, has ParseCell decode the tokens, and passes the
 * filled tiles to the caller's visitor; ParsePointList does similar work for paths. ParseInt sits
 * under both and under ParseRoomSide, so they agree on what counts as a number. Bad input is
 * answered with nullopt, false or a dropped point, and the two list readers also log a warning.
 */
#include "levelgen/ChunkFormat.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.hpp"

namespace {

// The result is a view into the caller's text and lives no longer than that text. Text made of
// blanks alone gives an empty view.
std::string_view Trim(std::string_view s)
{
    const char* kBlanks = " \t\r\n";
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

std::string Quoted(std::string_view s)
{
    constexpr size_t kMaxShown = 40;   // a broken file can hold anything; keep the log line short
    std::string out = "\"";
    out += s.substr(0, kMaxShown);
    if (s.size() > kMaxShown) out += "...";
    out += "\"";
    return out;
}

} // namespace

namespace ChunkFormat {

std::optional<int> ParseInt(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (*begin == '+') ++begin;   // "+3" reads as 3, as the game's number reader allows
    int value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Checking ptr rejects leftovers such as "3x", and ec catches a lone "+" or an overflow such
    // as "2147483648". from_chars does not skip leading blanks, so callers that allow them trim
    // first.
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

bool IsLayerName(std::string_view name)
{
    return name == "f2" || name == "b" || name == "b2" || name == "t" || name == "g" || name == "h" || name == "i" ||
           name == "a" || name == "f";
}

std::optional<int> ParseRoomSide(std::string_view text)
{
    const std::optional<int> value = ParseInt(text);
    if (!value || *value <= 0 || *value > kMaxRoomSide) return std::nullopt;
    return value;
}

// Cuts the rectangle at the grid's edges instead of moving it: x -2 with width 5 on a grid 10 wide
// covers cells 0 to 2, so the result has x 0 and width 3.
std::optional<CellRect> ClipToGrid(int64_t x, int64_t y, int64_t width, int64_t height, int gridWidth, int gridHeight)
{
    // Written numbers are 32-bit, so these sums stay far inside 64 bits.
    const int64_t x0 = std::max<int64_t>(x, 0);
    const int64_t y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(x + width, gridWidth);
    const int64_t y1 = std::min<int64_t>(y + height, gridHeight);
    if (x0 >= x1 || y0 >= y1) return std::nullopt;
    return CellRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

int RotationFromStars(int stars)
{
    switch (stars) {
    case 0: return 0;
    case 1: return -90;
    case 2: return 180;
    case 3: return 90;
    default: break;
    }
    // From four stars on the angle is not reduced: four give 360 and five give 450. The product is
    // formed in 64 bits because 23860930 stars would already pass the int range; that run falls
    // back to 23860930 % 4 = 2 quarter turns, 180.
    const int64_t degrees = int64_t{90} * stars;
    if (degrees <= std::numeric_limits<int>::max()) return static_cast<int>(degrees);
    return 90 * (stars % 4);
}

// Peels the text from its end. "Name**+:3" first loses ":3" (count 3), then "+" (flip), then two
// stars (rotation 180), leaving "Name". The split is at the first colon, so "a:b:3" fails because
// "b:3" is no number. Empty text is a valid cell with an empty name and count 1.
std::optional<ChunkCell> ParseCell(std::string_view text)
{
    ChunkCell cell;
    std::string_view body = text;
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        const std::optional<int> count = ParseInt(text.substr(colon + 1));
        if (!count) return std::nullopt;
        cell.count = *count;
        body = text.substr(0, colon);
    }
    // Pluses first, then stars: a plus written before a star stays part of the name.
    while (!body.empty() && body.back() == '+') {
        cell.flip = true;
        body.remove_suffix(1);
    }
    int stars = 0;
    while (!body.empty() && body.back() == '*') {
        ++stars;
        body.remove_suffix(1);
    }
    cell.rotation = RotationFromStars(stars);
    cell.name = std::string(body);
    return cell;
}

// Cells are visited while the list is still being read, so when a later token fails, the visits
// already made stand. A false answer therefore does not mean that nothing was built.
bool ReadCellList(std::string_view text, int w, int h, std::string_view fileName, std::string_view layerName,
                  const CellVisitor& visit)
{
    if (w <= 0 || h <= 0) return false;
    text = Trim(text);
    const int64_t total = static_cast<int64_t>(w) * h;
    int64_t position = 0;
    if (text.empty()) return true;   // an empty layer builds nothing

    size_t start = 0;
    // The bound is inclusive so that a trailing comma yields one last empty token: "A," is two
    // cells. After the final token start becomes size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view token = text.substr(start, comma - start);
        start = comma + 1;

        // The list was trimmed at its two ends, not around its commas, so a blank after a comma
        // becomes part of the cell's name.
        const std::optional<ChunkCell> cell = ParseCell(token);
        if (!cell) {
            engine::Log::Warning("level chunk '" + std::string(fileName) + "': layer \"" + std::string(layerName) +
                                 "\" has cell " + Quoted(token) + " with a count that is not a number; rest of the layer skipped");
            return false;
        }
        if (cell->count <= 0) continue;
        // Tested before the run is visited, so a run that does not fit builds none of its tiles.
        // In a 4 x 2 room with 7 tiles covered, "X:3" would reach 10 of 8 and is refused whole.
        if (position + cell->count > total) {
            engine::Log::Warning("level chunk '" + std::string(fileName) + "': layer \"" + std::string(layerName) +
                                 "\" runs past its " + std::to_string(w) + " x " + std::to_string(h) +
                                 " tiles at cell " + Quoted(token) + "; rest of the layer skipped");
            return false;
        }
        const bool empty = cell->name == "-";
        for (int i = 0; i < cell->count; ++i, ++position) {
            if (empty) continue;
            // Positions run along a row first: in a room 4 wide, position 5 is x 1, y 1.
            visit(static_cast<int>(position % w), static_cast<int>(position / w), *cell);
        }
    }
    if (position < total) {
        engine::Log::Warning("level chunk '" + std::string(fileName) + "': layer \"" + std::string(layerName) +
                             "\" covers " + std::to_string(position) + " tiles, expected " + std::to_string(total) +
                             "; rest left empty");
        return false;
    }
    return true;
}

// Reads character by character. In "[2,5]>[2,9]" the comma stores x 2, the "]" closes the point
// with y 5, and ">" and "[" are skipped. A point is added at its "]", so an unclosed one at the
// end is dropped without a warning.
std::vector<Int2> ParsePointList(std::string_view text, std::string_view fileName)
{
    std::vector<Int2> points;
    std::string number;
    int x = 0;
    bool xRead = false;
    bool xIsNumber = false;
    bool broken = false;
    for (char c : text) {
        if (c == '[' || c == '>') continue;
        if (c == ',') {
            const std::optional<int> parsed = ParseInt(Trim(number));
            x = parsed.value_or(0);
            xIsNumber = parsed.has_value();
            xRead = true;
            number.clear();
        } else if (c == ']') {
            const std::optional<int> y = ParseInt(Trim(number));
            if (xRead && xIsNumber && y) {
                points.push_back({x, *y});
            } else {
                broken = true;
            }
            number.clear();
            // Forgetting x here keeps a following "[7]" from borrowing the x of the point before
            // it.
            xIsNumber = false;
            xRead = false;
        } else {
            number += c;
        }
    }
    // One warning covers the whole list, however many points were bad; the good ones are still
    // returned in order.
    if (broken) {
        engine::Log::Warning("level chunk '" + std::string(fileName) + "': path points " + Quoted(text) +
                             " hold a point that is not two numbers; that point skipped");
    }
    return points;
}

} // namespace ChunkFormat
