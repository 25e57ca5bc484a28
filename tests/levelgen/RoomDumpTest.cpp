#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "levelgen/RoomDump.hpp"
#include "TestPaths.hpp"

namespace {

const std::filesystem::path kGoldenDir = testpaths::FromProgram(BM_LEVELGEN_TEST_DIR) / "golden";

std::filesystem::path Room(std::string_view name)
{
    return engine::Paths::DataPath() / "levels" / "test_rooms" / name;
}

TEST(RoomDumpTest, DumpsMatchTheGoldenFiles)
{
    struct Case { const char* room; bool mirror; const char* golden; };
    const Case kCases[] = {
        {"small_cave.xml", false, "small_cave.txt"},
        {"small_cave.xml", true, "small_cave_mirrored.txt"},
        {"merged_hall.xml", false, "merged_hall.txt"},
        {"exits_room.xml", false, "exits_room.txt"},
        {"exits_room.xml", true, "exits_room_mirrored.txt"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.golden);
        std::ostringstream out;
        EXPECT_EQ(DumpRoomCommand(Room(c.room), c.mirror, out), 0);
        const std::optional<std::string> golden = engine::Files::ReadText(kGoldenDir / c.golden);
        ASSERT_TRUE(golden.has_value());
        EXPECT_EQ(out.str(), *golden);
    }
    EXPECT_EQ(engine::World::Current(), nullptr);   // the command leaves no world behind
}

TEST(RoomDumpTest, MissingAndMalformedFilesFailWithAMessage)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_room_dump_test";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(engine::Files::WriteAtomic(dir / "broken.xml", std::string_view("<level w=\"3\" h=\"x\"/>")));
    ASSERT_TRUE(engine::Files::WriteAtomic(dir / "not_xml.xml", std::string_view("<level w=")));

    struct Case { std::filesystem::path file; const char* logged; };
    const Case kCases[] = {
        {dir / "missing.xml", "cannot read room file"},
        {dir / "broken.xml", "\"h\" is \"x\""},
        {dir / "not_xml.xml", "not readable as XML"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file.string());
        engine::LogCapture log;
        std::ostringstream out;
        EXPECT_EQ(DumpRoomCommand(c.file, false, out), 2);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 1);   // one line says what is wrong
        EXPECT_TRUE(out.str().empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.logged));
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.file.filename().string()));
    }
    std::filesystem::remove_all(dir);
}

} // namespace
