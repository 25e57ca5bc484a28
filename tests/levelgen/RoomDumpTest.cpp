/*
 * Runs the room dump command on whole files and checks its text, return code and log. Good rooms
 * are compared with stored golden files, plain and mirrored; one is also dumped from a temporary
 * copy without its merged wall rectangles. Bad files must give a failing code, one logged error
 * and no output.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "levelgen/RoomDump.hpp"
#include "TestPaths.hpp"

namespace {

// Resolved from the program's location, so the tests do not depend on the working directory.
const std::filesystem::path kGoldenDir = testpaths::FromProgram(BM_LEVELGEN_TEST_DIR) / "golden";

std::filesystem::path Room(std::string_view name)
{
    return engine::Paths::DataPath() / "levels" / "test_rooms" / name;
}

// The room's text without its merged wall rectangles, under the room's own file name.
std::filesystem::path WithoutRectangles(std::string_view name)
{
    const std::optional<std::string> text = engine::Files::ReadText(Room(name));
    // An empty path reports failure to the caller, which checks for it before dumping.
    if (!text) return {};
    // [^] also matches line breaks, which a dot would not, and the lazy *? ends at the nearest
    // closing tag. A greedy match would swallow everything between the first rectangle block and
    // the last.
    const std::string plain = std::regex_replace(*text, std::regex(R"(\s*<merged_tiles(_back)?>[^]*?</merged_tiles(_back)?>)"), "");
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_room_dump_unmerged";
    std::filesystem::create_directories(dir);
    if (!engine::Files::WriteAtomic(dir / name, std::string_view(plain))) return {};
    return dir / name;
}

TEST(RoomDumpTest, DumpsMatchTheGoldenFiles)
{
    // Without rectangles the walls are built one by one and dump as plain walls ("#").
    struct Case { const char* room; bool mirror; const char* golden; bool unmerged = false; };
    const Case kCases[] = {
        {"small_cave.xml", false, "small_cave.txt"},
        {"small_cave.xml", true, "small_cave_mirrored.txt"},
        {"small_cave.xml", false, "small_cave_unmerged.txt", true},
        {"merged_hall.xml", false, "merged_hall.txt"},
        {"exits_room.xml", false, "exits_room.txt"},
        {"exits_room.xml", true, "exits_room_mirrored.txt"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.golden);
        std::ostringstream out;
        const std::filesystem::path file = c.unmerged ? WithoutRectangles(c.room) : Room(c.room);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(DumpRoomCommand(file, c.mirror, out), 0);
        const std::optional<std::string> golden = engine::Files::ReadText(kGoldenDir / c.golden);
        ASSERT_TRUE(golden.has_value());
        // The whole text is compared, so a change in spacing or line order in the dump fails as
        // well.
        EXPECT_EQ(out.str(), *golden);
    }
    EXPECT_EQ(engine::World::Current(), nullptr);   // the command leaves no world behind
}

TEST(RoomDumpTest, MissingAndMalformedFilesFailWithAMessage)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_room_dump_test";
    std::filesystem::create_directories(dir);
    // This file is well-formed XML with a height that is not a number, while the next one breaks
    // off inside a tag. They fail at different stages and must give different messages.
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
        // A new capture for each case keeps an earlier case's error out of the count below.
        engine::LogCapture log;
        std::ostringstream out;
        EXPECT_EQ(DumpRoomCommand(c.file, false, out), 2);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 1);   // one line says what is wrong
        // The output stays empty on failure, so a caller never receives part of a dump.
        EXPECT_TRUE(out.str().empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.logged));
        // The message names the file, which tells the user which room failed.
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.file.filename().string()));
    }
    std::filesystem::remove_all(dir);
}

} // namespace
