/*
 * Pins down the text format of room chunks: cell lists with run counts, stars and pluses, point
 * lists, whole numbers, room sides and the clipping of rectangles to a grid. The cell list tests
 * go through Read, which gathers the parser's callbacks into Placed records so that a whole list
 * is compared at once. Faulty text is checked for its result, for the cells delivered before the
 * fault and for its log lines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "levelgen/ChunkFormat.hpp"

namespace {

// One callback of the cell reader as plain values. The defaulted comparison and the stream
// operator let gtest compare whole lists and print the ones that differ.
struct Placed {
    int x;
    int y;
    std::string name;
    int rotation;
    bool flip;
    bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Placed& p)
{
    return os << "(" << p.x << "," << p.y << " " << p.name << " rot " << p.rotation << (p.flip ? " flip" : "") << ")";
}

// Returns the cells delivered even when the reader reports failure, and passes its verdict
// separately through ok. That lets a test see how far a faulty list got.
std::vector<Placed> Read(std::string_view text, int w, int h, bool* ok = nullptr)
{
    std::vector<Placed> out;
    const bool result = ChunkFormat::ReadCellList(text, w, h, "test.xml", "t", [&](int x, int y, const ChunkCell& c) {
        out.push_back({x, y, c.name, c.rotation, c.flip});
    });
    if (ok) *ok = result;
    return out;
}

TEST(ChunkFormatTest, CellListsFillRowByRow)
{
    struct Case {
        const char* text;
        int w, h;
        std::vector<Placed> expected;
    };
    // Stars don't simply add quarter turns: one gives -90, two 180 and three 90, while from four
    // on it is 90 x n, so four give 360 and five 450. A count of zero or below places nothing and
    // uses up no tile, so the Gem after "Chest:-2" still lands on 0,0.
    const Case kCases[] = {
        // A run of three walls, an empty tile, then a turned and flipped gem.
        {"Tile_16:3,-,Gem_2*+", 5, 1,
         {{0, 0, "Tile_16", 0, false}, {1, 0, "Tile_16", 0, false}, {2, 0, "Tile_16", 0, false},
          {4, 0, "Gem_2", -90, true}}},
        // A count of 7 runs across the end of the row.
        {"Tile_16:7,-:3", 5, 2,
         {{0, 0, "Tile_16", 0, false}, {1, 0, "Tile_16", 0, false}, {2, 0, "Tile_16", 0, false},
          {3, 0, "Tile_16", 0, false}, {4, 0, "Tile_16", 0, false}, {0, 1, "Tile_16", 0, false},
          {1, 1, "Tile_16", 0, false}}},
        // A count of 0 takes no position.
        {"Chest:0,Gem,-", 2, 1, {{0, 0, "Gem", 0, false}}},
        {"Chest:-2,Gem,-", 2, 1, {{0, 0, "Gem", 0, false}}},
        // A plus before a star is part of the name.
        {"Spike+*", 1, 1, {{0, 0, "Spike+", -90, false}}},
        // Two pluses flip once.
        {"Gem++", 1, 1, {{0, 0, "Gem", 0, true}}},
        {"A**,B***,C****,D*****+", 4, 1,
         {{0, 0, "A", 180, false}, {1, 0, "B", 90, false}, {2, 0, "C", 360, false}, {3, 0, "D", 450, true}}},
        {"", 3, 3, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        // Starts as the opposite of the expected result, so the check passes only if the reader's
        // verdict really arrived.
        bool ok = false;
        EXPECT_EQ(Read(c.text, c.w, c.h, &ok), c.expected);
        EXPECT_TRUE(ok);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    }
}

TEST(ChunkFormatTest, BrokenCellListsAreReportedAndNeverRunPastTheRoom)
{
    struct Case {
        const char* text;
        // Cells delivered before the fault. A run that doesn't fit is refused whole, so a count of
        // 2147483647 gives 0 cells and not the 4 that would fit. Nothing after a bad count is
        // read, so "Gem,Tile_16:x,Gem,Gem" gives 1.
        size_t cellsRead;
        const char* logged;
    };
    const Case kCases[] = {
        {"Tile_16:4,Gem", 4, "runs past its 2 x 2 tiles"},           // one cell too many
        {"Tile_16:2147483647", 0, "runs past its 2 x 2 tiles"},       // huge count
        {"Tile_16:99999999999,Gem", 0, "not a number"},               // count overflows
        {"Gem,Tile_16:x,Gem,Gem", 1, "not a number"},                 // non-numeric count
        {"Gem,Tile_16:,Gem,Gem", 1, "not a number"},                  // empty count
        {"Gem,Gem", 2, "covers 2 tiles, expected 4"},                 // too short
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        bool ok = true;
        const std::vector<Placed> cells = Read(c.text, 2, 2, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(cells.size(), c.cellsRead);
        for (const Placed& p : cells) {
            EXPECT_TRUE(p.x >= 0 && p.x < 2 && p.y >= 0 && p.y < 2) << p;
        }
        // One line per list: "Tile_16:99999999999,Gem" also leaves tiles uncovered, but the bad
        // count is the only fault reported.
        EXPECT_EQ(log.Count("level chunk 'test.xml': layer \"t\""), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, c.logged));
    }
}

TEST(ChunkFormatTest, PointLists)
{
    using Points = std::vector<Int2>;
    EXPECT_EQ(ChunkFormat::ParsePointList("[2,5]>[2,9]"), (Points{{2, 5}, {2, 9}}));
    EXPECT_EQ(ChunkFormat::ParsePointList("[ 2, 5]>[2,  9]"), (Points{{2, 5}, {2, 9}}));
    EXPECT_EQ(ChunkFormat::ParsePointList("[-3,0]"), (Points{{-3, 0}}));
    EXPECT_EQ(ChunkFormat::ParsePointList(""), Points{});

    engine::LogCapture log;
    // Malformed points are dropped one by one and the good one between them is kept. The two bad
    // points share a single log line.
    EXPECT_EQ(ChunkFormat::ParsePointList("[a,5]>[1,2]>[3]", "room.xml"), (Points{{1, 2}}));
    EXPECT_EQ(log.Count("level chunk 'room.xml': path points"), 1);
}

TEST(ChunkFormatTest, NumbersAreWholeDecimalIntegers)
{
    EXPECT_EQ(ChunkFormat::ParseInt("32"), 32);
    EXPECT_EQ(ChunkFormat::ParseInt("-4"), -4);
    EXPECT_EQ(ChunkFormat::ParseInt("+4"), 4);
    // Blanks are accepted inside a point list, but ParseInt itself refuses " 4". Trailing
    // characters and values beyond the int range give no result either.
    for (const char* bad : {"", "4x", "x", " 4", "4.5", "99999999999"}) {
        EXPECT_FALSE(ChunkFormat::ParseInt(bad).has_value()) << bad;
    }
}

TEST(ChunkFormatTest, RoomSidesFollowOneSizeRule)
{
    // The accepted range is 1 to 256, both ends included, and a leading plus is allowed as in any
    // other integer.
    for (const char* good : {"1", "32", "256", "+7"}) EXPECT_TRUE(ChunkFormat::ParseRoomSide(good).has_value()) << good;
    for (const char* bad : {"0", "-1", "257", "300", "2147483647", "99999999999", "", "w"}) {
        EXPECT_FALSE(ChunkFormat::ParseRoomSide(bad).has_value()) << bad;
    }
}

TEST(ChunkFormatTest, RectanglesAreCutToTheGridWithoutOverflow)
{
    using Cells = ChunkFormat::CellRect;
    // The int limits are held in 64 bits so that sums such as kMax + kMax, or 10 - kMin - 1 =
    // 2147483657, can be formed without overflow.
    constexpr int64_t kMin = INT32_MIN;
    constexpr int64_t kMax = INT32_MAX;
    struct Case {
        int64_t x, y, w, h;
        std::optional<Cells> expected;   // in a grid of 10 x 4 cells
    };
    // Clipping works on edges, not on the size alone. The rectangle at -3,-1 of 5 x 3 ends at
    // column 2 and row 2, so 2 x 2 cells from 0,0 are left. An empty or negative size gives no
    // rectangle.
    const Case kCases[] = {
        {4, 1, 6, 2, Cells{4, 1, 6, 2}},                 // inside: unchanged
        {0, 0, 2000000000, 1000, Cells{0, 0, 10, 4}},    // huge: cut to the grid
        {-3, -1, 5, 3, Cells{0, 0, 2, 2}},               // over the top-left corner
        {kMax, kMax, kMax, kMax, std::nullopt},          // sums past the int range
        {kMin, 0, -1, 1, std::nullopt},
        {0, kMin, 1, -1, std::nullopt},
        {kMin, 0, kMax, 1, std::nullopt},                // ends at -1, left of the grid
        {2 * 5 - kMin - 1, 0, 1, 1, std::nullopt},       // the mirrored x of x = INT32_MIN
        {10, 0, 5, 4, std::nullopt},                     // right of the grid
        {4, 1, 0, 3, std::nullopt},                      // no width
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << " x " << c.h);
        EXPECT_EQ(ChunkFormat::ClipToGrid(c.x, c.y, c.w, c.h, 10, 4), c.expected);
    }
}

TEST(ChunkFormatTest, LongStarRunsKeepTheirQuarterTurn)
{
    // 90 x n leaves the int range from about 24 million stars on.
    EXPECT_EQ(ChunkFormat::RotationFromStars(23860929), 90 * 23860929);
    // 90 x 24000000 is 2160000000, past the int limit of 2147483647, so the result is the turn
    // left after whole circles: 24000000 is a multiple of 4 and gives 0, and one more star gives
    // 90.
    EXPECT_EQ(ChunkFormat::RotationFromStars(24000000), 0);
    EXPECT_EQ(ChunkFormat::RotationFromStars(24000001), 90);
    EXPECT_EQ(ChunkFormat::RotationFromStars(INT32_MAX), 270);
    // The trailing plus is taken off before the stars are counted. 24000002 leaves 2 when divided
    // by 4, hence a half turn.
    const std::optional<ChunkCell> cell = ChunkFormat::ParseCell("Gem" + std::string(24000002, '*') + "+");
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->name, "Gem");
    EXPECT_EQ(cell->rotation, 180);
    EXPECT_TRUE(cell->flip);
}

} // namespace
