#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "engine/core/Xml.hpp"
#include "fuzz/FuzzInputs.hpp"
#include "levelgen/ChunkFormat.hpp"
#include "levelgen/LevelImporter.hpp"
#include "stage/RoomBuild.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"

namespace fuzzinputs {
namespace {

// The name the room's log lines carry; nothing is written under it, the bytes stay in memory.
constexpr std::string_view kRoomFileName = "fuzz_room.xml";

constexpr int64_t kMostTilesBuilt = 64 * 64;

// Editor tiles of a readable chunk's room (one whose "level" is not at the top counts as past the bound).
int64_t RoomTiles(std::string_view text)
{
    engine::XmlDocument document;
    document.Parse(text);
    const engine::XmlNode level = document.Child("level");
    if (!level) return INT64_MAX;   // nested deeper: not worth building
    return int64_t{ChunkFormat::ParseRoomSide(level.AttributeOr("w", "")).value_or(0)} *
           ChunkFormat::ParseRoomSide(level.AttributeOr("h", "")).value_or(0);
}

// Swallows the dumps: only surviving them matters.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

} // namespace

void RunChunk(const uint8_t* data, size_t size)
{
    // Registered once, as the game does at start-up; every room is built in a world of its own.
    static const bool registered = (TerrainTemplates::RegisterAll(), TerrainLayers::DefineGameSortingLayers(), true);
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // What the reader refuses is refused (and logged) before any world is built for it.
    if (!LevelImporter::IsReadableChunk(text, kRoomFileName)) return;
    // A room far past the largest shipped one (1,920 editor tiles) takes seconds to build under the
    // sanitizers: its reading is checked above, its build only in the rooms below the bound.
    if (RoomTiles(text) > kMostTilesBuilt) return;
    NullBuffer sink;
    std::ostream out(&sink);
    RoomBuildOptions options;
    options.file = std::string(kRoomFileName);
    options.dig = true;   // one dig near the top left, where every room has cells
    options.digX = 2;
    options.digY = 2;
    options.digRadius = 24.0f;
    // A room too small for that circle (the cropped seeds are 5 x 4 tiles) gets a smaller one, and one
    // of a single tile its smallest.
    if (!DigFitsChunk(options, text)) options.digRadius = 8.0f;
    if (!DigFitsChunk(options, text)) {
        options.digX = 0;
        options.digY = 0;
        options.digRadius = 1.0f;
    }
    DumpBuiltRoomText(options, std::string(text), out);
}

} // namespace fuzzinputs
