#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "fuzz/FuzzInputs.hpp"
#include "levelgen/LevelImporter.hpp"
#include "stage/RoomBuild.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"

namespace fuzzinputs {
namespace {

// The name the room's log lines carry; nothing is written under it, the bytes stay in memory.
constexpr std::string_view kRoomFileName = "fuzz_room.xml";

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
    NullBuffer sink;
    std::ostream out(&sink);
    RoomBuildOptions options;
    options.file = std::string(kRoomFileName);
    options.dig = true;   // one dig near the top left, where every room has cells
    options.digX = 2;
    options.digY = 2;
    options.digRadius = 24.0f;
    DumpBuiltRoomText(options, std::string(text), out);
}

} // namespace fuzzinputs
