// The mushroom boss's choices: the move after coming up, the waypoint it comes up at, the ground
// below a point, the ground wave's path over three rooms, and the bounce off its hat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/mushroom/MushroomBossRules.hpp"

namespace {

namespace R = MushroomBossRules;
using R::WaveData;

constexpr int F = R::FOLLOW, WAVE = R::SPECIAL_ATTACK_1, HAT = R::SPECIAL_ATTACK_2, SPORE = R::SPECIAL_ATTACK_3;

TEST(MushroomBossRulesTest, MoveAfterComingUpFollowsBothTables)
{
    struct Case {
        float v;
        bool low;
        bool onDirt;
        int last;
        int move;
    };
    const Case cases[] = {
        // Low health.
        {0.0f, true, false, 0, SPORE},   {0.49f, true, false, SPORE, HAT},   {0.5f, true, false, 0, WAVE},
        {0.64f, true, false, WAVE, HAT}, {0.5f, true, true, 0, HAT},          {0.64f, true, true, HAT, SPORE},
        {0.84f, true, false, HAT, WAVE}, {0.84f, true, false, F, HAT},        {0.85f, true, false, 0, F},
        {1.0f, true, true, F, SPORE},
        // Normal.
        {0.0f, false, false, 0, WAVE},   {0.39f, false, false, WAVE, HAT},    {0.0f, false, true, 0, HAT},
        {0.4f, false, false, 0, HAT},    {0.79f, false, false, HAT, WAVE},    {0.79f, false, true, HAT, F},
        {0.8f, false, false, 0, F},      {1.0f, false, true, F, HAT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(R::ChooseMove(c.v, c.low, c.onDirt, c.last), c.move)
            << "v " << c.v << " low " << c.low << " dirt " << c.onDirt << " last " << c.last;
    }
    // Standing on dirt the wave never comes, whatever the draw and the last move.
    for (int i = 0; i <= 100; ++i) {
        for (int last : {0, F, WAVE, HAT, SPORE}) {
            for (bool low : {false, true}) EXPECT_NE(R::ChooseMove(i / 100.0f, low, true, last), WAVE);
        }
    }
}

TEST(MushroomBossRulesTest, LowHealthTableFromHalfHealthUnlessSporesRain)
{
    EXPECT_TRUE(R::LowHealthTable(20.0f, 40.0f, false));
    EXPECT_FALSE(R::LowHealthTable(20.5f, 40.0f, false));
    EXPECT_FALSE(R::LowHealthTable(1.0f, 40.0f, true));
}

TEST(MushroomBossRulesTest, WaypointChoiceSkipsTheLastAndTheNearOnes)
{
    // Boss at x 100; waypoints at 20, 120, 300, 520 (the one at 120 is within 64).
    const std::vector<engine::Vec3> points = {{20, 0, 0}, {120, 0, 0}, {300, 0, 0}, {520, 0, 0}};
    const engine::Vec3 boss{100, 0, 0};
    struct Case {
        float uniform;
        int previous;
        int chosen;
    };
    const Case cases[] = {
        {0.0f, -1, 0},    // the first candidate qualifies
        {0.3f, -1, 2},    // 120 is too near: on to the next
        {0.3f, 2, 3},     // the last one is skipped
        {0.8f, 3, 0},     // wraps round to the start
        {1.0f, -1, 0},    // a draw of exactly 1 starts at 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(R::RandomWaypoint(points, boss, c.previous, 64.0f, c.uniform), c.chosen) << c.uniform << " after " << c.previous;
    }
    // None qualifies: after a full round the candidate the round ended on.
    const std::vector<engine::Vec3> near = {{90, 0, 0}, {110, 0, 0}};
    EXPECT_EQ(R::RandomWaypoint(near, boss, -1, 64.0f, 0.6f), 1);

    EXPECT_EQ(R::FurthestWaypoint(points, boss, -1, 64.0f), 3);
    EXPECT_EQ(R::FurthestWaypoint(points, boss, 3, 64.0f), 2);
    // Nothing beyond the least distance: no answer (the boss then takes a random one).
    EXPECT_FALSE(R::FurthestWaypoint(near, boss, -1, 64.0f).has_value());
    EXPECT_FALSE(R::FurthestWaypoint({{520, 0, 0}}, boss, 0, 64.0f).has_value());
}

TEST(MushroomBossRulesTest, SurfaceSearchStopsAtTheGridsHeight)
{
    // Ground in column 5 at row 9, and in column 7 at row 4.
    const auto ground = [](int x, int y) { return (x == 5 && y == 9) || (x == 7 && y == 4); };
    EXPECT_EQ(R::SurfaceRow(5, 2, 20, ground), 9);
    EXPECT_EQ(R::SurfaceRow(6, 2, 20, ground), 9);    // the column to the left counts
    EXPECT_EQ(R::SurfaceRow(8, 0, 20, ground), 4);
    EXPECT_EQ(R::SurfaceRow(5, 9, 20, ground), 9);    // the start row itself
    EXPECT_FALSE(R::SurfaceRow(2, 0, 20, ground).has_value());   // no ground at all: no hang, no row
    EXPECT_FALSE(R::SurfaceRow(5, 2, 9, ground).has_value());    // the ground lies past the grid
}

struct Grid {
    std::vector<std::string> rows;
    bool Solid(int x, int y) const
    {
        if (y < 0 || y >= static_cast<int>(rows.size()) || x < 0 || x >= static_cast<int>(rows[y].size())) return false;
        return rows[y][x] == '#';
    }
    std::vector<WaveData> Path(Int2 start, int facing, int max = 50) const
    {
        return R::WavePath(start, facing, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), max,
                           [this](int x, int y) { return Solid(x, y); });
    }
};

std::string Describe(const std::vector<WaveData>& path)
{
    std::string s;
    for (const WaveData& d : path) {
        s += "(" + std::to_string(d.coords.x) + "," + std::to_string(d.coords.y) + " d" + std::to_string(d.dir.x) + "," +
             std::to_string(d.dir.y) + " r" + std::to_string(d.rot) + ")";
    }
    return s;
}

TEST(MushroomBossRulesTest, WavePathsOverAWallAPlatformEdgeAndFromTheAir)
{
    const Int2 R1{1, 0}, L1{-1, 0}, UP{0, -1}, DOWN{0, 1};
    const Grid wall{{"##########",
                     "#........#",
                     "#.....####",
                     "#B....####",
                     "##########"}};
    // Along the floor to the wall, up its face turned 90, over its top upright, to the far wall
    // (its top is the ceiling: done).
    EXPECT_EQ(Describe(wall.Path({1, 3}, 1)),
              Describe({{{1, 3}, R1, 0}, {{2, 3}, R1, 0}, {{3, 3}, R1, 0}, {{4, 3}, R1, 0}, {{5, 3}, R1, 0},
                        {{5, 2}, UP, 90}, {{6, 1}, UP, 0}, {{7, 1}, R1, 0}, {{8, 1}, R1, 0}}));
    const Grid mirrored{{"##########",
                         "#........#",
                         "####.....#",
                         "####....B#",
                         "##########"}};
    EXPECT_EQ(Describe(mirrored.Path({8, 3}, -1)),
              Describe({{{8, 3}, L1, 0}, {{7, 3}, L1, 0}, {{6, 3}, L1, 0}, {{5, 3}, L1, 0}, {{4, 3}, L1, 0},
                        {{4, 2}, UP, -90}, {{3, 1}, UP, 0}, {{2, 1}, L1, 0}, {{1, 1}, L1, 0}}));
    // The record cap ends the path early.
    EXPECT_EQ(wall.Path({1, 3}, 1, 4).size(), 4u);

    const Grid edge{{"##########",
                     "#........#",
                     "#B.......#",
                     "#####....#",
                     "#........#",
                     "##########"}};
    // Over the edge turned -90, down, and the lowest sideways member upright once the path runs on.
    EXPECT_EQ(Describe(edge.Path({1, 2}, 1)),
              Describe({{{1, 2}, R1, 0}, {{2, 2}, R1, 0}, {{3, 2}, R1, 0}, {{4, 2}, R1, 0}, {{5, 3}, R1, -90},
                        {{5, 4}, DOWN, 0}, {{6, 4}, R1, 0}, {{7, 4}, R1, 0}, {{8, 4}, R1, 0}, {{8, 3}, UP, 90},
                        {{8, 2}, UP, 90}, {{8, 1}, UP, 90}}));

    const Grid air{{"#######",
                    "#..B..#",
                    "#.....#",
                    "#######"}};
    // Nothing under the boss or behind it: the path goes down first.
    EXPECT_EQ(Describe(air.Path({3, 1}, 1)),
              Describe({{{3, 1}, DOWN, 0}, {{3, 2}, DOWN, -90}, {{4, 2}, R1, 0}, {{5, 2}, R1, 0}, {{5, 1}, UP, 90}}));
}

TEST(MushroomBossRulesTest, WavePathLeavingTheLevelEnds)
{
    // An open row with no walls: the path runs forward off the level's right edge and stops.
    const Grid open{{"........",
                     "B.......",
                     "########"}};
    const std::vector<WaveData> path = open.Path({0, 1}, 1);
    ASSERT_FALSE(path.empty());
    EXPECT_LE(path.back().coords.x, 8);
    EXPECT_LT(path.size(), 20u);
}

TEST(MushroomBossRulesTest, BounceOffTheHatOnlyFromHighEnoughNearEnoughAndAirborne)
{
    struct Case {
        const char* label;
        R::BounceFacts facts;
        bool bounces;
    };
    const Case cases[] = {
        {"29 above, 24.9 across, 6 air steps", {false, false, 6, true, 29.0f, 24.9f}, true},
        {"left side", {false, false, 40, true, 40.0f, -24.9f}, true},
        {"28.9 above", {false, false, 6, true, 28.9f, 0.0f}, false},
        {"25 across", {false, false, 6, true, 30.0f, 25.0f}, false},
        {"grounded", {false, true, 6, true, 30.0f, 0.0f}, false},
        {"5 air steps", {false, false, 5, true, 30.0f, 0.0f}, false},
        {"hat off", {false, false, 6, false, 30.0f, 0.0f}, false},
        {"dead", {true, false, 6, true, 30.0f, 0.0f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(R::BouncesOnHat(c.facts), c.bounces) << c.label;
}

TEST(MushroomBossRulesTest, FollowEndsPastTheLimitAndTheDraw)
{
    EXPECT_FALSE(R::FollowEnds(100, 100, 0));
    EXPECT_TRUE(R::FollowEnds(101, 100, 0));
    EXPECT_FALSE(R::FollowEnds(200, 100, 100));
    EXPECT_TRUE(R::FollowEnds(201, 100, 100));
}

} // namespace
