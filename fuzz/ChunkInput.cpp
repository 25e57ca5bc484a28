#include <fstream>
#include <ostream>
#include <streambuf>

#include "engine/core/Files.hpp"
#include "fuzz/FuzzInputs.hpp"
#include "levelgen/RoomDump.hpp"
#include "stage/RoomBuild.hpp"

namespace fuzzinputs {
namespace {

// Swallows the dumps: only surviving them matters.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

} // namespace

void RunChunk(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = ScratchFolder() / "fuzz_room.xml";
    if (!engine::Files::WriteAtomic(file, data, size)) return;
    NullBuffer sink;
    std::ostream out(&sink);
    DumpRoomCommand(file, false, out);
    RoomBuildOptions options;
    options.file = file;
    options.dig = true;   // one dig near the top left, where every room has cells
    options.digX = 2;
    options.digY = 2;
    options.digRadius = 24.0f;
    DumpBuiltRoomCommand(options, out);
}

} // namespace fuzzinputs
