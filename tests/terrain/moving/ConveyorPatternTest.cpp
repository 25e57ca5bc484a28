/*
 * Turns level chunk texts into belt patterns and checks which entry each conveyor tile becomes for
 * a generator in the level. A ground layer is a comma-separated list of name:count runs laid out
 * row by row. Names with the conveyor suffix become entries, numbered by their distance in tiles
 * from the generator along the belt's direction. Tests place the generator before reading, because
 * the entries are stored in it. One text or file fills one pattern index.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/moving/ConveyorDirtPatternCreator.hpp"
#include "terrain/moving/MovingTestSupport.hpp"

namespace {

using DIRECTION = MovingProperty::DIRECTION;

// Builds a chunk two rows high around the given ground layer. The t layer holds an ordinary tile
// run that adds no entries.
std::string Chunk(const std::string& groundLayer, int width = 10)
{
    return "<?xml version=\"1.0\"?><level w=\"" + std::to_string(width) + "\" h=\"2\"><t>Tile_16:4</t><g>" +
           groundLayer + "</g></level>";
}

class ConveyorPatternTest : public engine::test::WorldTest {
protected:
    ConveyorPatternTest() { TerrainTemplates::RegisterAll(); }
    // The default width equals that of Chunk, so a run longer than 10 tiles wraps at the same
    // column in both.
    FakeMovingLevel& Room(int widthTiles = 10) { return MakeMovingLevel(world, widthTiles, 3, &m_Set); }
    // x and y are cells, two per tile, whereas the runs in a chunk count tiles.
    DirtGenerator& Generator(FakeMovingLevel& level, int x, int y, DIRECTION direction)
    {
        return *MakeBelt(level, x, y, direction, 3, 2, false).generator;
    }
    static std::string Entry(const DirtGenerator& g, int pattern, int tile)
    {
        // The result is null for an entry that was not set; the text "(none)" lets the case table
        // expect that too.
        const std::string* e = g.PatternEntry(pattern, tile);
        return e ? *e : std::string("(none)");
    }
    DiggableTileSet m_Set;
    engine::LogCapture m_Log;
};

TEST_F(ConveyorPatternTest, GroundLayerRunsBecomeBeltEntries)
{
    struct Case {
        const char* name;
        std::string layer;
        DIRECTION direction;
        Int2 generator;
        bool mirrored;
        std::vector<std::pair<int, std::string>> expected;   // tile number, entry
    };
    // Worked numbers: in the first case the spike follows five empty tiles and is entry 5; two
    // more empty tiles put the holes at 8 and 9. The left belt's generator at cell 18 is column 9,
    // so a spike in column 2 is 7 away. A run of 12 in a room of 10 ends in the second row, which
    // puts the next tile in column 2 there. Mirrored, source column 1 becomes column 8, one tile
    // from the generator in column 9.
    const Case cases[] = {
        {"ten-wide example", "-:5,Spike_dirt_conveyor,-:2,Hole_dirt_conveyor:2", DIRECTION::RIGHT, {0, 0}, false,
         {{5, "Spike_dirt"}, {8, "Hole_dirt_conveyor"}, {9, "Hole_dirt_conveyor"}, {4, "(none)"}}},
        {"gem names lose the belt suffix", "-:3,Gem_new1_dirt_conveyor", DIRECTION::RIGHT, {0, 0}, false,
         {{3, "Gem_new1"}}},
        {"names without conveyor are ignored", "Tile_16:3,Enemy_walker,Gem_new1", DIRECTION::RIGHT, {0, 0}, false,
         {{0, "(none)"}, {1, "(none)"}, {2, "(none)"}, {3, "(none)"}, {4, "(none)"}}},
        {"left belt counts back from its generator", "-:2,Spike_dirt_conveyor", DIRECTION::LEFT, {18, 0}, false,
         {{7, "Spike_dirt"}}},
        {"up belt in the same row gets nothing", "-:5,Spike_dirt_conveyor", DIRECTION::UP, {4, 0}, false,
         {{0, "(none)"}, {3, "(none)"}, {-3, "(none)"}}},
        {"down belt in the same column", "-:10,-:5,Spike_dirt_conveyor", DIRECTION::DOWN, {10, 0}, false,
         {{1, "Spike_dirt"}}},
        {"second row continues after the room's width", "-:12,Hole_dirt_conveyor", DIRECTION::RIGHT, {0, 2}, false,
         {{2, "Hole_dirt_conveyor"}}},
        {"zero and negative runs use no cells", "X_conveyor:0,-:-3,-:2,Spike_dirt_conveyor", DIRECTION::RIGHT,
         {0, 0}, false, {{2, "Spike_dirt"}, {0, "(none)"}}},
        {"mirrored room counts from the right edge", "-:1,Spike_dirt_conveyor", DIRECTION::LEFT, {19, 0}, true,
         {{1, "Spike_dirt"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMovingLevel& level = Room();
        level.m_Mirrored = c.mirrored;
        DirtGenerator& g = Generator(level, c.generator.x, c.generator.y, c.direction);
        // True means that the text was a chunk, not that it held entries: the cases with ignored
        // names or a belt out of line expect it as well.
        EXPECT_TRUE(ConveyorDirtPatternCreator::CreatePattern(level, Chunk(c.layer), 0, c.name));
        for (const auto& [tile, entry] : c.expected) EXPECT_EQ(Entry(g, 0, tile), entry) << "tile " << tile;
        // Removes this case's level and generator before the next room is set up in the same
        // world.
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

TEST_F(ConveyorPatternTest, MalformedCountReadsAsOneWithOneLogLine)
{
    FakeMovingLevel& level = Room();
    DirtGenerator& g = Generator(level, 0, 0, DIRECTION::RIGHT);
    m_Log.Clear();
    ConveyorDirtPatternCreator::CreatePattern(level, Chunk("-:x,Spike_dirt_conveyor,-:2z,Hole_dirt_conveyor"), 0,
                                              "bad counts");
    EXPECT_EQ(Entry(g, 0, 1), "Spike_dirt") << "\"x\" counted one cell";
    // "2z" also counts one cell. Read as 2, it would have put the hole on tile 4.
    EXPECT_EQ(Entry(g, 0, 3), "Hole_dirt_conveyor");
    // Two counts are bad, yet the file gets a single line.
    EXPECT_EQ(m_Log.Count("is not a number; read as 1"), 1);
    EXPECT_TRUE(m_Log.Contains("bad counts"));
}

TEST_F(ConveyorPatternTest, PatternTableHoldsTwentyFivePatterns)
{
    FakeMovingLevel& level = Room();
    DirtGenerator& g = Generator(level, 0, 0, DIRECTION::RIGHT);
    m_Log.Clear();
    // Valid pattern indices run from 0 to 24; the two calls outside that range return false and
    // log an error each.
    EXPECT_TRUE(g.AddObjectToPattern(24, 1, "Spike_dirt"));
    EXPECT_FALSE(g.AddObjectToPattern(25, 1, "Spike_dirt"));
    EXPECT_FALSE(g.AddObjectToPattern(-1, 1, "Spike_dirt"));
    EXPECT_EQ(m_Log.CountAtLeast(engine::LogLevel::ERROR), 2);
    EXPECT_EQ(Entry(g, 24, 1), "Spike_dirt");

    // 27 files: 25 are read, the other two are logged; the count comes from the list too.
    std::vector<std::string> texts;
    std::vector<std::string> names;
    for (int i = 0; i < 27; ++i) {
        // The column cycles through 1, 3, 5, 7 and 9 and so stays inside the ten-wide row. File 5
        // is back at column 1, which is checked at the end.
        texts.push_back(Chunk("-:" + std::to_string(2 * (i % 5) + 1) + ",Spike_dirt_conveyor"));
        names.push_back("pattern " + std::to_string(i));
    }
    // Without this the errors of the direct calls above would be added to those of files 25 and
    // 26.
    m_Log.Clear();
    ConveyorDirtPatternCreator::ReadPatterns(level, texts, names);
    // A static member, so the value is not tied to this level; it holds the number of patterns
    // read, not the 27 offered.
    EXPECT_EQ(ConveyorDirtPatternCreator::NumPatterns, 25);
    EXPECT_TRUE(m_Log.Contains("\"pattern 25\" left out"));
    EXPECT_TRUE(m_Log.Contains("\"pattern 26\" left out"));
    EXPECT_EQ(m_Log.CountAtLeast(engine::LogLevel::ERROR), 2);
    EXPECT_EQ(Entry(g, 5, 1), "Spike_dirt");
}

TEST_F(ConveyorPatternTest, FileThatIsNotAChunkIsLoggedByNameAndLeftEmpty)
{
    // The first text is not XML; the second parses but has no level element.
    const char* bad[] = {"not xml at all <", "<?xml version=\"1.0\"?><room><g>Spike_dirt_conveyor</g></room>"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        FakeMovingLevel& level = Room();
        DirtGenerator& g = Generator(level, 0, 0, DIRECTION::RIGHT);
        m_Log.Clear();
        EXPECT_FALSE(ConveyorDirtPatternCreator::CreatePattern(level, text, 3, "broken.xml"));
        EXPECT_EQ(m_Log.Count("\"broken.xml\" is not a level chunk"), 1);
        // Had the second text been accepted, its spike in column 0 would be entry 0 of this
        // pattern.
        EXPECT_EQ(g.PatternEntry(3, 0), nullptr);
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
    // A nested level element still counts.
    FakeMovingLevel& level = Room();
    DirtGenerator& g = Generator(level, 0, 0, DIRECTION::RIGHT);
    EXPECT_TRUE(ConveyorDirtPatternCreator::CreatePattern(
        level, "<root><level><g>-,Spike_dirt_conveyor</g><g>-:2,Hole_dirt_conveyor</g></level></root>", 0, "nested"));
    // A bare dash is a run of one tile.
    EXPECT_EQ(Entry(g, 0, 1), "Spike_dirt");
    // Had the second layer carried on after the two tiles of the first, the hole would be entry 4.
    EXPECT_EQ(Entry(g, 0, 2), "Hole_dirt_conveyor") << "each g layer starts again at the first cell";
}

TEST_F(ConveyorPatternTest, DeveloperFolderReadsOnlyRegularXmlFilesInIt)
{
    // The seed and the fixture's address go into the name so that test runs on one machine are
    // unlikely to share a folder.
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("bm_patterns_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    const std::filesystem::path folder = root / ConveyorDirtPatternCreator::kFolderName;
    // A directory with an .xml name: the extension alone must not make it a pattern.
    std::filesystem::create_directories(folder / "nested.xml");
    std::filesystem::create_directories(folder / "sub");
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // the folder is read.
    auto write = [](const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; };
    // The four files put their spikes in columns 1, 3, 5 and 7, so an entry tells which file it
    // came from.
    write(folder / "a_first.xml", Chunk("-:1,Spike_dirt_conveyor"));
    write(folder / "b_second.xml", Chunk("-:3,Spike_dirt_conveyor"));
    write(folder / "notes.txt", Chunk("-:5,Spike_dirt_conveyor"));
    write(folder / "sub" / "c_deeper.xml", Chunk("-:7,Spike_dirt_conveyor"));

    FakeMovingLevel& level = Room();
    DirtGenerator& g = Generator(level, 0, 0, DIRECTION::RIGHT);
    ConveyorDirtPatternCreator::ReadPatternFolder(level, root);
    EXPECT_EQ(ConveyorDirtPatternCreator::NumPatterns, 2);
    EXPECT_EQ(Entry(g, 0, 1), "Spike_dirt") << "files in name order";
    EXPECT_EQ(Entry(g, 1, 3), "Spike_dirt");
    // There is no third pattern: notes.txt has another extension and c_deeper.xml lies in a
    // subfolder.
    EXPECT_EQ(g.PatternEntry(2, 3), nullptr);
    std::error_code ec;
    // This overload reports through ec instead of throwing, so a failed clean-up does not fail the
    // test.
    std::filesystem::remove_all(root, ec);
}

} // namespace
