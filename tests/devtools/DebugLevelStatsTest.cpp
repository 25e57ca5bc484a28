// The level counts over a scratch tree of chunk files, and over the shipped one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "devtools/DebugLevelStats.hpp"
#include "engine/testing/WorldTest.hpp"

namespace {

// Builds a small levels tree for each test and catches the printed lines in "lines", so whole
// reports can be compared. The root and the printer are static settings of DebugLevelStats, which
// is why the destructor has to put both back.
class DebugLevelStatsTest : public engine::test::WorldTest {
protected:
    DebugLevelStatsTest()
    {
        // The process id and the test's name keep tests that run side by side out of each other's
        // files. The folder is removed first as well, in case an aborted run with the same id left
        // one behind.
        root = std::filesystem::temp_directory_path() /
               ("level_stats_" + std::to_string(::getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        DebugLevelStats::SetLevelsRoot(root);
        DebugLevelStats::SetPrinter([this](const std::string& line) { lines.push_back(line); });
    }
    ~DebugLevelStatsTest() override
    {
        // An empty path means the data's own levels folder again. The printer must be taken back
        // too, because it holds a pointer to this fixture.
        DebugLevelStats::SetLevelsRoot({});
        DebugLevelStats::SetPrinter({});
        std::filesystem::remove_all(root);
    }
    // Writes a one-cell level with the given text in its "a" layer, creating folders as needed.
    // The default "-" is an empty cell, so such a chunk has no secret exit.
    void Chunk(const std::string& relative, const std::string& cells = "-")
    {
        const std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "<level w=\"1\" h=\"1\"><a>" << cells << "</a></level>";
    }

    std::filesystem::path root;
    std::vector<std::string> lines;
};

// The vertical group holds room_A, room_B, room_F and link_A. A and B are variations of one room,
// so four files count as three. Secret exits are in room_A and link_A, two in all, and they are
// divided by the three files outside the connection folder: 2 / 3 gives 67%. The final 6 is 4 + 1
// + 0 + 1.
TEST_F(DebugLevelStatsTest, AThemesGroupsCountVariationsOnceAndConnectorsOutsideTheShare)
{
    Chunk("mushroom_mines/mushroom_vertical/room_A.xml", "exit_side_5_random");
    Chunk("mushroom_mines/mushroom_vertical/room_B.xml");
    Chunk("mushroom_mines/mushroom_vertical/room_F.xml");   // F is no variation letter
    Chunk("mushroom_mines/mushroom_top_connection/link_A.xml", "exit_side_5_open");
    Chunk("mushroom_mines/mushroom_horizontal/hall_A.xml");
    Chunk("mushroom_mines/mushroom_boss/boss_A.xml");
    Chunk("mushroom_mines/mushroom_vertical/notes.txt");     // not a chunk
    DebugLevelStats::CountChunksInTheme(0);
    const std::vector<std::string> expected = {
        "", "VERTICAL LEVELS IN MUSHROOM_MINES", "Total: 4", "Total not counting variations: 3",
        "Total levels with secret exits: 2",
        // 2 of the 3 rooms that are no connectors.
        "Percentage levels with secret exits (excludes connectors): 67%",
        "", "HORIZONTAL LEVELS IN MUSHROOM_MINES", "Total: 1", "Total not counting variations: 1",
        "", "SIDEROOM LEVELS IN MUSHROOM_MINES", "Total: 0", "Total not counting variations: 0",
        "", "BOSS LEVELS IN MUSHROOM_MINES", "Total: 1",
        "", "TOTAL LEVELS IN MUSHROOM: 6",
    };
    EXPECT_EQ(lines, expected);
}

// The share is the number of secret exits over the number of rooms that are not connectors. 1 of 8
// is 12.5 and goes down to 12, while 3 of 8 is 37.5 and goes up to 38: a half goes to the even
// neighbour. With connectors alone the divisor is zero, so the answer is "n/a" although two secret
// exits were found.
TEST_F(DebugLevelStatsTest, TheShareIsNotApplicableWithoutRoomsButConnectorsAndRoundsHalvesToEven)
{
    struct Case {
        int secret;
        int plain;
        int connectors;
        const char* share;
    };
    const Case cases[] = {{0, 0, 2, "n/a"}, {1, 7, 0, "12%"}, {3, 5, 0, "38%"}, {1, 1, 0, "50%"},
                          // A connector's secret exit counts; the connector itself does not divide.
                          {0, 3, 1, "33%"}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(root);
        lines.clear();
        // The counter runs on through the three loops, so no two files of a case share a number.
        // The names have no underscore, so none of them is taken for a variation of another.
        int n = 0;
        for (int i = 0; i < c.secret; ++i) Chunk("smeltworks/smeltworks_vertical/s" + std::to_string(n++) + ".xml", "exit_side_5_open");
        for (int i = 0; i < c.plain; ++i) Chunk("smeltworks/smeltworks_lava_well/p" + std::to_string(n++) + ".xml");
        for (int i = 0; i < c.connectors; ++i) Chunk("smeltworks/smeltworks_bottom_connection/c" + std::to_string(n++) + ".xml", "exit_side_5_random");
        // The folder names are given without the theme's prefix, and index 1 stands for
        // smeltworks, so "lava_well" is looked up as smeltworks/smeltworks_lava_well.
        DebugLevelStats::CountLevelsInFolder({"vertical", "lava_well", "bottom_connection"}, 1, "VERTICAL");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), std::string("Percentage levels with secret exits (excludes connectors): ") + c.share)
            << c.secret << " secret, " << c.plain << " plain, " << c.connectors << " connectors";
    }
}

// The ending must be an underscore and a capital from A to E. "a_B" keeps its ending while "ab_C"
// loses it, so a single character before the underscore is too short a name to strip.
TEST_F(DebugLevelStatsTest, OnlyTheLettersAToEAfterAnUnderscoreAreVariations)
{
    const std::pair<const char*, const char*> cases[] = {
        {"room_A", "room"}, {"room_E", "room"}, {"room_F", "room_F"}, {"room_a", "room_a"}, {"rmA", "rmA"}, {"a_B", "a_B"}, {"ab_C", "ab"},
    };
    for (const auto& [name, stripped] : cases) EXPECT_EQ(DebugLevelStats::WithoutVariation(name), stripped) << name;
}

TEST_F(DebugLevelStatsTest, ThemesOutsideTheTablePrintNothingAndTheShippedTreeIsCounted)
{
    // One index past the end and one before the start: both have to return without printing and
    // without reading outside the theme table.
    DebugLevelStats::CountChunksInTheme(8);
    DebugLevelStats::CountChunksInTheme(-1);
    EXPECT_TRUE(lines.empty());
    DebugLevelStats::SetLevelsRoot({});   // the data's levels/
    DebugLevelStats::CountAll();
    // Guards the index three from the end that is used next. Comparing rfind at position 0 with 0
    // asks whether the line starts with the text, since the number after it depends on the shipped
    // data.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[lines.size() - 3].rfind("TOTAL LEVELS IN THE GAME (temp folder): ", 0), 0u);
    EXPECT_GT(DebugLevelStats::TotalCounter, 100) << "the shipped rooms";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SHARED SIDEROOM LEVELS"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "LEVELS IN CRYSTAL_CORE"), lines.end()) << "the unlabelled group";
}

} // namespace
