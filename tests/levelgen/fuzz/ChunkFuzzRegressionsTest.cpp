#include <gtest/gtest.h>

#include "FuzzRegressions.hpp"
#include "engine/core/Log.hpp"
#include "fuzz/FuzzInputs.hpp"
#include "levelgen/ChunkFormat.hpp"
#include "TestPaths.hpp"

namespace {

const std::filesystem::path kFolder = testpaths::FromProgram(BM_FUZZ_REGRESSIONS_DIR) / "fuzz_chunk";

// Each kept room is read, built and dug like any other, or refused with an error naming the file.
TEST(ChunkFuzzRegressions, EveryKeptRoomIsBuiltOrRefusedByName)
{
    const std::vector<fuzztest::KeptInput> inputs = fuzztest::KeptInputs(kFolder);
    ASSERT_FALSE(inputs.empty());
    for (const fuzztest::KeptInput& input : inputs) {
        SCOPED_TRACE(input.name);
        engine::LogCapture log;
        fuzzinputs::RunChunk(input.bytes.data(), input.bytes.size());
        if (input.name.rfind("refused_", 0) == 0) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "level chunk 'fuzz_room.xml'"));
        }
    }
}

} // namespace

namespace {

// A room file over the size limit is refused unread, however valid the room inside.
TEST(ChunkFuzzRegressions, RoomFileOverTheSizeLimitIsRefused)
{
    std::string room = "<?xml version=\"1.0\"?><level w=\"2\" h=\"2\"><t>Tile_16:4</t></level><!--";
    room.append(ChunkFormat::kMaxChunkBytes, '-');
    room += "-->";
    engine::LogCapture log;
    fuzzinputs::RunChunk(reinterpret_cast<const uint8_t*>(room.data()), room.size());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "over the limit of 1048576"));
}

} // namespace
