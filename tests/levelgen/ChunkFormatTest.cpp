#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "levelgen/ChunkFormat.hpp"

namespace {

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
    EXPECT_EQ(ChunkFormat::ParsePointList("[a,5]>[1,2]>[3]", "room.xml"), (Points{{1, 2}}));
    EXPECT_EQ(log.Count("level chunk 'room.xml': path points"), 1);
}

TEST(ChunkFormatTest, NumbersAreWholeDecimalIntegers)
{
    EXPECT_EQ(ChunkFormat::ParseInt("32"), 32);
    EXPECT_EQ(ChunkFormat::ParseInt("-4"), -4);
    EXPECT_EQ(ChunkFormat::ParseInt("+4"), 4);
    for (const char* bad : {"", "4x", "x", " 4", "4.5", "99999999999"}) {
        EXPECT_FALSE(ChunkFormat::ParseInt(bad).has_value()) << bad;
    }
}

} // namespace
